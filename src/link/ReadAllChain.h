#pragma once

#include "protocol/Message.h"

namespace korvade {

class Session;

// The read-all chain: the slot flags (0x13), the active preset (0x14), the 30 slot names (0x15) and
// the record block by block (0x17), each asked for when the answer before has come, with the
// progress window following the blocks. At its end the session polls, starts the level poll and
// reports the read finished.
class ReadAllChain {
public:
    explicit ReadAllChain(Session& session) : session_(session) {}
    ReadAllChain(const ReadAllChain&) = delete;
    ReadAllChain& operator=(const ReadAllChain&) = delete;

    // Asks for the slot flags, the chain's first step; `append` queues it behind the frames waiting,
    // otherwise it replaces a poll still queued.
    void Start(bool append);
    // Asks for the record's first block (a recall reads only the record).
    void ReadRecord();

    void HandleSlotStatus(const Message& reply);
    void HandleActivePreset(const Message& reply);
    void HandleSlotName(const Message& reply);
    void HandleBlock(const Message& reply);

private:
    Session& session_;
};

}  // namespace korvade
