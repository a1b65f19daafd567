/*
 * Turns the outputs' matrix masks into coloured lines between the channel anchors and draws them.
 * MatrixLines reads the record and asks MatrixAnchor and MatrixLineColour for ends and colours;
 * PaintMatrixLines only draws the finished list.
 */
#include "ui/views/MatrixLines.h"

#include <QPainter>

namespace korvade {

namespace {

// The routing colours as the unit's documents give them, 0x00BBGGRR.
constexpr std::array<unsigned, 4> kLineColours{8388736u, 32896u, 8421376u, 128u};

}  // namespace

QColor MatrixLineColour(int input) {
    unsigned bgr = kLineColours.at(static_cast<std::size_t>(input));
    // The lowest byte is red: 8388736 is 0x800080, so red and blue are 128 and green is 0.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

int MatrixAnchor(int index, int extraHeight) {
    // Dividing before multiplying keeps the rows evenly spaced: with 50 extra, index 3 lies at 197
    // + 3 * 12 = 233.
    return kMatrixAnchors.at(static_cast<std::size_t>(index)) + index * (extraHeight / 4);
}

std::vector<MatrixLine> MatrixLines(const PresetRecord& record, int extraHeight, int width) {
    std::vector<MatrixLine> lines;
    for (int input = 0; input < 4; ++input) {
        for (int output = 0; output < 4; ++output) {
            // Bit n of an output's mask stands for input n; mask 5 gives lines from inputs 0 and
            // 2.
            if (((record.MatrixMask(4 + output) >> input) & 1) == 0) continue;
            lines.push_back({input, output, QPoint(0, MatrixAnchor(input, extraHeight)),
                             QPoint(width, MatrixAnchor(output, extraHeight)), MatrixLineColour(input)});
        }
    }
    return lines;
}

void PaintMatrixLines(QPainter& painter, const std::vector<MatrixLine>& lines) {
    for (const MatrixLine& line : lines) {
        painter.setPen(QPen(line.colour, kMatrixPenWidth));
        painter.drawLine(line.from, line.to);
    }
}

}  // namespace korvade
