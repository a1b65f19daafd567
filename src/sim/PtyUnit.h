#pragma once
#include <string>

#include "sim/PtyServer.h"
#include "sim/VirtualUnit.h"

namespace korvade {

// A virtual unit served on a pseudo-terminal in this process: what the editor's demo start and the
// editor's tests connect to, as to a serial port.
class PtyUnit {
  public:
    explicit PtyUnit(UnitOptions options = {}) : unit_(std::move(options)), server_(unit_) {}

    // Creates the pseudo-terminal; false with the reason in `error` when that fails.
    bool Open(std::string& error) { return server_.Open(error); }
    // The path to open as a serial port (empty until opened).
    const std::string& Path() const { return server_.SlavePath(); }
    VirtualUnit& Unit() { return unit_; }

  private:
    VirtualUnit unit_;
    PtyServer server_;
};

}  // namespace korvade
