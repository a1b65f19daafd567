#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "link/ConnectionManager.h"
#include "link/Session.h"
#include "link/SessionObserver.h"
#include "ui/EditorOptions.h"

namespace korvade {

class TfmNetwork;
class Discovery;
class HidApiBackend;
class PtyServer;
class VirtualUnit;

// How the editor reaches its unit: an in-process virtual unit on a pseudo-terminal, a serial
// device or a network unit named on the command line, or else a scan of USB, network and serial
// ports. Either way the search runs through the connection manager, one candidate at a time; it
// says where the open link goes and shows the search in the scan dialog.
//
// The scan dialog is shown for a scan at every connect request, for a direct connection only when
// the unit does not answer ("No Device found.") and, in both cases, when the link breaks while the
// editor is connected ("Link Broken"). Leaving the dialog by its demo button leaves the editor off
// line.
class EditorLink : public SessionObserver {
  public:
    EditorLink(Session& session, EditorOptions options);
    ~EditorLink() override;
    EditorLink(const EditorLink&) = delete;
    EditorLink& operator=(const EditorLink&) = delete;

    // A connect request (start-up timer, link button): goes off line when on line, else connects.
    void RequestConnect();

    // What the preset bar shows for the open link: the port, "USB" or "IP : a.b.c.d".
    QString Where() const { return where_; }
    // The virtual unit, when the editor serves one.
    VirtualUnit* Unit() const { return unit_.get(); }
    // True when the editor searches USB, network and serial ports (no unit named on the command line).
    bool Scanning() const { return !direct_; }

    // The dialog that shows the search for a unit; owned by the main window.
    void SetScanDialog(TfmNetwork* dialog);
    // Replaces where the search looks for units (by default the system's USB unit, the network unit
    // found by discovery and the system's serial ports, or the unit named on the command line).
    void SetCandidates(ConnectionManager::Candidates candidates);

    // A line about the search for a unit (scan status, failures).
    std::function<void(const QString&)> onStatusText;

    // SessionObserver
    void LinkBroken() override;

  private:
    ConnectionManager::Candidates SystemCandidates();
    ConnectionManager::Candidates CommandLineCandidates();
    void ShowScanStatus(const ScanStatus& status);
    void Demo();
    void Status(const QString& text) const;
    std::unique_ptr<Transport> MakeSerial(const QString& port);
    std::unique_ptr<Transport> MakeNetwork(const QString& address);
    std::unique_ptr<Transport> MakeUsb();

    Session& session_;
    EditorOptions options_;
    bool direct_ = false;
    QString where_;
    std::unique_ptr<VirtualUnit> unit_;
    std::unique_ptr<PtyServer> pty_;
    std::unique_ptr<HidApiBackend> hid_;
    std::unique_ptr<Discovery> discovery_;
    std::unique_ptr<ConnectionManager> scan_;
    TfmNetwork* fmNetwork_ = nullptr;
};

}  // namespace korvade
