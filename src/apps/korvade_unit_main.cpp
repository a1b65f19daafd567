// korvade-unit: the virtual Korvade unit. It answers the editor's frames over a pseudo-terminal,
// TCP and UDP on 127.0.0.1, until SIGTERM or SIGINT. With --units N it is a venue of N units
// instead, each on its own loopback address (see VirtualVenue.h). The first line on stdout is the
// pseudo-terminal's path (with --serial) or "ready"; faults can be changed while it runs by lines
// on stdin (see ControlCommands.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "presets/FileError.h"
#include "presets/UnitFile.h"
#include "protocol/DeviceId.h"
#include "sim/DemoPreset.h"
#include "sim/ControlCommands.h"
#include "sim/PtyServer.h"
#include "sim/TwinFilter.h"
#include "sim/UnitTcpServer.h"
#include "sim/UnitUdpServer.h"
#include "sim/VirtualUnit.h"
#include "sim/VirtualVenue.h"

namespace korvade {
namespace {

// Used when the command line was fine but the work could not start: a state file, journal, signal
// handler or transport failed. Errors in the arguments end with kExitUsage instead, so a calling
// script can tell the two apart.
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// The parser in main writes straight into these fields, so each initialiser is the value used when
// its option is absent. Run and RunVenue get the struct as const.
struct Options {
    bool serial = false;
    // A port of 0 has two meanings: Run leaves that transport out, while RunVenue passes the 0 on
    // to the venue as a request for free ports.
    int tcpPort = 9761;
    int udpPort = 39030;
    int discoveryPort = 30303;
    std::string model = UnitOptions{}.model;
    int id = 1;
    std::string lockCode;
    bool sourceSwitch = false;
    bool demo = false;
    std::string statePath;
    std::string journalPath;
    int dropEvery = 0;
    int delayMs = 0;
    bool garbage = false;
    // Optional because 0 is itself an accepted id; without a value FaultsOf leaves the fault's own
    // default in place.
    std::optional<int> answerId;
    // A venue of this many units; none: the one unit on 127.0.0.1.
    std::optional<int> units;
    std::string firstAddress = "127.0.0.2";
    // Units are counted from 1, so 0 stands for no twin.
    int twin = 0;
};

// OnSignal writes to end 1 and the notifier in QuitOnSignals watches end 0. It is global because a
// signal handler is handed no context of its own.
int signalPipe[2] = {-1, -1};

// Only write() is called here, since it is async-signal-safe and Qt's functions are not. The
// byte's value carries no meaning; its arrival wakes the event loop.
void OnSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// The socket pair is made before the handlers are set, so OnSignal cannot run while the
// descriptors are still -1.
bool InstallSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    // Lets a blocking read or write that a signal interrupts resume, where the call supports it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "korvade-unit: %s\n", message.c_str());
}

// Reads control lines from stdin while it is open; `apply` carries each out.
void WatchStdin(std::function<ControlResult(std::string_view)> apply, QObject* parent) {
    // Fails when the program was started with stdin closed; then there is nothing to watch and the
    // unit runs without control lines.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) return;
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, parent);
    // Holds the start of a line whose end has not arrived yet. It is shared with the lambda
    // because it must outlive this function.
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [apply, notifier, pending] {
        char buffer[256];
        // One read per activation, so a stdin with little to give does not block the event loop.
        // Input beyond 256 bytes stays in the descriptor and activates the notifier again.
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // A descriptor at its end stays readable, so an enabled notifier would fire without
            // pause. A last line without a newline is not carried out.
            notifier->setEnabled(false);  // end of input: the unit runs on as it is
            return;
        }
        pending->append(buffer, static_cast<std::size_t>(n));
        // One read may hold several lines or part of one: "delay 5\ngarb" applies "delay 5" and
        // leaves "garb" for the next read to complete.
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            ControlResult result = apply(line);
            // A command with an empty message gets no reply line. The flush below matters when
            // stdout is a pipe, where the reply would otherwise sit in the buffer.
            if (!result.message.empty()) std::printf("%s %s\n", result.ok ? "ok" : "error", result.message.c_str());
            std::fflush(stdout);
        }
    });
}

// Shared by Run and RunVenue, so a single unit and a venue read the options alike. The cast of the
// id loses nothing because main has checked its range.
UnitOptions UnitOptionsOf(const Options& options) {
    UnitOptions unitOptions;
    unitOptions.model = options.model;
    unitOptions.deviceId = static_cast<std::uint8_t>(options.id);
    unitOptions.sourceSwitch = options.sourceSwitch;
    if (!options.lockCode.empty()) {
        // Zero-filled, so a shorter code is padded at the end: "AB" becomes 0x41, 0x42, 0, 0. The
        // loop relies on main having refused codes of more than 4 characters.
        std::array<std::uint8_t, 4> code{};
        for (std::size_t i = 0; i < options.lockCode.size(); ++i)
            code[i] = static_cast<std::uint8_t>(options.lockCode[i]);
        unitOptions.lockCode = code;
    }
    return unitOptions;
}

