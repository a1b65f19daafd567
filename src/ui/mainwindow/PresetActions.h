#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "link/LinkTimer.h"
#include "link/Session.h"
#include "link/SessionObserver.h"

class QFileDialog;
class QMainWindow;

namespace korvade {

class EditorLink;
class FactoryDialog;
class PresetNameDialog;
class PresetSlotsDialog;
class ReplaceFileDialog;
class UnitTransfer;

// How the editor keeps a tuning: preset files (Open, Save), the unit's preset slots (Store and
// Recall on the preset bar), the whole-unit backup and restore (Upload, Download) and the return
// to the factory settings. The dialogs belong to the main window; the procedures run on the session.
class PresetActions : public QObject, public SessionObserver {
    Q_OBJECT

  public:
    PresetActions(QMainWindow& window, Session& session, EditorLink& link);
    ~PresetActions() override;
    PresetActions(const PresetActions&) = delete;
    PresetActions& operator=(const PresetActions&) = delete;

    // File menu.
    void OpenPreset();
    // What Open does with the file chosen: off line the editor shows the preset, on line the unit
    // takes it. A file that cannot be read or holds codes out of range is told and changes
    // nothing (false).
    bool OpenPresetFile(const QString& path);
    void SavePreset();
    void UploadUnit();
    void DownloadUnit();
    void AskFactoryDefault();
    // Preset bar.
    void ShowStore();
    void ShowRecall();

    // A whole-unit transfer runs; the main window takes no input meanwhile.
    bool TransferRunning() const { return transferRunning_; }

    // SessionObserver
    // A read of the unit begins: the user slots' names go back to "Default Preset" until read again.
    void SlotNamesReset() override;
    void SlotNameChanged(int presetNumber, const std::string& name14) override;
    void LinkStateChanged(LinkState state) override;

  private:
    QFileDialog* FileDialog(const char* name, bool save, const char* filter);
    // Runs a file dialog; `chosen` gets the file the user picked (nothing when cancelled).
    void AskFile(const char* name, bool save, const char* filter, const char* titleKey,
                 std::function<void(const QString&)> chosen);
    // Writes a file whole or not at all, asking first when it exists; a failure is told.
    void SaveFile(const QString& path, std::vector<std::uint8_t> bytes);
    void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes);
    // The information box with the text of `key` and, beneath it, why.
    void Refuse(const char* key, const char* detail);
    void NameConfirmed(int presetNumber, const QByteArray& name14, bool storeMode);
    void SetTransferRunning(bool running);
    // The dialogs, made on first use.
    PresetSlotsDialog& Slots(bool storeMode);
    PresetNameDialog& NameDialog();

    QMainWindow& window_;
    Session& session_;
    EditorLink& link_;
    std::unique_ptr<UnitTransfer> transfer_;
    std::unique_ptr<LinkTimer> reconnectTimer_;
    PresetSlotsDialog* storeSlots_ = nullptr;
    PresetSlotsDialog* recallSlots_ = nullptr;
    PresetNameDialog* nameDialog_ = nullptr;
    FactoryDialog* factoryDialog_ = nullptr;
    ReplaceFileDialog* replaceDialog_ = nullptr;
    QHash<int, QString> slotNames_;  // by preset number: the names the unit told, for lists made later
    QHash<QString, QFileDialog*> fileDialogs_;  // created on first use
    bool transferRunning_ = false;
    bool reconnectAfterRestart_ = false;
};

// How long a unit takes to restart after a restore before the editor connects to it again.
inline constexpr int kRestartWaitMs = 3000;

}  // namespace korvade
