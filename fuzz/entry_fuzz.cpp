// Commits arbitrary texts to the value fields' and the band editor's typed-entry parsers.
// Input: byte 0 picks the parser (the eleven parameters, then band frequency, Q and gain), byte 1
// the delay unit, bytes 2 and 3 (little-endian) the current position within the field's range,
// the rest is the typed text.
// Properties: the resulting position lies in the field's range; the field's text is the one built
// from that position; a refused text keeps the current position; a text is "accepted" exactly
// when the position changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "model/BandEditorScales.h"
#include "model/EntryParsers.h"

namespace {

using korvade::EntryOutcome;
using korvade::EntryResult;

constexpr std::size_t kParsers = korvade::kAllParams.size() + 3;

int PositionIn(int minimum, int maximum, unsigned raw) {
    return minimum + static_cast<int>(raw % static_cast<unsigned>(maximum - minimum + 1));
}

void CheckOutcome(const EntryResult& result, int current, int minimum, int maximum, const std::string& text) {
    FUZZ_CHECK(result.position >= minimum && result.position <= maximum);
    FUZZ_CHECK(result.text == text);
    if (result.outcome == EntryOutcome::Refused) FUZZ_CHECK(result.position == current);
    if (result.outcome != EntryOutcome::Refused)
        FUZZ_CHECK((result.outcome == EntryOutcome::Accepted) == (result.position != current));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t parser = data[0] % kParsers;
    const auto unit = static_cast<korvade::DelayUnit>(data[1] % 3);
    const unsigned raw = data[2] | (static_cast<unsigned>(data[3]) << 8);
    const std::string_view typed(reinterpret_cast<const char*>(data + 4), size - 4);

    if (parser < korvade::kAllParams.size()) {
        const korvade::Param param = korvade::kAllParams[parser];
        const korvade::SliderRange range = korvade::RangeOf(param);
        const int current = PositionIn(range.minimum, range.maximum, raw);
        const EntryResult result = korvade::CommitEntry(param, typed, current, unit);
        CheckOutcome(result, current, range.minimum, range.maximum,
                     korvade::EntryTextFromPosition(param, result.position, unit));
        if (korvade::FamilyOf(param) == korvade::EntryFamily::None) FUZZ_CHECK(result.outcome == EntryOutcome::Refused);
        return 0;
    }
    switch (parser - korvade::kAllParams.size()) {
        case 0: {
            const int current = PositionIn(korvade::kBandFreqMinPosition, korvade::kBandFreqMaxPosition, raw);
            const EntryResult result = korvade::CommitBandFrequency(typed, current);
            CheckOutcome(result, current, korvade::kBandFreqMinPosition, korvade::kBandFreqMaxPosition,
                         korvade::BandFrequencyText(result.position));
            break;
        }
        case 1: {
            const int current = PositionIn(korvade::kBandQMinPosition, korvade::kBandQMaxPosition, raw);
            const EntryResult result = korvade::CommitBandQ(typed, current);
            CheckOutcome(result, current, korvade::kBandQMinPosition, korvade::kBandQMaxPosition,
                         korvade::BandQText(result.position));
            break;
        }
        default: {
            const int current = PositionIn(korvade::kBandGainMinPosition, korvade::kBandGainMaxPosition, raw);
            const EntryResult result = korvade::CommitBandGain(typed, current);
            CheckOutcome(result, current, korvade::kBandGainMinPosition, korvade::kBandGainMaxPosition,
                         korvade::BandGainPositionText(result.position));
            break;
        }
    }
    return 0;
}
