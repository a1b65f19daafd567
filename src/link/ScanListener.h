#pragma once

namespace korvade {

// Whoever searches for a unit (the connection manager, or the command-line tool on a direct
// connection) hears from the session how each attempt ends.
class ScanListener {
  public:
    virtual ~ScanListener() = default;
    // True while a search is under way: a link that breaks then ends the attempt, not the session.
    virtual bool Scanning() const = 0;
    // The unit identified itself (true), or the attempt failed (false).
    virtual void ScanResult(bool found) = 0;
    // The link broke while on line: the search shows "Link Broken".
    virtual void ShowLinkBroken() {}
};

}  // namespace korvade
