#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/LinkTimer.h"
#include "link/ScanListener.h"
#include "link/Session.h"
#include "link/Transport.h"

namespace korvade {

// What the scan dialog shows.
struct ScanStatus {
    bool visible = false;
    std::string statusKey = "SID_NO_DEVICE";  // SID_SCAN_USB, SID_SCAN_NET, SID_SCAN, SID_NO_DEVICE, SID_LINK_BROKEN
    std::string port;                         // with SID_SCAN: the port being tried
    int position = 0;                         // progress bar position and counter "position/total"
    int total = 31;
    bool counterShown = true;
    bool buttonsEnabled = true;
    // Why the last attempt could not even open its port or device ("cannot open /dev/ttyUSB0: not
    // found"); empty when it opened (or when there was no attempt yet).
    std::string openError;
    // At the end of a search without a unit: the device id of a unit that answered with another
    // id than the one asked for, if one did.
    std::optional<int> foreignId;
};

namespace scantiming {
inline constexpr int kStepMs = 100;
inline constexpr int kPacketWatchdogMs = 6000;  // USB and network attempts
inline constexpr int kSerialWatchdogMs = 10000;
inline constexpr int kLinkBrokenMs = 100;
}  // namespace scantiming

// Finds a unit: tries, one candidate at a time, the USB unit when one is plugged in, else the
// network unit whose address is known, then every serial port in natural order; opens the link
// and lets the session identify the unit. A watchdog moves on when an attempt hangs.
class ConnectionManager : private ScanListener {
public:
    struct Candidates {
        std::function<bool()> usbPresent;
        std::function<bool()> networkKnown;
        std::function<std::vector<std::string>()> serialPorts;  // already in scan order
        std::function<std::unique_ptr<Transport>()> makeUsb;
        std::function<std::unique_ptr<Transport>()> makeNetwork;
        std::function<std::unique_ptr<Transport>(const std::string& port)> makeSerial;
    };

    ConnectionManager(Session& session, TimerSource& timers, Candidates candidates);
    ~ConnectionManager() override;

    // The link button: disconnects when on line, else starts a scan and shows the dialog.
    void RequestConnect();
    // The dialog's start button.
    void StartScan();
    // The dialog's demo button, or closing it: the editor stays off line.
    void CloseDialog();

    const ScanStatus& Status() const { return status_; }
    bool UnitFound() const { return unitFound_; }

    std::function<void(const ScanStatus&)> onStatus;

private:
    void Publish();
    void ScanStep();
    void Attempt();
    void ReportScanResult(bool found);
    void StartLinkBroken();

    // ScanListener
    bool Scanning() const override { return status_.visible; }
    void ScanResult(bool found) override { ReportScanResult(found); }
    void ShowLinkBroken() override;
    void StartAttempt(int watchdogMs);

    enum class Extra { None, Usb, Network };

    Session& session_;
    Candidates candidates_;
    std::unique_ptr<LinkTimer> connectTimer_;
    std::unique_ptr<LinkTimer> watchdogTimer_;
    std::unique_ptr<LinkTimer> runTimer_;
    std::unique_ptr<LinkTimer> linkBrokenTimer_;
    ScanStatus status_;
    std::vector<std::string> ports_;
    Extra extra_ = Extra::None;
    Extra attemptKind_ = Extra::None;
    bool unitFound_ = false;
};

}  // namespace korvade