// Builds the starting faults; control lines on stdin can change them later. The answer id fits a
// byte because the parser admits only 0 to 255.
UnitFaults FaultsOf(const Options& options) {
    UnitFaults faults;
    faults.dropEvery = options.dropEvery;
    faults.delayMs = options.delayMs;
    faults.garbage = options.garbage;
    if (options.answerId) faults.answerId = static_cast<std::uint8_t>(*options.answerId);
    return faults;
}

// Ends the event loop on SIGTERM or SIGINT; false when the handlers cannot be installed.
bool QuitOnSignals(QCoreApplication& app) {
    ::signal(SIGPIPE, SIG_IGN);  // a reader that went away is no reason to end
    if (!InstallSignalHandlers()) {
        Fail("cannot install the signal handlers");
        return false;
    }
    // Turns the handler's byte into an ordinary event, where calling quit() is allowed. A signal
    // that comes before app.exec() is kept: its byte waits in the socket and ends the loop once it
    // starts.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    return true;
}

// The order of the locals matters: the unit comes first and the servers after the application, so
// at the end the servers go before both the application and the unit they refer to.
int Run(const Options& options, int argc, char** argv) {
    VirtualUnit unit(UnitOptionsOf(options));
    try {
        // The stored state goes in before the demonstration, so with both options the
        // demonstration is applied on top of it. An exception from these steps ends the program
        // before a transport is opened.
        if (!options.statePath.empty()) unit.LoadState(ReadUnitFile(options.statePath));
        if (options.demo) LoadDemonstration(unit);
        if (!options.journalPath.empty()) unit.GetJournal().AttachFile(options.journalPath);
    } catch (const std::exception& e) {
        Fail(e.what());
        return kExitRefused;
    }
    // Set before serving starts, so the very first answer already shows the faults.
    unit.SetFaults(FaultsOf(options));

    QCoreApplication app(argc, argv);
    if (!QuitOnSignals(app)) return kExitRefused;

    // Serves on every transport asked for; a transport that cannot be set up ends the program.
    std::string error;
    std::unique_ptr<PtyServer> pty;
    std::unique_ptr<UnitTcpServer> tcp;
    std::unique_ptr<UnitUdpServer> udp;
    TwinFilter twins;  // only when frames come on both network paths
    // Null unless both network ports are in use; by default both are, so the two servers share one
    // filter.
    TwinFilter* twinFilter = options.tcpPort != 0 && options.udpPort != 0 ? &twins : nullptr;
    // Stops at the first transport that fails, with its reason left in `error` for the caller to
    // print.
    auto serve = [&]() -> bool {
        if (options.serial) {
            pty = std::make_unique<PtyServer>(unit);
            if (!pty->Open(error)) return false;
        }
        if (options.tcpPort != 0) {
            tcp = std::make_unique<UnitTcpServer>(unit, twinFilter);
            if (!tcp->Listen(static_cast<quint16>(options.tcpPort), error)) return false;
        }
        // Made even when the UDP port is 0, because the discovery port is bound through the same
        // object.
        udp = std::make_unique<UnitUdpServer>(unit, twinFilter);
        if (options.udpPort != 0) {
            if (!udp->Bind(static_cast<quint16>(options.udpPort), error)) return false;
            // A failed multicast join is reported but does not end the program; the bound port
            // goes on serving.
            if (!udp->MulticastJoined()) Fail("not listening for multicast discovery: " + udp->MulticastError());
        }
        return options.discoveryPort == 0 || udp->BindDiscovery(static_cast<quint16>(options.discoveryPort), error);
    };
    if (!serve()) {
        Fail(error);
        return kExitRefused;
    }

    // Printed after every transport is up, so a program that waits for this line can connect at
    // once. The flush sends it out even when stdout is a pipe.
    std::printf("%s\n", pty ? pty->SlavePath().c_str() : "ready");
    std::fflush(stdout);
    // Goes to stderr to keep the first line of stdout for the path or "ready". The ports are asked
    // of the servers rather than taken from the options.
    std::fprintf(stderr, "korvade-unit: id %d, model \"%s\"%s%s%s\n", options.id, options.model.c_str(),
                 tcp ? (", TCP 127.0.0.1:" + std::to_string(tcp->Port())).c_str() : "",
                 udp && options.udpPort ? (", UDP 127.0.0.1:" + std::to_string(udp->Port())).c_str() : "",
                 unit.Locked() ? ", locked" : "");
    WatchStdin([&unit](std::string_view line) { return ApplyControlCommand(unit, line); }, &app);
    app.exec();
    return 0;
}

