/*
 * Suggests the known name closest to a mistyped one, by Levenshtein distance and within a limit
 * that grows with the length of what was typed.
 */
#include "cli/NearestName.h"

#include <algorithm>

namespace korvade {

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row of the distance table is enough: row[j] is the distance from the part of `a` read so
    // far to the first j characters of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since the next column needs it as its diagonal.
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& known) {
    std::string best;
    // One more than the largest distance accepted: 2 for short names, 4 for 12 typed characters.
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    for (const std::string& name : known) {
        std::size_t d = EditDistance(typed, name);
        // Strictly less, so the earlier of two equally near names wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known) {
    const std::string near = NearestName(typed, known);
    return near.empty() ? "" : "; did you mean '" + near + "'?";
}

}  // namespace korvade
