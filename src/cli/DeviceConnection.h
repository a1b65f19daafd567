#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "link/NetTransport.h"
#include "link/ScanListener.h"
#include "link/Session.h"
#include "link/SessionObserver.h"
#include "model/UnitState.h"

namespace korvade {

class ConnectionManager;
class ConnectionTargets;
struct ScanStatus;

// How the command-line tool reaches a unit. Without --port, --host or --usb it scans like the
// editor: the USB unit, then the network unit, then the USB serial adapters (every serial port
// with --all-ports).
struct DeviceOptions {
    std::string port;
    std::string host;
    int udpPort = kUnitUdpPort;
    int tcpPort = kUnitTcpPort;
    bool usb = false;
    bool allPorts = false;
    int id = 1;
    std::string logFile;
    // --timeout: every answer is awaited at least this long before the command is sent again.
    int answerTimeoutMs = 1000;
    // The longest the tool waits while the unit says nothing at all.
    int timeoutMs = 30000;
};

// How the tool waits for the unit: by default the Qt event loop with its own timers. Tests put a
// clock they drive themselves in its place, so that time-outs cost no real time.
struct EventPump {
    TimerSource* timers = nullptr;
    // Runs events for at most `maxMs` of the pump's time.
    std::function<void(int maxMs)> wait;
};
// Every later connection uses `pump` (nullptr: the Qt event loop again). For tests.
void UseEventPump(const EventPump* pump);
// The pump in use; null for the Qt event loop.
const EventPump* CurrentEventPump();
// The timers of the pump in use (Qt's without one), and a wait of at most `maxMs` on it.
TimerSource& PumpTimers();
void PumpWait(int maxMs);

// A failure of a device command: its exit status and a one-line reason.
class DeviceError : public std::runtime_error {
public:
    DeviceError(int exitStatus, const std::string& reason) : std::runtime_error(reason), status(exitStatus) {}
    int status;
};

// One connection of the command-line tool: connects, identifies the unit, unlocks it when given
// a code, reads its whole state, and then lets a command work through the session while the
// Qt event loop runs.
class DeviceConnection : public SessionObserver, private ScanListener {
public:
    DeviceConnection(DeviceOptions options, std::ostream& err);
    ~DeviceConnection() override;

    // Connects and reads the unit's state. Throws DeviceError.
    void Open(const std::optional<std::string>& unlockCode = std::nullopt);

    Session& session() { return *session_; }
    UnitState& unit() { return unit_; }

    // Runs the event loop until `done` holds; throws DeviceError when the link breaks, the unit
    // reports a failure, or the unit says nothing for `timeoutMs` (or for the time the link takes
    // to give up, when that is longer). Lost answers cost re-sends, not the operation; a unit that
    // answers but never finishes is given up after ten times `timeoutMs`.
    void RunUntil(const std::function<bool()>& done, int timeoutMs, const std::string& waitingFor);
    // Until every queued command has been answered; the level poll stops first.
    void WaitIdle();
    // How many reads (or stores) of the unit have finished so far.
    int ReadsFinished() const { return readsFinished_; }
    // The procedure under way ends with the link dropped on purpose (restore, lock).
    void ExpectDisconnect() { disconnectExpected_ = true; }
    // Ends the command with this failure at the next wait (the first failure counts). What runs
    // from the event loop reports failures here instead of throwing.
    void Fail(int status, const std::string& reason);

    // SessionObserver
    void LinkStateChanged(LinkState state) override;
    void ReadFinished() override {
        readDone_ = true;
        ++readsFinished_;
    }
    void ProgressChanged(const Progress& progress) override;
    void Information(std::string_view keyOrText) override;
    void UnlockNeeded() override;
    void UnlockRefused() override;
    void LinkBroken() override;
    void TrafficLine(const std::string& line) override;
    void SlotNameChanged(int presetNumber, const std::string& name14) override;

    // The name the unit reported for a preset slot while it was read (0 = F00); "" when none came.
    const std::string& SlotName(int presetNumber) const;
    // A line of the --log could not be written (said once on standard error when it happened).
    bool LogFailed() const { return logFailed_; }

private:
    void OpenDirect();
    // Waits until anything comes back from a named network host; throws DeviceError with the
    // reason when nothing does within a few seconds.
    void AwaitHost();
    void Wait(int maxMs);
    std::int64_t Now() const;
    void StartScan();
    void ScanStatusChanged(const ScanStatus& status);
    // Shows `text` on one line of a terminal's stderr, over what was there; "" clears the line.
    // Nothing when stderr is no terminal.
    void StatusLine(const std::string& text);
    [[noreturn]] void ThrowFailure();

    // ScanListener: a direct connection counts as a search until the unit is on line, so a unit
    // answering with another device id ends the attempt.
    bool Scanning() const override;
    void ScanResult(bool found) override;

    DeviceOptions options_;
    std::ostream& err_;
    UnitState unit_;
    TimerSource& timers_;
    std::function<void(int)> wait_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ConnectionTargets> targets_;
    std::unique_ptr<ConnectionManager> scan_;
    std::unique_ptr<std::ostream> logFile_;
    std::ostream* log_ = nullptr;  // the log file, or standard error for --log -
    bool logFailed_ = false;
    std::optional<std::string> unlockCode_;
    std::optional<DeviceError> failure_;
    bool readDone_ = false;
    int readsFinished_ = 0;
    bool disconnectExpected_ = false;
    bool rejected_ = false;  // the unit was refused as the wrong model or version
    bool statusShown_ = false;
    std::string tcpError_;       // the network link's TCP error, if any
    bool tcpConnected_ = false;  // whether its TCP connection stands
    std::vector<std::string> tried_;  // what a search has tried so far, in order
    std::array<std::string, kUserSlots + 1> slotNames_;
};

// The failure of a search that found no unit, naming what it tried ("no unit found (tried:
// /dev/ttyS0, 169.254.67.10)"); a long list is cut to its first places and a count of the rest.
std::string NoUnitFoundMessage(const std::vector<std::string>& tried);

// Makes the Qt application object the event loop needs, when there is none yet.
void EnsureApplication();

// Connects, reads the unit and runs `body` on the connection; returns body's exit status, or the
// status of the failure, whose reason goes to `err` in one line.
int WithUnit(const DeviceOptions& options, std::ostream& err, const std::function<int(DeviceConnection&)>& body,
             const std::optional<std::string>& unlockCode = std::nullopt);

}  // namespace korvade
