/*
 * Parses a text line into words and applies it to the fault settings of one unit or of a venue's
 * units. The venue overload strips a leading "unit K" or "twin K" and hands the rest to the unit
 * overload, so both understand the same commands. The unit overload edits a copy of the settings
 * and stores it only at the end, so a refused line leaves the unit as it was.
 */
#include "sim/ControlCommands.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include "sim/VirtualVenue.h"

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
    // The whole word must be the number: "12x" stops early and is refused, as are "+5" (from_chars
    // takes no plus sign) and values too large for an int.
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
        // A delay may be at most ten minutes.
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
            // The range check above makes this narrowing lossless.
            faults.answerId = static_cast<std::uint8_t>(*n);
        }
    } else {
        return Refused("unknown command: " + name);
    }
    unit.SetFaults(faults);
    return {true, DescribeFaults(faults)};
}

ControlResult ApplyControlCommand(VirtualVenue& venue, std::string_view line) {
    auto words = Words(line);
    if (words.empty()) return {true, ""};
    if (words[0] == "unit" || words[0] == "twin") {
        const std::string& name = words[0];
        if (words.size() < 3) return Refused("expected: " + name + " K COMMAND");
        auto k = Number(words[1], 1, venue.Size());
        if (!k) return Refused(name + ": no unit " + words[1] + " (1.." + std::to_string(venue.Size()) + ")");
        // K counts from 1 and is in range here, so the unit exists; its twin may not, which shows
        // as null.
        VirtualUnit* target = name == "unit" ? &venue.Unit(*k) : venue.Twin(*k);
        if (!target) return Refused("twin: unit " + words[1] + " has no twin");
        std::string rest;
        // "unit 2 delay 50" leaves "delay 50 "; the trailing blank vanishes when the line is split
        // again.
        for (std::size_t i = 2; i < words.size(); ++i) rest += words[i] + " ";
        ControlResult result = ApplyControlCommand(*target, rest);
        if (!result.message.empty()) result.message = name + " " + std::to_string(*k) + ": " + result.message;
        return result;
    }
    // Every unit takes the same line; it is refused by all or by none.
    ControlResult first = ApplyControlCommand(venue.Unit(1), line);
    // Unit 1 serves as the trial. Refusal depends on the line's text alone, not on a unit's
    // settings, so a line it accepts is accepted by the others too, and a refused one has changed
    // nothing.
    if (!first.ok) return first;
    std::string text;
    bool same = true;
    for (int k = 1; k <= venue.Size(); ++k) {
        // Unit 1 has already run the line, so its result is reused.
        ControlResult result = k == 1 ? first : ApplyControlCommand(venue.Unit(k), line);
        // Replies list all settings, so they can differ although the line is the same: after "unit
        // 2 delay 50", a "garbage on" for all still reports different delays, and each unit is
        // then listed separately.
        same = same && result.message == first.message;
        text += (k == 1 ? "" : "; ") + ("unit " + std::to_string(k) + ": " + result.message);
    }
    if (same) text = "every unit: " + first.message;
    return {true, text};
}

}  // namespace korvade
