/*
 * Turns the command line and one environment variable into a checked EditorOptions, or into an
 * error, a help request or a version request. ParseEditorOptions lets a Parser split the arguments
 * and settles the connection before the ports, language and device id, since the venue rules
 * depend on how many ways to connect were given. The options reach the result only at the very
 * end, so an early return leaves them empty. EditorUsage builds the same Parser for its help text.
 */
#include "ui/app/EditorOptions.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <algorithm>

#include "protocol/DeviceId.h"

namespace korvade {

namespace {

// The options are members so that ParseEditorOptions can ask for them by object instead of by
// repeated name. A new one also has to go into the addOptions list, or the parser rejects it as
// unknown.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption virtualUnit{QStringLiteral("virtual"),
                                   QStringLiteral("Start a virtual unit inside the editor and connect to it.")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Like --virtual, with a two-way demonstration preset playing pink noise.")};
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Connect to the unit on this serial device."),
                            QStringLiteral("DEV")};
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Connect to the network unit at this IPv4 address."),
                            QStringLiteral("ADDR")};
    QCommandLineOption usb{QStringLiteral("usb"), QStringLiteral("Connect to the unit on USB.")};
    QCommandLineOption venue{QStringLiteral("venue"),
                             QStringLiteral("The venue file (JSON) that lists the units of the installation; without "
                                            "another connection option the editor connects to its first unit."),
                             QStringLiteral("FILE")};
    QCommandLineOption hosts{QStringLiteral("hosts"),
                             QStringLiteral("The network units of the installation by address, comma-separated "
                                            "(device id 1), as a venue without a file."),
                             QStringLiteral("A,B,C")};
    // The default is text that goes through NetworkPort like a typed value, so it has to be a
    // valid port itself. It repeats the initial value in EditorOptions; the two must change
    // together.
    QCommandLineOption udpPort{QStringLiteral("udp-port"), QStringLiteral("The network unit's UDP port."),
                               QStringLiteral("N"), QStringLiteral("39030")};
    QCommandLineOption tcpPort{QStringLiteral("tcp-port"), QStringLiteral("The network unit's TCP port."),
                               QStringLiteral("N"), QStringLiteral("9761")};
    QCommandLineOption language{QStringLiteral("lang"), QStringLiteral("Interface language: en or de."),
                                QStringLiteral("en|de"), QStringLiteral("en")};
    QCommandLineOption id{QStringLiteral("id"), QStringLiteral("The unit's device id, %1 to %2.").arg(kMinDeviceId).arg(kMaxDeviceId),
                          QStringLiteral("N"),
                          QStringLiteral("1")};
    QCommandLineOption service{QStringLiteral("service"), QStringLiteral("Show the traffic log windows in the menu.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version.")};
    // For timing the start-up: the program ends with 0 once its window has painted its first frame.
    QCommandLineOption exitWhenShown{QStringLiteral("exit-when-shown"),
                                     QStringLiteral("Quit as soon as the main window has been painted.")};

    // The hidden flag is set before addOptions because the parser keeps its own copies; set
    // afterwards, it would not reach the help text.
    Parser() {
        parser.setApplicationDescription(QStringLiteral("Korvade Editor: edits a Belmarq DSP Korvade unit."));
        exitWhenShown.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions(
            {virtualUnit, demo, port, host, usb, venue, hosts, udpPort, tcpPort, language, id, service, help, version, exitWhenShown});
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A preset file (.prs) to open, as File > Open does: off line the "
                                                    "editor shows it, on line the unit takes it."),
                                     QStringLiteral("[FILE]"));
    }
};

// Empty text, non-numbers and numbers outside the range all give nullopt: "0" and "65536" are
// refused, "65535" is taken.
std::optional<int> NetworkPort(const QString& text) {
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 65535) return std::nullopt;
    return value;
}

}  // namespace

// A null value means the variable is not set and gives the default without a warning; an empty
// value that is not null still goes through the check. The warning names the variable only, so a
// mistyped code does not end up in a message.
QString LockCodeSetting(const QByteArray& value, QString& warning) {
    warning.clear();
    if (value.isNull()) return QLatin1String(kDefaultLockCode);
    if (IsUsableLockCode(std::string_view(value.constData(), static_cast<std::size_t>(value.size()))))
        return QString::fromLatin1(value);
    warning = QStringLiteral("%1 is not 1 to 4 printable ASCII characters; the default lock code is offered")
                  .arg(QLatin1String(kLockCodeVariable));
    return QLatin1String(kDefaultLockCode);
}

