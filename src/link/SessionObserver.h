#pragma once
#include <array>
#include <string>
#include <string_view>

namespace korvade {

// Connection states, in the order a connection goes through them.
enum class LinkState { Offline, Connecting, Connected, Online };

// What a progress window shows: a status text key, the bar and whether it is shown.
struct Progress {
    std::string statusKey;  // SID_... key of the status line
    int position = 0;
    int maximum = 0;
    bool visible = false;
};

// Meter positions after a level reply.
struct LevelState {
    std::array<int, 4> inputs{};   // 0..9 segments
    std::array<int, 4> outputs{};  // 0..8 segments
    std::array<bool, 4> limit{};   // limiter lamp of Out1..Out4
};

// What the session reports. The editor's windows and the command-line tool both subscribe; every
// method has an empty default so an observer takes only what it shows.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void LinkStateChanged(LinkState) {}
    // The whole record was replaced from the unit: refill every control (and send nothing).
    virtual void RecordReplaced() {}
    // A read of the unit's state finished (read-all chain or a recall); the editor is ready.
    virtual void ReadFinished() {}
    virtual void SlotNamesReset() {}
    virtual void SlotNameChanged(int /*presetNumber*/, const std::string& /*name14*/) {}
    virtual void ProgressChanged(const Progress&) {}
    // A message for the information box: a SID_INFO_... key, or a fixed text.
    virtual void Information(std::string_view /*keyOrText*/) {}
    virtual void LevelsChanged(const LevelState&) {}
    virtual void MetersReset() {}
    virtual void SourceSwitchesShown(bool /*shown*/) {}
    virtual void DeviceIdChanged(int /*id*/) {}
    virtual void PresetNumberChanged(int /*number*/) {}
    // The unit is locked: ask for its code (then SubmitUnlockCode or CancelUnlock).
    virtual void UnlockNeeded() {}
    // The unit answered a code with "wrong"; the user may try again.
    virtual void UnlockRefused() {}
    virtual void UnlockFinished(bool /*accepted*/) {}
    // The link broke or was dropped by the unit's side.
    virtual void LinkBroken() {}
    // One line of the traffic log.
    virtual void TrafficLine(const std::string&) {}
};

}  // namespace korvade
