#pragma once
#include <array>
#include <cstddef>
#include <deque>

#include "protocol/Message.h"

namespace korvade {

// The editor sends every network frame twice, by UDP and over TCP; the unit acts on the first copy
// and drops its twin from the other path. Each path keeps the frames that arrived on it and whose
// twin has not come yet. A frame is dropped when it is found among the other path's waiting frames
// (that entry is used up); otherwise it is accepted and waits for its own twin. A frame sent again
// on both paths is therefore accepted again, once.
//
// Each path keeps at most kMaxWaiting frames (the oldest go first), so a path whose twins never
// come (a TCP connection that is not up) cannot grow without bound.
class TwinFilter {
  public:
    enum class Path { Udp, Tcp };
    static constexpr std::size_t kMaxWaiting = 64;

    // True when the frame is to be handled, false when it is the twin of one already handled.
    bool Accept(Path path, const Bytes& frame);

    std::size_t Waiting(Path path) const { return waiting_[Index(path)].size(); }
    void Clear();

  private:
    static std::size_t Index(Path path) { return path == Path::Udp ? 0 : 1; }
    std::array<std::deque<Bytes>, 2> waiting_;
};

}  // namespace korvade
