#pragma once
#include <string>
#include <vector>

namespace korvade {

// The known name nearest to `typed` (by edit distance), when it is near enough to be what was
// meant; "" otherwise.
std::string NearestName(const std::string& typed, const std::vector<std::string>& known);

// "; did you mean 'NAME'?" for the nearest known name, or "" when none is near.
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& known);

}  // namespace korvade
