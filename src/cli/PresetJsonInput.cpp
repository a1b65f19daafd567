#include "cli/PresetJsonInput.h"

#include <stdexcept>

namespace korvade {

nlohmann::json ParsePresetJson(std::span<const std::uint8_t> text, const std::string& name) {
    std::size_t values = 0;
    auto bound = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxPresetJsonDepth)
            throw std::invalid_argument(name + ": nested deeper than " + std::to_string(kMaxPresetJsonDepth) +
                                        " levels, which no preset is");
        if ((event == Event::value || event == Event::key) && ++values > kMaxPresetJsonValues)
            throw std::invalid_argument(name + ": more than " + std::to_string(kMaxPresetJsonValues) +
                                        " values, which no preset has");
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), bound);
}

}  // namespace korvade
