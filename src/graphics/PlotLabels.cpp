/*
 * Builds the strings and offsets of the response graph's labels and marker read-outs, without
 * drawing and without state kept between calls. The two axis functions return each text with the
 * frequency or level it stands for, so that a caller can place it through its own mapping. For a
 * band marker, ReadoutKindOfSection turns the section kind into a read-out kind, and ReadoutLines
 * turns that kind and the band's values into lines.
 */
#include "graphics/PlotLabels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvade {

namespace {

// Significant digits of the labels' numbers.
constexpr int kFrequencyDigits = 4;
constexpr int kLevelDigits = 5;

}  // namespace

std::vector<XAxisLabelText> XAxisLabelTexts(int controlWidth) {
    // Stored as their log10 values, as the grid positions are computed from them.
    static const std::array<double, 10> kLogHz = {
        std::log10(20.0), std::log10(100.0), std::log10(1000.0), std::log10(10000.0), std::log10(20000.0),
        std::log10(50.0), std::log10(200.0), std::log10(500.0),  std::log10(2000.0),  std::log10(5000.0),
    };
    // A prefix is enough only while the sparse set stays at the front of the table: 799 pixels
    // gives 4 labels, 800 gives all ten.
    const std::size_t count = controlWidth < 800 ? 4 : kLogHz.size();
    std::vector<XAxisLabelText> labels;
    labels.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Going through log10 and back can leave hz a hair off the round number; rounding to four
        // significant digits hides that in the text.
        const double hz = std::pow(10.0, kLogHz[k]);
        QString text = hz < 1000.0 ? QString::number(hz, 'g', kFrequencyDigits) + "Hz"
                                   : QString::number(hz / 1000.0, 'g', kFrequencyDigits) + "KHz";
        labels.push_back({hz, text});
    }
    return labels;
}

std::vector<YAxisLabelText> YAxisLabelTexts(const YAxisLabelSettings& s) {
    // The sign is judged on the scaled number: 18 at scale 10 gives "+180". Zero gets no sign and
    // a negative number brings its own.
    auto text = [&](double v, bool plusWhenPositive) {
        const double scaled = v * s.scale;
        const QString sign = plusWhenPositive && scaled > 0 ? "+" : "";
        return sign + QString::number(scaled, 'g', kLevelDigits) + s.unit;
    };
    std::vector<YAxisLabelText> labels;
    labels.push_back({s.yMax, YLabelAnchor::Top, text(s.yMax, true)});
    labels.push_back({s.yMin, YLabelAnchor::Bottom, text(s.yMin, false)});
    // The grid lines split the range into one more gap than there are lines: -18 to 18 with 11
    // lines gives steps of 3, so the loop labels -12, -6, 0, 6 and 12. It stops short of the ends,
    // which are labelled already.
    const double step = (s.yMax - s.yMin) / (s.numHorzGrid + 1);
    for (int i = 2; i <= s.numHorzGrid; i += 2) {
        const double v = s.yMin + i * step;
        labels.push_back({v, YLabelAnchor::Centre, text(v, true)});
    }
    return labels;
}

ReadoutKind ReadoutKindOfSection(response::SectionKind kind) {
    using response::SectionKind;
    if (kind == SectionKind::AllPass1) return ReadoutKind::Allpass1;
    if (kind == SectionKind::AllPass2) return ReadoutKind::Allpass2;
    const int type = static_cast<int>(kind) - 1;
    // The range check keeps the cast to the EQ types 0 to 6, so CrossoverFilter (7) never comes
    // out of here.
    return type >= 0 && type <= 6 ? static_cast<ReadoutKind>(type) : ReadoutKind::None;
}

std::vector<ReadoutLine> ReadoutLines(ReadoutKind kind, double gainDb, double frequencyHz, double q) {
    const QString qText = QString::asprintf("Q:%4.2f", q);
    // The width of 4 pads short numbers with a space, so a gain of 3 reads " 3.0dB".
    const QString frequencyText = frequencyHz < 1000.0 ? QString::asprintf("%4.1fHz", frequencyHz)
                                                       : QString::asprintf("%4.2fKHz", frequencyHz / 1000.0);
    const QString gainText = QString::asprintf("%4.1fdB", gainDb);

    std::vector<QString> texts;
    switch (kind) {
        case ReadoutKind::Peak:
        case ReadoutKind::LowShelf:
        case ReadoutKind::HighShelf:
            texts = {qText, frequencyText, gainText};
            break;
        case ReadoutKind::LowPass:
        case ReadoutKind::HighPass:
        case ReadoutKind::Allpass2:
            texts = {qText, frequencyText};
            break;
        case ReadoutKind::Allpass1:
        case ReadoutKind::CrossoverFilter:
            texts = {frequencyText};
            break;
        default:
            return {};
    }

    // Lines are 13 pixels apart. Two lines above the marker take the upper two of the three slots,
    // a single one the lowest. The gain picks the side even for kinds that don't print it, and a
    // gain of 0 goes above.
    static constexpr std::array<int, 3> kBelow = {20, 33, 46};
    static constexpr std::array<int, 3> kAboveThree = {-69, -56, -43};
    static constexpr std::array<int, 2> kAboveTwo = {-69, -56};
    std::vector<ReadoutLine> lines;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        int dy;
        if (gainDb > 0) {
            dy = kBelow[k];
        } else if (texts.size() == 3) {
            dy = kAboveThree[k];
        } else if (texts.size() == 2) {
            dy = kAboveTwo[k];
        } else {
            dy = -43;
        }
        lines.push_back({texts[k], dy});
    }
    return lines;
}

}  // namespace korvade
