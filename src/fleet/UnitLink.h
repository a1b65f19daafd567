#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fleet/UnitStatus.h"
#include "fleet/Venue.h"
#include "link/LinkTimer.h"
#include "link/NetTransport.h"
#include "link/ScanListener.h"
#include "link/Session.h"
#include "link/SessionObserver.h"
#include "model/UnitState.h"

namespace korvade {

class AddressProbe;

// Why a unit at an address two units answer from is left alone.
inline constexpr char kAddressConflict[] =
    "two units answer from this address (an address conflict: give each unit its own address); nothing was sent "
    "to them";
class ConnectionTargets;

// How patient a fleet is with each unit.
struct FleetTiming {
    // Every answer is awaited at least this long, and re-sent this often, before a link gives up.
    int answerTimeoutMs = 1000;
    int retries = 3;
    // A unit that says nothing at all for this long has failed.
    int silenceMs = 30000;
    // A network address from which nothing at all comes back is given up after this long: a unit
    // on a network answers at once.
    int hostSilenceMs = 4500;
    // After the first answer to the address probe, how long a second unit has to answer from the
    // same address; and how long the probe waits for any answer before the link tries anyway.
    int conflictWindowMs = 300;
    int probeTimeoutMs = 1000;
    NetPorts ports;
};

// One unit of a fleet: its own record holder and session on the caller's event loop, nothing shared
// with the others. Start() checks a network address for a second unit answering from it, connects,
// identifies the unit and reads its state; then onReady runs, and the procedure given to the run
// works through Session() and ends the unit's part with Succeed or Fail. A failure of the link, a
// silence, another device id, a unit of another kind or a locked unit ends it with its reason.
class UnitLink : public SessionObserver, private ScanListener {
  public:
    UnitLink(VenueUnit unit, const FleetTiming& timing, TimerSource& timers);
    ~UnitLink() override;
    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    void Start();

    const VenueUnit& Unit() const { return unit_; }
    Session& GetSession() { return *session_; }
    UnitState& State() { return state_; }
    const UnitStatus& Status() const { return status_; }

    // For the procedure: what it does now, and how the unit's part ends. The first end counts;
    // the link is closed then.
    void SetStep(const std::string& step, UnitPhase phase = UnitPhase::Working);
    void Succeed(const std::string& outcome);
    // A check's differences; the unit counts as drifted when there are any.
    void SetFindings(std::vector<std::string> findings);
    void Fail(const std::string& reason);
    // The procedure ends with the unit dropping the link (a restore's restart): no failure then.
    void ExpectDisconnect() { disconnectExpected_ = true; }
    // A locked unit is a result, not a failure (for a run that only asks who is there).
    void SetLockedIsResult(bool result) { lockedIsResult_ = result; }
    // Whether a network address is asked first if two units answer from it (on by default).
    void SetAddressProbe(bool probe) { askAddress_ = probe; }

    // The unit is on line and read.
    std::function<void()> onReady;
    // Asked when the unit fails after the procedure began: what that leaves in the unit ("" for
    // nothing worth saying), added to the reason.
    std::function<std::string()> failureNote;
    // The unit named the preset it runs, while it is read (what the status's identity then holds).
    std::function<void()> onActivePresetNamed;
    // The session's progress while the procedure runs.
    std::function<void(const Progress&)> onProgress;
    // The link dropped while a disconnect was expected.
    std::function<void()> onDisconnected;
    // The status changed (a step, the end).
    std::function<void(const UnitStatus&)> onStatus;

    // SessionObserver
    void LinkStateChanged(LinkState state) override;
    void ReadFinished() override;
    void ProgressChanged(const Progress& progress) override;
    void Information(std::string_view keyOrText) override;
    void UnlockNeeded() override;
    void LinkBroken() override;
    void SlotNameChanged(int presetNumber, const std::string& name14) override;

  private:
    // ScanListener: until the unit is on line, an attempt that ends is the unit's failure.
    bool Scanning() const override { return !session_->LinkOnline(); }
    void ScanResult(bool found) override;

    void Connect();
    void Report();
    void Heard();

    VenueUnit unit_;
    FleetTiming timing_;
    TimerSource& timers_;
    UnitState state_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ConnectionTargets> targets_;
    std::unique_ptr<AddressProbe> probe_;
    std::unique_ptr<LinkTimer> silence_;
    std::uint64_t framesHeard_ = 0;
    std::int64_t silenceStart_ = 0;
    std::int64_t started_ = 0;
    std::string tcpError_;  // the network link's TCP error, if any
    UnitStatus status_;
    bool ready_ = false;
    bool disconnectExpected_ = false;
    bool lockedIsResult_ = false;
    bool askAddress_ = true;
};

}  // namespace korvade
