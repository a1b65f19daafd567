// Reads arbitrary datagrams as answers to discovery.
// Properties: what counts as an answer is either a well-formed discovery frame, which then no
// longer counts with a byte more or less, or a text that begins with the model prefix.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "FuzzCheck.h"
#include "protocol/CommandCodes.h"
#include "protocol/DiscoveryAnswer.h"
#include "protocol/Message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> datagram(data, size);
    if (!korvade::IsDiscoveryAnswer(datagram)) return 0;
    if (korvade::IsWellFormedFrame(datagram)) {
        FUZZ_CHECK(datagram[5] == korvade::cmd::Discovery);
        FUZZ_CHECK(!korvade::IsDiscoveryAnswer(datagram.first(size - 1)));
        korvade::Bytes longer(datagram.begin(), datagram.end());
        longer.push_back(0);
        FUZZ_CHECK(!korvade::IsDiscoveryAnswer(longer));
        return 0;
    }
    const std::size_t prefix = sizeof korvade::kDiscoveryModelPrefix - 1;
    FUZZ_CHECK(size > prefix && std::memcmp(data, korvade::kDiscoveryModelPrefix, prefix) == 0);
    return 0;
}
