/*
 * Adds the units command, which lists units, and the fleet command, which backs up, restores,
 * checks, loads or sets many units in one run. A callback gets its venue from a file, a host list
 * or, for units, from discovery, then hands RunFleet a procedure to carry out on the units.
 * RunFleet pumps events and shows live progress on the error stream until the run is finished. The
 * callback then prints the final rows or JSON and sets result.status, which holds the exit code.
 */
#include "cli/FleetCommands.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Cli.h"
#include "cli/Confirm.h"
#include "cli/DeviceConnection.h"
#include "cli/SettingCommand.h"
#include "fleet/FleetProcedures.h"
#include "fleet/FleetRun.h"
#include "fleet/VenueDiscovery.h"
#include "cli/FleetTable.h"
#include "link/EventWait.h"
#include "model/PresetSlot.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"

namespace korvade {

namespace {

// One instance is shared by the subcommands here, and each binds just the fields it needs. The
// values are there only after parsing, so they are read in the callbacks and not while the
// commands are being added.
struct FleetArgs {
    std::shared_ptr<DeviceOptions> unit;
    std::string venue;
    std::string hosts;
    std::string folder;
    std::string file;
    std::string channel;
    std::string param;
    std::vector<std::string> values;
    int seconds = 2;
    bool json = false;
    bool yes = false;
};

// The two options exclude each other at parsing, so VenueOf can test them one after the other
// without dropping one that was also given.
void AddPlace(CLI::App* command, FleetArgs& args) {
    auto* venue = command->add_option("--venue", args.venue, "The venue file that lists the units (JSON)")
                      ->type_name("FILE");
    auto* hosts = command->add_option("--hosts", args.hosts, "Network units by address, comma-separated (device id 1)")
                      ->option_text("A,B,C");
    venue->excludes(hosts);
    hosts->excludes(venue);
}

// A fleet command without its units, or with a single unit's place: a usage error.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The units the command names; throws VenueError, or UsageError.
Venue VenueOf(const FleetArgs& args) {
    // The options for a single unit belong to the whole program and would be accepted by the
    // parser. They are refused here, so that nobody expects a fleet command to act on that one
    // unit.
    const DeviceOptions& one = *args.unit;
    if (!one.port.empty() || !one.host.empty() || one.usb)
        throw UsageError("the units of units and fleet are given with --venue or --hosts, not --port, --host or --usb");
    if (!args.venue.empty()) return ReadVenueFile(args.venue);
    if (!args.hosts.empty()) return VenueFromHosts(args.hosts);
    throw UsageError("give the units with --venue FILE or --hosts A,B,C");
}

FleetTiming TimingOf(const DeviceOptions& options) {
    FleetTiming timing;
    timing.answerTimeoutMs = options.answerTimeoutMs;
    // The allowed silence grows with the answer timeout, so that a few slow answers do not count
    // as a lost unit. With an answer timeout of 500 ms and a timeout of 2000 ms it is 2500 ms;
    // with a timeout of 4000 ms it stays 4000.
    timing.silenceMs = std::max(options.timeoutMs, 5 * options.answerTimeoutMs);
    // Here the value already in FleetTiming is the floor, and it is raised only when two answer
    // timeouts are longer.
    timing.hostSilenceMs = std::max(timing.hostSilenceMs, 2 * options.answerTimeoutMs);
    timing.ports = NetPorts{static_cast<quint16>(options.udpPort), static_cast<quint16>(options.tcpPort)};
    return timing;
}

// Runs `factory` on every unit of the venue with the live table; returns the finished run.
std::unique_ptr<FleetRun> RunFleet(const Venue& venue, const DeviceOptions& options, const ProcedureFactory& factory,
                                   std::ostream& err) {
    // Comes before the run and its timers are made, since Qt's event handling needs an application
    // object.
    EnsureApplication();
    auto run = std::make_unique<FleetRun>(venue, TimingOf(options), PumpTimers());
    FleetTable table(*run, err, ::isatty(2));
    // Set before Start, so that status changes made while the run is starting reach the table too.
    run->onStatus = [&table](std::size_t, const UnitStatus&) { table.Update(); };
    run->Start(factory);
    // Draws the table once even if no status has changed yet.
    table.Update();
    while (!run->Finished()) PumpWait(50);
    // The caller writes the final rows; the live ones go.
    table.Clear();
    // The callback holds a reference to the local table, while the run lives on in the caller's
    // hands. Left in place, it would point to a table that is gone.
    run->onStatus = nullptr;
    return run;
}

// One failed unit is enough for kExitNoUnit, even if the others succeeded: 11 done and 1 failed
// does not return kExitOk. The table made here is a fresh one that is not live, so the rows are
// printed once.
int FinishRun(const FleetRun& run, std::ostream& out, const std::string& doneWord) {
    FleetTable(run, out, false).Finish(out, FleetSummary(run, doneWord));
    return run.FailedCount() > 0 ? kExitNoUnit : kExitOk;
}

// The id, model and preset keys are present even when unknown, with null as their value, so a
// reader can rely on them. A name appears only if the unit has one, and a reason only if it
// failed.
nlohmann::ordered_json UnitJson(const VenueUnit& unit, const UnitStatus& status) {
    nlohmann::ordered_json row;
    if (!unit.name.empty()) row["name"] = unit.name;
    row["address"] = unit.Where();
    const UnitIdentity& id = status.identity;
    row["id"] = id.deviceId ? nlohmann::ordered_json(*id.deviceId) : nlohmann::ordered_json(nullptr);
    row["model"] = id.model.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(id.model);
    if (id.activePreset)
        row["preset"] = {{"slot", PresetSlotLabel(*id.activePreset)}, {"name", id.presetName}};
    else
        row["preset"] = nullptr;
    row["locked"] = id.locked;
    // Only a unit whose procedure reached Done counts as answered.
    row["answered"] = status.phase == UnitPhase::Done;
    if (status.phase == UnitPhase::Failed) row["reason"] = status.outcome;
    return row;
}

// Leaves at least one space after the text, so two columns cannot run together. With width 5, "ab"
// gets three spaces, while "abcde" is not cut but gets one.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

void PrintUnits(const FleetRun& run, bool named, std::ostream& out) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"ADDRESS", "ID", "MODEL", "PRESET", "LOCKED"});
    // The heading gains its first column under the same flag as the rows below do; if the two
    // differed, the headings would stand over the wrong columns.
    if (named) rows.front().insert(rows.front().begin(), "NAME");
    for (std::size_t i = 0; i < run.Size(); ++i) {
        const VenueUnit& unit = run.GetVenue().units[i];
        const UnitStatus& s = run.Status(i);
        const UnitIdentity& id = s.identity;
        std::vector<std::string> row;
        if (named) row.push_back(unit.Label());
        row.push_back(unit.Where());
        if (s.phase == UnitPhase::Failed) {
            // A failed unit has nothing to show in the other columns, so its row ends here with
            // the reason as the last cell.
            row.push_back(s.outcome);
        } else {
            row.push_back(id.deviceId ? std::to_string(*id.deviceId) : "-");
            row.push_back(id.model);
            row.push_back(id.activePreset ? PresetSlotLabel(*id.activePreset) + " \"" + id.presetName + "\"" : "-");
            row.push_back(id.locked ? "locked" : "no");
        }
        rows.push_back(std::move(row));
    }
    // The last cell of a row is neither measured nor padded, so a long failure reason does not
    // widen the ID column it starts in. The other columns are as wide as their longest cell plus
    // one: addresses of 9 and 12 characters under the heading ADDRESS make 13.
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c + 1 < row.size(); ++c) {
            // Rows differ in length, so widths grows as columns turn up. One push is enough
            // because c rises by one from 0.
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size() + 1);
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) line += c + 1 < row.size() ? Padded(row[c], widths[c]) : row[c];
        out << line << "\n";
    }
}

