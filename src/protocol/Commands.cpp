#include "protocol/Commands.h"

#include <algorithm>

namespace korvade {

CM_MCS_WRITE_EEPROM::CM_MCS_WRITE_EEPROM(std::uint8_t id, std::uint16_t address, std::uint8_t count,
                                         std::span<const std::uint8_t> data)
    : LCmd(id, cmd::WriteEeprom) {
    AppendWord(address);
    AppendByte(count);
    AppendBytes(data.first(std::min<std::size_t>(count, data.size())));
}

Bytes DiscoveryFrame() { return LCmd(kDiscoveryDeviceId, cmd::Discovery).BuildFrame(); }

}  // namespace korvade
