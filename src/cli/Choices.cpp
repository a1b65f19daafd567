#include "cli/Choices.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace korvade {

namespace {
// A Choices validator carries its values in its name as well as in its description: the help may
// drop the description (a positional shows only its placeholder), the name stays.
constexpr char kChoicesName[] = "choices:";

std::vector<std::string> Split(const std::string& text, std::size_t start, std::size_t end) {
    std::vector<std::string> values;
    while (start < end) {
        std::size_t comma = std::min(text.find(',', start), end);
        values.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return values;
}
}  // namespace

CLI::Validator Choices(const std::vector<std::string>& values) {
    std::string set;
    for (const std::string& v : values) set += (set.empty() ? "" : ",") + v;
    return CLI::Validator([](std::string&) { return std::string(); }, "{" + set + "}", kChoicesName + set);
}

std::vector<std::string> ChoicesOf(const CLI::Option& option) {
    auto& named = const_cast<CLI::Option&>(option);
    for (int i = 0;; ++i) {
        CLI::Validator* validator = nullptr;
        try {
            validator = named.get_validator(i);
        } catch (const CLI::OptionNotFound&) {
            break;
        }
        const std::string& name = validator->get_name();
        if (name.rfind(kChoicesName, 0) == 0) return Split(name, std::string(kChoicesName).size(), name.size());
    }
    // CLI::IsMember names its values in the type name: "TEXT:{rew,apo}".
    const std::string type = option.get_type_name();
    const std::size_t open = type.find(":{");
    const std::size_t close = type.find('}', open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return Split(type, open + 2, close);
}

}  // namespace korvade
