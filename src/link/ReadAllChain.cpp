/*
 * Reads the unit's state as a chain of requests in which each reply handler stores or reports its
 * answer and sends the next request. Slot flags lead to the active preset, then to the names one
 * by one, then to the record's blocks, and the last block ends the progress display and starts
 * level polling. The place in the chain comes from the index in each reply, not from a member.
 */
#include "link/ReadAllChain.h"

#include <algorithm>
#include <string>

#include "link/Session.h"
#include "protocol/Commands.h"
#include "protocol/Replies.h"

namespace korvade {

namespace {
constexpr bool kAppend = true;
constexpr bool kReplace = false;
constexpr int kReadProgressMax = 9;
}  // namespace

void ReadAllChain::Start(bool append) { session_.Send(cmd::SlotStatus, append); }

void ReadAllChain::ReadRecord() { session_.Send(cmd::ReadBlock, 0, kAppend); }

void ReadAllChain::HandleSlotStatus(const Message& reply) {
    session_.Unit().slotFlags = ReadSlotFlags(reply.payload);
    session_.Notify([](SessionObserver& o) { o.SlotNamesReset(); });
    session_.Send(cmd::ActivePreset, kAppend);
    session_.ShowProgress("SID_UPLOAD_PARAMETER", 0, kReadProgressMax);
}

void ReadAllChain::HandleActivePreset(const Message& reply) {
    // An empty reply counts as preset 0, which matches no slot in HandleSlotName, where presets
    // start at 1.
    session_.SetCurrentPresetNumber(reply.payload.empty() ? 0 : reply.payload[0]);
    session_.Send(cmd::SlotName, 0, kAppend);
}

void ReadAllChain::HandleSlotName(const Message& reply) {
    auto name = ReadSlotName(reply.payload);
    if (!name || name->index >= 31) return;  // ends the name loop
    int preset = name->index + 1;
    std::string text(name->name.begin(), name->name.end());
    session_.NotifySlotName(preset, text);
    if (preset == session_.CurrentPresetNumber())
        std::copy(text.begin(), text.end(), session_.Unit().record.PresetName().begin());
    // Indexes count from 0: index 4 names preset 5 and asks for index 5, while index 29 names
    // preset 30 and moves on to the record.
    if (preset > 29) {
        ReadRecord();
    } else {
        session_.Send(cmd::SlotName, static_cast<std::uint8_t>(name->index + 1), kAppend);
    }
}

void ReadAllChain::HandleBlock(const Message& reply) {
    if (reply.payload.empty()) return;
    int block = reply.payload[0];
    session_.Unit().StoreBlock(reply.payload);
    if (block >= kLastBlock) {
        session_.SetProgressPosition(kReadProgressMax);
        session_.Send(cmd::Poll, kReplace);
        session_.HideProgress();
        session_.NotifyRecordReplaced();
        session_.StartLevelPolling();
        session_.Notify([](SessionObserver& o) { o.ReadFinished(); });
    } else {
        session_.SendCommand(PlainCommand(reply.deviceId, cmd::ReadBlock, static_cast<std::uint8_t>(block + 1)),
                             kAppend);
        session_.SetProgressPosition(block);
    }
}

}  // namespace korvade
