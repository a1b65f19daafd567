#pragma once
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

namespace korvade {

// A preset's JSON nests six levels deep and holds about five hundred values and keys: the parser
// refuses what no preset comes near, before it builds it, so that a small file cannot take
// a hundred times its size in memory (a megabyte of "[" is a million nested arrays).
inline constexpr int kMaxPresetJsonDepth = 16;
inline constexpr std::size_t kMaxPresetJsonValues = 20'000;

// Parses the JSON text of a preset. Throws nlohmann::json::parse_error for text that is no JSON,
// and std::invalid_argument, naming `name`, for JSON deeper or larger than the limits above and for
// an object that names a key twice.
nlohmann::json ParsePresetJson(std::span<const std::uint8_t> text, const std::string& name);

}  // namespace korvade