ParsedOptions ParseEditorOptions(const QStringList& arguments) {
    Parser p;
    ParsedOptions result;
    // parse() reports a problem instead of ending the program as process() would. It runs before
    // the version and help checks, so an unknown option next to --help still gives the error.
    if (!p.parser.parse(arguments)) {
        result.error = p.parser.errorText();
        return result;
    }
    if (p.parser.isSet(p.version)) {
        result.versionShown = true;
        return result;
    }
    if (p.parser.isSet(p.help)) {
        result.helpShown = true;
        return result;
    }
    const QStringList files = p.parser.positionalArguments();
    if (files.size() > 1) {
        result.error = QStringLiteral("unexpected argument '%1' (one preset file is opened)").arg(files.at(1));
        return result;
    }
    EditorOptions options;
    if (!files.isEmpty()) options.presetFile = files.first();
    options.demo = p.parser.isSet(p.demo);
    options.virtualUnit = p.parser.isSet(p.virtualUnit) || options.demo;
    options.port = p.parser.value(p.port);
    options.host = p.parser.value(p.host);
    options.usb = p.parser.isSet(p.usb);
    // Counts the ways to connect that were given. --demo already implies virtualUnit, so --demo
    // with --virtual counts as 1, while --port with --usb gives 2 and is refused. isSet is used
    // for the port and host because an option given with an empty value must count too.
    int ways = (options.virtualUnit ? 1 : 0) + (p.parser.isSet(p.port) ? 1 : 0) + (p.parser.isSet(p.host) ? 1 : 0) +
               (options.usb ? 1 : 0);
    if (ways > 1) {
        result.error = QStringLiteral("--virtual (or --demo), --port, --host and --usb exclude each other");
        return result;
    }
    // An empty device would make ConnectionGiven() false, as if --port had not been given.
    if (p.parser.isSet(p.port) && options.port.isEmpty()) {
        result.error = QStringLiteral("--port: the device is empty");
        return result;
    }
    // Host names and empty text give a null address; "::1" parses but fails the protocol test,
    // being IPv6.
    if (p.parser.isSet(p.host)) {
        QHostAddress address(options.host);
        if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
            result.error = QStringLiteral("--host: '%1' is not an IPv4 address").arg(options.host);
            return result;
        }
    }
    if (p.parser.isSet(p.venue) && p.parser.isSet(p.hosts)) {
        result.error = QStringLiteral("--venue and --hosts exclude each other");
        return result;
    }
    try {
        if (p.parser.isSet(p.venue)) options.venue = ReadVenueFile(p.parser.value(p.venue).toStdString());
        if (p.parser.isSet(p.hosts)) options.venue = VenueFromHosts(p.parser.value(p.hosts).toStdString());
    } catch (const VenueError& e) {
        // Both texts go into one arg() call, so a percent sign and digit inside the exception's
        // message are not taken for a placeholder.
        result.error = QStringLiteral("%1%2").arg(p.parser.isSet(p.venue) ? QStringLiteral("--venue: ") : QString(),
                                                   QString::fromStdString(e.what()));
        return result;
    }
    // With --venue and --usb, ways is 1: the venue is still kept in the options, but the
    // connection goes to the USB unit. With --venue alone, ways is 0 and the venue decides.
    const bool venueConnects = options.venue && ways == 0;
    if (venueConnects && p.parser.isSet(p.id)) {
        result.error =
            QStringLiteral("--id: the venue gives its units' device ids (--id goes with --port, --host or --usb)");
        return result;
    }
    // Checked even when no network unit is used; without the options the defaults pass.
    auto udp = NetworkPort(p.parser.value(p.udpPort));
    auto tcp = NetworkPort(p.parser.value(p.tcpPort));
    if (!udp || !tcp) {
        result.error = QStringLiteral("--udp-port and --tcp-port take a number from 1 to 65535");
        return result;
    }
    options.udpPort = *udp;
    options.tcpPort = *tcp;
    options.language = p.parser.value(p.language);
    options.languageGiven = p.parser.isSet(p.language);
    if (options.language != QLatin1String("en") && options.language != QLatin1String("de")) {
        result.error = QStringLiteral("--lang: '%1' is not en or de").arg(options.language);
        return result;
    }
    // Without --id the default "1" is converted here, so it has to lie within the valid range or a
    // plain start would fail.
    bool idOk = false;
    options.deviceId = p.parser.value(p.id).toInt(&idOk);
    if (!idOk || !IsValidDeviceId(options.deviceId)) {
        result.error = QStringLiteral("--id: '%1' is not a device id from %2 to %3")
                           .arg(p.parser.value(p.id))
                           .arg(kMinDeviceId)
                           .arg(kMaxDeviceId);
        return result;
    }
    // Has to come after the device id is read from the command line, or the default 1 would
    // overwrite the venue's own id. front() needs at least one unit, so the venue readers must not
    // return an empty list. The UDP and TCP ports stay those of the command line.
    if (venueConnects) {
        // As with --port, --host or --usb: the venue's first unit.
        const VenueUnit& first = options.venue->units.front();
        options.port = QString::fromStdString(first.port);
        options.host = QString::fromStdString(first.host);
        options.usb = first.kind == VenueUnit::Kind::Usb;
        options.deviceId = first.deviceId;
    }
    options.service = p.parser.isSet(p.service);
    options.exitWhenShown = p.parser.isSet(p.exitWhenShown);
    QString warning;
    options.lockCode = LockCodeSetting(qgetenv(kLockCodeVariable), warning);
    if (!warning.isEmpty()) result.warnings << warning;
    result.options = options;
    return result;
}

// The help text depends on the registered options alone, so a fresh Parser that has parsed nothing
// is enough.
QString EditorUsage() {
    Parser p;
    return p.parser.helpText();
}

}  // namespace korvade