// Listens to discovery for `seconds`; the units found, and the addresses two units answered from.
Venue DiscoverVenue(const DeviceOptions& options, int seconds, std::vector<std::string>& conflicts, bool& sent) {
    EnsureApplication();
    VenueDiscovery discovery(static_cast<quint16>(options.udpPort));
    // Tells the caller why the venue is empty: false means discovery did not start, true with no
    // units means that nobody answered.
    sent = discovery.Start();
    if (!sent) return Venue{};
    // The full time is waited out even after answers have come, since the number of units is not
    // known. Waiting in steps of 50 ms lets events be handled in between, and the loop may run
    // slightly past the end.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) WaitForEvents(50);
    conflicts = discovery.Conflicts();
    return discovery.Found();
}

}  // namespace

// The callbacks outlive this function, so they hold args by shared pointer. The streams and result
// are held by reference and must still exist when the command line is parsed.
void AddFleetCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out,
                      std::ostream& err, std::istream& in, CommandResult& result) {
    auto args = std::make_shared<FleetArgs>();
    args->unit = unit;
    // Captured by value in the callbacks, because this local lambda is gone when they run. It
    // returns nothing, which lets a callback write "return refused(...)" as its last step.
    auto refused = [&err, &result](const std::string& why) {
        err << "korvade: " << why << "\n";
        result.status = kExitRefused;
    };

    CLI::App* units = app.add_subcommand(
        "units", "List the units that answer discovery (or, with --venue/--hosts, how those units stand)");
    AddPlace(units, *args);
    units->add_option("--seconds", args->seconds, "How long to listen for discovery answers (1..60)")
        ->check(CLI::Range(1, 60))
        ->option_text("N");
    units->add_flag("--json", args->json, "Print the units as a JSON array");
    units->callback([args, &out, &err, &result, refused] {
        // Tells a list given by the user from one found by discovery. It also goes to
        // IdentifyUnits, as the conflicts list is filled only by discovery.
        const bool named = !args->venue.empty() || !args->hosts.empty();
        Venue venue;
        std::vector<std::string> conflicts;
        try {
            if (named) {
                venue = VenueOf(*args);
            } else {
                bool sent = false;
                venue = DiscoverVenue(*args->unit, args->seconds, conflicts, sent);
                if (!sent) {
                    err << "korvade: discovery could not be sent\n";
                    result.status = kExitNoUnit;
                    return;
                }
            }
        } catch (const VenueError& e) {
            return refused(e.what());
        } catch (const UsageError& e) {
            err << "korvade: " << e.what() << "\n";
            result.status = kExitUsage;
            return;
        }
        if (venue.units.empty()) {
            // Scripts that read the JSON still get a valid, empty array on standard output; the
            // message goes to the error stream and the exit code is kExitNoUnit.
            if (args->json) out << "[]\n";
            err << "korvade: no unit answered\n";
            result.status = kExitNoUnit;
            return;
        }
        // Discovery has heard already whether two units share an address: such an address is not
        // asked again, and the others need no probe of their own.
        auto run = RunFleet(venue, *args->unit, IdentifyUnits(named, conflicts), err);
        if (args->json) {
            nlohmann::ordered_json rows = nlohmann::ordered_json::array();
            // Unit i of the venue and status i of the run belong together, so the rows keep the
            // order of the venue, whichever unit finished first.
            for (std::size_t i = 0; i < run->Size(); ++i) rows.push_back(UnitJson(venue.units[i], run->Status(i)));
            out << rows.dump(2) << "\n";
        } else {
            // One named unit is enough to bring in the NAME column for the whole table.
            const bool names = std::any_of(venue.units.begin(), venue.units.end(),
                                           [](const VenueUnit& u) { return !u.name.empty(); });
            PrintUnits(*run, names, out);
        }
        result.status = run->FailedCount() > 0 ? kExitNoUnit : kExitOk;
    });

    CLI::App* fleet = app.add_subcommand("fleet", "Back up, restore, check or change many units at once");
    fleet->require_subcommand(1);

    // Reads the venue, or says why not and ends the command.
    auto venueOf = [args, refused, &err, &result](Venue& venue) {
        // On false the message and the exit code are already set, so the caller just returns. A
        // bad venue counts as refused, whereas missing or unsuitable options count as wrong usage.
        try {
            venue = VenueOf(*args);
            return true;
        } catch (const VenueError& e) {
            refused(e.what());
        } catch (const UsageError& e) {
            err << "korvade: " << e.what() << "\n";
            result.status = kExitUsage;
        }
        return false;
    };

    CLI::App* backup = fleet->add_subcommand("backup", "Back up every unit into DIR/NAME.unt, all at once");
    backup->add_option("DIR", args->folder, "The folder the backups go to (made when missing)")->required();
    AddPlace(backup, *args);
    backup->callback([args, &out, &err, &result, venueOf, refused] {
        Venue venue;
        if (!venueOf(venue)) return;
        // Whether the folder exists afterwards decides, not the error code, which only adds its
        // message to the refusal. The venue is read before this, so a bad venue does not leave a
        // new folder behind.
        std::error_code ec;
        std::filesystem::create_directories(args->folder, ec);
        if (!std::filesystem::is_directory(args->folder))
            return refused("cannot make the folder " + args->folder + (ec ? ": " + ec.message() : ""));
        auto run = RunFleet(venue, *args->unit, BackUpInto(args->folder), err);
        result.status = FinishRun(*run, out, "backed up");
    });

    CLI::App* restore = fleet->add_subcommand("restore", "Restore every unit from DIR/NAME.unt; the units restart");
    restore->add_option("DIR", args->folder, "The folder the backups come from")->required()->check(CLI::ExistingDirectory);
    AddPlace(restore, *args);
    restore->add_flag("-y,--yes", args->yes, "Go ahead without asking (needed when not on a terminal)");
    restore->callback([args, &out, &err, &in, &result, venueOf] {
        Venue venue;
        if (!venueOf(venue)) return;
        // Asked after the venue is read, because the question names the number of units, and
        // before RunFleet, so a "no" reaches no unit.
        if (!Confirmed("fleet restore",
                       "Replace every preset of " + std::to_string(venue.units.size()) + " units with the backups in " +
                           args->folder + "?",
                       args->yes, in, err, "every preset of every unit")) {
            result.status = kExitRefused;
            return;
        }
        auto run = RunFleet(venue, *args->unit, RestoreFrom(args->folder), err);
        result.status = FinishRun(*run, out, "restored");
    });

    CLI::App* check = fleet->add_subcommand(
        "check", "Compare every unit with its design (the venue's design file, else DIR/NAME.unt)");
    check->add_option("DIR", args->folder, "The folder of the designs (backups)")->required()->check(CLI::ExistingDirectory);
    AddPlace(check, *args);
    check->add_flag("--json", args->json, "Print the result as a JSON array");
    check->callback([args, &out, &err, &result, venueOf] {
        Venue venue;
        if (!venueOf(venue)) return;
        auto run = RunFleet(venue, *args->unit, CheckAgainst(args->folder), err);
        // Gathered apart from the failures, since a unit that differs from its design has still
        // finished its check.
        bool drifted = false;
        for (std::size_t i = 0; i < run->Size(); ++i) drifted = drifted || run->Status(i).drifted;
        if (args->json) {
            nlohmann::ordered_json rows = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < run->Size(); ++i) {
                const VenueUnit& u = venue.units[i];
                const UnitStatus& s = run->Status(i);
                nlohmann::ordered_json row;
                if (!u.name.empty()) row["name"] = u.name;
                row["address"] = u.Where();
                // A failure is tested first, so a unit whose check did not finish is shown as
                // failed and not as the same or drifted.
                row["state"] = s.phase == UnitPhase::Failed ? "failed" : s.drifted ? "drifted" : "same";
                row["differences"] = s.findings;
                if (s.phase == UnitPhase::Failed) row["reason"] = s.outcome;
                rows.push_back(std::move(row));
            }
            out << rows.dump(2) << "\n";
        } else {
            FleetTable(*run, out, false).Finish(out, FleetSummary(*run, "same"));
        }
        // A failure outranks a difference: with one unit failed and two drifted the code is
        // kExitNoUnit, because the check is not complete. kExitDiffer means that no unit failed
        // but at least one drifted.
        result.status = run->FailedCount() > 0 ? kExitNoUnit : drifted ? kExitDiffer : kExitOk;
    });

    CLI::App* load = fleet->add_subcommand("load", "Send one preset file (.prs) to every unit");
    load->add_option("FILE", args->file, "The preset file")->required();
    AddPlace(load, *args);
    load->add_flag("-y,--yes", args->yes, "Go ahead without asking (needed when not on a terminal)");
    load->callback([args, &out, &err, &in, &result, venueOf, refused] {
        // The image is read and checked once, before the venue and the question, and the same
        // image then goes to the units of the run.
        PresetImage image;
        try {
            image = ReadPresetFile(args->file);  // a refused file sends nothing
            try {
                CheckImageRanges(image);
            } catch (const FileError& e) {
                // The range check gets only the image and cannot name the file, so the path is
                // added here. This throw leaves the inner handler and is caught by the outer one,
                // which refuses the command.
                throw FileError(args->file + ": " + e.what());
            }
        } catch (const FileError& e) {
            return refused(e.what());
        }
        Venue venue;
        if (!venueOf(venue)) return;
        if (!Confirmed("fleet load", "Load " + args->file + " into " + std::to_string(venue.units.size()) + " units?",
                       args->yes, in, err, "what every unit runs")) {
            result.status = kExitRefused;
            return;
        }
        auto run = RunFleet(venue, *args->unit, LoadInto(image, args->file), err);
        result.status = FinishRun(*run, out, "loaded");
    });

    CLI::App* set = fleet->add_subcommand("set", "Change one parameter on every unit: set CHANNEL PARAM VALUE...");
    set->add_option("CHANNEL", args->channel, "InA..InD or Out1..Out4")->required();
    set->add_option("PARAM", args->param, "The parameter, as korvade set takes it")->required();
    set->add_option("VALUE", args->values, "The value(s), as korvade set takes them")->required();
    AddPlace(set, *args);
    set->callback([args, &out, &err, &result, venueOf, refused] {
        // A misspelt parameter or a refused value is told before any unit is sought.
        try {
            CheckSettingName(args->channel, args->param);
            // The trial runs on a unit state that exists only in memory, through the same
            // ApplySetting that the real edit uses. A value refused here is therefore refused
            // once, rather than by unit after unit.
            UnitState scratch;
            ParameterOperations dryRun(scratch);
            ApplySetting(dryRun, scratch.record, args->channel, args->param, args->values);
        } catch (const std::invalid_argument& e) {
            return refused(e.what());
        }
        Venue venue;
        if (!venueOf(venue)) return;
        const std::string channel = args->channel, param = args->param;
        const std::vector<std::string> values = args->values;
        // Carries its own copies of the setting and is applied to each session in turn with that
        // unit's own record. Whether something changed can thus differ between units with the same
        // value.
        auto edit = [channel, param, values](Session& session) {
            SettingResult r = ApplySetting(session.Operations(), session.Unit().record, channel, param, values);
            // This text becomes the unit's result, such as "Out2." followed by the parameter and
            // the value shown, with "(unchanged)" added when the unit already had it.
            return channel + "." + param + ": " + r.shown + (r.changed ? "" : " (unchanged)");
        };
        // Set asks no question, unlike load and restore: the run starts once the trial has passed
        // and the venue is read.
        auto run = RunFleet(venue, *args->unit, ApplyToEach(edit), err);
        result.status = FinishRun(*run, out, "changed");
    });
}

}  // namespace korvade
