// Reads arbitrary bytes as a filter text file (REW filter settings, Equalizer APO lines).
// Properties: the reader either refuses with a line-numbered error or takes the file; what it took,
// written in either form and read again, gives the same filters to the precision written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "FuzzCheck.h"
#include "model/FilterText.h"

namespace {

bool Near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korvade::FilterTextContent content;
    try {
        content = korvade::ReadFilterText(text);
    } catch (const korvade::FilterTextError& e) {
        FUZZ_CHECK(e.Line() >= 1);
        return 0;
    }
    for (korvade::FilterTextFormat format : {korvade::FilterTextFormat::Rew, korvade::FilterTextFormat::Apo}) {
        const std::string written = korvade::WriteFilterText(content.filters, format, content.preampDb);
        korvade::FilterTextContent back;
        try {
            back = korvade::ReadFilterText(written);
        } catch (const korvade::FilterTextError& e) {
            std::fprintf(stderr, "the written text is refused: %s\n%s", e.what(), written.c_str());
            FUZZ_CHECK(false);
        }
        FUZZ_CHECK(back.filters.size() == content.filters.size());
        FUZZ_CHECK(back.preampDb.has_value() == content.preampDb.has_value());
        for (std::size_t i = 0; i < back.filters.size(); ++i) {
            const korvade::TextFilter& a = content.filters[i];
            const korvade::TextFilter& b = back.filters[i];
            FUZZ_CHECK(a.kind == b.kind);
            FUZZ_CHECK(Near(a.frequencyHz, b.frequencyHz, 0.0051));
            FUZZ_CHECK(Near(a.gainDb, b.gainDb, 0.0051));
            FUZZ_CHECK(a.q.has_value() == b.q.has_value() && (!a.q || Near(*a.q, *b.q, 0.000051)));
            FUZZ_CHECK(a.slopeDb.has_value() == b.slopeDb.has_value() && (!a.slopeDb || Near(*a.slopeDb, *b.slopeDb, 0.0051)));
        }
    }
    return 0;
}
