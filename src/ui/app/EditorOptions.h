#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvade {

// How the editor was started. Without a virtual unit, a port or a host it scans for a unit.
struct EditorOptions {
    bool virtualUnit = false;  // serve an in-process virtual unit on a pseudo-terminal and use it
    QString port;              // a serial device to connect to
    QString host;              // a network unit's IPv4 address
    int udpPort = 39030;
    int tcpPort = 9761;
    QString language = QStringLiteral("en");  // "en" or "de"
};

struct ParsedOptions {
    std::optional<EditorOptions> options;  // empty when the arguments are not usable
    QString error;                         // why not, in one line
    bool helpShown = false;                // --help or --version was asked for
};

// Reads the command line (the program name first). Prints nothing.
ParsedOptions ParseEditorOptions(const QStringList& arguments);

// The usage text of the command line.
QString EditorUsage();

}  // namespace korvade
