#pragma once
#include <QColor>
#include <QPoint>
#include <array>
#include <vector>

#include "model/PresetRecord.h"

class QPainter;

namespace korvade {

// The routing lines of the block diagram: one line from an input's anchor on the left edge of the
// paint box to an output's anchor on its right edge for every route of the outputs' matrix masks.

// Vertical anchors of the four channels of a side at the design height.
inline constexpr std::array<int, 4> kMatrixAnchors{14, 75, 136, 197};
inline constexpr int kMatrixPenWidth = 2;

struct MatrixLine {
    int input = 0;   // 0..3
    int output = 0;  // 0..3 (Out1..Out4)
    QPoint from;
    QPoint to;
    QColor colour;
};

// The colour of an input's lines: InA purple, InB olive, InC teal, InD maroon.
QColor MatrixLineColour(int input);

// The anchor of channel `index` (0..3) of a side when the window is `extraHeight` taller than
// designed: each row moves down by a quarter of the extra height (cut toward zero) per index.
int MatrixAnchor(int index, int extraHeight);

// The lines in drawing order: input by input, and for each input the outputs it feeds in order, so
// that where lines meet the later input's colour lies on top.
std::vector<MatrixLine> MatrixLines(const PresetRecord& record, int extraHeight, int width);

void PaintMatrixLines(QPainter& painter, const std::vector<MatrixLine>& lines);

}  // namespace korvade
