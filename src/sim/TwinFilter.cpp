/*
 * Pairs identical frames from two paths through one waiting queue per path.
 */
#include "sim/TwinFilter.h"

#include <algorithm>

namespace korvade {

bool TwinFilter::Accept(Path path, const Bytes& frame) {
    auto& other = waiting_[1 - Index(path)];
    auto twin = std::find(other.begin(), other.end(), frame);
    if (twin != other.end()) {
        // Used up here, so one waiting frame cancels just one later copy.
        other.erase(twin);
        return false;
    }
    auto& own = waiting_[Index(path)];
    own.push_back(frame);
    if (own.size() > kMaxWaiting) own.pop_front();
    return true;
}

void TwinFilter::Clear() {
    for (auto& list : waiting_) list.clear();
}

}  // namespace korvade
