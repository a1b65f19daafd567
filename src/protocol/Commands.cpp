/*
 * Builds the memory write command and the ready-made discovery frame.
 */
#include "protocol/Commands.h"

#include <algorithm>

namespace korvade {

WriteEepromCommand::WriteEepromCommand(std::uint8_t id, std::uint16_t address, std::uint8_t count,
                                         std::span<const std::uint8_t> data)
    : Message(id, cmd::WriteEeprom) {
    AppendWord(address);
    AppendByte(count);
    // span::first requires a count within the span, so the smaller of the two sizes is taken.
    AppendBytes(data.first(std::min<std::size_t>(count, data.size())));
}

Bytes DiscoveryFrame() { return Message(kDiscoveryDeviceId, cmd::Discovery).BuildFrame(); }

}  // namespace korvade
