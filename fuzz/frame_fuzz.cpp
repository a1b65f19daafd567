// Feeds arbitrary bytes through both assemblers, decodes every frame and every raw vector, and
// reads each reply layout from the payloads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/UnitState.h"
#include "protocol/FrameAssembler.h"
#include "protocol/Message.h"
#include "protocol/Replies.h"

namespace {
void Exercise(const korvade::Bytes& bytes, korvade::UnitState& unit) {
    korvade::Message cmd = korvade::Message::Decode(bytes);
    std::span<const std::uint8_t> p = cmd.payload;
    (void)korvade::ReadLevels(p);
    (void)korvade::ReadSlotName(p);
    (void)korvade::ReadUnitStatus(p);
    (void)korvade::ReadUnlockResult(p);
    (void)korvade::ReadSlotFlags(p);
    unit.StoreBlock(p);
    unit.StoreSlotBlock(p.empty() ? 1 : p[0] % 32, p);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static korvade::UnitState unit;
    korvade::FrameAssembler serial(korvade::FrameAssembler::kSerialFirstCheck);
    korvade::FrameAssembler packet(korvade::FrameAssembler::kPacketFirstCheck);
    for (std::size_t i = 0; i < size; ++i) {
        if (auto frame = serial.Feed(data[i])) Exercise(*frame, unit);
        if (auto frame = packet.Feed(data[i])) Exercise(*frame, unit);
        if (serial.Buffered() > 263 || packet.Buffered() > 263) __builtin_trap();
    }
    Exercise(korvade::Bytes(data, data + size), unit);
    return 0;
}
