/*
 * Runs the file and slot work of the tuning editor: each action picks a file, slot or name in a
 * dialog, turns data to or from bytes, and hands the result to a session procedure or to the disk.
 * File dialogs are opened without waiting, so what follows a choice runs in a callback that must
 * own its data. SetTransferRunning brackets a whole-unit transfer: it locks the main window once a
 * start succeeds, and the transfer's callbacks or the link going off line unlock it. After a
 * restore, the next time the link goes off line starts the wait that leads to a new connection.
 */
#include "ui/mainwindow/PresetActions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>

#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "procedures/PresetMemory.h"
#include "procedures/UnitProcedures.h"
#include "procedures/UnitTransfer.h"
#include "ui/app/ControlHints.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/FactoryDialog.h"
#include "ui/dialogs/PresetNameDialog.h"
#include "ui/dialogs/PresetSlotsDialog.h"
#include "ui/dialogs/ReplaceFileDialog.h"
#include "ui/mainwindow/EditorLink.h"

namespace korvade {

namespace {
constexpr char kPresetFilter[] = "*.prs";
constexpr char kUnitFilter[] = "*.unt";

// Qt holds paths as Unicode while the preset and file functions take byte strings; these two
// convert with the encoding Qt uses for file names on the platform, so a path survives the trip
// there and back.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

PresetActions::PresetActions(QMainWindow& window, Session& session, EditorLink& link)
    : window_(window),
      session_(session),
      link_(link),
      transfer_(std::make_unique<UnitTransfer>(session)),
      reconnectTimer_(session.Timers().CreateTimer()) {
    transfer_->onBackupComplete = [this](const UnitState& unit) {
        SetTransferRunning(false);
        // The file takes what was read now, whatever happens while the user picks its name.
        std::vector<std::uint8_t> bytes = UnitFileBytes(unit);
        AskFile("sdSaveUnit", true, kUnitFilter, "SID_UPLOAD", [this, bytes](const QString& chosen) {
            SaveFile(FromLocalPath(UnitFileName(LocalPath(chosen))), bytes);
        });
    };
    // A finished restore only raises the flag here. The waiting time starts in LinkStateChanged,
    // when the link really goes off line.
    transfer_->onRestoreComplete = [this] {
        SetTransferRunning(false);
        reconnectAfterRestart_ = true;
    };
    transfer_->onFailed = [this](bool restore, const std::string& detail) {
        SetTransferRunning(false);
        Refuse(restore ? "SID_INFO_ERROR_DOWNLAOD" : "SID_INFO_ERROR_CMD", detail.c_str());
    };
    // Three seconds are long enough for the user to connect by hand, so a link that exists by then
    // is left alone.
    reconnectTimer_->onTimeout = [this] {
        if (!session_.HasLink()) link_.RequestConnect();
    };
    session_.AddObserver(this);
}

PresetActions::~PresetActions() {
    // Observing ends first, so no link or slot event arrives during teardown; the transfer then
    // goes while the members its callbacks use still exist.
    session_.RemoveObserver(this);
    transfer_.reset();
}

// The reference to the member pointer lets one body make and keep either list: the first call for
// a mode creates it, later calls return the same one.
PresetSlotsDialog& PresetActions::Slots(bool storeMode) {
    PresetSlotsDialog*& list = storeMode ? storeSlots_ : recallSlots_;
    if (list) return *list;
    list = new PresetSlotsDialog(storeMode ? PresetSlotsDialog::Mode::Store : PresetSlotsDialog::Mode::Recall, &window_);
    // Names told before this list existed reached only slotNames_, so they are replayed here;
    // slots without an entry keep what the dialog starts with.
    for (auto it = slotNames_.cbegin(); it != slotNames_.cend(); ++it) list->SetSlotName(it.key(), it.value());
    PresetSlotsDialog* made = list;
    connect(made, &PresetSlotsDialog::SlotChosen, this,
            [this, made, storeMode](int number, const QString& name) { NameDialog().Ask(made, number, name, storeMode); });
    ApplyControlHints(made);
    return *made;
}

// One name dialog serves both storing and recalling, so the mode goes in with each Ask instead of
// being fixed when the dialog is made.
PresetNameDialog& PresetActions::NameDialog() {
    if (nameDialog_) return *nameDialog_;
    nameDialog_ = new PresetNameDialog(&window_);
    connect(nameDialog_, &PresetNameDialog::Confirmed, this, &PresetActions::NameConfirmed);
    ApplyControlHints(nameDialog_);
    return *nameDialog_;
}

// Dialogs are cached by name, so `save` and `filter` count only on the first call for a name; a
// different filter or direction needs a name of its own. The lookup gives null for an unknown name
// without adding an entry.
QFileDialog* PresetActions::FileDialog(const char* name, bool save, const char* filter) {
    QString key = QLatin1String(name);
    if (QFileDialog* dialog = fileDialogs_.value(key)) return dialog;
    auto* dialog = new QFileDialog(&window_);
    dialog->setObjectName(key);
    dialog->setNameFilter(QLatin1String(filter));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The extension is added after the dialog, so the question about replacing a file is asked
    // about the name that is really written.
    if (save) dialog->setOption(QFileDialog::DontConfirmOverwrite);
    fileDialogs_.insert(key, dialog);
    return dialog;
}

void PresetActions::AskFile(const char* name, bool save, const char* filter, const char* titleKey,
                            std::function<void(const QString&)> chosen) {
    QFileDialog* dialog = FileDialog(name, save, filter);
    dialog->setWindowTitle(Text(titleKey));
    if (save) dialog->selectFile(QString());
    // The dialog is reused, so the callback of the last use must go first. Otherwise one choice
    // would run both, and a second save would also write the bytes of the first.
    disconnect(dialog, &QFileDialog::fileSelected, this, nullptr);
    connect(dialog, &QFileDialog::fileSelected, this, [chosen = std::move(chosen)](const QString& file) {
        if (!file.isEmpty()) chosen(file);
    });
    // Returns at once; `chosen` runs later from the event loop, after the caller's locals are
    // gone. Callers therefore capture their bytes by value.
    dialog->open();
}

void PresetActions::SaveFile(const QString& path, std::vector<std::uint8_t> bytes) {
    if (QFileInfo::exists(path)) {
        if (!replaceDialog_) replaceDialog_ = new ReplaceFileDialog(&window_);
        // The bytes move into the callback, which keeps them until the question is answered. The
        // return below keeps the file from being written before that.
        replaceDialog_->Ask(path, [this, path, bytes = std::move(bytes)] { WriteFile(path, bytes); });
        return;
    }
    WriteFile(path, bytes);
}

void PresetActions::WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    try {
        // Only FileError becomes a message to the user; any other exception passes through.
        WriteFileAtomically(LocalPath(path), bytes);
    } catch (const FileError& e) {
        QString text = Text("SID_PRESET_SAVE_FILE_ERROR") + QLatin1Char('\n') +
                       QString::fromUtf8(e.what());
        session_.NotifyInformation(text.toStdString());
    }
}

// Looks the text up itself because the detail has to be joined beneath it. Messages without a
// detail hand the bare key to NotifyInformation instead.
void PresetActions::Refuse(const char* key, const char* detail) {
    QString text = Text(key) + QLatin1Char('\n') + QString::fromUtf8(detail);
    session_.NotifyInformation(text.toStdString());
}

void PresetActions::OpenPreset() {
    AskFile("odOpenPreset", false, kPresetFilter, "SID_OPEN", [this](const QString& path) { OpenPresetFile(path); });
}

// Reading and range checking are caught apart because only the second tells its reason. The
// session is touched after both have passed, so a refused file leaves the current tuning as it
// was.
bool PresetActions::OpenPresetFile(const QString& path) {
    PresetImage image;
    try {
        image = ReadPresetFile(LocalPath(path));
    } catch (const FileError&) {
        session_.NotifyInformation("SID_INFO_ERROR_FILE");
        return false;
    }
    try {
        CheckImageRanges(image);  // codes a unit must never be sent
    } catch (const FileError& e) {
        Refuse("SID_INFO_ERROR_FILE", e.what());
        return false;
    }
    LoadPresetImage(session_, image);
    return true;
}

void PresetActions::SavePreset() {
    // The record becomes bytes before the name is asked, so the file holds the tuning as it stood
    // when Save was chosen.
    auto image = PresetFileBytes(session_.Unit().record);
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    AskFile("sdSavePreset", true, kPresetFilter, "SID_SAVE", [this, bytes](const QString& chosen) {
        SaveFile(FromLocalPath(PresetFileName(LocalPath(chosen))), bytes);
    });
}

// Upload goes from the unit to a file: the backup runs first, and the file name is asked in
// onBackupComplete. The window is locked only if the backup really started, since otherwise no
// callback would unlock it.
void PresetActions::UploadUnit() {
    if (transfer_->StartBackup()) SetTransferRunning(true);
}

void PresetActions::DownloadUnit() {
    if (!session_.LinkConnected()) {
        session_.NotifyInformation("SID_INFO_CON_FIRST");
        return;
    }
    AskFile("odOpenUnit", false, kUnitFilter, "SID_DOWNLOAD", [this](const QString& path) {
        UnitFileContent content;
        try {
            content = ReadUnitFile(LocalPath(path));
        } catch (const FileError&) {
            session_.NotifyInformation("SID_INFO_ERROR_DOWNLAOD");
            return;
        }
        try {
            CheckUnitFileSlots(content);
        } catch (const FileError& e) {
            Refuse("SID_INFO_ERROR_DOWNLAOD", e.what());
            return;
        }
        // The link was checked before the dialog opened and may have gone since, so the answer of
        // StartRestore decides whether the window is locked.
        if (transfer_->StartRestore(content)) SetTransferRunning(true);
    });
}

void PresetActions::AskFactoryDefault() {
    if (!session_.LinkConnected()) {
        session_.NotifyInformation("SID_INFO_CON_FIRST");
        return;
    }
    if (!factoryDialog_) factoryDialog_ = new FactoryDialog(&window_);
    factoryDialog_->Ask([this] { FactoryDefault(session_); });
}

void PresetActions::ShowStore() { Slots(true).ShowSlots(); }
void PresetActions::ShowRecall() { Slots(false).ShowSlots(); }

void PresetActions::NameConfirmed(int presetNumber, const QByteArray& name14, bool storeMode) {
    Slots(storeMode).accept();
    if (!storeMode) {
        RecallPreset(session_, presetNumber);
        return;
    }
    // Preset numbers count from 1 but StorePreset takes a slot counted from 0: preset 1 goes to
    // slot 0. RecallPreset above takes the number unchanged.
    StorePreset(session_, presetNumber - 1, PaddedPresetName(name14.toStdString()));
}

void PresetActions::SlotNamesReset() {
    // Covers the user slots only, 1 to kUserSlots inclusive; a name kept under any other number
    // stays.
    for (int number = 1; number <= static_cast<int>(kUserSlots); ++number) {
        slotNames_.remove(number);  // a list made later starts with the default names
        for (PresetSlotsDialog* list : {storeSlots_, recallSlots_}) {
            if (list) list->SetSlotName(number, QLatin1String(kDefaultSlotName));
        }
    }
}

void PresetActions::SlotNameChanged(int presetNumber, const std::string& name14) {
    const std::string text = NameText(std::span(reinterpret_cast<const std::uint8_t*>(name14.data()), name14.size()));
    QString name = QString::fromLatin1(text);
    // Both the cache and the lists already made are updated: the cache feeds a list created later,
    // the loop those that exist now.
    slotNames_.insert(presetNumber, name);
    for (PresetSlotsDialog* list : {storeSlots_, recallSlots_}) {
        if (list) list->SetSlotName(presetNumber, name);
    }
}

void PresetActions::LinkStateChanged(LinkState state) {
    if (state != LinkState::Offline) return;
    // A transfer the link broke off is over; a restore broken off says what it left in the unit.
    if (transferRunning_) SetTransferRunning(false);
    // Asked before Abandon, while the transfer still knows what it was doing; the text Abandon
    // returns is shown only for a restore.
    const bool restoring = transfer_->Restoring();
    const std::string left = transfer_->Abandon();
    if (restoring) Refuse("SID_INFO_ERROR_DOWNLAOD", left.c_str());
    if (reconnectAfterRestart_) {
        // Cleared at once, so one restore causes one automatic reconnection and a later
        // disconnection by the user stays one.
        reconnectAfterRestart_ = false;
        reconnectTimer_->Start(kRestartWaitMs);
    }
}

void PresetActions::SetTransferRunning(bool running) {
    transferRunning_ = running;
    // A main window may have no central widget yet, hence the check; menuBar() makes a bar when
    // there is none and needs no check.
    if (QWidget* content = window_.centralWidget()) content->setEnabled(!running);
    window_.menuBar()->setEnabled(!running);
    if (!running) window_.activateWindow();
}

}  // namespace korvade
