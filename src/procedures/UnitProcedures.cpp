/*
 * Runs the operations that act on a whole unit or on whole channels: factory reset, channel copy,
 * link groups, test signal, addresses and locking. Each works through the Session, which holds the
 * link state, the pending operation and the unit's record. Copying and linking take two routes:
 * with a link the unit is told to copy and the local record is left alone, without one the record
 * is changed directly and its replacement announced. SetLinkGroups builds on CopyChannel and takes
 * over its refresh.
 */
#include "procedures/UnitProcedures.h"

#include <algorithm>

#include "model/LinkGroup.h"
#include "protocol/Commands.h"
#include "protocol/DeviceId.h"

namespace korvade {

using namespace sessiontiming;

// Third-octave steps, so ten entries on is ten times the frequency: index 7 is 100Hz, 17 is 1KHz,
// 27 is 10KHz.
const std::array<const char*, 31> kSineFrequencyTexts = {
    "20Hz",  "25Hz",  "31.5Hz", "40Hz",   "50Hz",    "63Hz",   "80Hz",   "100Hz", "125Hz", "160Hz", "200Hz",
    "250Hz", "315Hz", "400Hz",  "500Hz",  "630Hz",   "800Hz",  "1KHz",   "1.25KHz", "1.6KHz", "2KHz", "2.5KHz",
    "3.15KHz", "4KHz", "5KHz",  "6.3KHz", "8KHz",    "10KHz",  "12.5KHz", "16KHz", "20KHz"};

bool FactoryDefault(Session& session) {
    if (!session.LinkConnected()) {
        session.NotifyInformation("SID_INFO_CON_FIRST");
        return false;
    }
    // The pending operation is set and level polling stopped before the command goes out. The
    // result true means the command was handed to the session, not that the unit has confirmed the
    // reset.
    session.SetPending(PendingOperation::FactoryReset);
    session.StopLevelPolling();
    session.ResetMeters();
    session.SetTimeout(kProcedureTimeoutMs);
    session.SendCommand(PlainCommand(session.CurrentDeviceId(), cmd::FactoryDefault), true);
    return true;
}

void CopyChannelInRecord(PresetRecord& r, int s, int d) {
    if (IsInput(s)) {
        r.SetGate(d, r.Gate(s));
        r.SetGain(d, r.Gain(s));
        r.SetPolarity(d, r.Polarity(s));
        r.SetMute(d, r.Mute(s));
        return;
    }
    // Output block bytes +10 to +71: crossovers, bands, compressor, gain, polarity, delay.
    std::size_t from = PresetRecord::ChannelBase(s) + rec::out::HighPassFreq;
    std::size_t to = PresetRecord::ChannelBase(d) + rec::out::HighPassFreq;
    // The copy ends just before LinkMask, so the destination keeps its own link group while it
    // takes over the sound settings.
    std::copy_n(r.bytes.begin() + static_cast<std::ptrdiff_t>(from), rec::out::LinkMask - rec::out::HighPassFreq,
                r.bytes.begin() + static_cast<std::ptrdiff_t>(to));
    r.SetPeqBypassMask(d, r.PeqBypassMask(s));
    r.SetMute(d, r.Mute(s));
    r.SetEqBypass(d, r.EqBypass(s));
}

// Both channels must be on the same side, otherwise std::invalid_argument is thrown. Pass refill
// as false when making several copies in a row: the caller then has to set the pending operation
// or announce the replaced record once, after the last copy.
void CopyChannel(Session& session, int source, int destination, bool refill) {
    if (source == destination) return;
    if (IsInput(source) != IsInput(destination)) throw std::invalid_argument("a copy needs two inputs or two outputs");
    if (session.LinkConnected()) {
        if (refill) session.SetPending(PendingOperation::CopyOrLink);
        session.SendCommand(PlainCommand(session.CurrentDeviceId(), cmd::CopyChannel, static_cast<std::uint8_t>(source),
                                       static_cast<std::uint8_t>(destination)),
                            true);
        return;
    }
    PresetRecord& record = session.Unit().record;
    // Off line the whole link group of the destination takes the settings, so its members do not
    // drift apart.
    for (int member : LinkGroupOf(record, destination)) CopyChannelInRecord(record, source, member);
    if (refill) session.NotifyRecordReplaced();
}

FollowGrid FollowGridOf(const PresetRecord& record) {
    FollowGrid follow{};
    for (int c = 0; c < kChannels; ++c) follow[static_cast<std::size_t>(c)] = LinkLeaderOf(record, c);
    return follow;
}

bool IsValidFollowGrid(const FollowGrid& follow) {
    for (int c = 0; c < kChannels; ++c) {
        int leader = follow[static_cast<std::size_t>(c)];
        if (leader == c) continue;
        // This test comes before the lookup below because it keeps the index within 0 to c - 1.
        if (IsInput(c) != IsInput(leader) || leader > c || leader < 0) return false;
        // Chains are refused: if 2 follows 1 and 1 follows 0, channel 1 does not lead itself. Both
        // 1 and 2 following 0 is accepted.
        if (follow[static_cast<std::size_t>(leader)] != leader) return false;  // a leader must lead
    }
    return true;
}

// Returns false both for an invalid grid and for one that changes nothing; in either case nothing
// is sent.
bool SetLinkGroups(Session& session, const FollowGrid& follow) {
    if (!IsValidFollowGrid(follow)) return false;
    PresetRecord& record = session.Unit().record;
    bool changed = false;
    for (int side = 0; side < 2; ++side) {
        int first = side == 0 ? 0 : kInputs;
        for (int j = first; j < first + 4; ++j) {
            // Bits count from the first channel of the side, and a follower's own mask ends up 0.
            // Inputs following {0, 1, 0, 3} give the masks 5, 2, 0 and 8.
            std::uint16_t bits = 0;
            for (int r = j; r < first + 4; ++r)
                if (follow[static_cast<std::size_t>(r)] == j) bits = static_cast<std::uint16_t>(bits | (1u << (r - first)));
            std::uint16_t current = record.LinkMask(j);
            for (int r = j; r < first + 4; ++r) {
                auto bit = static_cast<std::uint16_t>(1u << (r - first));
                // Only newcomers are copied, so members already in the group are not sent again.
                // When a former follower leads itself again, r equals j, CopyChannel returns at
                // once and only the mask changes.
                if ((bits & bit) && !(current & bit)) {
                    CopyChannel(session, j, r, false);  // r has just joined j's group
                    changed = true;
                }
            }
            if (bits != current) {
                session.Operations().SetLinkMask(j, bits);
                changed = true;
            }
        }
    }
    if (!changed) return false;
    if (session.LinkConnected()) {
        session.StopLevelPolling();
        // The copies above ran with refill false, so the pending operation is set once here, after
        // the last of them.
        session.SetPending(PendingOperation::CopyOrLink);
        session.SendCommand(PlainCommand(session.CurrentDeviceId(), cmd::Poll), true);
    } else {
        session.NotifyRecordReplaced();
    }
    return true;
}

void SelectTestSignal(Session& session, int mode, int sineIndex) {
    PresetRecord& record = session.Unit().record;
    // The record takes the choice whether or not there is a link. The command carries mode and
    // index as one byte each, so both must lie in 0 to 255.
    record.SetWord(rec::TestSignal, static_cast<std::uint16_t>(mode));
    record.SetWord(rec::SineFreqIndex, static_cast<std::uint16_t>(sineIndex));
    session.SendCommand(
        WorkModeCommand(session.CurrentDeviceId(), static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(sineIndex)),
        true);
}

void SelectMemoryMode(Session& session, int mode) {
    session.Operations().SetMemoryMode(static_cast<std::uint16_t>(mode));
    session.SetTimeout(kProcedureTimeoutMs);
}

bool AddressSetupAllowed(const Session& session) {
    auto kind = session.Kind();
    // Refused only when the link is online and known to be something other than USB; off line or
    // with no known kind it is allowed. The test of kind guards the dereference after it.
    return !(session.LinkOnline() && kind && *kind != LinkKind::Usb);
}

bool SetUnitDeviceId(Session& session, int id) {
    if (!IsValidDeviceId(id)) return false;
    // The session takes the new id first, so CurrentDeviceId() below is read after the change. An
    // invalid id has already returned and leaves the session as it was.
    session.SetDeviceId(id);
    session.SendCommand(PlainCommand(session.CurrentDeviceId(), cmd::SetDeviceId, static_cast<std::uint8_t>(id)), true);
    return true;
}

void SetUnitIpAddress(Session& session, const std::array<std::uint8_t, 4>& a) {
    // Addressed to kIpSetupDeviceId, not to the session's current device id.
    session.SendCommand(PlainCommand(kIpSetupDeviceId, cmd::SetIpAddress, a[0], a[1], a[2], a[3]), true);
}

bool SendLockCode(Session& session, const std::string& code) {
    if (!session.LinkConnected()) return false;
    session.SendCommand(LockCommand(session.CurrentDeviceId(), LockCodeBytes(code)), true);
    return true;
}

bool LockUnit(Session& session, const std::string& code) {
    // Off line no code is sent, so no disconnect is scheduled either.
    if (!SendLockCode(session, code)) return false;
    session.DisconnectAfter(kLockCloseDelayMs);
    return true;
}

}  // namespace korvade
