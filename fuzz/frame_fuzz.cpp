// Feeds arbitrary bytes through both assemblers, decodes every frame and every raw vector, and
// reads each reply layout from the payloads.
// Properties: every frame an assembler hands on starts with 10 02 and is as long as its length
// byte says (a length byte of 0 on a packet link: the nine bytes tested first); a well-formed
// frame from a unit (source id at byte 2, destination 0 at byte 3) decodes to a message that
// encodes to the same bytes with the two address bytes exchanged, and is well-formed again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "FuzzCheck.h"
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

void CheckFrame(const korvade::Bytes& frame, std::size_t firstCheck) {
    FUZZ_CHECK(frame.size() >= 5 && frame[0] == 0x10 && frame[1] == 0x02);
    FUZZ_CHECK(frame.size() == std::max<std::size_t>(frame[4] + 8u, firstCheck));
    if (!korvade::IsWellFormedFrame(frame) || frame[3] != 0) return;
    const korvade::Message decoded = korvade::Message::Decode(frame);
    korvade::Bytes expected = frame;
    std::swap(expected[2], expected[3]);
    const korvade::Bytes encoded = decoded.BuildFrame();
    FUZZ_CHECK(encoded == expected);
    FUZZ_CHECK(korvade::IsWellFormedFrame(encoded));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static korvade::UnitState unit;
    korvade::FrameAssembler serial(korvade::FrameAssembler::kSerialFirstCheck);
    korvade::FrameAssembler packet(korvade::FrameAssembler::kPacketFirstCheck);
    for (std::size_t i = 0; i < size; ++i) {
        if (auto frame = serial.Feed(data[i])) {
            CheckFrame(*frame, korvade::FrameAssembler::kSerialFirstCheck);
            Exercise(*frame, unit);
        }
        if (auto frame = packet.Feed(data[i])) {
            CheckFrame(*frame, korvade::FrameAssembler::kPacketFirstCheck);
            Exercise(*frame, unit);
        }
        FUZZ_CHECK(serial.Buffered() <= 263 && packet.Buffered() <= 263);
    }
    Exercise(korvade::Bytes(data, data + size), unit);
    return 0;
}
