/*
 * Plays a HID device in memory on top of the virtual unit. Backend and devices share one State:
 * Open checks it and the new device enters itself in its list, WriteReport runs a frame through
 * the unit, and Deliver hands the answers back through timers. Reports, read errors and change
 * notices all run later on the event loop, so their callbacks cannot re-enter the call that caused
 * them.
 */
#include "sim/SimulatedHidBackend.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "protocol/FrameAssembler.h"
#include "sim/AnswerDelay.h"

namespace korvade {

namespace {
class SimulatedHidDevice;
}

// Held by shared_ptr, so a device that outlives the backend can still look at it and find unit
// null.
struct SimulatedHidBackend::State {
    VirtualUnit* unit = nullptr;  // cleared when the backend goes
    bool plugged = false;
    int generation = 0;  // counts unplugs; a device opened before the last unplug is dead
    std::vector<SimulatedHidDevice*> open;
};

namespace {

constexpr std::size_t kReportData = SimulatedHidBackend::kReportLength - 1;

class SimulatedHidDevice : public HidDevice {
  public:
    explicit SimulatedHidDevice(std::shared_ptr<SimulatedHidBackend::State> state)
        : state_(std::move(state)), generation_(state_->generation) {
        state_->open.push_back(this);
    }
    ~SimulatedHidDevice() override { std::erase(state_->open, this); }

    bool WriteReport(std::span<const std::uint8_t> report) override {
        // The length test must come before subspan(1), which needs at least the report id to skip.
        if (!Alive() || report.empty()) return false;
        // Made anew for each report, so bytes of an incomplete frame do not carry into the next
        // one.
        FrameAssembler assembler(FrameAssembler::kPacketFirstCheck);  // one frame per report
        for (std::uint8_t b : report.subspan(1)) {
            auto frame = assembler.Feed(b);
            if (!frame) continue;
            VirtualUnit& unit = *state_->unit;
            for (const Bytes& chunk : unit.HandleFrame(*frame, FrameOrigin::Usb))
                Deliver(chunk, unit.Faults().delayMs);
        }
        return true;
    }

    std::size_t OutputReportLength() const override { return SimulatedHidBackend::kReportLength; }
    int Generation() const { return generation_; }

    // Called on unplug: the device reports the failure of its reads.
    void Fail() {
        QTimer::singleShot(0, &context_, [this] {
            if (onReadError) onReadError("device unplugged");
        });
    }

  private:
    // A device opened at generation 0 stays dead after an unplug raises the count to 1, even when
    // the unit is plugged in again.
    bool Alive() const { return state_->unit && state_->plugged && state_->generation == generation_; }

    // One answer chunk → one input report, delivered on the event loop (never from inside the write).
    void Deliver(const Bytes& chunk, int delayMs) {
        Bytes data(kReportData, 0);
        // A chunk longer than 64 bytes is cut; a shorter one keeps the zeros behind it.
        std::copy_n(chunk.begin(), std::min(chunk.size(), data.size()), data.begin());
        QTimer::singleShot(std::max(delayMs, 0), &context_, [this, data] {
            // Checked again here, since the device may be unplugged while the answer waits.
            if (Alive() && onInputReport) onInputReport(0, data);
        });
    }

    std::shared_ptr<SimulatedHidBackend::State> state_;
    int generation_;
    QObject context_;  // pending deliveries die with the device
};

}  // namespace

SimulatedHidBackend::SimulatedHidBackend(VirtualUnit& unit, bool plugged) : state_(std::make_shared<State>()) {
    state_->unit = &unit;
    state_->plugged = plugged;
}

SimulatedHidBackend::~SimulatedHidBackend() {
    state_->unit = nullptr;
}

std::vector<HidDeviceInfo> SimulatedHidBackend::Enumerate() {
    if (!state_->plugged) return {};
    return {HidDeviceInfo{kDevicePath, kUnitVendorId, kUnitProductId}};
}

std::unique_ptr<HidDevice> SimulatedHidBackend::Open(const std::string& path) {
    if (!state_->plugged || path != kDevicePath) return nullptr;
    // Exclusive use; a device opened before the last unplug no longer holds it.
    int current = state_->generation;
    if (std::any_of(state_->open.begin(), state_->open.end(),
                    [current](const SimulatedHidDevice* d) { return d->Generation() == current; }))
        return nullptr;
    return std::make_unique<SimulatedHidDevice>(state_);
}

void SimulatedHidBackend::Plug() {
    if (state_->plugged) return;
    state_->plugged = true;
    QTimer::singleShot(0, &context_, [this] {
        if (onDevicesChanged) onDevicesChanged();
    });
}

void SimulatedHidBackend::Unplug() {
    if (!state_->plugged) return;
    state_->plugged = false;
    // Keeps the number from before the increment, which picks out the devices that were live until
    // now; those of earlier unplugs have already failed.
    int unplugged = state_->generation++;
    // Fail only queues its notice, so a handler that destroys its device cannot change the list
    // during this loop.
    for (SimulatedHidDevice* device : state_->open)
        if (device->Generation() == unplugged) device->Fail();
    QTimer::singleShot(0, &context_, [this] {
        if (onDevicesChanged) onDevicesChanged();
    });
}

bool SimulatedHidBackend::Plugged() const {
    return state_->plugged;
}

}  // namespace korvade
