/*
 * Defines the `preset` commands, which print, compare and create preset files. Each command's
 * callback does its work inside Guarded, which turns a refused input into a message and an exit
 * status. `show` and `diff` load a file into a record and describe it, while `from-json` goes the
 * other way and writes a record built from JSON. CLI11 fills the options before a callback runs,
 * and the callback leaves its exit status in the shared result.
 */
#include "cli/PresetCommands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Cli.h"
#include "cli/PresetJsonInput.h"
#include "model/PresetText.h"
#include "cli/RecordJson.h"
#include "cli/StreamFiles.h"
#include "model/ImageRanges.h"
#include "model/QuotedText.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"

namespace korvade {

namespace {

// One object serves all three commands. They can share `file` because exactly one of them runs per
// call.
struct PresetOptions {
    std::string file;
    std::string other;
    std::string output;
    bool json = false;
};

// The most a JSON preset is allowed to take: many times what `preset show --json` prints.
constexpr std::size_t kJsonLimit = 1 << 20;

PresetRecord LoadRecord(const std::string& path, std::istream& in) {
    // Starts from the factory record and lays the file's image over it.
    PresetRecord record = DefaultRecord();
    record.SetImage(ReadPresetInput(path, in));
    return record;
}

void PrintLines(std::ostream& out, const std::vector<ParamLine>& lines) {
    std::string lastChannel;
    for (const ParamLine& line : lines) {
        // The part of the label before the first dot is the channel: "InA.gain" belongs to "InA".
        // A blank line separates the groups, with none before the first.
        std::string channel = line.label.substr(0, line.label.find('.'));
        if (!lastChannel.empty() && channel != lastChannel) out << "\n";
        lastChannel = channel;
        out << line.label << ": " << line.text << "\n";
    }
}

}  // namespace

void Guarded(std::ostream& err, CommandResult& result, const std::function<int()>& body) {
    // The status is set either from the body's return value or by one of these handlers. Other
    // exceptions pass through to the caller.
    try {
        result.status = body();
    } catch (const FileError& e) {
        err << "korvade: " << e.what() << "\n";
        result.status = kExitRefused;
    } catch (const std::invalid_argument& e) {
        err << "korvade: " << e.what() << "\n";
        result.status = kExitRefused;
    } catch (const nlohmann::json::exception& e) {
        err << "korvade: " << e.what() << "\n";
        result.status = kExitRefused;
    }
}

void AddPresetCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::istream& in, CommandResult& result) {
    // The callbacks hold copies of this pointer, so the options outlive this function. The streams
    // and `result` are captured by reference and must last until parsing is over.
    auto options = std::make_shared<PresetOptions>();
    CLI::App* preset = app.add_subcommand("preset", "Read, compare and write preset files (.prs)");
    preset->require_subcommand(1);

    CLI::App* show = preset->add_subcommand("show", "Print every parameter of a preset file in user units");
    show->add_option("FILE", options->file, "Preset file (.prs); - reads standard input")->required();
    show->add_flag("--json", options->json, "Print the record's fields and raw codes as JSON");
    show->callback([options, &out, &err, &in, &result] {
        Guarded(err, result, [&] {
            PresetRecord record = LoadRecord(options->file, in);
            if (options->json) {
                out << ImageToJson(record).dump(2) << "\n";
            } else {
                PrintLines(out, DescribeImage(record));
            }
            return kExitOk;
        });
    });

    CLI::App* diff = preset->add_subcommand(
        "diff", "Print the parameters in which two preset files differ; exit 0 when they are the same, 1 when "
                "they differ, 2 on trouble (as diff does)");
    diff->add_option("A", options->file, "First preset file; - reads standard input")->required();
    diff->add_option("B", options->other, "Second preset file; - reads standard input")->required();
    diff->callback([options, &out, &err, &in, &result] {
        // Both files would read the same stream, and the first would leave nothing for the second.
        if (IsStandardStream(options->file) && IsStandardStream(options->other)) {
            err << "korvade: preset diff: only one of A and B can be - (standard input)\n";
            result.status = kExitUsage;
            return;
        }
        // Stays false if loading either file is refused, which tells trouble apart from a finished
        // comparison.
        bool compared = false;
        Guarded(err, result, [&] {
            auto a = DescribeImage(LoadRecord(options->file, in));
            auto b = DescribeImage(LoadRecord(options->other, in));
            bool differ = false;
            // Lines are paired by position, which relies on DescribeImage giving the same labels
            // in the same order for every record. What counts is the printed text, so a difference
            // in codes that print alike is not reported.
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].text != b[i].text) {
                    out << a[i].label << ": " << a[i].text << " -> " << b[i].text << "\n";
                    differ = true;
                }
            compared = true;
            return differ ? kExitDiffer : kExitOk;
        });
        // Guarded reports a refusal with status 1, which a caller of `diff` would read as "the
        // files differ", so it is replaced here.
        if (!compared) result.status = kExitUsage;  // trouble, as diff says it
    });

    CLI::App* fromJson =
        preset->add_subcommand("from-json", "Write a preset file from JSON (fields missing from it take the factory default)");
    fromJson->add_option("FILE", options->file, "JSON file, as printed by 'preset show --json'; - reads standard input")
        ->required();
    fromJson->add_option("-o,--output", options->output, "Preset file to write; - writes standard output")
        ->type_name("FILE")
        ->required();
    fromJson->callback([options, &out, &err, &in, &result] {
        // The output is written last, after the size, syntax and range checks, so a refused input
        // leaves an existing output file untouched.
        Guarded(err, result, [&] {
            const std::string name = InputName(options->file);
            std::vector<std::uint8_t> text = ReadInput(options->file, in, kJsonLimit);
            nlohmann::json json;
            try {
                json = ParsePresetJson(text, name);
            } catch (const nlohmann::json::parse_error& e) {
                // Guarded would catch the parser's error as well, but its message would not name
                // the input. That message can quote bytes of the input, hence Printable.
                throw std::invalid_argument(name + ": not valid JSON: " + Printable(e.what()));
            }
            PresetRecord record = DefaultRecord();
            // Fields that the JSON leaves out keep the values of the default record.
            ImageFromJson(json, record);
            if (auto field = FirstFieldOutOfRange(record)) throw std::invalid_argument(name + ": " + *field);
            WriteOutput(options->output, PresetFileBytes(record), out);
            return kExitOk;
        });
    });
}

}  // namespace korvade
