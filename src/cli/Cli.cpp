#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "cli/Completion.h"
#include "cli/FleetCommands.h"
#include "cli/ReportSourceCommands.h"
#include "cli/DeviceCommands.h"
#include "cli/EqCommands.h"
#include "cli/ManPage.h"
#include "cli/NearestName.h"
#include "cli/PresetCommands.h"
#include "cli/ProcedureCommands.h"
#include "cli/ReportCommand.h"
#include "cli/ResponseCommand.h"
#include "model/QuotedText.h"

namespace korvade {
namespace {

// The eq commands once took the output as "--output N"; they name it as `set` does now, and -o is a
// file everywhere. The new form of each, for the hint.
std::string RetiredOptionHint(const CLI::App& level, const std::string& option) {
    if (option != "--output" || !level.get_parent() || level.get_parent()->get_name() != "eq") return {};
    static const std::vector<std::pair<std::string, std::string>> forms{
        {"import", "korvade eq import FILE Out2 (--prs IN.prs -o OUT.prs | --unit)"},
        {"export", "korvade eq export (FILE.prs | --unit) Out2 --format rew|apo"},
        {"fit", "korvade eq fit MEASUREMENT Out2 ..."},
    };
    for (const auto& [name, form] : forms)
        if (level.get_name() == name)
            return "eq " + name + " no longer takes --output N: name the output after the file, as in " + form;
    return {};
}

// Says which word of the command line was not understood, and what was likely meant: walks the
// command tree the way the parser does. Empty when every word is known.
std::string UnknownWord(CLI::App& app, int argc, const char* const* argv) {
    CLI::App* level = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("-") && word != "-") {  // a lone - is standard input or output
            const std::string name = word.substr(0, word.find('='));
            const CLI::Option* option = nullptr;
            for (CLI::App* at = level; at && !option; at = at->get_parent()) option = at->get_option_no_throw(name);
            if (!option) {
                if (std::string hint = RetiredOptionHint(*level, name); !hint.empty()) return hint;
                std::vector<std::string> names;
                for (const CLI::Option* o : level->get_options())
                    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
                std::string near = NearestName(name, names);
                return "unknown option " + Quoted(name) + (near.empty() ? "" : "; did you mean " + Quoted(near) + "?");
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
        std::string near = NearestName(word, names);
        return "unknown command " + Quoted(word) + (near.empty() ? "" : "; did you mean " + Quoted(near) + "?");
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

// A positional argument's name is its placeholder ("FILE", "CHANNEL"): the help shows it without a
// type ("TEXT", "INT:INT in [1 - 250]") beside it. Options name theirs where they are made.
void PlainPositionals(CLI::App& app) {
    for (CLI::Option* option : app.get_options())
        if (option->get_positional()) {
            option->type_name("");
            // The range a check keeps is in the argument's description.
            for (int i = 0;; ++i) {
                try {
                    option->get_validator(i)->description("");
                } catch (const CLI::OptionNotFound&) {
                    break;
                }
            }
        }
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) PlainPositionals(*sub);
}

// Positionals that take one or two words ("FILE OUTPUT" of response and eq export, FILE left out
// with --unit) are named for both; the usage line shows the name alone, without a count.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_option_usage(const CLI::Option* opt) const override {
        if (opt->get_name().find(' ') == std::string::npos) return CLI::Formatter::make_option_usage(opt);
        const std::string name = make_option_name(opt, true);
        return opt->get_required() ? name : "[" + name + "]";
    }
};

}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, std::istream& in) {
    CLI::App app{"korvade: command-line tool for the Belmarq DSP Korvade loudspeaker processor", "korvade"};
    app.require_subcommand(1);
    app.formatter(std::make_shared<UsageFormatter>());
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "korvade " KORVADE_VERSION, "Show the version");

    CommandResult result;
    auto unit = AddUnitOptions(app);
    AddPresetCommands(app, out, err, in, result);
    AddResponseCommand(app, unit, out, err, in, result);
    AddEqCommands(app, unit, out, err, in, result);
    AddDeviceCommands(app, unit, out, err, in, result);
    AddProcedureCommands(app, unit, out, err, in, result);
    AddFleetCommands(app, unit, out, err, in, result);
    CLI::App* report = AddReportCommand(app, out, err, result);
    AddReportSourceCommands(*report, unit, out, err, in, result);
    PlainPositionals(app);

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
