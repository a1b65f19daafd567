#pragma once
#include <QString>
#include <vector>

#include "response/SectionKind.h"

namespace korvade {

// Texts of the response graph: the axis labels and the marker read-outs. Pure functions, so the
// texts can be checked without drawing. Label numbers have four (frequency) or five (level)
// significant digits, without trailing zeros.

// One frequency label of the x axis.
struct XAxisLabelText {
    double hz;
    QString text;  // "20Hz", "500Hz", "1KHz", "20KHz"
};

// The frequency labels in drawing order: the first four (20 Hz, 100 Hz, 1 kHz, 10 kHz) when the control
// is narrower than 800 pixels, else all ten.
std::vector<XAxisLabelText> XAxisLabelTexts(int controlWidth);

// Where a y label sits against its value's height.
enum class YLabelAnchor { Top, Centre, Bottom };

struct YAxisLabelText {
    double value;  // data value (not scaled) whose height the label marks
    YLabelAnchor anchor;
    QString text;
};

struct YAxisLabelSettings {
    double yMin = -18.0;
    double yMax = 18.0;
    int numHorzGrid = 11;
    double scale = 1.0;
    QString unit = "dB";
};

// The y labels in drawing order: the top one (yMax), the bottom one (yMin), then every second grid
// line from the bottom. Positive values carry a "+", except the bottom one's.
std::vector<YAxisLabelText> YAxisLabelTexts(const YAxisLabelSettings& settings);

// What the read-out beside a marker prints. 0..6 are the EQ types; the crossover filters print their
// frequency only; anything else (a bypassed band) prints nothing.
enum class ReadoutKind : int {
    Peak = 0,
    LowShelf = 1,
    HighShelf = 2,
    LowPass = 3,
    HighPass = 4,
    Allpass1 = 5,
    Allpass2 = 6,
    CrossoverFilter = 7,
    None = -1,
};

// The read-out kind a band marker prints for its section kind: the all-pass kinds map to their EQ
// types, any other kind k to the EQ type k - 1 (a flat section therefore prints nothing).
ReadoutKind ReadoutKindOfSection(response::SectionKind kind);

// One line of a read-out: its text and the offset of its top edge from the marker's centre.
struct ReadoutLine {
    QString text;
    int dy;
};

// Horizontal offset of every read-out line's left edge from the marker's centre.
inline constexpr int kReadoutDx = -20;

// The read-out lines of a marker: Q, frequency and gain as the kind needs them; below the marker
// when the gain is above 0, else above it.
std::vector<ReadoutLine> ReadoutLines(ReadoutKind kind, double gainDb, double frequencyHz, double q);

}  // namespace korvade
