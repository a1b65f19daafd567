#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "link/ConnectionManager.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace korvade {

// The status line of a search: "Scanning <port> ......", "Scan USB", "No Device found." ...
QString ScanLineText(const ScanStatus& status);
// The counter of a search: "position/total", or empty when it is not shown.
QString ScanCounterText(const ScanStatus& status);
// Why a search found no unit, when it knows: the port that never opened and why, or the device id
// a unit answered with ("" when neither).
QString ScanReasonText(const ScanStatus& status);

// The scan dialog: progress of the search for a unit, its status line and counter, and the
// buttons to scan again, set the unit's address, or work without a unit. It stays on top, has no
// system buttons and is shown window-modal without blocking the caller, so the search goes on
// while it is up. Its texts take the current language each time it is shown.
class ScanDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ScanDialog(QWidget* parent = nullptr);

    // Shows the state of a search in the bar, the status line, the counter and the buttons.
    void ShowStatus(const ScanStatus& status);
    // The port names of the search, in the order they are tried.
    void SetPorts(const QStringList& ports);
    // Shows the dialog (window-modal, returns at once); nothing happens when it is up already.
    void ShowScan();
    // Closes the dialog because the search is over (a unit was found); no demonstration follows.
    void CloseScan();

    void reject() override;

  signals:
    // btnOK: search again.
    void StartScanRequested();
    // btnExit, Escape or closing the window while no search runs: work without a unit.
    void DemoRequested();
    // btnId: set the device id and address the editor uses.
    void AddressSetupRequested();
    // btnConnection: choose where the editor looks for its unit.
    void ConnectionWindowRequested();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ApplyTexts();

    QProgressBar* progressBar_;
    QLabel* statusLine_;
    QLabel* counterLabel_;
    QLabel* openError_;
    QComboBox* portList_;
    QPushButton* okButton_;
    QPushButton* idButton_;
    QPushButton* connectionButton_;
    QPushButton* exitButton_;
    std::optional<ScanStatus> shown_;  // the last state shown, rendered again in the current language
};

}  // namespace korvade
