#include "ui/app/StartPresetFile.h"

#include <QTimer>

#include "link/Session.h"
#include "ui/mainwindow/PresetActions.h"

namespace korvade {

StartPresetFile::StartPresetFile(Session& session, PresetActions& presets, QString path)
    : session_(session), presets_(presets), path_(std::move(path)) {
    pending_ = presets_.OpenPresetFile(path_);
    session_.AddObserver(this);
}

StartPresetFile::~StartPresetFile() { session_.RemoveObserver(this); }

void StartPresetFile::ReadFinished() {
    if (!pending_) return;
    pending_ = false;
    // After the read has been handled everywhere, not in the middle of its report.
    QTimer::singleShot(0, &presets_, [this] { presets_.OpenPresetFile(path_); });
}

}  // namespace korvade
