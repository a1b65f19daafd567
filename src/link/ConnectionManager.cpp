/*
 * Searches for a unit by trying candidates one after another, driven by timers. StartScan lists
 * the candidates and StartAttempt arms two timers: one runs Attempt, which opens the transport,
 * and the watchdog limits the wait for an answer. A reported result and an expired watchdog both
 * start the connect timer, whose ScanStep ends the search or moves on to the next serial port. The
 * methods share status_, which reaches the display only through Publish.
 */
#include "link/ConnectionManager.h"

namespace korvade {

using namespace scantiming;

ConnectionManager::ConnectionManager(Session& session, TimerSource& timers, Candidates candidates)
    : session_(session),
      candidates_(std::move(candidates)),
      connectTimer_(timers.CreateTimer()),
      watchdogTimer_(timers.CreateTimer()),
      runTimer_(timers.CreateTimer()),
      linkBrokenTimer_(timers.CreateTimer()) {
    // The callbacks and the session's listener pointer hold this object's address, so it must not
    // move while they are in place.
    connectTimer_->onTimeout = [this] { ScanStep(); };
    watchdogTimer_->onTimeout = [this] { connectTimer_->Start(kStepMs); };
    runTimer_->onTimeout = [this] { Attempt(); };
    linkBrokenTimer_->onTimeout = [this] {
        status_.buttonsEnabled = true;
        status_.statusKey = "SID_LINK_BROKEN";
        status_.port.clear();
        status_.counterShown = false;
        Publish();
    };
    session_.SetScanListener(this);
}

ConnectionManager::~ConnectionManager() {
    // Another listener may have been set since, and that one must stay. The session has to outlive
    // this object.
    if (session_.CurrentScanListener() == this) session_.SetScanListener(nullptr);
}

// The dialog shows at once; the "link broken" text follows when the timer fires.
void ConnectionManager::ShowLinkBroken() {
    StartLinkBroken();
    status_.position = 0;
    status_.visible = true;
    Publish();
}

void ConnectionManager::Publish() {
    if (onStatus) onStatus(status_);
}

// Works as a toggle: with a link online it only schedules the disconnect and starts no search.
void ConnectionManager::RequestConnect() {
    if (session_.LinkOnline()) {
        session_.ScheduleDisconnect();
        return;
    }
    status_.visible = true;
    StartScan();
}

void ConnectionManager::CloseDialog() {
    status_.visible = false;
    // A timer left running here would carry the search on behind the closed dialog.
    connectTimer_->Stop();
    watchdogTimer_->Stop();
    runTimer_->Stop();
    Publish();
}

void ConnectionManager::StartScan() {
    // A unit found by an earlier search (then dropped) must not end this one at its first step.
    unitFound_ = false;
    // A "Link Broken" still to be shown belongs to the search before: it would clear this one's port.
    linkBrokenTimer_->Stop();
    session_.ForgetForeignDeviceId();
    status_.foreignId.reset();
    status_.buttonsEnabled = false;
    extra_ = Extra::None;
    // A candidate function that isn't set counts as having nothing to offer. The network is
    // considered only when no USB unit is present, so at most one extra candidate joins the serial
    // ports.
    ports_ = candidates_.serialPorts ? candidates_.serialPorts() : std::vector<std::string>{};
    if (candidates_.usbPresent && candidates_.usbPresent()) {
        extra_ = Extra::Usb;
    } else if (candidates_.networkKnown && candidates_.networkKnown()) {
        extra_ = Extra::Network;
    }
    // Positions count from 1 with the extra candidate first: USB and two ports make a total of 3,
    // with the ports at 2 and 3.
    status_.total = static_cast<int>(ports_.size()) + (extra_ == Extra::None ? 0 : 1);
    status_.position = 1;
    status_.counterShown = true;
    status_.port.clear();
    if (extra_ == Extra::Usb) {
        status_.statusKey = "SID_SCAN_USB";
        attemptKind_ = Extra::Usb;
        StartAttempt(kPacketWatchdogMs);
    } else if (extra_ == Extra::Network) {
        status_.statusKey = "SID_SCAN_NET";
        attemptKind_ = Extra::Network;
        StartAttempt(kPacketWatchdogMs);
    } else if (ports_.empty()) {
        // The total is 0 here, so ScanStep finds the position at the end and finishes, which also
        // enables the buttons again.
        status_.position = status_.total;
        status_.statusKey = "SID_NO_DEVICE";
        status_.counterShown = false;
        connectTimer_->Start(kStepMs);  // ends the scan
    } else {
        status_.statusKey = "SID_SCAN";
        status_.port = ports_.front();
        attemptKind_ = Extra::None;
        StartAttempt(kSerialWatchdogMs);
    }
    Publish();
}

// Opening is left to the run timer so that the caller can publish the new status first. The
// watchdog starts before it and so covers the opening as well.
void ConnectionManager::StartAttempt(int watchdogMs) {
    status_.openError.clear();
    watchdogTimer_->Start(watchdogMs);
    runTimer_->Start(kStepMs);
}

void ConnectionManager::ScanStep() {
    // Returning before CloseLink keeps the link to the found unit open. The watchdog must stop, or
    // it would trigger another step.
    if (unitFound_) {
        status_.visible = false;
        watchdogTimer_->Stop();
        Publish();
        return;
    }
    session_.CloseLink();  // abandons the previous attempt
    if (status_.position >= status_.total) {
        status_.buttonsEnabled = true;
        status_.position = status_.total;
        status_.statusKey = "SID_NO_DEVICE";
        status_.foreignId = session_.ForeignDeviceId();
        status_.port.clear();
        status_.counterShown = false;
        watchdogTimer_->Stop();
        Publish();
        return;
    }
    ++status_.position;
    status_.counterShown = true;
    int extra = extra_ == Extra::None ? 0 : 1;
    // The position has already moved on. With an extra candidate, position 2 gives index 0, the
    // first port; without one it gives index 1, as StartScan has tried the first port itself.
    status_.port = ports_[static_cast<std::size_t>(status_.position - extra - 1)];
    status_.statusKey = "SID_SCAN";
    attemptKind_ = Extra::None;
    StartAttempt(kSerialWatchdogMs);
    Publish();
}

void ConnectionManager::Attempt() {
    std::unique_ptr<Transport> transport;
    switch (attemptKind_) {
        case Extra::Usb: transport = candidates_.makeUsb ? candidates_.makeUsb() : nullptr; break;
        case Extra::Network: transport = candidates_.makeNetwork ? candidates_.makeNetwork() : nullptr; break;
        case Extra::None: transport = candidates_.makeSerial ? candidates_.makeSerial(status_.port) : nullptr; break;
    }
    // What could not be opened, and why (a transport that could not even be made: why not).
    std::string where, notMade;
    switch (attemptKind_) {
        case Extra::Usb: where = "USB", notMade = "no unit is plugged in"; break;
        case Extra::Network: where = "the network unit", notMade = "no IPv4 address"; break;
        case Extra::None: where = status_.port, notMade = "not found"; break;
    }
    // Noted before the move, since the pointer can't tell afterwards whether a transport was made.
    const bool made = transport != nullptr;
    // After a successful open, the unit's answer or the watchdog decides what happens next.
    if (made && session_.Connect(std::move(transport))) return;
    const std::string why = made ? session_.OpenError() : notMade;
    // Reads, for example, "cannot open USB: no unit is plugged in"; without a reason the colon is
    // left out.
    status_.openError = "cannot open " + where + (why.empty() ? std::string() : ": " + why);
    // A failed serial port waits for the watchdog, while USB and network move on after one short
    // step.
    if (attemptKind_ == Extra::None) {
        StartLinkBroken();  // the watchdog then goes on with the next port
    } else {
        ReportScanResult(false);
    }
}

void ConnectionManager::ReportScanResult(bool found) {
    unitFound_ = found;
    // Going through the timer keeps ScanStep, which may close the link, from running inside the
    // caller.
    connectTimer_->Start(kStepMs);
}

void ConnectionManager::StartLinkBroken() {
    // Keeps the next ScanStep from taking an earlier success for this attempt's result.
    unitFound_ = false;
    linkBrokenTimer_->Start(kLinkBrokenMs);
    session_.HideProgress();
}

}  // namespace korvade
