/*
 * Turns a preset or backup into a flat list of blocks (headings, tables, graphs, page breaks) that
 * a layout step can render. BuildReportDocument parses the source, writes the cover and unit
 * tables, and then calls AddPreset for each preset shown in full. AddPreset gets its tables from
 * the text lines of DescribeImage and its curves from filters recomputed out of the record. The
 * blocks gather in one Builder in reading order, so the order of the calls is the order of the
 * report.
 */
#include "report/ReportDocument.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>

#include "model/Latin1.h"
#include "model/PresetRecord.h"
#include "model/PresetSlot.h"
#include "model/PresetText.h"
#include "model/ValueScales.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "response/FrequencyGrid.h"
#include "response/OutputColour.h"
#include "response/OutputFilters.h"

namespace korvade::report {

namespace {

// The equaliser bands take the overlay slots from 0 up, so these two numbers must stay clear of
// the band indices. They also select the marker's colour.
constexpr int kHighPassMarker = 10;  // the overlay slots of the crossover filters' markers
constexpr int kLowPassMarker = 11;
// The markers' numbers as large against the graph as on a screen of 96 pixels per inch.
constexpr double kGraphPixelsPerPoint = 96.0 / 72.0;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Trimmed(const std::string& s) {
    return Q(s).trimmed();
}

// Channels are numbered with the inputs first, so subtracting kInputs gives the output's own index
// from 0. An input channel would give a negative index.
QColor OutputQColour(int channel) {
    const response::Rgb rgb = response::OutputColour(channel - kInputs);
    return {rgb.red, rgb.green, rgb.blue};
}

QString ChannelTitle(const PresetRecord& record, int channel) {
    return Q(ChannelLabel(channel)) + " \"" + Trimmed(NameUtf8(record.Name(channel))) + "\"";
}

QString PresetTitle(const PresetRecord& record) {
    return "\"" + Trimmed(NameUtf8(record.PresetName())) + "\"";
}

// Collects the blocks in call order. Each helper sets the kind and the one field that kind uses,
// leaving the others at their defaults.
struct Builder {
    ReportDocument doc;

    void Add(ReportBlock::Kind kind, const QString& text) {
        ReportBlock b;
        b.kind = kind;
        b.text = text;
        doc.blocks.push_back(std::move(b));
    }
    void Table(std::vector<QStringList> rows) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Table;
        b.rows = std::move(rows);
        doc.blocks.push_back(std::move(b));
    }
    void Graph(ReportGraph graph) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Graph;
        b.graph = std::move(graph);
        doc.blocks.push_back(std::move(b));
    }
    void PageBreak() { Add(ReportBlock::Kind::PageBreak, {}); }
};

// Every parameter of a channel as DescribeImage writes it, by the name after the channel's label,
// with an output's delay also as a distance.
std::vector<QStringList> ChannelRows(const std::vector<ParamLine>& lines, const PresetRecord& record, int channel) {
    // The dot makes the whole label match: "Out1." does not accept a line that begins with
    // "Out10.".
    const std::string prefix = ChannelLabel(channel) + ".";
    std::vector<QStringList> rows{{"Parameter", "Value"}};
    for (const ParamLine& line : lines) {
        if (!line.label.starts_with(prefix)) continue;
        const std::string name = line.label.substr(prefix.size());
        rows.push_back({Q(name), Q(line.text)});
        // The distance row follows directly after the delay it restates. It is computed from the
        // record's delay code, not from the printed text, so the rounding of that text does not
        // carry over.
        if (name == "delay") {
            const int code = record.Delay(channel);
            rows.push_back({"delay (distance)", Trimmed(TextFromCode(Param::Delay, code, DelayUnit::Metres)) + ", " +
                                                    Trimmed(TextFromCode(Param::Delay, code, DelayUnit::Feet))});
        }
    }
    return rows;
}

// One row per output, one column per input. Bit n of an output's mask stands for input n, so a
// mask of 5 (binary 101) prints "routed" for inputs 0 and 2 and "-" for the others.
std::vector<QStringList> MatrixRows(const PresetRecord& record) {
    QStringList header{"Output"};
    for (int in = 0; in < kInputs; ++in) header << Q(ChannelLabel(in));
    std::vector<QStringList> rows{header};
    for (int out = kInputs; out < kChannels; ++out) {
        QStringList row{ChannelTitle(record, out)};
        for (int in = 0; in < kInputs; ++in)
            row << ((record.MatrixMask(out) >> in) & 1 ? QString("routed") : QString("-"));
        rows.push_back(row);
    }
    return rows;
}

