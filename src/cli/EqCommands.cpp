/*
 * Adds the eq command with its import, export and fit subcommands, which carry equaliser settings
 * between text files, preset files and a connected unit. Parsing fills a shared options struct;
 * the chosen callback then checks how the options go together and does its work inside Guarded.
 * Import maps the filters of a text onto one output, export writes an output's filters as text,
 * and fit computes bands that bring a measured curve towards a target. For a preset file the image
 * is read into a record, the operations change that record, and the new file is written from it
 * last.
 */
#include "cli/EqCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "cli/Cli.h"
#include "cli/DeviceConnection.h"
#include "cli/RecordJson.h"
#include "cli/ResponseCommand.h"
#include "cli/StreamFiles.h"
#include "model/FilterText.h"
#include "model/FrequencyScales.h"
#include "model/NumberText.h"
#include "model/ParameterOperations.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "response/BandFit.h"
#include "response/FilterMapping.h"
#include "response/Measurement.h"

namespace korvade {

namespace {

constexpr char kOutputHelp[] = "The output: Out1..Out4 or 1..4";

// An EQ text file is a few hundred bytes; a megabyte is surely something else.
constexpr std::size_t kFilterTextLimit = 1 << 20;

// A measurement file is a few thousand lines; many megabytes are surely something else.

struct FitOptions {
    std::string measurement;
    std::string target;
    std::string range = "20-20000";
    std::string prs;
    std::string output;
    std::string outputName;
    // Zero stands for a flat target as well as for an option not given, so the check against
    // --target can only see a tilt other than 0.
    double tilt = 0.0;
    // Empty when --max-boost is not given, which leaves the limits of the fit request as they are.
    // A plain number could not tell "not given" from a wanted limit of 0 dB.
    std::optional<double> maxBoost;
    double maxCut = 12.0;
    bool apply = false;
    bool unit = false;
    bool json = false;
};

// "20-500" as two frequencies.
std::pair<double, double> RangeOf(const std::string& text) {
    // The search starts at the second character, so a leading minus belongs to the low number and
    // is not taken as the separator. For "20-500" the dash is at index 2, which gives "20" and
    // "500". An empty text finds no dash.
    const std::size_t dash = text.find('-', 1);
    std::optional<double> low = dash == std::string::npos ? std::nullopt : ParseDecimal(text.substr(0, dash), false);
    std::optional<double> high = dash == std::string::npos ? std::nullopt : ParseDecimal(text.substr(dash + 1), false);
    // A missing dash and an unreadable number both arrive here as an empty optional, and these are
    // tested before the values are used. The outer bounds are themselves allowed, so 1-48000
    // passes, while 500-500 is refused because the low end must lie below the high one.
    if (!low || !high || *low < 1.0 || *high > 48000.0 || *low >= *high)
        throw CLI::ValidationError("--range", "expected LOW-HIGH in Hz, rising, within 1..48000 (for example 20-500)");
    return {*low, *high};
}

// A measurement (or target) file on the graph's grid.
response::Curve CurveFromFile(const std::string& path, std::istream& in) {
    // The vector stays alive for the whole function because the reader gets a string_view onto
    // these bytes, not a string of its own.
    const std::vector<std::uint8_t> bytes = ReadInput(path, in, response::kMeasurementFileLimit);
    try {
        return response::MeasurementOnGrid(
            response::ReadMeasurement(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    } catch (const response::MeasurementError& e) {
        // The reader sees only text and cannot know where it came from, so the input's name is put
        // in front here. Fit may read two such files, and the name tells which one was refused.
        throw std::invalid_argument(InputName(path) + ": " + e.what());
    }
}

// Import and export fill the same struct. Import uses file, prs and firstSeven; export uses
// positionals and format, and copies its preset path into prs itself.
struct EqOptions {
    std::vector<std::string> positionals;
    std::string file;
    std::string prs;
    std::string output;
    std::string outputName;
    std::string format = "rew";
    bool unit = false;
    bool firstSeven = false;
};


}  // namespace

// The callbacks run when the command line is parsed, after this function has returned. The options
// are therefore held by shared pointers captured by value, while the streams and result are
// captured by reference and must outlive the parse.
void AddEqCommands(CLI::App& app, const std::shared_ptr<DeviceOptions>& unit, std::ostream& out, std::ostream& err,
                   std::istream& in, CommandResult& result) {
    auto o = std::make_shared<EqOptions>();
    CLI::App* eq = app.add_subcommand("eq", "Bring an output's EQ in from, or out to, REW and Equalizer APO files");
    // Exactly one of the subcommands must be given, so import and export do not both fill the
    // options they share in one run.
    eq->require_subcommand(1);

    CLI::App* import = eq->add_subcommand(
        "import", "Set an output's bands from a REW filter-settings or Equalizer APO file: eq import FILE OUTPUT "
                  "(--prs IN.prs -o OUT.prs | --unit)");
    import->add_option("FILE", o->file, "REW or Equalizer APO text; - reads standard input")->required();
    import->add_option("OUTPUT", o->outputName, kOutputHelp)->required();
    import->add_option("--prs", o->prs, "Preset file whose output takes the filters")->type_name("IN.prs");
    import->add_option("-o", o->output, "Preset file to write (with --prs); - writes standard output")
        ->type_name("OUT.prs");
    import->add_flag("--unit", o->unit, "Set the bands of the connected unit");
    import->add_flag("--first-seven", o->firstSeven, "Take the first seven filters of a file with more");
    import->callback([o, unit, &out, &err, &in, &result] {
        // The two sides are equal when both places are given (true and true) or neither is (false
        // and false), so this one test refuses both cases and leaves exactly one place for the
        // filters.
        if (o->unit == !o->prs.empty()) throw CLI::ValidationError("give --prs IN.prs -o OUT.prs, or --unit");
        if (!o->prs.empty() && o->output.empty()) throw CLI::ValidationError("--prs needs -o OUT.prs");
        if (o->unit && !o->output.empty()) throw CLI::ValidationError("-o goes with --prs, not with --unit");
        // Standard input can be read through only once, so the filter text and the preset cannot
        // both come from it.
        if (o->file == "-" && o->prs == "-") throw CLI::ValidationError("only one file can come from standard input");
        const int channel = OutputChannelArgument(o->outputName);
        Guarded(err, result, [&] {
            const std::string name = InputName(o->file);
            const std::vector<std::uint8_t> bytes = ReadInput(o->file, in, kFilterTextLimit);
            FilterTextContent content;
            try {
                content = ReadFilterText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            } catch (const FilterTextError& e) {
                throw std::invalid_argument(name + ": " + e.what());
            }
            // A text can be read without error and still hold no filter settings. It is refused
            // here, before a mapping is made, so that such a file does not change the output.
            if (!content.filterSettings) throw std::invalid_argument(name + ": no filter settings in the file");
            // The mapping is worked out in full before a preset or a unit is touched. A refusal
            // thus leaves the output as it was, with no part of the filters applied.
            response::FilterMapping mapping = response::MapFilters(content.filters, o->firstSeven);
            if (!mapping.ok()) throw std::invalid_argument(name + ": " + mapping.refusal);
            // The preset the filters go into is read before anything is reported: a report followed by
            // "cannot open" would read as if something had been done.
            UnitState state;
            state.record = DefaultRecord();
            if (!o->prs.empty()) {
                state.record.SetImage(ReadPresetInput(o->prs, in));
                // The output path is checked before the report is printed, for the same reason as
                // the preset is read first. The writing itself waits until the end.
                CheckOutput(o->output, out);
            }
            // What was asked and what the unit will hold go to standard error when the preset file
            // goes to standard output.
            std::ostream& report = o->output == "-" ? err : out;
            // Raised before each use, so the bands are reported from 1 upwards.
            int b = 0;
            for (const response::MappedFilter& m : mapping.bands) report << response::MappingLine(m, ++b) << "\n";
            // Counts the filters of the file that found a place: one for each band, plus those
            // each crossover was made from. With 10 filters, 7 bands and a high-pass made from 2
            // of them, taken is 9 and the report says 1 was left out.
            std::size_t taken = mapping.bands.size();
            for (const auto& crossover : {mapping.highPass, mapping.lowPass}) {
                if (!crossover) continue;
                report << response::CrossoverMappingLine(*crossover) << "\n";
                taken += crossover->asked.size();
            }
            // The comparison also guards the subtraction: both counts are unsigned, so a
            // difference below zero would wrap to a huge number.
            if (content.filters.size() > taken)
                report << "left out: " << content.filters.size() - taken << " filter(s) after the seventh\n";
            if (content.preampDb)
                report << "not taken: Preamp " << SignedFixed(*content.preampDb, 2) << " dB (set the output's gain for it)\n";
            for (const std::string& line : content.notTaken) report << "not taken: " << line << "\n";
            if (o->unit) {
                return WithUnit(*unit, err, [&](DeviceConnection& c) {
                    // Operations on the session are followed by WaitIdle before the callback
                    // returns, because leaving WithUnit ends the use made of this connection here.
                    response::ApplyFilterMapping(c.session().Operations(), channel, mapping);
                    c.WaitIdle();
                    return kExitOk;
                });
            }
            // The operations work on state, so the mapping has to be applied before
            // PresetFileBytes turns state.record into the file. The other way round would write
            // the preset unchanged.
            ParameterOperations operations(state);
            response::ApplyFilterMapping(operations, channel, mapping);
            WriteOutput(o->output, PresetFileBytes(state.record), out);
            return kExitOk;
        });
    });

    CLI::App* exportCommand = eq->add_subcommand(
        "export", "Write an output's bands and crossover filters as a REW filter-settings or Equalizer APO file: eq export (FILE.prs | --unit) "
                  "OUTPUT --format rew|apo");
    exportCommand
        ->add_option("FILE OUTPUT", o->positionals,
                     "Preset file (.prs; - reads standard input), then the output: Out1..Out4 or 1..4")
        ->required()
        ->expected(1, 2);
    exportCommand->add_option("--format", o->format, "rew or apo")
        ->check(CLI::IsMember({"rew", "apo"}))
        ->option_text("rew|apo");
    exportCommand->add_option("-o", o->output, "Text file to write (standard output without it)")->type_name("FILE");
    exportCommand->add_flag("--unit", o->unit, "Use the bands of the connected unit");
    exportCommand->callback([o, unit, &out, &err, &in, &result] {
        // The parser lets one or two words through, and the right count depends on --unit: one
        // word (the output) with it, two (the preset file and the output) without it.
        if (o->positionals.size() != (o->unit ? 1u : 2u))
            throw CLI::ValidationError(o->unit ? "with --unit give only OUTPUT" : "give FILE.prs and OUTPUT, or --unit and OUTPUT");
        // Export has no --prs option. The first word takes that role here, and the output is the
        // last word in both forms, which is why the next step reads back().
        if (!o->unit) o->prs = o->positionals.front();
        const int channel = OutputChannelArgument(o->positionals.back());
        const FilterTextFormat format = o->format == "apo" ? FilterTextFormat::Apo : FilterTextFormat::Rew;
        // Shared by both sources, so a unit's record and a preset's record give text in the same
        // way. It only reads the record; export changes neither the unit nor the preset.
        auto write = [&](const PresetRecord& record) {
            const std::string text = WriteFilterText(response::FiltersOfOutput(record, channel), format);
            if (o->output.empty() || o->output == "-") {
                out << text;
            } else {
                // The span looks at the characters of text without copying them, so text must live
                // until WriteOutput returns.
                WriteOutput(o->output, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), out);
            }
            return kExitOk;
        };
        Guarded(err, result, [&] {
            if (o->unit) return WithUnit(*unit, err, [&](DeviceConnection& c) { return write(c.unit().record); });
            PresetRecord record = DefaultRecord();
            record.SetImage(ReadPresetInput(o->prs, in));
            return write(record);
        });
    });

    // Fit has its own options, since its -o and --prs follow other rules than those of import: a
    // fit may run with neither and then only reports.
    auto f = std::make_shared<FitOptions>();
    CLI::App* fit = eq->add_subcommand(
        "fit", "Fit an output's seven bands to a measurement: eq fit MEASUREMENT OUTPUT [--target FILE | --tilt "
               "DB] [--range 20-500] [--max-boost DB] [--apply (--unit | --prs IN -o OUT)]");
    fit->add_option("MEASUREMENT", f->measurement, "REW text export, .frd or CSV (frequency, dB); - reads standard input")
        ->required();
    fit->add_option("OUTPUT", f->outputName, kOutputHelp)->required();
    fit->add_option("--target", f->target, "The wanted response's shape, in the same formats, moved to the measured level (default: flat)")
        ->option_text("FILE");
    fit->add_option("--tilt", f->tilt, "A flat target tilted by DB per octave, -6..6 (negative falls to the highs)")
        ->check(CLI::Range(-6.0, 6.0))
        ->option_text("DB");
    fit->add_option("--range", f->range, "The frequencies to fit, LOW-HIGH in Hz (default 20-20000)")
        ->option_text("LOW-HIGH");
    fit->add_option("--max-boost", f->maxBoost, "Most boost of a band in dB, 0..12 (default 0 below 500 Hz, 6 above)")
        ->check(CLI::Range(0.0, 12.0))
        ->option_text("DB");
    fit->add_option("--max-cut", f->maxCut, "Most cut of a band in dB, 0..12 (default 12)")
        ->check(CLI::Range(0.0, 12.0))
        ->option_text("DB");
    fit->add_option("--prs", f->prs, "Preset file whose output's crossovers count in the fit (and that --apply changes)")
        ->type_name("IN.prs");
    fit->add_option("-o", f->output, "Preset file to write with --apply --prs; - writes standard output")
        ->type_name("OUT.prs");
    fit->add_flag("--unit", f->unit, "Use (and with --apply, set) the connected unit's output");
    fit->add_flag("--apply", f->apply, "Write the bands found into the preset file or the unit");
    fit->add_flag("--json", f->json, "Print the bands and the figures as JSON");
    fit->callback([f, unit, &out, &err, &in, &result] {
        if (f->unit && !f->prs.empty()) throw CLI::ValidationError("give --prs or --unit, not both");
        // Without --apply a fit needs no place to write to. With it there must be a preset or a
        // unit, and the branch below that has neither relies on this check.
        if (f->apply && f->prs.empty() && !f->unit) throw CLI::ValidationError("--apply needs --prs IN -o OUT, or --unit");
        if (!f->prs.empty() && f->apply && f->output.empty()) throw CLI::ValidationError("--apply --prs needs -o OUT.prs");
        // An output path without a preset to change would be silently ignored, so it is refused.
        // It also means that output is empty whenever nothing is to be written.
        if (!f->output.empty() && !(f->apply && !f->prs.empty())) throw CLI::ValidationError("-o goes with --apply --prs");
        if (!f->target.empty() && f->tilt != 0.0) throw CLI::ValidationError("give --target or --tilt, not both");
        if (f->measurement == "-" && (f->target == "-" || f->prs == "-"))
            throw CLI::ValidationError("only one file can come from standard input");
        const auto range = RangeOf(f->range);  // no structured binding: clang 14 cannot capture one
        const double lowHz = range.first, highHz = range.second;
        const int channel = OutputChannelArgument(f->outputName);
        Guarded(err, result, [&] {
            const response::Curve measured = CurveFromFile(f->measurement, in);
            // Both kinds of target are built from the measured curve within the fitted range, so
            // the measurement must be read first. A target file gives the shape, and its level is
            // taken from the measurement.
            const response::Curve target = f->target.empty() ? response::TiltedTarget(measured, lowHz, highHz, f->tilt)
                                                             : response::LevelledTarget(CurveFromFile(f->target, in),
                                                                                        measured, lowHz, highHz);
            // With a preset or the unit, the output's crossovers count and its bands are the start.
            auto fitOn = [&](const PresetRecord& record, bool withRecord) {
                response::FitRequest request;
                // Without a preset or a unit the record passed in is not looked at: the measured
                // curve is the base as it stands, and each start band has its gain at the zero
                // code.
                if (withRecord) {
                    request = response::OutputFitRequest(measured, target, record, channel);
                } else {
                    request.base = measured;
                    request.target = target;
                    request.start.fill(PeqBand{kEqGainZeroCode, 170, 25, 0});
                }
                // The range and limits are set after the branch because OutputFitRequest replaces
                // the whole request; set earlier, they would be lost.
                request.lowHz = lowHz;
                request.highHz = highHz;
                // One given value covers both parts of the range: --max-boost 3 sets the low and
                // the high limit to 3 dB. Otherwise the two limits keep their separate values.
                if (f->maxBoost) request.limits.maxBoostLowDb = request.limits.maxBoostHighDb = *f->maxBoost;
                request.limits.maxCutDb = f->maxCut;
                return response::FitBands(request);
            };
            auto report = [&](const response::FitResult& fitted, std::ostream& to) {
                if (f->json) {
                    // The ordered kind keeps keys as they were added, so the bands come first and
                    // the figures follow. The first push_back turns the missing "bands" value into
                    // an array.
                    nlohmann::ordered_json j;
                    for (std::size_t b = 0; b < fitted.bands.size(); ++b) {
                        nlohmann::ordered_json band = {{"band", b + 1}};
                        // Adds the fields of the band after its number, so that both stand side by
                        // side in one object instead of one inside the other.
                        band.update(BandToJson(fitted.bands[b]));
                        j["bands"].push_back(band);
                    }
                    // The figures to the places the text gives them.
                    j["rmsBeforeDb"] = RoundedValue(fitted.rmsBeforeDb, 2);
                    j["rmsAfterDb"] = RoundedValue(fitted.rmsAfterDb, 2);
                    j["worstBeforeDb"] = RoundedValue(fitted.worstBeforeDb, 2);
                    j["worstAfterDb"] = RoundedValue(fitted.worstAfterDb, 2);
                    j["points"] = fitted.points;
                    to << j.dump(2) << "\n";
                    return;
                }
                for (std::size_t b = 0; b < fitted.bands.size(); ++b)
                    to << "band " << b + 1 << ": " << response::BandText(fitted.bands[b]) << "\n";
                to << "RMS difference " << Fixed(fitted.rmsBeforeDb, 2) << " dB -> " << Fixed(fitted.rmsAfterDb, 2)
                   << " dB, largest " << Fixed(fitted.worstBeforeDb, 2) << " dB -> " << Fixed(fitted.worstAfterDb, 2)
                   << " dB (" << fitted.points << " points, " << Fixed(lowHz, 0) << "-" << Fixed(highHz, 0)
                   << " Hz)\n";
            };
            if (f->unit) {
                return WithUnit(*unit, err, [&](DeviceConnection& c) {
                    const response::FitResult fitted = fitOn(c.unit().record, true);
                    // Reported before the bands are sent, so the figures are on the output even if
                    // setting the unit fails afterwards.
                    report(fitted, out);
                    if (f->apply) {
                        c.session().Operations().SetOutputBands(channel, fitted.bands);
                        c.WaitIdle();
                    }
                    return kExitOk;
                });
            }
            if (f->prs.empty()) {
                // The default record only fills the parameter here, because withRecord is false.
                report(fitOn(DefaultRecord(), false), out);
                return kExitOk;
            }
            UnitState state;
            state.record = DefaultRecord();
            state.record.SetImage(ReadPresetInput(f->prs, in));
            // Checked before the fit is computed and reported, but only with --apply, since
            // otherwise there is no output path.
            if (f->apply) CheckOutput(f->output, out);
            const response::FitResult fitted = fitOn(state.record, true);
            // With "-" the preset's bytes take standard output, so the report moves to standard
            // error to keep the two apart. An empty path leaves it on standard output.
            report(fitted, f->output == "-" ? err : out);
            if (f->apply) {
                ParameterOperations operations(state);
                operations.SetOutputBands(channel, fitted.bands);
                WriteOutput(f->output, PresetFileBytes(state.record), out);
            }
            return kExitOk;
        });
    });
}

}  // namespace korvade