// A venue of options.units units; unit k journals to <journal>.k.
int RunVenue(const Options& options, int argc, char** argv) {
    QCoreApplication app(argc, argv);  // first, so that the venue's sockets go before it
    VenueOptions venueOptions;
    // Safe to dereference: main calls this function only when --units was given.
    venueOptions.units = *options.units;
    venueOptions.firstAddress = QHostAddress(QString::fromStdString(options.firstAddress));
    venueOptions.tcpPort = static_cast<quint16>(options.tcpPort);
    venueOptions.udpPort = static_cast<quint16>(options.udpPort);
    venueOptions.discoveryPort = static_cast<quint16>(options.discoveryPort);
    venueOptions.unit = UnitOptionsOf(options);
    std::unique_ptr<VirtualVenue> venue;
    try {
        if (!options.statePath.empty()) venueOptions.state = ReadUnitFile(options.statePath);
        venue = std::make_unique<VirtualVenue>(venueOptions);
        if (options.twin > 0) venue->AddTwin(options.twin);
        // Units count from 1, and the number ends the journal's name: with --journal log, unit 2
        // writes to log.2.
        for (int k = 1; k <= venue->Size(); ++k) {
            if (!options.journalPath.empty())
                venue->Unit(k).GetJournal().AttachFile(options.journalPath + "." + std::to_string(k));
            venue->Unit(k).SetFaults(FaultsOf(options));
        }
        // The loop above reaches the numbered units only, so the twin needs its faults set
        // separately.
        if (VirtualUnit* twin = options.twin > 0 ? venue->Twin(options.twin) : nullptr) twin->SetFaults(FaultsOf(options));
    } catch (const std::exception& e) {
        Fail(e.what());
        return kExitRefused;
    }

    if (!QuitOnSignals(app)) return kExitRefused;
    std::string error;
    // Comes after the journals and faults are in place, so they cover the first frames too.
    if (!venue->Start(error)) {
        Fail(error);
        return kExitRefused;
    }
    if (!venue->MulticastJoined()) Fail("not listening for multicast discovery: " + venue->MulticastError());

    std::printf("ready\n");
    std::fflush(stdout);
    // Reads address and ports back from the venue, which is how the user learns the numbers picked
    // for a port of 0.
    for (int k = 1; k <= venue->Size(); ++k) {
        const VirtualUnit& unit = venue->Unit(k);
        std::fprintf(stderr, "korvade-unit: unit %d %s id %d, model \"%s\", TCP %u, UDP %u, discovery %u%s%s\n", k,
                     venue->AddressText(k).c_str(), unit.DeviceId(), unit.Model().c_str(), venue->TcpPort(),
                     venue->UdpPort(), venue->DiscoveryPort(), unit.Locked() ? ", locked" : "",
                     venue->Twin(k) ? ", with a twin at its address" : "");
    }
    // The notifier belongs to the application and outlives the venue, but the event loop has ended
    // by then, so the lambda is not called with a destroyed venue.
    WatchStdin([&venue](std::string_view line) { return ApplyControlCommand(*venue, line); }, &app);
    app.exec();
    return 0;
}

}  // namespace
}  // namespace korvade

