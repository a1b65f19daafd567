#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "link/Session.h"

namespace korvade {

// Returns the unit to its factory settings (0x23) and then reads it again. Off line: refused with
// SID_INFO_CON_FIRST, false.
bool FactoryDefault(Session& session);

// Copies every processing setting of channel `source` onto `destination` (both inputs or both
// outputs). With a unit: the unit copies (0x2A); with `refill` its acknowledgement starts a full
// re-read. Without: the record is changed for the destination's whole link group, and with
// `refill` the panels are told to refill. Names, routing, sources and link masks are not copied.
void CopyChannel(Session& session, int source, int destination, bool refill);

// The record side of a channel copy (no unit involved).
void CopyChannelInRecord(PresetRecord& record, int source, int destination);

// Link groups as the link dialog sets them: follow[c] is the channel c follows (c itself when it
// leads or stands alone), for all eight channels. A channel may follow only a lower-numbered
// channel of its kind that leads. Returns false (and changes nothing) for a grid that breaks that.
using FollowGrid = std::array<int, 8>;
FollowGrid FollowGridOf(const PresetRecord& record);
bool IsValidFollowGrid(const FollowGrid& follow);
// The Set procedure: channels that joined a group get their leader's settings (channel copy), every
// changed mask is sent (0x3B), and with a unit the closing poll 0x12 starts a full re-read; without
// one the panels are told to refill. Returns true when anything changed.
bool SetLinkGroups(Session& session, const FollowGrid& follow);

// Test signal: 0 analog input, 1 pink noise, 2 white noise, 3 sine at `sineIndex` (0..30 into
// "20Hz".."20KHz"). Stored in the record and sent (0x39).
void SelectTestSignal(Session& session, int mode, int sineIndex);
extern const std::array<const char*, 31> kSineFrequencyTexts;

// Memory mode 0 Memorize, 1 Forget, 2 U01: stored, sent (0x6A), and the reply time-out becomes
// 10 s.
void SelectMemoryMode(Session& session, int mode);

// Gives the unit a new device id (1..250): the editor takes the id first, so 0xBB goes to the
// unit already addressed to it. Off line only the editor's id changes.
bool SetUnitDeviceId(Session& session, int id);

// Tells a network unit its new IPv4 address (0xB8 to device id 253).
void SetUnitIpAddress(Session& session, const std::array<std::uint8_t, 4>& address);

// Whether the id and address may be changed now: not while on line over a serial or network link.
bool AddressSetupAllowed(const Session& session);

// Locks the unit with a code (letters in capitals, shorter codes completed with zero bytes): sends
// 0x2F and disconnects 100 ms later. Returns false when off line.
bool LockUnit(Session& session, const std::string& code);
// Only sends 0x2F with the code, for a caller that waits for the unit's acknowledgement before it
// disconnects. Returns false when off line.
bool SendLockCode(Session& session, const std::string& code);
inline constexpr int kLockCloseDelayMs = 100;

// The code the lock window offers: a setting, "0000" unless given.
inline constexpr char kDefaultLockCode[] = "0000";

// A code a unit can be locked with: one to four printable ASCII characters.
inline bool IsUsableLockCode(std::string_view code) {
    return !code.empty() && code.size() <= 4 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace korvade
