#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "fleet/Venue.h"
#include "procedures/UnitProcedures.h"

namespace korvade {

// How the editor was started. Without a virtual unit, a port or a host it scans for a unit.
struct EditorOptions {
    bool virtualUnit = false;  // serve an in-process virtual unit on a pseudo-terminal and use it
    bool demo = false;         // the virtual unit holds the demonstration preset and plays pink noise
    QString port;              // a serial device to connect to
    QString host;              // a network unit's IPv4 address
    bool usb = false;          // the USB unit
    int udpPort = 39030;
    int tcpPort = 9761;
    QString language = QStringLiteral("en");  // "en" or "de"
    bool languageGiven = false;               // --lang was given (it wins over the kept language)
    int deviceId = 1;                         // the unit's device id the editor addresses (1..250)
    bool service = false;                     // show the service items (traffic logs) in the menu
    bool exitWhenShown = false;  // quit once the main window has painted (start-up timing; not in --help)
    QString presetFile;          // a preset file to open as File › Open does (korvade-editor FILE.prs)
    // The units of the venue (--venue FILE, --hosts A,B,C), which the Units window lists. Without
    // another connection option the editor connects to its first unit.
    std::optional<Venue> venue;

    // The command line says where the unit is (or starts a virtual one).
    bool ConnectionGiven() const { return virtualUnit || !port.isEmpty() || !host.isEmpty() || usb; }
    // The code the lock window offers; never shown, logged or taken from the command line.
    QString lockCode = QLatin1String(kDefaultLockCode);
};

// The environment variable that may give the code the lock window offers.
inline constexpr char kLockCodeVariable[] = "KORVADE_LOCK_CODE";

// The offered lock code from the variable's value (null: not set): 1 to 4 printable ASCII
// characters are taken, anything else gives the default and a `warning` (which never holds the value).
QString LockCodeSetting(const QByteArray& value, QString& warning);

struct ParsedOptions {
    std::optional<EditorOptions> options;  // empty when the arguments are not usable
    QString error;                         // why not, in one line
    bool helpShown = false;                // --help was asked for
    bool versionShown = false;             // --version was asked for
    QStringList warnings;                  // settings not taken (the defaults were used instead)
};

// Reads the command line (the program name first) and the environment. Prints nothing.
ParsedOptions ParseEditorOptions(const QStringList& arguments);

// The usage text of the command line.
QString EditorUsage();

}  // namespace korvade
