#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "link/Session.h"
#include "ui/EditorOptions.h"

namespace korvade {

class ConnectionManager;
class TfmNetwork;
class Discovery;
class HidApiBackend;
class PtyServer;
class VirtualUnit;
struct ScanStatus;

// How the editor reaches its unit: an in-process virtual unit on a pseudo-terminal, a serial
// device or a network unit named on the command line, or else a scan of USB, network and serial
// ports. It opens links through the session and says where the open link goes.
class EditorLink {
  public:
    EditorLink(Session& session, EditorOptions options);
    ~EditorLink();
    EditorLink(const EditorLink&) = delete;
    EditorLink& operator=(const EditorLink&) = delete;

    // A connect request (start-up timer, link button): goes off line when on line, else connects.
    void RequestConnect();

    // What the preset bar shows for the open link: the port, "USB" or "IP : a.b.c.d".
    QString Where() const { return where_; }
    // The virtual unit, when the editor serves one.
    VirtualUnit* Unit() const { return unit_.get(); }

    // The dialog that shows the search for a unit; owned by the main window.
    void SetScanDialog(TfmNetwork* dialog) { fmNetwork_ = dialog; }

    // A line about the search for a unit (scan status, failures).
    std::function<void(const QString&)> onStatusText;

  private:
    void ConnectDirect();
    void StartScan();
    void ShowScanStatus(const ScanStatus& status);
    void Status(const QString& text) const;
    std::unique_ptr<Transport> MakeSerial(const QString& port);
    std::unique_ptr<Transport> MakeNetwork(const QString& address);
    std::unique_ptr<Transport> MakeUsb();

    Session& session_;
    EditorOptions options_;
    QString where_;
    std::unique_ptr<VirtualUnit> unit_;
    std::unique_ptr<PtyServer> pty_;
    std::unique_ptr<HidApiBackend> hid_;
    std::unique_ptr<Discovery> discovery_;
    std::unique_ptr<ConnectionManager> scan_;
    TfmNetwork* fmNetwork_ = nullptr;
};

}  // namespace korvade
