#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

#include "link/ConnectionTargets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korvade {

// Where the editor looks for its unit: a search of USB, network and serial ports, one serial port
// (picked from the machine's ports or typed), a network unit by its IPv4 address and ports, or the
// USB unit. Connect hands the choice on; the window shows the choice it was opened with.
class ConnectionDialog : public QDialog {
    Q_OBJECT

  public:
    // `listPorts` gives the machine's serial ports (the system's list by default; tests give their own).
    explicit ConnectionDialog(QWidget* parent = nullptr, std::function<std::vector<std::string>()> listPorts = {});

    // Fills the fields with `choice` (and reads the serial ports again).
    void ShowChoice(const ConnectionTarget& choice);
    // The choice the fields describe; `valid` false (and `problem` set) when they describe none.
    ConnectionTarget Choice(bool* valid = nullptr, QString* problem = nullptr) const;
    // Reads the serial ports again into the list, keeping what was typed.
    void RefreshPorts();

  signals:
    // btnConnectTo with a usable choice: look for the unit there.
    void ConnectRequested(const korvade::ConnectionTarget& choice);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ApplyTexts();
    void UpdateState();
    void ConnectClicked();

    std::function<std::vector<std::string>()> listPorts_;
    QRadioButton* scan_;
    QRadioButton* serial_;
    QRadioButton* network_;
    QRadioButton* usb_;
    QLabel* portTitle_;
    QComboBox* port_;
    QPushButton* refresh_;
    QLabel* hostTitle_;
    QLineEdit* host_;
    QLabel* udpTitle_;
    QSpinBox* udpPort_;
    QLabel* tcpTitle_;
    QSpinBox* tcpPort_;
    QLabel* problem_;
    QPushButton* connect_;
    QPushButton* cancel_;
};

}  // namespace korvade