// Draws one output's total response with its filter markers. RecomputeOutput has to run before the
// total curve or a section's kind is read from `plot`. The curve is copied into the graph because
// `plot` ends with this function.
ReportGraph OutputGraph(const PresetRecord& record, int channel) {
    const response::OutputFilters filters = response::OutputFiltersOf(record, channel);
    response::Plot plot;
    response::RecomputeOutput(plot, filters);
    const response::Curve& total = plot.total().response();
    ReportGraph graph;
    graph.curves.push_back({std::vector<double>(total.begin(), total.end()), OutputQColour(channel)});
    graph.legend << ChannelTitle(record, channel);
    graph.legendColours.push_back(OutputQColour(channel));
    graph.overlays = std::make_shared<EqOverlayPainter>();
    graph.overlays->SetFontPixelsPerPoint(kGraphPixelsPerPoint);
    for (int b = 0; b < response::Plot::kBandCount; ++b) {
        const response::EqBand& band = filters.bands[static_cast<std::size_t>(b)];
        // The marker sits at the band's position on the frequency grid and at its gain, while the
        // readout below takes the frequency in hertz. Bands with 0 dB gain get a marker too.
        graph.overlays->PlaceMarker(b, MarkerShape::Band, response::GridPosition(band.freqHz), band.gainDb,
                                    MarkerQColour(b));
        graph.overlays->SetMarkerReadout(b, band.freqHz, band.gainDb, band.q, plot.section(b).kind());
    }
    // A slope code of 0 leaves the filter without a marker. Crossover filters have no gain
    // setting, so their markers are placed at 0 dB.
    if (filters.highPass.slopeCode != 0)
        graph.overlays->PlaceMarker(kHighPassMarker, MarkerShape::HighPass,
                                    response::GridPosition(filters.highPass.freqHz), 0.0,
                                    MarkerQColour(kHighPassMarker));
    if (filters.lowPass.slopeCode != 0)
        graph.overlays->PlaceMarker(kLowPassMarker, MarkerShape::LowPass,
                                    response::GridPosition(filters.lowPass.freqHz), 0.0, MarkerQColour(kLowPassMarker));
    return graph;
}

ReportGraph OverviewGraph(const PresetRecord& record) {
    ReportGraph graph;
    // Out1 on top: the graph draws its curves in order.
    for (int channel = kChannels - 1; channel >= kInputs; --channel) {
        response::Plot plot;
        response::RecomputeOutput(plot, response::OutputFiltersOf(record, channel));
        const response::Curve& total = plot.total().response();
        graph.curves.push_back({std::vector<double>(total.begin(), total.end()), OutputQColour(channel)});
    }
    // The legend runs from the first output to the last, opposite to the curves. Entry n of the
    // legend therefore does not belong to curve n; the colour is what connects them.
    for (int channel = kInputs; channel < kChannels; ++channel) {
        graph.legend << ChannelTitle(record, channel);
        graph.legendColours.push_back(OutputQColour(channel));
    }
    return graph;
}

// The tables of one preset, channel by channel; with `graphs` each output's response and the
// overview.
void AddPreset(Builder& b, const PresetRecord& record, bool graphs) {
    // Described once here and shared, as ChannelRows picks each channel's lines out of the same
    // list.
    const std::vector<ParamLine> lines = DescribeImage(record);
    b.Add(ReportBlock::Kind::Subheading, "Inputs");
    for (int c = 0; c < kInputs; ++c) {
        b.Add(ReportBlock::Kind::Label, ChannelTitle(record, c));
        b.Table(ChannelRows(lines, record, c));
    }
    b.Add(ReportBlock::Kind::Subheading, "Routing matrix");
    b.Table(MatrixRows(record));
    for (int c = kInputs; c < kChannels; ++c) {
        // With graphs each output starts on a page of its own; without them the tables simply
        // follow one another.
        if (graphs) b.PageBreak();
        b.Add(ReportBlock::Kind::Subheading, "Output " + ChannelTitle(record, c));
        if (graphs) b.Graph(OutputGraph(record, c));
        b.Table(ChannelRows(lines, record, c));
    }
    if (graphs) {
        b.PageBreak();
        b.Add(ReportBlock::Kind::Subheading, "All outputs");
        b.Graph(OverviewGraph(record));
    }
}

bool EndsWith(const std::string& name, const char* ending) {
    return QString::fromStdString(name).endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

}  // namespace

// The size is in pixels, so it does not vary with the resolution of the device. At
// kGraphPixelsPerPoint, 14 pixels correspond to 10.5 points.
QFont ReportGraphFont() {
    QFont font;
    font.setPixelSize(14);
    return font;
}

