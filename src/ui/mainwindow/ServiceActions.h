#pragma once
#include <QObject>
#include <QString>

#include "link/Session.h"
#include "link/SessionObserver.h"
#include "ui/app/EditorOptions.h"

class QMainWindow;
class QWidget;

namespace korvade {

class CommandTableDialog;
class EditorLink;
class LockSetupDialog;
class MainMenu;
class MessageListDialog;
class NetworkSetupDialog;
class TestSignalDialog;
class TrafficLogDialog;

// The unit's service functions: the test signal, the device lock, the device id and network
// address, and the traffic logs. The dialogs belong to the main window; the procedures run on the
// session. The traffic log items (and the Help menu that holds them) are shown only in service mode.
class ServiceActions : public QObject, public SessionObserver {
  public:
    ServiceActions(QMainWindow& window, Session& session, EditorLink& link, MainMenu& menu,
                   const EditorOptions& options);
    ~ServiceActions() override;
    ServiceActions(const ServiceActions&) = delete;
    ServiceActions& operator=(const ServiceActions&) = delete;

    void ShowTestSignal();
    void ShowLockSetup();
    // Over `over` (the main window when null).
    void ShowNetworkSetup(QWidget* over = nullptr);
    void ShowTrafficLog();
    void ShowMessageList();
    void ShowCommandTable();
    // The test signal window shows the record's choice (called while the panels are filled).
    void FillFromRecord();

    // SessionObserver
    void DeviceIdChanged(int id) override;
    void TrafficLine(const std::string& line) override;

  private:
    // The windows made on first use (the traffic log is made at once: it keeps every line).
    TestSignalDialog& TestSignal();
    NetworkSetupDialog& NetworkSetup();

    QMainWindow& window_;
    Session& session_;
    EditorLink& link_;
    QString lockCode_;
    TestSignalDialog* testSignal_ = nullptr;
    LockSetupDialog* lockSetup_ = nullptr;
    NetworkSetupDialog* networkSetup_ = nullptr;
    TrafficLogDialog* trafficLog_;
    MessageListDialog* messageList_ = nullptr;
    CommandTableDialog* commandTable_ = nullptr;
    bool autoAddressSetting_ = false;    // kept after each successful set
};

}  // namespace korvade
