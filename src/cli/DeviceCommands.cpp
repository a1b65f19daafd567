/*
 * Defines the options that choose a unit and the commands that read, change, watch, unlock or find
 * one. Parsing fills the shared DeviceArgs and DeviceOptions, then CLI11 runs the chosen command's
 * callback, which leaves its exit status in the shared CommandResult. Callbacks first refuse what
 * they can judge without a unit, then pass their work to WithUnit, which calls it with a
 * DeviceConnection. Only discover goes without WithUnit and runs the event loop itself.
 */
#include "cli/DeviceCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "link/EventWait.h"
#include "cli/Choices.h"
#include "cli/Cli.h"
#include "cli/DeviceConnection.h"
#include "model/PresetText.h"
#include "cli/RecordJson.h"
#include "cli/SettingCommand.h"
#include "cli/StreamFiles.h"
#include "link/Discovery.h"
#include "model/FrequencyScales.h"
#include "model/Latin1.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "model/PresetSlot.h"
#include "procedures/PresetMemory.h"
#include "protocol/DeviceId.h"

namespace korvade {

namespace {

// One object serves all the commands here, and several of them bind the same field: json belongs
// to info, read, levels and discover. That works because a command line runs just one of them.
struct DeviceArgs {
    std::shared_ptr<DeviceOptions> unit;
    std::string output;
    bool json = false;
    bool watch = false;
    std::string channel;
    std::string param;
    std::vector<std::string> values;
    std::string code;
    int seconds = 2;
};

// A signal handler may portably write only this kind of variable. It has file scope because a
// lambda used as a handler cannot capture anything.
volatile std::sig_atomic_t interrupted = 0;


// Channels are numbered through: 0 to 3 are the inputs, 4 to 7 the outputs, while each array in
// LevelState starts at 0. The flush lets a program reading a pipe see each line at once.
void PrintLevels(std::ostream& out, const LevelState& levels) {
    for (int k = 0; k < 4; ++k) out << ChannelLabel(k) << " " << levels.inputs[static_cast<std::size_t>(k)] << "/9  ";
    for (int k = 0; k < 4; ++k) {
        auto i = static_cast<std::size_t>(k);
        out << ChannelLabel(4 + k) << " " << levels.outputs[i] << "/8" << (levels.limit[i] ? " LIMIT" : "") << "  ";
    }
    out << "\n" << std::flush;
}

// One reading as JSON: segments lit per channel (inputs of 9, outputs of 8) and the outputs'
// limiter lamps.
nlohmann::ordered_json LevelsJson(const LevelState& levels) {
    // ordered_json keeps the order of insertion, so the channels appear as the loops add them. The
    // comparison with 0 makes limit a JSON true or false instead of a number.
    nlohmann::ordered_json j;
    for (int k = 0; k < 4; ++k) {
        auto i = static_cast<std::size_t>(k);
        j["inputs"][ChannelLabel(k)] = {{"segments", levels.inputs[i]}, {"of", 9}};
    }
    for (int k = 0; k < 4; ++k) {
        auto i = static_cast<std::size_t>(k);
        j["outputs"][ChannelLabel(4 + k)] = {{"segments", levels.outputs[i]}, {"of", 8}, {"limit", levels.limit[i] != 0}};
    }
    return j;
}

// Keeps only the latest reading. The count tells the levels command that a new one has come even
// when its values equal the last.
class LevelWatcher : public SessionObserver {
public:
    void LevelsChanged(const LevelState& state) override {
        levels = state;
        ++replies;
    }
    LevelState levels;
    int replies = 0;
};

}  // namespace

// CLI11 keeps references to these fields and writes them while parsing, so the returned object
// must stay alive until then; the callbacks hold it through their arguments.
std::shared_ptr<DeviceOptions> AddUnitOptions(CLI::App& app) {
    auto unit = std::make_shared<DeviceOptions>();
    // The completion script reads the type name: DEV here and FILE for --log make it offer file
    // names. The option_text used for the others changes only what the help shows.
    app.add_option("--port", unit->port, "Serial port of the unit (for example /dev/ttyUSB0)")
        ->type_name("DEV")
        ->group("Unit");
    app.add_option("--host", unit->host, "IPv4 address or host name of a network unit")
        ->option_text("HOST")
        ->group("Unit");
    app.add_option("--udp-port", unit->udpPort, "UDP port of the network unit (1..65535)")
        ->check(CLI::Range(1, 65535))
        ->option_text("PORT")
        ->group("Unit");
    app.add_option("--tcp-port", unit->tcpPort, "TCP port of the network unit (1..65535)")
        ->check(CLI::Range(1, 65535))
        ->option_text("PORT")
        ->group("Unit");
    app.add_flag("--usb", unit->usb, "Use the unit on USB")->group("Unit");
    app.add_flag("--all-ports", unit->allPorts,
                 "Search every serial port of the machine, not only USB serial adapters (ttyUSB*, ttyACM*)")
        ->group("Unit");
    app.add_option("--id", unit->id, "Device id of the unit (" + DeviceIdRangeText() + ")")
        ->check(CLI::Range(kMinDeviceId, kMaxDeviceId))
        ->option_text("N")
        ->group("Unit");
    app.add_option("--log", unit->logFile, "Append every frame sent and received to FILE")
        ->type_name("FILE")
        ->group("Unit");
    app.add_option("--timeout", unit->answerTimeoutMs,
                   "Wait at least MS for each answer before sending again (default 1000; raise it for a slow "
                   "line). A unit found by a search gets it once found.")
        ->check(CLI::Range(100, 60000))
        ->option_text("MS")
        ->group("Unit");
    return unit;
}

// Gives nullopt only when "-" was given and nothing could be read; an empty line is an empty code.
// A last line without a line break still counts, and the carriage return of a CRLF line is
// dropped.
std::optional<std::string> CodeArgument(const std::string& given, std::istream& in) {
    if (given != "-") return given;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The callbacks run later, inside app.parse. They hold args by value, which keeps it alive after
// this function returns, but the streams and result by reference, so the caller must keep those
// until parsing ends.
void AddDeviceCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                       std::istream& in, CommandResult& result) {
    auto args = std::make_shared<DeviceArgs>();
    args->unit = unit;

    CLI::App* info = app.add_subcommand("info", "Connect, read the unit and show its identity and presets");
    info->add_flag("--json", args->json, "Print it as JSON (names as UTF-8)");
    info->callback([args, &out, &err, &result] {
        result.status = WithUnit(*args->unit, err, [&](DeviceConnection& c) {
            Session& s = c.session();
            if (args->json) {
                nlohmann::ordered_json j;
                j["model"] = s.ModelString();
                j["deviceId"] = int(s.CurrentDeviceId());
                j["activePreset"] = {{"slot", PresetSlotLabel(s.CurrentPresetNumber())},
                                     {"name", NameUtf8(c.unit().record.PresetName())}};
                j["sourceSwitches"] = s.SourceSwitchAvailable() != 0;
                // Set before the loop so that a unit without stored presets gives [] and not a
                // missing key.
                j["storedPresets"] = nlohmann::ordered_json::array();
                for (std::size_t k = 0; k < kUserSlots; ++k)
                    if (c.unit().slotFlags[k]) {
                        // slotFlags leaves out slot 0: its index 0 is slot 1, so the number is k +
                        // 1.
                        const int number = static_cast<int>(k + 1);
                        const std::string& name = c.SlotName(number);
                        j["storedPresets"].push_back({{"slot", PresetSlotLabel(number)},
                                                      {"name", NameUtf8(name)}});
                    }
                out << j.dump(2) << "\n";
                return kExitOk;
            }
            out << "model: " << s.ModelString() << "\n";
            out << "device id: " << int(s.CurrentDeviceId()) << "\n";
            out << "preset: " << PresetSlotLabel(s.CurrentPresetNumber()) << " \""
                << NameUtf8(c.unit().record.PresetName()) << "\"\n";
            out << "source switches: " << (s.SourceSwitchAvailable() ? "yes" : "no") << "\n";
            out << "stored presets:";
            bool any = false;
            for (std::size_t k = 0; k < kUserSlots; ++k)
                if (c.unit().slotFlags[k]) {
                    out << " " << PresetSlotLabel(static_cast<int>(k + 1));
                    any = true;
                }
            out << (any ? "" : " none") << "\n";
            return kExitOk;
        });
    });

    CLI::App* read = app.add_subcommand("read", "Read the unit's current preset and print it in user units");
    read->add_flag("--json", args->json,
                   "Print the unit's whole state as JSON: the preset's fields and raw codes, then the unit-wide "
                   "fields (test signal, delay unit, memory mode, EQ bypass)");
    read->add_option("-o,--output", args->output,
                     "Also save it as a preset file (.prs); - writes the file to standard output instead of the text")
        ->type_name("FILE");
    read->callback([args, &out, &err, &result] {
        if (IsStandardStream(args->output) && args->json) {
            err << "korvade: read: -o - and --json would both write standard output; name a file for -o\n";
            result.status = kExitUsage;
            return;
        }
        if (!args->output.empty()) {
            try {
                // Asked before connecting, so a refused output ends the command without a search
                // for the unit.
                CheckOutput(args->output, out);
            } catch (const FileError& e) {
                err << "korvade: " << e.what() << "\n";
                result.status = kExitRefused;
                return;
            }
        }
        result.status = WithUnit(*args->unit, err, [&](DeviceConnection& c) {
            const PresetRecord& record = c.unit().record;
            if (!args->output.empty()) WriteOutput(args->output, PresetFileBytes(record), out);
            // The text is printed only when -o was not given, so with -o - the file's bytes are
            // all that reaches standard output.
            if (args->json) {
                out << UnitToJson(record).dump(2) << "\n";
            } else if (args->output.empty()) {
                for (const ParamLine& line : DescribeImage(record)) out << line.label << ": " << line.text << "\n";
            }
            return kExitOk;
        });
    });

    CLI::App* set = app.add_subcommand("set", "Change one parameter of the unit: set CHANNEL PARAM VALUE...");
    set->add_option("CHANNEL", args->channel, "InA..InD or Out1..Out4")->required();
    std::vector<std::string> parameters;
    for (const SettingParameter& p : SettingParameters()) parameters.push_back(p.name);
    // Choices only lists the names and lets every word through the parser. CheckSettingName
    // refuses an unknown one, so the command ends with status 1 and its own message, where a
    // refusal by the parser would give 2.
    set->add_option("PARAM", args->param, "The parameter; the manual page korvade(1) gives each one's values")
        ->required()
        ->check(Choices(parameters));
    set->add_option("VALUE", args->values, "The value(s), as the manual page gives them for PARAM")->required();
    set->callback([args, &out, &err, &result] {
        // A misspelt parameter is told at once, not after a search for the unit.
        try {
            CheckSettingName(args->channel, args->param);
        } catch (const std::invalid_argument& e) {
            err << "korvade: " << e.what() << "\n";
            result.status = kExitRefused;
            return;
        }
        result.status = WithUnit(*args->unit, err, [&](DeviceConnection& c) {
            SettingResult r = ApplySetting(c.session().Operations(), c.unit().record, args->channel, args->param,
                                           args->values);
            // Must come before the result is printed: if the wait throws, no new value is
            // reported.
            c.WaitIdle();
            out << args->channel << "." << args->param << ": " << r.shown << (r.changed ? "" : " (unchanged)") << "\n";
            return kExitOk;
        });
    });

    CLI::App* levels = app.add_subcommand("levels", "Show the unit's input and output levels (meter segments)");
    levels->add_flag("--watch", args->watch, "Keep showing them until interrupted");
    levels->add_flag("--json", args->json, "One JSON object per reading, one per line");
    levels->callback([args, &out, &err, &result] {
        result.status = WithUnit(*args->unit, err, [&](DeviceConnection& c) {
            LevelWatcher watcher;
            // The session is given the address of a local, so every way out must remove it before
            // the watcher is destroyed: the catch block when a wait throws, the lines after it
            // otherwise. Both also put the previous SIGINT handler back.
            c.session().AddObserver(&watcher);
            // Cleared for each run, since an interrupt from an earlier one in the same process
            // would end this one at once.
            interrupted = 0;
            auto previous = std::signal(SIGINT, [](int) { interrupted = 1; });
            int shown = 0;
            try {
                do {
                    // Waits for a reading not yet shown: with shown at 1, the second reply ends
                    // the wait. If three more arrive before the next print, shown goes from 1 to 4
                    // and only the last is printed. An interrupt ends the wait too, and the
                    // command then finishes with status 0.
                    c.RunUntil([&] { return watcher.replies > shown || interrupted; }, args->unit->timeoutMs,
                               "a level reading");
                    if (interrupted) break;
                    shown = watcher.replies;
                    if (args->json) {
                        out << LevelsJson(watcher.levels).dump() << "\n" << std::flush;
                    } else {
                        PrintLevels(out, watcher.levels);
                    }
                } while (args->watch);
            } catch (...) {
                std::signal(SIGINT, previous);
                c.session().RemoveObserver(&watcher);
                throw;
            }
            std::signal(SIGINT, previous);
            c.session().RemoveObserver(&watcher);
            return kExitOk;
        });
    });

    CLI::App* unlock = app.add_subcommand("unlock", "Unlock a locked unit with its four-character code and read it");
    unlock->add_option("CODE", args->code, std::string("The unit's code. ") + kCodeArgumentHelp)->required();
    unlock->callback([args, &out, &err, &in, &result] {
        std::optional<std::string> code = CodeArgument(args->code, in);
        // Shorter codes pass, and so does an empty one; only a longer code or a failed read is
        // refused, before any connection.
        if (!code || code->size() > 4) {
            err << "korvade: " << (code ? "the code has at most 4 characters" : "unlock: no code on standard input")
                << "\n";
            result.status = kExitUsage;
            return;
        }
        // The code goes to WithUnit as its last argument. The function given to it does no
        // unlocking itself and only reports success.
        result.status = WithUnit(
            *args->unit, err,
            [&](DeviceConnection&) {
                out << "unlocked\n";
                return kExitOk;
            },
            *code);
    });

    CLI::App* discover = app.add_subcommand("discover", "Find network units by their discovery answers");
    discover->add_option("--seconds", args->seconds, "How long to listen for answers (1..60)")
        ->check(CLI::Range(1, 60))
        ->option_text("N");
    discover->add_flag("--json", args->json, "Print the addresses as a JSON array");
    discover->callback([args, &out, &err, &result] {
        // Qt needs an application object before its events can run.
        EnsureApplication();
        Discovery discovery;
        if (!discovery.Discover()) {
            err << "korvade: discovery could not be sent\n";
            result.status = kExitNoUnit;
            return;
        }
        // Answers arrive only while events run, so the loop waits in steps of 50 ms instead of
        // sleeping. It uses the full time, 2000 ms by default, even after an answer, because other
        // units may follow.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < args->seconds * 1000) WaitForEvents(50);
        nlohmann::ordered_json found = nlohmann::ordered_json::array();
        for (std::uint32_t a : discovery.Addresses()) {
            // The highest byte comes first: 0x01020304 gives 1, 2, 3 and 4, joined by dots.
            const std::string address = std::to_string((a >> 24) & 255) + "." + std::to_string((a >> 16) & 255) + "." +
                                        std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255);
            if (args->json) {
                found.push_back({{"address", address}});
            } else {
                out << address << "\n";
            }
        }
        // Printed even when nothing was found, so a program reading it gets []; the message goes
        // to the error stream and the status is 3.
        if (args->json) out << found.dump(2) << "\n";
        result.status = discovery.Addresses().empty() ? kExitNoUnit : kExitOk;
        if (discovery.Addresses().empty()) err << "korvade: no unit answered\n";
    });
}

}  // namespace korvade
