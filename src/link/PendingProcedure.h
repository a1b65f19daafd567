#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "model/PresetRecord.h"

namespace korvade {

class ReadAllChain;
class Session;

// Which multi-step procedure waits for the unit's acknowledgement.
enum class PendingOperation : int {
    None = 0,
    Recall = 1,           // 0x20 sent
    StoreName = 2,        // 0x26 sent
    FactoryReset = 3,     // 0x23 sent
    UploadSelect = 4,     // 0x24 sent
    DownloadHeader = 5,   // 0x1A sent
    CopyOrLink = 6,       // 0x2A or the closing 0x12 of a link change sent
    Unlock = 8,           // a locked unit waits for its code
    Store = 9,            // 0x21 sent
    DownloadPrepare = 10, // 0x23 of a whole-unit download sent
};

// The pending-operation machine: which procedure an acknowledgement (0x00) of the unit advances,
// and its next step. Only answers to frames handed to the link after the procedure began count.
class PendingProcedure {
public:
    PendingProcedure(Session& session, ReadAllChain& readAll) : session_(session), readAll_(readAll) {}
    PendingProcedure(const PendingProcedure&) = delete;
    PendingProcedure& operator=(const PendingProcedure&) = delete;

    PendingOperation Current() const { return op_; }
    // A procedure begins with the frame handed to the link as number `firstFrame` (0: any frame).
    void Begin(PendingOperation op, std::uint64_t firstFrame) {
        op_ = op;
        firstFrame_ = firstFrame;
    }
    // Another operation, counted from the same first frame (a locked unit awaiting its code).
    void Enter(PendingOperation op) { op_ = op; }
    // A new link: frame numbers start again.
    void NewLink() { firstFrame_ = 0; }
    // The name a store in flight gives its slot, once the unit confirmed the store.
    void SetStoringName(const std::array<std::uint8_t, rec::kPresetNameSize>& name) { storingName_ = name; }
    // A store the unit never confirmed names nothing.
    void ForgetStoringName() { storingName_.reset(); }

    // An acknowledgement of frame number `answeredFrame` of the link.
    void HandleAck(std::uint64_t answeredFrame);

private:
    Session& session_;
    ReadAllChain& readAll_;
    PendingOperation op_ = PendingOperation::None;
    std::uint64_t firstFrame_ = 0;
    std::optional<std::array<std::uint8_t, rec::kPresetNameSize>> storingName_;
};

}  // namespace korvade
