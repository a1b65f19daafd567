#pragma once
#include <QByteArray>
#include <QObject>
#include <string>

#include "protocol/FrameAssembler.h"
#include "sim/VirtualUnit.h"

class QSocketNotifier;

namespace korvade {

// Serves the unit on a pseudo-terminal: the editor opens the slave side like a serial port, the
// unit reads and writes the master side on the event loop. The slave is set to raw mode and kept
// open by the server, so its settings stay while the editor closes and opens it again.
class PtyServer : public QObject {
  public:
    explicit PtyServer(VirtualUnit& unit, QObject* parent = nullptr);
    ~PtyServer() override;

    // Creates the pseudo-terminal; false with the reason in `error` when that fails.
    bool Open(std::string& error);
    // The slave's path (for example /dev/pts/3); empty until opened.
    const std::string& SlavePath() const { return slavePath_; }

  private:
    void ReadMaster();
    void Write(const QByteArray& bytes);
    void Flush();

    VirtualUnit& unit_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    FrameAssembler assembler_{FrameAssembler::kSerialFirstCheck};
    QByteArray output_;
};

}  // namespace korvade
