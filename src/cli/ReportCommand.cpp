/*
 * Adds the `report` subcommand, which turns a backup or a preset file into a PDF or HTML document.
 * AddReportCommand binds the options to a shared argument block; its callback, run once parsing
 * has filled that block, checks the output's ending, reads and checks the source, then writes the
 * report inside WithGuiApplication. The outcome goes into the caller's CommandResult, so that
 * object and both streams must outlive the parse.
 */
#include "cli/ReportCommand.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "cli/Cli.h"
#include "presets/FileError.h"
#include "report/Report.h"

namespace korvade {

namespace {

struct ReportArguments {
    std::string file;
    std::string output;
    std::string title;
    std::string site;
    bool allSlots = false;
};

// Drawing text needs a GUI application; the tool has no window, so it draws off screen. The
// application lives while the report is made (none is made when one runs already).
int WithGuiApplication(const std::function<int()>& body) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return body();
    // Qt allows one application object per process, so a plain QCoreApplication already there can
    // neither draw the text nor be joined by a second one.
    if (QCoreApplication::instance()) throw std::logic_error("a report needs a QGuiApplication");
    // QGuiApplication keeps referring to argc and argv, so they are declared before `app` and
    // destroyed after it.
    int argc = 3;
    char name[] = "korvade";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformOption, platform, nullptr};
    QGuiApplication app(argc, argv);
    return body();
}

}  // namespace

CLI::App* AddReportCommand(CLI::App& app, std::ostream& out, std::ostream& err, CommandResult& result) {
    auto args = std::make_shared<ReportArguments>();
    CLI::App* command = app.add_subcommand(
        "report", "Write the as-built report of a backup (.unt) or a preset file (.prs) as PDF or HTML");
    // Needed unless one of the subcommands (extract, verify) is given.
    command->add_option("FILE", args->file, "Backup (.unt) or preset file (.prs)");
    command->add_option("-o,--output", args->output, "The report: REPORT.pdf or REPORT.html (the ending says which)")
        ->type_name("REPORT");
    command->add_option("--title", args->title, "Title on the cover (default: As-built report)")->type_name("TITLE");
    command->add_option("--site", args->site, "Site named on the cover")->type_name("SITE");
    command->add_flag("--all-slots", args->allSlots, "Every stored slot of a backup with its full tables");
    command->callback([command, args, &out, &err, &result] {
        // The parent's callback runs for `report extract` and `report verify` too;
        // get_subcommands() then holds the one given, and nothing is left to do here.
        if (!command->get_subcommands().empty()) return;
        if (args->file.empty() || args->output.empty()) {
            err << "korvade: report needs FILE and -o REPORT (or: report extract, report verify)\n";
            result.status = kExitUsage;
            return;
        }
        Guarded(err, result, [&] {
            // The ending is tested first, so a wrong one is refused before the source is read or a
            // GUI application is made.
            if (!report::ReportFormatOfPath(args->output))
                throw FileError(args->output + ": a report is written as .pdf or .html");
            const report::ReportSource source = report::ReadReportSource(args->file);
            report::CheckReportSource(source);
            report::ReportOptions options;
            options.title = args->title;
            options.site = args->site;
            options.allSlots = args->allSlots;
            return WithGuiApplication([&] {
                report::WriteReport(args->output, source, options);
                out << "wrote " << args->output << "\n";
                return 0;
            });
        });
    });
    return command;
}

}  // namespace korvade
