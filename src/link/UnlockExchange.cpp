/*
 * Drives the unlock of a unit through three timers. A reply only stores its value in verdict_, and
 * Check acts on it at the next tick, restarting the timer while none has come. After a refusal no
 * timer runs until Submit is called again.
 */
#include "link/UnlockExchange.h"

#include "link/ReadAllChain.h"
#include "link/Session.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {

using namespace sessiontiming;

UnlockExchange::UnlockExchange(Session& session, ReadAllChain& readAll)
    : session_(session),
      readAll_(readAll),
      askTimer_(session.Timers().CreateTimer()),
      checkTimer_(session.Timers().CreateTimer()),
      resumeTimer_(session.Timers().CreateTimer()) {
    // The pending operation may have changed during the delay, so it is tested again before
    // asking.
    askTimer_->onTimeout = [this] {
        if (session_.Pending() == PendingOperation::Unlock)
            session_.Notify([](SessionObserver& o) { o.UnlockNeeded(); });
    };
    checkTimer_->onTimeout = [this] { Check(); };
    resumeTimer_->onTimeout = [this] {
        readAll_.Start(false);
        session_.Notify([](SessionObserver& o) { o.UnlockFinished(true); });
    };
}

void UnlockExchange::Begin() {
    session_.pending_.Enter(PendingOperation::Unlock);
    askTimer_->Start(kUnlockDelayMs);
}

void UnlockExchange::Submit(const std::string& code) {
    session_.SendCommand(UnlockCommand(session_.CurrentDeviceId(), LockCodeBytes(code)), true);
    checks_ = 0;
    // Clears an earlier refusal, which the first check would otherwise take as the answer to this
    // code.
    verdict_ = 255;
    checkTimer_->Start(kUnlockCheckMs);
}

void UnlockExchange::HandleVerdict(std::span<const std::uint8_t> payload) {
    // A payload that yields no verdict leaves the wait running.
    if (auto verdict = ReadUnlockResult(payload)) verdict_ = *verdict;
}

void UnlockExchange::Check() {
    ++checks_;
    if (verdict_ == 0) {
        session_.Notify([](SessionObserver& o) { o.Information(kPasswordErrorText); });
        session_.Notify([](SessionObserver& o) { o.UnlockRefused(); });
    } else if (verdict_ == 1) {
        resumeTimer_->Start(kUnlockCheckMs);
    } else if (checks_ <= kUnlockChecks) {
        checkTimer_->Start(kUnlockCheckMs);
    } else {
        session_.Notify([](SessionObserver& o) { o.Information(kCheckTimeOutText); });
        Cancel();
    }
}

void UnlockExchange::Cancel() {
    checkTimer_->Stop();
    session_.Disconnect();
    session_.Notify([](SessionObserver& o) { o.UnlockFinished(false); });
}

void UnlockExchange::Stop() {
    askTimer_->Stop();
    checkTimer_->Stop();
    resumeTimer_->Stop();
}

}  // namespace korvade
