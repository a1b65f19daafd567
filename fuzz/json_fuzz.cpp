// Reads arbitrary bytes as the JSON that "korvade preset from-json" takes.
// Properties: a refused JSON leaves the record as it was; an accepted one, written out as JSON again
// (as "preset show --json" does) and read onto another record, gives the same preset image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "cli/RecordJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return 0;
    const korvade::PresetRecord before = korvade::DefaultRecord();
    korvade::PresetRecord record = before;
    try {
        korvade::ImageFromJson(json, record);
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(record == before);
        return 0;
    }
    const std::string written = korvade::ImageToJson(record).dump();
    korvade::PresetRecord again = korvade::DefaultRecord();
    try {
        korvade::ImageFromJson(nlohmann::json::parse(written), again);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the written JSON is refused: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(std::equal(record.Image().begin(), record.Image().end(), again.Image().begin()));
    return 0;
}
