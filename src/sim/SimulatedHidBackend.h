#pragma once
#include <QObject>
#include <memory>

#include "link/HidBackend.h"
#include "sim/VirtualUnit.h"

namespace korvade {

// A HID backend with the virtual unit as its one device (vendor 0x0168, product 0x0821). Each output
// report carries one frame after its report id; the unit's answers come back as input reports
// (report id 0, one frame each, zero-padded to the report length), delivered later on the event
// loop, never from inside WriteReport. The device can be taken by one user at a time.
//
// The unit must outlive the backend and every device opened from it.
//
// Unplug makes the open device fail: its writes return false and it reports a read error; the
// backend announces the change through onDevicesChanged. After Plug the device must be opened again.
class SimulatedHidBackend : public HidBackend {
  public:
    static constexpr const char* kDevicePath = "simulated:korvade-unit";
    static constexpr std::size_t kReportLength = 65;  // report id + 64 data bytes

    explicit SimulatedHidBackend(VirtualUnit& unit, bool plugged = true);
    ~SimulatedHidBackend() override;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

    void Plug();
    void Unplug();
    bool Plugged() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    QObject context_;  // delivers the backend's notifications; pending ones die with it
};

}  // namespace korvade
