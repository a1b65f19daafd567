#include "cli/Choices.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace korvade {

CLI::Validator Choices(const std::vector<std::string>& values) {
    std::string set;
    for (const std::string& v : values) set += (set.empty() ? "{" : ",") + v;
    return CLI::Validator([](std::string&) { return std::string(); }, set + "}", "choices");
}

std::vector<std::string> ChoicesOf(const CLI::Option& option) {
    // The type name carries each validator's description: "TEXT:{rew,apo}".
    const std::string type = option.get_type_name();
    const std::size_t open = type.find(":{");
    const std::size_t close = type.find('}', open);
    std::vector<std::string> values;
    if (open == std::string::npos || close == std::string::npos) return values;
    std::size_t start = open + 2;
    while (start < close) {
        std::size_t comma = std::min(type.find(',', start), close);
        values.push_back(type.substr(start, comma - start));
        start = comma + 1;
    }
    return values;
}

}  // namespace korvade
