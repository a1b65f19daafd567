#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvade {

class Session;

// The device id the editor addresses and, for a network unit, the unit's IPv4 address; Set tells
// the unit both. Neither may change while the editor is on line over a serial or network link: the
// window then shows them disabled and Set changes nothing. Off line Set changes the editor's own id.
class NetworkSetupDialog : public QDialog {
  public:
    explicit NetworkSetupDialog(Session& session, QWidget* parent = nullptr);
    ~NetworkSetupDialog() override;

    // Shows the window (modal over `over`, without blocking the caller) with the enable rules of
    // the moment and the four octets of `unitAddress` ("a.b.c.d") in the address fields.
    void ShowSetup(QWidget* over, const QString& unitAddress);
    // The id field shows the editor's id.
    void ShowDeviceId(int id);
    bool AutoSetting() const;

    // Called after Set told the unit a new address (manual setting).
    std::function<void(const std::array<std::uint8_t, 4>&)> onAddressSet;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ApplyTexts();
    void ApplyEnableRules();
    void SetClicked();
    // The entry rule of a field: an id within 1..250, an octet at most 255; the text is selected.
    void Clamp(QLineEdit* field);

    Session& session_;
    QGroupBox* idGroup_;
    QLabel* idMessage_;
    QLineEdit* idField_;
    QGroupBox* ipGroup_;
    std::array<QLineEdit*, 4> ipFields_;
    QRadioButton* manualSetting_;
    QRadioButton* autoSetting_;
    QPushButton* setButton_;
    QPushButton* exitButton_;
};

}  // namespace korvade
