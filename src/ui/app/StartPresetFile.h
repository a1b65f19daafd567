#pragma once
#include <QString>

#include "link/SessionObserver.h"

namespace korvade {

class PresetActions;
class Session;

// The preset file named on the command line (korvade-editor FILE.prs, as the desktop opens one),
// opened as File › Open opens it: at once, so that off line the editor shows it, and once more when
// the unit has been found and read, so that the unit takes it (the read replaced what was shown).
// A file that cannot be opened is told once.
class StartPresetFile : public SessionObserver {
  public:
    StartPresetFile(Session& session, PresetActions& presets, QString path);
    ~StartPresetFile() override;
    StartPresetFile(const StartPresetFile&) = delete;
    StartPresetFile& operator=(const StartPresetFile&) = delete;

    void ReadFinished() override;

  private:
    Session& session_;
    PresetActions& presets_;
    QString path_;
    bool pending_ = true;  // the first read of a unit is still to come
};

}  // namespace korvade
