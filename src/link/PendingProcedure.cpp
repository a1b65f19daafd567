/*
 * Advances a multi-step exchange with the unit by one step per accepted acknowledgement. HandleAck
 * takes the waiting operation, clears it, then sends the next command, enters the read chain or
 * calls the running transfer. A step that needs a further acknowledgement sets the operation
 * again, so a store goes from StoreName to Store and then ends in level polling.
 */
#include "link/PendingProcedure.h"

#include <algorithm>
#include <string>

#include "link/ReadAllChain.h"
#include "link/Session.h"
#include "protocol/Commands.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr bool kAppend = true;
constexpr bool kReplace = false;
}  // namespace

void PendingProcedure::HandleAck(std::uint64_t answeredFrame) {
    // An answer to a frame sent before the pending procedure began is not its answer.
    if (answeredFrame < firstFrame_) return;
    PendingOperation op = op_;
    // Cleared before the dispatch so that a finished procedure leaves nothing pending; a case that
    // waits for another acknowledgement sets its own successor.
    op_ = PendingOperation::None;
    Session& s = session_;
    switch (op) {
        case PendingOperation::Recall:
            s.SetTimeout(kReadTimeoutMs);
            readAll_.ReadRecord();
            break;
        case PendingOperation::StoreName:
            s.SetTimeout(kProcedureTimeoutMs);
            s.Send(cmd::Store, static_cast<std::uint8_t>(s.CurrentPresetNumber()), kAppend);
            s.SetProgressPosition(1);
            op_ = PendingOperation::Store;
            break;
        case PendingOperation::Store: {
            const int slot = s.CurrentPresetNumber();
            if (storingName_ && slot >= 1 && slot <= static_cast<int>(kUserSlots)) {
                // Presets count from 1 and the flags from 0, so a store to preset 5 marks
                // slotFlags[4].
                s.Unit().slotFlags[static_cast<std::size_t>(slot - 1)] = 1;
                std::copy(storingName_->begin(), storingName_->end(), s.Unit().record.PresetName().begin());
                s.NotifySlotName(slot, std::string(storingName_->begin(), storingName_->end()));
            }
            storingName_.reset();
            s.SetProgressPosition(s.CurrentProgress().maximum);
            s.Send(cmd::Poll, kReplace);
            s.HideProgress();
            s.StartLevelPolling();
            s.Notify([](SessionObserver& o) { o.ReadFinished(); });
            break;
        }
        case PendingOperation::FactoryReset:
        case PendingOperation::CopyOrLink:
            s.SetTimeout(kReadTimeoutMs);
            readAll_.Start(kAppend);
            break;
        case PendingOperation::UploadSelect:
            s.SetTimeout(kReadTimeoutMs);
            s.Send(cmd::ReadSlotBlock, 0, kAppend);
            break;
        case PendingOperation::DownloadPrepare:
            // Set before the transfer is called, so that an operation begun during that call is
            // not overwritten afterwards.
            op_ = PendingOperation::DownloadHeader;
            if (s.transfer_) s.transfer_->DownloadPrepared();
            break;
        case PendingOperation::DownloadHeader:
            if (s.transfer_) s.transfer_->HeaderWritten();
            break;
        default: break;
    }
}

}  // namespace korvade
