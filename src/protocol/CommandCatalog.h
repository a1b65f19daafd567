#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace korvade {

// One command the editor sends or one reply it understands, as a service table shows it.
struct CatalogEntry {
    enum class Direction { ToUnit, FromUnit };
    std::uint8_t code;
    Direction direction;
    std::string_view name;
    std::string_view payload;  // the payload bytes in order
    std::string_view answer;   // to a command: the reply awaited ("" for none); to a reply: what it answers
};

// Every command the editor sends, then every reply it understands, each in code order.
std::span<const CatalogEntry> CommandCatalog();

}  // namespace korvade
