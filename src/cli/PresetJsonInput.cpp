#include "cli/PresetJsonInput.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "model/QuotedText.h"

namespace korvade {

nlohmann::json ParsePresetJson(std::span<const std::uint8_t> text, const std::string& name) {
    std::size_t values = 0;
    // The keys of each object open at the moment: an object that names a key twice is refused (the
    // parser would keep the last, and the file would not say what it seems to).
    std::vector<std::set<std::string>> keys;
    auto bound = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxPresetJsonDepth)
            throw std::invalid_argument(name + ": nested deeper than " + std::to_string(kMaxPresetJsonDepth) +
                                        " levels, which no preset is");
        if ((event == Event::value || event == Event::key) && ++values > kMaxPresetJsonValues)
            throw std::invalid_argument(name + ": more than " + std::to_string(kMaxPresetJsonValues) +
                                        " values, which no preset has");
        if (event == Event::object_start) keys.emplace_back();
        if (event == Event::object_end && !keys.empty()) keys.pop_back();
        if (event == Event::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
            throw std::invalid_argument(name + ": the key " + Quoted(parsed.get<std::string>()) +
                                        " stands twice in one object");
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), bound);
}

}  // namespace korvade
