/*
 * Keeps the meters of a linked unit current: a one-shot timer re-arms itself and queues a level
 * request through the session, and HandleReply turns the answer into levels_ and tells the
 * observers. The next poll does not wait for a reply, so a lost one does not stop the polling.
 */
#include "link/LevelPoller.h"

#include "link/Session.h"
#include "model/Levels.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {

LevelPoller::LevelPoller(Session& session) : session_(session), timer_(session.Timers().CreateTimer()) {
    timer_->onTimeout = [this] {
        timer_->Start(sessiontiming::kLevelPollMs);
        session_.Send(cmd::Levels, false);  // replaces a poll still queued
    };
}

void LevelPoller::Start() { timer_->Start(sessiontiming::kLevelPollMs); }
void LevelPoller::Stop() { timer_->Stop(); }
bool LevelPoller::Active() const { return timer_->IsActive(); }

void LevelPoller::Reset() {
    levels_ = LevelState{};
    session_.Notify([](SessionObserver& o) { o.MetersReset(); });
}

void LevelPoller::HandleReply(std::span<const std::uint8_t> payload) {
    auto reply = ReadLevels(payload);
    if (!reply) return;  // too short: no meter changes
    const PresetRecord& record = session_.Unit().record;
    for (int k = 0; k < 4; ++k) {
        auto i = static_cast<std::size_t>(k);
        levels_.inputs[i] = InputMeterPosition(reply->level[i]);
        levels_.outputs[i] = OutputMeterPosition(reply->level[i + 4]);
        bool limiting = (reply->limiterBits >> k) & 1;
        // The lamp needs both the limiter bit and a non-zero ratio in the output's record: with
        // limiterBits 0x04 only k = 2 can light, and ratio 0 keeps it dark.
        levels_.limit[i] = limiting && record.Comp(kInputs + k).ratio != 0;
    }
    session_.Notify([this](SessionObserver& o) { o.LevelsChanged(levels_); });
    if (firstReply_) {
        firstReply_ = false;
        bool shown = session_.SourceSwitchAvailable() != 0;
        session_.Notify([shown](SessionObserver& o) { o.SourceSwitchesShown(shown); });
    }
}

}  // namespace korvade
