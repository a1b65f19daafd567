/*
 * Prints the frequency response of one output as a text table, from a preset file or from a
 * connected unit. The callback of AddResponseCommand sorts the positional words into file and
 * output, gets a PresetRecord from one of the two sources and hands it to one shared `print` step.
 * That step computes the filters of the chosen channel into a Plot, and PrintCurves writes one row
 * per grid frequency.
 */
#include "cli/ResponseCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "cli/Cli.h"
#include "cli/DeviceConnection.h"
#include "cli/StreamFiles.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "response/FrequencyGrid.h"
#include "response/OutputFilters.h"
#include "model/QuotedText.h"

namespace korvade {

namespace {

struct ResponseOptions {
    std::vector<std::string> positionals;
    std::string file;
    std::string output;
    bool unit = false;
    bool phase = false;
    bool sections = false;
    bool csv = false;
};

}  // namespace

int OutputChannelArgument(const std::string& text) {
    std::string digits = text;
    // The prefix is cut off only at a length of four, so what remains is one character for the
    // digit test. \"Out3\" becomes \"3\" and gives kInputs + 2, which is channel 6.
    if (digits.size() == 4 && (digits.rfind("out", 0) == 0 || digits.rfind("Out", 0) == 0 || digits.rfind("OUT", 0) == 0))
        digits = digits.substr(3);
    if (digits.size() == 1 && digits[0] >= '1' && digits[0] <= '4') return kInputs + (digits[0] - '1');
    throw CLI::ValidationError("OUTPUT", "expected 1..4 or Out1..Out4, not " + Quoted(text));
}

namespace {

// Writes a header line, then kGridSize rows. The header and the rows walk the same column list, so
// names and values stay aligned.
void PrintCurves(std::ostream& out, const response::Plot& plot, bool sections, bool csv) {
    struct Column {
        const char* name;
        int section;
    };
    std::vector<Column> columns;
    if (sections) {
        static const char* bandNames[] = {"band1", "band2", "band3", "band4", "band5", "band6", "band7"};
        for (int b = 0; b < response::Plot::kBandCount; ++b) columns.push_back({bandNames[b], b});
        columns.push_back({"highpass", response::Plot::kHighPassSection});
        columns.push_back({"lowpass", response::Plot::kLowPassSection});
    }
    // The total comes last and is present in both modes; without --sections it is the one curve
    // beside the frequency.
    columns.push_back({"total", response::Plot::kTotalSection});

    // The space-separated form marks its header with \"#\", which plotting tools commonly skip as
    // a comment; the CSV header has to stay a plain row.
    const char* separator = csv ? "," : " ";
    out << (csv ? "frequency_hz" : "# frequency_hz");
    for (const Column& c : columns) out << separator << c.name;
    out << "\n";
    const auto& grid = response::Grid();
    // Room enough for \"%.9g\", whose longest result is a sign, nine digits, a point and an
    // exponent.
    char buffer[32];
    for (int i = 0; i < response::kGridSize; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.6f", grid.hz[static_cast<std::size_t>(i)]);
        out << buffer;
        for (const Column& c : columns) {
            // "+ 0.0" turns a negative zero into 0.
            double value = plot.section(c.section).response()[static_cast<std::size_t>(i)] + 0.0;
            std::snprintf(buffer, sizeof buffer, "%.9g", value);
            out << separator << buffer;
        }
        out << "\n";
    }
}

}  // namespace

void AddResponseCommand(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                        std::istream& in, CommandResult& result) {
    auto o = std::make_shared<ResponseOptions>();
    CLI::App* cmd = app.add_subcommand(
        "response", "Print an output's EQ and crossover response on the 4096-point grid (magnitude in dB)");
    // One option takes one or two words because their meaning depends on --unit, which may come
    // later on the command line; the callback checks the exact count.
    cmd->add_option("FILE OUTPUT", o->positionals, "Preset file (.prs; - reads standard input), then the output: 1..4 or Out1..Out4")
        ->required()
        ->expected(1, 2);
    cmd->add_flag("--unit", o->unit, "Use the current preset of a connected unit instead of a file");
    cmd->add_flag("--phase", o->phase, "Phase instead of magnitude (18 units = 180 degrees)");
    cmd->add_flag("--sections", o->sections, "Also print each band and both crossovers");
    cmd->add_flag("--csv", o->csv, "Comma-separated values with a header line");
    cmd->callback([o, unit, &out, &err, &in, &result] {
        std::size_t wanted = o->unit ? 1 : 2;
        if (o->positionals.size() != wanted)
            throw CLI::ValidationError(o->unit ? "with --unit give only OUTPUT" : "give FILE and OUTPUT, or --unit and OUTPUT");
        // OUTPUT is the last word in both forms, so back() finds it with or without a file before
        // it.
        o->output = o->positionals.back();
        if (!o->unit) o->file = o->positionals.front();
        // Parsed before any file or unit is opened. Its ValidationError is not caught here and
        // goes to whoever runs the parse.
        int channel = OutputChannelArgument(o->output);
        auto print = [&](const PresetRecord& record) {
            response::Plot plot;
            // The mode is set before the curves are computed, so the same table code prints either
            // magnitude or phase.
            response::SetPlotPhaseMode(plot, o->phase);
            response::RecomputeOutput(plot, response::OutputFiltersOf(record, channel));
            PrintCurves(out, plot, o->sections, o->csv);
        };
        if (o->unit) {
            result.status = WithUnit(*unit, err, [&](DeviceConnection& connection) {
                print(connection.unit().record);
                return kExitOk;
            });
            return;
        }
        try {
            // The file brings only the preset image; starting from DefaultRecord gives the rest of
            // the record defined values.
            PresetRecord record = DefaultRecord();
            record.SetImage(ReadPresetInput(o->file, in));
            print(record);
            result.status = kExitOk;
        } catch (const FileError& e) {
            err << "korvade: " << e.what() << "\n";
            result.status = kExitRefused;
        } catch (const std::out_of_range& e) {
            // This exception's text does not name the file, so the name is added here; the
            // FileError above is printed as it is.
            err << "korvade: " << InputName(o->file) << ": " << e.what() << "\n";
            result.status = kExitRefused;
        }
    });
}

}  // namespace korvade
