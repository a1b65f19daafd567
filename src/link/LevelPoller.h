#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "link/LinkTimer.h"
#include "link/SessionObserver.h"

namespace korvade {

class Session;

// The level poll of an online unit: asks for the meters every 300 ms, turns each level reply into
// meter positions and limiter lamps, and reports once per link whether the unit has source switches.
class LevelPoller {
public:
    explicit LevelPoller(Session& session);
    LevelPoller(const LevelPoller&) = delete;
    LevelPoller& operator=(const LevelPoller&) = delete;

    void Start();
    void Stop();
    bool Active() const;
    // The meters back to rest (reported to the observers).
    void Reset();
    // The next level reply is the first of a link again (the source switches are reported with it).
    void ForgetFirstReply() { firstReply_ = true; }
    // A level reply (0x40); a reply too short changes no meter.
    void HandleReply(std::span<const std::uint8_t> payload);
    const LevelState& Levels() const { return levels_; }

private:
    Session& session_;
    std::unique_ptr<LinkTimer> timer_;
    LevelState levels_;
    bool firstReply_ = true;
};

}  // namespace korvade
