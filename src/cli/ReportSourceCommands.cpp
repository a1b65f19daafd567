/*
 * Adds `extract` and `verify` under the report command, both working on the backup or preset
 * embedded in a report. SourceIn gets that source out; extract writes its bytes, while verify
 * parses them into a Design and compares it either with a second file, wrapped by ReadingOfFile to
 * look like a unit's reading, or with a connected unit read by a fleet run over a venue of one.
 * Both comparisons end in Verified, which prints the findings and picks the exit status.
 */
#include "cli/ReportSourceCommands.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/Cli.h"
#include "cli/DeviceConnection.h"
#include "cli/StreamFiles.h"
#include "fleet/Drift.h"
#include "fleet/FleetProcedures.h"
#include "fleet/FleetRun.h"
#include "link/EventWait.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "report/ReportSource.h"

namespace korvade {

using report::ReportSource;
using report::SourceOfReport;

namespace {

// A report is a few pages with one backup inside; anything far larger is no report of ours.
constexpr std::size_t kMaxReportSize = 64u << 20;

// Shared by both subcommands: extract uses `report` and `output`, verify uses `report` with either
// `file` or `live` and `unit`.
struct ReportArgs {
    std::shared_ptr<DeviceOptions> unit;
    std::string report;
    std::string output;
    std::string file;
    bool live = false;
};

// The source the report at `path` holds. Throws FileError.
ReportSource SourceIn(const std::string& path, std::istream& in) {
    const std::vector<std::uint8_t> document = ReadInput(path, in, kMaxReportSize);
    std::optional<ReportSource> source;
    try {
        source = SourceOfReport(document);
    } catch (const FileError& e) {
        // SourceOfReport sees bytes alone, so the input's name is put in front of its message
        // here.
        throw FileError(InputName(path) + ": " + e.what());
    }
    if (!source) throw FileError(InputName(path) + ": the report holds no backup or preset");
    return *source;
}

// What a file holds, read as the unit it stands for: a backup's slots, or a preset as what runs.
UnitReading ReadingOfFile(const Design& file) {
    UnitReading reading;
    reading.activePreset = 0;
    // Just one side of the reading is filled: a preset goes into `live`, a backup into `stored`,
    // and the other side keeps its default.
    if (file.preset) reading.live.SetImage(*file.preset);
    if (file.backup) reading.stored = file.backup;
    return reading;
}

int Verified(const std::vector<std::string>& findings, std::ostream& out) {
    if (findings.empty()) {
        out << "same\n";
        return kExitOk;
    }
    for (const std::string& line : findings) out << line << "\n";
    return kExitDiffer;
}

// The one unit the unit options name, as a venue of one.
Venue NamedUnit(const DeviceOptions& options) {
    // The first option set wins, in the order port, host, usb; with none of them the throw is
    // turned into a refusal by verify.
    VenueUnit unit;
    unit.deviceId = options.id;
    if (!options.port.empty()) {
        unit.kind = VenueUnit::Kind::Serial;
        unit.port = options.port;
        unit.name = "unit";
    } else if (!options.host.empty()) {
        unit.kind = VenueUnit::Kind::Network;
        unit.host = options.host;
    } else if (options.usb) {
        unit.kind = VenueUnit::Kind::Usb;
        unit.name = "unit";
    } else {
        throw std::invalid_argument("report verify --unit: name the unit with --port, --host or --usb");
    }
    return Venue{"", {unit}};
}

}  // namespace

void AddReportSourceCommands(CLI::App& report, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                             std::ostream& err, std::istream& in, CommandResult& result) {
    auto args = std::make_shared<ReportArgs>();
    // The pointer is stored now, but its fields are read when the callback runs, after parsing has
    // filled them in.
    args->unit = unit;
    auto refused = [&err, &result](const std::string& why) {
        err << "korvade: " << why << "\n";
        result.status = kExitRefused;
    };

    CLI::App* extract = report.add_subcommand("extract", "Write the backup or preset a report holds, byte for byte");
    extract->add_option("REPORT", args->report, "The report (.pdf or .html); - reads standard input")->required();
    extract->add_option("-o,--output", args->output, "The file to write; - writes standard output")
        ->required()
        ->type_name("FILE");
    extract->callback([args, &out, &in, refused] {
        try {
            // The output is checked before the report is read, so an output refused here costs no
            // reading of standard input.
            CheckOutput(args->output, out);
            const ReportSource source = SourceIn(args->report, in);
            WriteOutput(args->output, source.bytes, out);
        } catch (const FileError& e) {
            refused(e.what());
        }
    });

    CLI::App* verify =
        report.add_subcommand("verify", "Compare a unit or a file with the report: same, or what differs");
    verify->add_option("REPORT", args->report, "The report (.pdf or .html)")->required();
    verify->add_option("FILE", args->file, "The backup (.unt) or preset (.prs) to compare");
    verify->add_flag("--unit", args->live, "Compare the unit named by --port, --host or --usb");
    verify->callback([args, &out, &err, &in, &result, refused] {
        // Refuses both wrong cases at once: with neither given it compares false with false, with
        // both given true with true.
        if (args->live == !args->file.empty())
            return refused("report verify: give either FILE or --unit");
        // Declared outside the try because the --unit path below still needs it after the report
        // has been read.
        Design design;
        try {
            const ReportSource source = SourceIn(args->report, in);
            design = DesignOf(source.bytes, InputName(args->report) + " (" + source.fileName + ")");
            if (!args->live) {
                const Design file = DesignOf(ReadInput(args->file, in, kUnitFileSize), InputName(args->file));
                // A backup is compared with a backup and a preset with a preset; a mixed pair
                // would set stored slots against a running preset.
                if (design.backup.has_value() != file.backup.has_value())
                    throw FileError("report verify: the report holds a " + std::string(design.backup ? "backup" : "preset") +
                                    " and " + InputName(args->file) + " a " + (file.backup ? "backup" : "preset"));
                result.status = Verified(CompareWithDesign(design, ReadingOfFile(file)), out);
                return;
            }
        } catch (const FileError& e) {
            return refused(e.what());
        }
        Venue venue;
        try {
            venue = NamedUnit(*args->unit);
        } catch (const std::invalid_argument& e) {
            return refused(e.what());
        }
        EnsureApplication();
        FleetTiming timing;
        timing.answerTimeoutMs = args->unit->answerTimeoutMs;
        timing.ports = NetPorts{static_cast<quint16>(args->unit->udpPort), static_cast<quint16>(args->unit->tcpPort)};
        FleetRun run(venue, timing, PumpTimers());
        // Start does not wait for the unit, so the loop pumps until the run has finished; the
        // status is read only after that.
        run.Start(CheckAgainstDesign(design));
        while (!run.Finished()) PumpWait(50);
        // NamedUnit builds a venue with one unit, hence index 0.
        const UnitStatus& status = run.Status(0);
        // A unit that could not be read gets its own exit status, so a script does not take it for
        // one that differs.
        if (status.phase == UnitPhase::Failed) {
            err << "korvade: " << status.outcome << "\n";
            result.status = kExitNoUnit;
            return;
        }
        result.status = Verified(status.findings, out);
    });
}

}  // namespace korvade
