#pragma once
#include <stdexcept>
#include <string>

#include "common/EventLoop.h"
#include "common/HexBytes.h"
#include "common/UnitSetups.h"
#include "protocol/Message.h"
#include "sim/UnitFrame.h"
#include "sim/VirtualUnit.h"

namespace korvade::simtest {

// A frame as the editor sends it.
inline Bytes EditorFrame(std::uint8_t id, std::uint8_t code, Bytes payload = {}) {
    return Message(id, code, std::move(payload)).BuildFrame();
}

// Sends one frame and expects exactly one frame back; returns it decoded.
inline Message Ask(VirtualUnit& unit, const Bytes& frame, FrameOrigin origin = FrameOrigin::Stream) {
    auto out = unit.HandleFrame(frame, origin);
    if (out.size() != 1) throw std::runtime_error("expected one answer, got " + std::to_string(out.size()));
    return Message::Decode(out[0]);
}
inline Message Ask(VirtualUnit& unit, std::uint8_t code, Bytes payload = {}) {
    return Ask(unit, EditorFrame(unit.DeviceId(), code, std::move(payload)));
}

}  // namespace korvade::simtest