// Parsing comes before any block is added, so a refused source throws without a partial document.
// After it exactly one of `preset` and `backup` holds a value, and the code below relies on that
// when it dereferences them.
ReportDocument BuildReportDocument(const ReportSource& source, const ReportOptions& options) {
    const bool isBackup = EndsWith(source.fileName, ".unt");
    if (!isBackup && !EndsWith(source.fileName, ".prs"))
        throw FileError(source.fileName + ": not a preset (.prs) or backup (.unt) file");
    std::optional<PresetRecord> preset;
    std::optional<UnitFileContent> backup;
    if (isBackup) {
        backup = ParseUnitFile(source.bytes);
    } else {
        // The optional needs a record before SetImage can be called on it; the parsed image is
        // then put into that record.
        preset = DefaultRecord();
        const PresetImage image = ParsePresetFile(source.bytes);
        preset->SetImage(image);
    }

    Builder b;
    b.doc.title = options.title.empty() ? QString("As-built report") : Q(options.title);
    b.Add(ReportBlock::Kind::Title, b.doc.title);
    // A caller that needs the same document from the same input must pass a valid date, since
    // otherwise the current time is printed.
    const QDateTime made = options.made.isValid() ? options.made : QDateTime::currentDateTime();
    // The empty first row stands where other tables have their column titles.
    std::vector<QStringList> cover{{"", ""}};
    if (!options.site.empty()) cover.push_back({"Site", Q(options.site)});
    cover.push_back({"Date", made.toString("yyyy-MM-dd HH:mm")});
    // The source may carry a full path, as ReadReportSource stores it; the cover shows the last
    // part without the directories.
    cover.push_back({"Made from", QFileInfo(Q(source.fileName)).fileName()});
    cover.push_back({"Kind", isBackup ? "backup of a unit (.unt)" : "preset file (.prs)"});
    cover.push_back({"Size", QString::number(source.bytes.size()) + " bytes"});
    cover.push_back({"SHA-256", Q(SourceSha256(source))});
    b.Table(cover);

    b.Add(ReportBlock::Kind::Heading, "Unit");
    if (options.unit) {
        const UnitIdentity& u = *options.unit;
        // An empty string means the value was not read, and is printed that way instead of as a
        // blank cell. The lock is a bool and has no such state.
        auto orNot = [](const std::string& s) { return s.empty() ? QString("not read") : Q(s); };
        b.Table({{"", ""},
                 {"Address", orNot(u.address)},
                 {"Device id", orNot(u.deviceId)},
                 {"Model", orNot(u.model)},
                 {"Active preset", orNot(u.activePreset)},
                 {"Lock", u.locked ? "locked" : "unlocked"},
                 {"Test signal", orNot(u.testSignal)},
                 {"Memory mode", orNot(u.memoryMode)}});
    } else {
        b.Add(ReportBlock::Kind::Paragraph,
              "No unit was read: this report shows the file alone. The lock state, the test signal and the memory "
              "mode are the unit's and are not part of the file.");
    }

    // A preset source ends here. Everything after this block may use `backup` without testing it.
    if (preset) {
        b.PageBreak();
        b.Add(ReportBlock::Kind::Heading, "Preset " + PresetTitle(*preset));
        AddPreset(b, *preset, true);
        return b.doc;
    }

    // A backup: the preset the unit runs (or the first stored one) in full, then every slot.
    std::optional<std::size_t> shown;
    if (options.unit) {
        // Slots count from 0 but their labels from 1: an active preset of "U03" matches k = 2,
        // provided that slot is stored.
        for (std::size_t k = 0; k < kUserSlots; ++k)
            if (backup->SlotStored(k) && PresetSlotLabel(static_cast<int>(k) + 1) == options.unit->activePreset)
                shown = k;
    }
    // The loop stops as soon as `shown` is set, so a match from above stands and otherwise the
    // lowest stored slot is taken. `shown` stays empty when the backup has no stored slot.
    for (std::size_t k = 0; k < kUserSlots && !shown; ++k)
        if (backup->SlotStored(k)) shown = k;

    b.Add(ReportBlock::Kind::Heading, "Stored presets");
    std::vector<QStringList> slotRows{{"Slot", "Name"}};
    for (std::size_t k = 0; k < kUserSlots; ++k) {
        const QString label = Q(PresetSlotLabel(static_cast<int>(k) + 1));
        // Empty slots are listed as well, so the table has a row for every user slot; SlotRecord
        // is called for stored ones only.
        slotRows.push_back({label, backup->SlotStored(k) ? PresetTitle(SlotRecord(*backup, k)) : QString("(empty)")});
    }
    b.Table(slotRows);

    if (shown) {
        const PresetRecord record = SlotRecord(*backup, *shown);
        b.PageBreak();
        b.Add(ReportBlock::Kind::Heading,
              Q(PresetSlotLabel(static_cast<int>(*shown) + 1)) + " " + PresetTitle(record) +
                  (options.unit ? " (the preset the unit runs)" : " (the first stored preset)"));
        AddPreset(b, record, true);
    } else {
        b.Add(ReportBlock::Kind::Paragraph, "The backup holds no stored preset.");
    }
    if (options.allSlots) {
        for (std::size_t k = 0; k < kUserSlots; ++k) {
            // Skips the slot already printed in full above. Comparing an empty `shown` with k
            // gives false, so it excludes nothing.
            if (!backup->SlotStored(k) || shown == k) continue;
            const PresetRecord record = SlotRecord(*backup, k);
            b.PageBreak();
            b.Add(ReportBlock::Kind::Heading, Q(PresetSlotLabel(static_cast<int>(k) + 1)) + " " + PresetTitle(record));
            // The further slots get their tables without graphs, which also keeps their outputs
            // from starting new pages.
            AddPreset(b, record, false);
        }
    }
    return b.doc;
}

// Hashes the file's bytes alone, so renaming or moving the source leaves the digest unchanged.
std::string SourceSha256(const ReportSource& source) { return Sha256Hex(source.bytes); }

}  // namespace korvade::report
