#include "sim/ControlCommands.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace korvade {

namespace {
std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::optional<int> Number(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> OnOff(const std::string& text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

ControlResult Refused(std::string why) {
    return {false, std::move(why)};
}
}  // namespace

std::string DescribeFaults(const UnitFaults& f) {
    std::string text = "drop-every " + std::to_string(f.dropEvery) + " delay " + std::to_string(f.delayMs);
    text += std::string(" garbage ") + (f.garbage ? "on" : "off");
    text += " answer-id " + (f.answerId ? std::to_string(*f.answerId) : std::string("off"));
    text += std::string(" vanish ") + (f.vanished ? "on" : "off");
    return text;
}

ControlResult ApplyControlCommand(VirtualUnit& unit, std::string_view line) {
    auto words = Words(line);
    if (words.empty()) return {true, ""};
    UnitFaults faults = unit.Faults();
    const std::string& name = words[0];
    if (name == "faults" && words.size() == 1) return {true, DescribeFaults(faults)};
    if (words.size() != 2) return Refused("expected: " + name + " VALUE");
    const std::string& value = words[1];
    if (name == "drop-every" || name == "delay") {
        auto n = Number(value, 0, name == "delay" ? 600000 : 1000000);
        if (!n) return Refused(name + ": not a number in range: " + value);
        (name == "delay" ? faults.delayMs : faults.dropEvery) = *n;
    } else if (name == "garbage" || name == "vanish") {
        auto on = OnOff(value);
        if (!on) return Refused(name + ": expected on or off, not " + value);
        (name == "garbage" ? faults.garbage : faults.vanished) = *on;
    } else if (name == "answer-id") {
        if (value == "off") {
            faults.answerId.reset();
        } else {
            auto n = Number(value, 0, 255);
            if (!n) return Refused("answer-id: expected 0..255 or off, not " + value);
            faults.answerId = static_cast<std::uint8_t>(*n);
        }
    } else {
        return Refused("unknown command: " + name);
    }
    unit.SetFaults(faults);
    return {true, DescribeFaults(faults)};
}

}  // namespace korvade
