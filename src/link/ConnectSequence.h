#pragma once
#include <string>

#include "protocol/Message.h"

namespace korvade {

class LinkProcessor;
class ReadAllChain;
class Session;
class UnlockExchange;

// The connect-and-identify sequence of a new link: opens it with 0x10 under the link kind's opening
// time-out, asks for the unit's identity (0x11) once it answered, accepts only a KORVADE V010 (any
// other unit is sent away), asks for the status (0x12) and goes on with the unlock exchange of a
// locked unit or the read-all chain.
class ConnectSequence {
public:
    ConnectSequence(Session& session, UnlockExchange& unlock, ReadAllChain& readAll)
        : session_(session), unlock_(unlock), readAll_(readAll) {}
    ConnectSequence(const ConnectSequence&) = delete;
    ConnectSequence& operator=(const ConnectSequence&) = delete;

    // The link is open: sends its first frame.
    void Begin(LinkProcessor& link);
    // Replies of the sequence.
    void HandleOpened(LinkProcessor& link);  // 0x10
    void HandleIdentity(const Message& reply);
    void HandleStatus(const Message& reply);

    // The model string of the last identity reply.
    const std::string& Model() const { return model_; }
    // The status's source-switch byte (0 for none).
    int SourceSwitch() const { return sourceSwitch_; }

private:
    void RejectUnit(const char* infoKey);

    Session& session_;
    UnlockExchange& unlock_;
    ReadAllChain& readAll_;
    std::string model_;
    int sourceSwitch_ = 0;
};

}  // namespace korvade
