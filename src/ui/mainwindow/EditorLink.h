#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fleet/Venue.h"
#include "link/ConnectionManager.h"
#include "link/Session.h"
#include "link/SessionObserver.h"
#include "ui/app/EditorOptions.h"

namespace korvade {

class ScanDialog;
class ConnectionTargets;
struct ConnectionTarget;

// How the editor reaches its unit: a serial device or a network unit named on the command line, or
// else a scan of USB, network and serial ports. Either way the search runs through the connection manager, one candidate at a time; it
// says where the open link goes and shows the search in the scan dialog.
//
// The scan dialog is shown for a scan at every connect request, for a direct connection only when
// the unit does not answer ("No Device found.") and, in both cases, when the link breaks while the
// editor is connected ("Link Broken"). Leaving the dialog by its demo button leaves the editor off
// line.
class EditorLink : public QObject, public SessionObserver {
    Q_OBJECT

  public:
    // The search for a unit runs on the session's timers.
    EditorLink(Session& session, const EditorOptions& options);
    ~EditorLink() override;
    EditorLink(const EditorLink&) = delete;
    EditorLink& operator=(const EditorLink&) = delete;

    // A connect request (start-up timer, link button): goes off line when on line, else connects.
    void RequestConnect();

    // What the preset bar shows for the open link: the port, "USB" or "IP : a.b.c.d".
    QString Where() const;
    // The network unit's IPv4 address: the one the unit was last given, else the one named on the
    // command line, else the one discovery found, else the default address.
    QString UnitAddress() const;
    // The network unit was given this address: it is looked for there from the next connection on.
    void UseUnitAddress(const QString& address);
    // True when the editor searches USB, network and serial ports (no unit named on the command line).
    bool Scanning() const;
    // Where the editor looks for its unit: the command line's choice or the last one made since.
    const ConnectionTarget& Target() const;
    // Looks for the unit at `target` from now on: an open link is closed (the editor goes off line)
    // and a connection to the new place starts at once.
    void UseTarget(const ConnectionTarget& target);
    // Goes off line now: a search under way ends, an open link closes (no "Link Broken").
    void GoOffline();
    // The unit of `venue` the editor edits: the one its link leads to, else the one its target names;
    // none while it searches without a link.
    std::optional<std::size_t> UnitIn(const Venue& venue) const;

    // The dialog that shows the search for a unit; owned by the main window.
    void SetScanDialog(ScanDialog* dialog);
    // Replaces where the search looks for units (by default the system's USB unit, the network unit
    // found by discovery and the system's serial ports, or the unit named on the command line).
    void SetCandidates(ConnectionManager::Candidates candidates);


    // What the function bar says of the link while off line: the search's line while a search
    // runs, "Link Broken" (or why a port would not open) once a link broke, and "Disconnected" when
    // the editor went off line because it was asked to (the link button, a lock, a rejected unit).
    QString BarText() const;
    // The preset bar's address while off line, in the current language.
    static QString DisconnectedText();

    // SessionObserver
    void LinkStateChanged(LinkState state) override;
    void LinkBroken() override;

  signals:
    // A line about the search for a unit (scan status, failures).
    void StatusText(const QString& text);

  private:
    void ShowScanStatus(const ScanStatus& status);
    void Demo();
    void Status(const QString& text);
    // Puts a given unit address into the candidates (only while no link is open).
    void ApplyUnitAddress();

    Session& session_;
    std::unique_ptr<ConnectionTargets> targets_;
    std::unique_ptr<ConnectionManager> scan_;
    ScanDialog* scanDialog_ = nullptr;
    std::optional<std::string> givenAddress_;
    bool addressPending_ = false;
    // The search's last line since the editor last went off line.
    std::optional<ScanStatus> lastStatus_;
    // The link broke under an on-line editor (not a disconnect it was asked for).
    bool linkBroke_ = false;
};

}  // namespace korvade
