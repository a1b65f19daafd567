#include "procedures/PresetMemory.h"

#include <algorithm>

#include "protocol/Commands.h"

namespace korvade {

using namespace sessiontiming;

namespace {
constexpr int kStoreProgressMax = 2;
constexpr int kRecallProgressMax = 9;
}  // namespace

std::array<std::uint8_t, rec::kPresetNameSize> PaddedPresetName(const std::string& text) {
    std::array<std::uint8_t, rec::kPresetNameSize> name;
    name.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
    return name;
}

bool StorePreset(Session& session, int slotIndex, const std::array<std::uint8_t, rec::kPresetNameSize>& name) {
    session.SetPending(PendingOperation::StoreName);
    if (!session.LinkConnected()) {
        // Off line the lists take the name at once: there is no unit to confirm it.
        session.NotifySlotName(slotIndex + 1, std::string(name.begin(), name.end()));
        return false;
    }
    session.StopLevelPolling();
    session.ResetMeters();
    session.SetCurrentPresetNumber(slotIndex + 1);
    // The slot's flag, the record's name and the lists follow once the unit confirmed the store.
    session.SetStoringName(name);
    session.SetTimeout(kProcedureTimeoutMs);
    session.SendCommand(PresetNameCommand(session.CurrentDeviceId(), name), true);
    session.ShowProgress("SID_STORE_PRESET", 0, kStoreProgressMax);
    return true;
}

bool RecallPreset(Session& session, int number) {
    session.SetPending(PendingOperation::Recall);
    if (!session.LinkConnected()) return false;
    session.StopLevelPolling();
    session.ResetMeters();
    session.SetTimeout(kProcedureTimeoutMs);
    session.SetCurrentPresetNumber(number);
    session.SendCommand(PlainCommand(session.CurrentDeviceId(), cmd::Recall, static_cast<std::uint8_t>(number)), true);
    session.ShowProgress("SID_LOAD_PRESET", 0, kRecallProgressMax);
    return true;
}

bool LoadPresetImage(Session& session, const PresetImage& image) {
    ParameterOperations& ops = session.Operations();
    ops.ApplyPresetImage(image);
    session.NotifyRecordReplaced();
    session.AwaitLoadTaken();
    if (!session.LinkConnected()) return false;
    // The commands are not counted as they leave: the bar shows that the unit is busy.
    session.ShowProgress("SID_LOAD_PRESET", 0, 0);
    return true;
}

}  // namespace korvade
