#include "cli/PresetCommands.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Cli.h"
#include "cli/PresetText.h"
#include "cli/RecordJson.h"
#include "model/ImageRanges.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"

namespace korvade {

namespace {

struct PresetOptions {
    std::string file;
    std::string other;
    std::string output;
    bool json = false;
};

PresetRecord LoadRecord(const std::string& path) {
    PresetRecord record = DefaultRecord();
    record.SetImage(ReadPresetFile(path));
    return record;
}

void PrintLines(std::ostream& out, const std::vector<ParamLine>& lines) {
    std::string lastChannel;
    for (const ParamLine& line : lines) {
        std::string channel = line.label.substr(0, line.label.find('.'));
        if (!lastChannel.empty() && channel != lastChannel) out << "\n";
        lastChannel = channel;
        out << line.label << ": " << line.text << "\n";
    }
}

// Runs a command body; a refused file or value ends it with a one-line reason and status 1.
template <typename Body>
void Guarded(std::ostream& err, CommandResult& result, Body body) {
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

}  // namespace

void AddPresetCommands(CLI::App& app, std::ostream& out, std::ostream& err, CommandResult& result) {
    auto options = std::make_shared<PresetOptions>();
    CLI::App* preset = app.add_subcommand("preset", "Read, compare and write preset files (.prs)");
    preset->require_subcommand(1);

    CLI::App* show = preset->add_subcommand("show", "Print every parameter of a preset file in user units");
    show->add_option("FILE", options->file, "Preset file (.prs)")->required();
    show->add_flag("--json", options->json, "Print the record's fields and raw codes as JSON");
    show->callback([options, &out, &err, &result] {
        Guarded(err, result, [&] {
            PresetRecord record = LoadRecord(options->file);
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
    diff->add_option("A", options->file, "First preset file")->required();
    diff->add_option("B", options->other, "Second preset file")->required();
    diff->callback([options, &out, &err, &result] {
        bool compared = false;
        Guarded(err, result, [&] {
            auto a = DescribeImage(LoadRecord(options->file));
            auto b = DescribeImage(LoadRecord(options->other));
            bool differ = false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].text != b[i].text) {
                    out << a[i].label << ": " << a[i].text << " -> " << b[i].text << "\n";
                    differ = true;
                }
            compared = true;
            return differ ? kExitDiffer : kExitOk;
        });
        if (!compared) result.status = kExitUsage;  // trouble, as diff says it
    });

    CLI::App* fromJson =
        preset->add_subcommand("from-json", "Write a preset file from JSON (fields missing from it take the factory default)");
    fromJson->add_option("FILE", options->file, "JSON file, as printed by 'preset show --json'")->required();
    fromJson->add_option("-o,--output", options->output, "Preset file to write")->required();
    fromJson->callback([options, &err, &result] {
        Guarded(err, result, [&] {
            std::ifstream in(options->file);
            if (!in) throw FileError("cannot open " + options->file);
            nlohmann::json json;
            try {
                json = nlohmann::json::parse(in);
            } catch (const nlohmann::json::parse_error& e) {
                throw std::invalid_argument(options->file + ": not valid JSON: " + e.what());
            }
            PresetRecord record = DefaultRecord();
            ImageFromJson(json, record);
            if (auto field = FirstFieldOutOfRange(record)) throw std::invalid_argument(options->file + ": " + *field);
            WritePresetFile(options->output, record);
            return kExitOk;
        });
    });
}

}  // namespace korvade
