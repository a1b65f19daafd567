#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "cli/Completion.h"
#include "cli/DeviceCommands.h"
#include "cli/EqCommands.h"
#include "cli/ManPage.h"
#include "cli/PresetCommands.h"
#include "cli/ProcedureCommands.h"
#include "cli/ResponseCommand.h"

namespace korvade {
namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known name nearest to `typed`, when it is near enough to be what was meant.
std::string Nearest(const std::string& typed, const std::vector<std::string>& known) {
    std::string best;
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
    for (const std::string& name : known) {
        std::size_t d = EditDistance(typed, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// Says which word of the command line was not understood, and what was likely meant: walks the
// command tree the way the parser does. Empty when every word is known.
std::string UnknownWord(CLI::App& app, int argc, const char* const* argv) {
    CLI::App* level = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("-")) {
            const std::string name = word.substr(0, word.find('='));
            const CLI::Option* option = nullptr;
            for (CLI::App* at = level; at && !option; at = at->get_parent()) option = at->get_option_no_throw(name);
            if (!option) {
                std::vector<std::string> names;
                for (const CLI::Option* o : level->get_options())
                    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
                std::string near = Nearest(name, names);
                return "unknown option '" + name + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?");
            }
            if (word.find('=') == std::string::npos && option->get_items_expected_min() > 0) ++i;  // its value
            continue;
        }
        std::vector<CLI::App*> subcommands = level->get_subcommands([](CLI::App*) { return true; });
        if (subcommands.empty()) continue;  // an argument of the command
        std::vector<std::string> names;
        CLI::App* next = nullptr;
        for (CLI::App* sub : subcommands) {
            names.push_back(sub->get_name());
            if (sub->check_name(word)) next = sub;
        }
        if (next) {
            level = next;
            continue;
        }
        std::string near = Nearest(word, names);
        return "unknown command '" + word + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?");
    }
    // Every word known, but the command stops where another must follow.
    std::vector<CLI::App*> subcommands = level->get_subcommands([](CLI::App*) { return true; });
    if (!subcommands.empty() && level->get_require_subcommand_min() > 0) {
        std::string names;
        for (CLI::App* sub : subcommands) names += (names.empty() ? "" : ", ") + sub->get_name();
        return (level == &app ? std::string("a command is needed: ") : level->get_name() + " needs a command: ") + names;
    }
    return {};
}

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, std::istream& in) {
    CLI::App app{"korvade: command-line tool for the Belmarq DSP Korvade loudspeaker processor", "korvade"};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "korvade " KORVADE_VERSION, "Show the version");

    CommandResult result;
    auto unit = AddUnitOptions(app);
    AddPresetCommands(app, out, err, in, result);
    AddResponseCommand(app, unit, out, err, in, result);
    AddEqCommands(app, unit, out, err, in, result);
    AddDeviceCommands(app, unit, out, err, in, result);
    AddProcedureCommands(app, unit, out, err, in, result);

    // The completion scripts, made at build time: not a command a user is shown.
    if (argc >= 2 && std::string(argv[1]) == "--completion") {
        const std::string script = argc == 3 ? CompletionScript(app, argv[2]) : "";
        if (script.empty()) {
            err << "korvade: --completion takes bash or zsh\n";
            return kExitUsage;
        }
        out << script;
        return kExitOk;
    }

    // The manual page, made at build time from its written part (a roff file) and the tree.
    if (argc >= 2 && std::string(argv[1]) == "--manpage") {
        std::ifstream file(argc == 3 ? argv[2] : "", std::ios::binary);
        std::ostringstream page;
        page << file.rdbuf();
        try {
            if (!file) throw std::invalid_argument("--manpage takes the page's roff file");
            out << ManPage(app, page.str());
        } catch (const std::invalid_argument& e) {
            err << "korvade: " << e.what() << "\n";
            return kExitUsage;
        }
        return kExitOk;
    }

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
        // One line: what was wrong (the word not understood, with what was likely meant) and where
        // to look.
        std::string what = UnknownWord(app, argc, argv);
        if (what.empty()) what = e.what();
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
