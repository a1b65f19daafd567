#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "cli/DeviceCommands.h"
#include "cli/PresetCommands.h"
#include "cli/ProcedureCommands.h"
#include "cli/ResponseCommand.h"

namespace korvade {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, std::istream& in) {
    CLI::App app{"korvade: command-line tool for the Belmarq DSP Korvade loudspeaker processor", "korvade"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "korvade " KORVADE_VERSION, "Show the version");

    CommandResult result;
    auto unit = AddUnitOptions(app);
    AddPresetCommands(app, out, err, result);
    AddResponseCommand(app, unit, out, err, result);
    AddDeviceCommands(app, unit, out, err, in, result);
    AddProcedureCommands(app, unit, out, err, in, result);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp& e) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // A subcommand's own --help arrives here too.
        if (e.get_exit_code() == 0) {
            app.exit(e, out, err);
            return kExitOk;
        }
        // One line: what was wrong and where to look.
        std::string what = e.what();
        what = what.substr(0, what.find('\n'));
        err << "korvade: " << what << " (korvade --help lists the commands and options)\n";
        return kExitUsage;
    }
    return result.status;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    return RunCli(argc, argv, out, err, std::cin);
}

int RunCli(int argc, char** argv) { return RunCli(argc, argv, std::cout, std::cerr, std::cin); }

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream& in) {
    std::vector<const char*> argv{"korvade"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    return RunCli(static_cast<int>(argv.size()), argv.data(), out, err, in);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return RunCli(args, out, err, std::cin);
}

}  // namespace korvade