// Parses the options, checks what the parser cannot check per option, then hands over to Run or
// RunVenue, whose return value is the exit code.
int main(int argc, char** argv) {
    korvade::Options options;
    CLI::App cli{"korvade-unit: a virtual Korvade unit on a pseudo-terminal and on 127.0.0.1, or a venue of many "
                 "units on loopback addresses of their own (--units)"};
    cli.footer(
        "Faults can be changed while the program runs, one line on standard input each: drop-every N, delay MS, "
        "garbage on|off, answer-id N|off, vanish on|off, faults (report). In a venue a plain line is for every "
        "unit; \"unit K LINE\" is for unit K only and \"twin K LINE\" for the twin at unit K's address.\n\n"
        "A venue (--units N): each unit serves on a loopback address of its own, unit 1 on --first-address "
        "(127.0.0.2 by default), unit 2 on the next (127.0.0.3) and so on, all with the same TCP, UDP and "
        "discovery port numbers. Each has its own state, device id and journal and answers discovery from its "
        "own address. Every unit holds the stored presets "
        "U01 \"Main K\" and U02 \"Band K\" and runs U01, or holds the --state backup (running U01 when it is "
        "stored). A port of 0 picks free port numbers, the same on every address; standard error names them, one "
        "line per unit.");
    cli.set_version_flag("--version", "korvade-unit " KORVADE_VERSION, "Show the version");
    auto* serial =
        cli.add_flag("--serial", options.serial, "serve on a pseudo-terminal; its path is the first line of output");
    cli.add_option("--tcp-port", options.tcpPort, "TCP port on 127.0.0.1 (0: none; with --units: free ports)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--udp-port", options.udpPort, "UDP port on 127.0.0.1 (0: none; with --units: free ports)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--discovery-port", options.discoveryPort,
                   "UDP port for the discovery text (0: none; with --units: free ports)")
        ->check(CLI::Range(0, 65535));
    // The value stays empty unless the option is given, and that alone selects the venue at the
    // end of main. It excludes --serial because RunVenue opens no pseudo-terminal.
    auto* units = cli.add_option("--units", options.units,
                                 "serve a venue of N units, each on its own loopback address (1 or more, as many as "
                                 "addresses fit up to x.x.x.254)")
                      ->excludes(serial);
    cli.add_option("--first-address", options.firstAddress, "with --units: the address of unit 1 (default 127.0.0.2)")
        ->needs(units);
    cli.add_option("--twin", options.twin,
                   "with --units: put a second unit at unit K's address that hears and answers every datagram to it "
                   "(TCP stays with unit K): an address conflict")
        ->check(CLI::PositiveNumber)
        ->needs(units);
    cli.add_option("--model", options.model, "model string the unit reports");
    cli.add_option("--id", options.id, "device id (" + korvade::DeviceIdRangeText() + ")")
        ->check(CLI::Range(korvade::kMinDeviceId, korvade::kMaxDeviceId));
    cli.add_option("--locked", options.lockCode,
                   "start locked with this code (1 to 4 characters, compared byte for byte; the editor sends letters "
                   "as capitals)");
    cli.add_flag("--source-switch", options.sourceSwitch, "report selectable input sources");
    // Excluded with --units because only Run loads the demonstration.
    cli.add_flag("--demo", options.demo, "hold the two-way demonstration preset and play pink noise")->excludes(units);
    cli.add_option("--state", options.statePath, "stored content from a unit backup file (.unt)");
    cli.add_option("--journal", options.journalPath,
                   "append every received frame to this file (with --units: unit K to PATH.K)");
    cli.add_option("--drop-every", options.dropEvery, "lose every Nth answer")->check(CLI::Range(0, 1000000));
    // This option and --answer-delay write the same field, so they exclude each other; otherwise
    // one value would silently replace the other.
    auto* delay =
        cli.add_option("--delay", options.delayMs, "answer this many milliseconds late")->check(CLI::Range(0, 600000));
    cli.add_option("--answer-delay", options.delayMs,
                   "answer this many milliseconds after the command came, as a unit's processor does (as --delay)")
        ->check(CLI::Range(0, 600000))
        ->excludes(delay);
    cli.add_flag("--garbage", options.garbage, "send bytes that are no frame before every answer");
    cli.add_option("--answer-id", options.answerId, "answer with this source id (0..255)")->check(CLI::Range(0, 255));
    try {
        cli.parse(argc, argv);
        // Thrown inside the try, so these checks are reported like the parser's own errors. This
        // one guards the four-byte array in UnitOptionsOf.
        if (options.lockCode.size() > 4) throw CLI::ValidationError("--locked", "the code has at most 4 characters");
        if (options.model.size() > korvade::Message::kMaxPayload)
            throw CLI::ValidationError("--model", "the model string has at most 254 characters");
        // Checks the venue before it is built, so a bad count or address ends as a usage error
        // rather than as a refused start. An empty text from CheckOptions means no objection.
        if (options.units) {
            korvade::VenueOptions venue;
            venue.units = *options.units;
            venue.firstAddress = QHostAddress(QString::fromStdString(options.firstAddress));
            if (std::string why = korvade::VirtualVenue::CheckOptions(venue); !why.empty())
                throw CLI::ValidationError("--units", why);
            // With --units 3, --twin 3 passes and --twin 4 is refused. The default 0 passes as
            // well.
            if (options.twin > *options.units)
                throw CLI::ValidationError("--twin", "there is no unit " + std::to_string(options.twin));
        }
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version; exit() prints the text and returns 0 for
        // those. Its various error codes are all folded into kExitUsage.
        int code = cli.exit(e);
        return code == 0 ? 0 : korvade::kExitUsage;
    }
    return options.units ? korvade::RunVenue(options, argc, argv) : korvade::Run(options, argc, argv);
}
