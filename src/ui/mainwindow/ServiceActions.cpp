/*
 * Opens the service dialogs from their menu items and passes session events on to them. Most
 * dialogs are made on first use and then kept, so an event that arrives earlier finds no dialog;
 * the accessors make up for that by filling a new one from the session's present state. The
 * traffic log is made in the constructor instead, because a line missed cannot be fetched later.
 */
#include "ui/mainwindow/ServiceActions.h"

#include <QAction>
#include <QMainWindow>

#include "ui/app/ControlHints.h"
#include "ui/dialogs/CommandTableDialog.h"
#include "ui/dialogs/LockSetupDialog.h"
#include "ui/dialogs/NetworkSetupDialog.h"
#include "ui/dialogs/TestSignalDialog.h"
#include "ui/dialogs/TrafficLogDialogs.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/mainwindow/MainMenu.h"

namespace korvade {

ServiceActions::ServiceActions(QMainWindow& window, Session& session, EditorLink& link, MainMenu& menu,
                               const EditorOptions& options)
    : window_(window),
      session_(session),
      link_(link),
      lockCode_(options.lockCode),
      trafficLog_(new TrafficLogDialog(&window)) {
    // Two items, Lock and LockSetup, open the same dialog. Each name must be one the menu knows,
    // since the action returned is used without a check.
    const std::pair<const char*, void (ServiceActions::*)()> kItems[] = {
        {"TestTone", &ServiceActions::ShowTestSignal}, {"Lock", &ServiceActions::ShowLockSetup},
        {"LockSetup", &ServiceActions::ShowLockSetup}, {"HidData", &ServiceActions::ShowTrafficLog},
        {"MemoShow", &ServiceActions::ShowMessageList},       {"Rs232Code", &ServiceActions::ShowCommandTable}};
    for (const auto& [name, show] : kItems) {
        // The member pointer is copied into the lambda because kItems is gone by the time an item
        // is triggered.
        connect(menu.Action(QLatin1String(name)), &QAction::triggered, this, [this, show = show] { (this->*show)(); });
    }
    // Connected apart from the table: ShowNetworkSetup takes a parameter, so its type does not fit
    // there. Called without one, it opens over the main window.
    connect(menu.Action(QStringLiteral("NetworkSetup")), &QAction::triggered, this, [this] { ShowNetworkSetup(); });
    if (options.service) {
        for (const char* name : {"Help", "HidData", "MemoShow"}) menu.Action(QLatin1String(name))->setVisible(true);
    }
    session_.AddObserver(this);
}

ServiceActions::~ServiceActions() { session_.RemoveObserver(this); }

TestSignalDialog& ServiceActions::TestSignal() {
    if (testSignal_) return *testSignal_;
    testSignal_ = new TestSignalDialog(session_, &window_);
    testSignal_->FillFromRecord();
    ApplyControlHints(testSignal_);
    return *testSignal_;
}

NetworkSetupDialog& ServiceActions::NetworkSetup() {
    if (networkSetup_) return *networkSetup_;
    networkSetup_ = new NetworkSetupDialog(session_, &window_);
    // Once an address is set, the editor's link has to follow it, so the four bytes are joined
    // with dots, first byte first, and handed on.
    networkSetup_->onAddressSet = [this](const std::array<std::uint8_t, 4>& address) {
        link_.UseUnitAddress(
            QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]));
        autoAddressSetting_ = networkSetup_->AutoSetting();
    };
    // DeviceIdChanged skips a dialog that does not exist yet, so the id known by now is shown
    // here.
    networkSetup_->ShowDeviceId(session_.CurrentDeviceId());
    ApplyControlHints(networkSetup_);
    return *networkSetup_;
}

void ServiceActions::ShowTestSignal() { TestSignal().ShowSignal(); }

void ServiceActions::ShowLockSetup() {
    if (!lockSetup_) {
        lockSetup_ = new LockSetupDialog(session_, lockCode_, &window_);
        ApplyControlHints(lockSetup_);
    }
    lockSetup_->ShowLock();
}

void ServiceActions::ShowNetworkSetup(QWidget* over) {
    NetworkSetup().ShowSetup(over ? over : &window_, link_.UnitAddress());
}

void ServiceActions::ShowTrafficLog() { trafficLog_->ShowLog(); }

void ServiceActions::ShowMessageList() {
    if (!messageList_) messageList_ = new MessageListDialog(&window_);
    messageList_->ShowMessages();
}

void ServiceActions::ShowCommandTable() {
    if (!commandTable_) commandTable_ = new CommandTableDialog(&window_);
    commandTable_->ShowTable();
}

void ServiceActions::FillFromRecord() {
    // Nothing is lost when the window is not made yet, as TestSignal fills it on creation.
    if (testSignal_) testSignal_->FillFromRecord();
}

void ServiceActions::DeviceIdChanged(int id) {
    if (networkSetup_) networkSetup_->ShowDeviceId(id);
}

void ServiceActions::TrafficLine(const std::string& line) {
    // Latin-1 turns each byte into one character, and the explicit length keeps zero bytes within
    // a line from cutting it short.
    trafficLog_->AddLine(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace korvade
