#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "link/LinkTimer.h"

namespace korvade {

class ReadAllChain;
class Session;

// The unlock exchange of a locked unit: a second after the unit's status said "locked" the observers
// are asked for its code; a code sent is followed by up to 31 checks of 100 ms for the unit's
// verdict. Accepted, the read-all chain starts; refused, the user may try again; no verdict, or the
// user giving up, ends the link.
class UnlockExchange {
public:
    UnlockExchange(Session& session, ReadAllChain& readAll);
    UnlockExchange(const UnlockExchange&) = delete;
    UnlockExchange& operator=(const UnlockExchange&) = delete;

    // The unit's status said it is locked.
    void Begin();
    // Sends a code (letters upper-cased, a shorter code completed with zero bytes) and awaits the verdict.
    void Submit(const std::string& code);
    // The unit's verdict on a code (reply 0x2C).
    void HandleVerdict(std::span<const std::uint8_t> payload);
    // Gives up on the locked unit: disconnects.
    void Cancel();
    // The link ends: nothing of the exchange is due any more.
    void Stop();

private:
    void Check();

    Session& session_;
    ReadAllChain& readAll_;
    std::unique_ptr<LinkTimer> askTimer_;     // asks for the code
    std::unique_ptr<LinkTimer> checkTimer_;   // looks for a verdict
    std::unique_ptr<LinkTimer> resumeTimer_;  // starts the read-all chain after "accepted"
    int checks_ = 0;
    int verdict_ = 255;  // 255 none yet, 0 refused, 1 accepted
};

}  // namespace korvade
