#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "graphics/EqOverlayPainter.h"
#include "graphics/ResponseGraphPainter.h"
#include "report/Report.h"

namespace korvade::report {

// A report's content before it is laid out: headings, paragraphs, tables and response graphs in
// reading order. The PDF and the HTML writer both lay out this one list.
struct ReportGraph {
    std::vector<GraphCurve> curves;              // drawing order
    std::shared_ptr<EqOverlayPainter> overlays;  // none on the overview
    QStringList legend;                          // one entry per curve, in its colour
    std::vector<QColor> legendColours;
};

struct ReportBlock {
    enum class Kind { Title, Heading, Subheading, Label, Paragraph, Table, Graph, PageBreak };
    Kind kind = Kind::Paragraph;
    QString text;
    std::vector<QStringList> rows;  // a table's rows, the first one its header
    ReportGraph graph;
};

struct ReportDocument {
    QString title;
    std::vector<ReportBlock> blocks;
};

// The size the graphs are laid out at (graph pixels) before they are scaled onto a page.
inline constexpr int kReportGraphWidth = 1000;
inline constexpr int kReportGraphHeight = 300;
// The label font of the graphs, sized in graph pixels.
QFont ReportGraphFont();

// The content of the report. Throws FileError for a source that is no preset or backup.
ReportDocument BuildReportDocument(const ReportSource& source, const ReportOptions& options);

std::vector<std::uint8_t> LayOutPdf(const ReportDocument& document);
std::vector<std::uint8_t> LayOutHtml(const ReportDocument& document);

}  // namespace korvade::report
