/*
 * Turns a report's blocks into one HTML page that needs no other file, with the style sheet inline
 * and each graph embedded as an image. LayOutHtml walks the blocks once in order, appends the
 * markup of each to a single string, and encodes that string as UTF-8 at the end to match the
 * charset named in the head. Text from the document passes through Escaped on its way in, while
 * TableHtml and GraphDataUri build the two kinds of block that are more than one element.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "report/ReportDocument.h"

namespace korvade::report {

namespace {

// The class names here must match the markup written below: p.channel for labels and span.key for
// the colour swatches of a legend. The rule line has no border, so a page break stays invisible on
// screen and acts only in print. The text is read as Latin-1, so characters outside that set would
// come out wrong.
const char* const kStyle =
    R"(body{font-family:sans-serif;font-size:14px;max-width:60em;margin:2em auto;padding:0 1em;color:#000;background:#fff}
h1{font-size:1.8em}h2{font-size:1.4em;margin-top:2em;border-bottom:1px solid #aaa}h3{font-size:1.15em;margin-top:1.5em}
p.channel{font-weight:bold;margin:1em 0 .3em}
table{border-collapse:collapse;width:100%;margin:.3em 0 1em}
th,td{text-align:left;padding:3px 6px;border-bottom:1px solid #ccc;vertical-align:top}
th{background:#e4e8ee}
td:first-child{width:30%}
figure{margin:.5em 0 1em}figure img{width:100%;height:auto;display:block}
figcaption span.key{display:inline-block;width:1.2em;height:.5em;margin:0 .4em 0 1em}
hr{border:0;page-break-after:always;break-after:page}
)";

// Double quotes are replaced as well as the angle brackets and ampersands, so the result also fits
// inside a quoted attribute such as the graph's alt text.
QString Escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// The graph drawn by the same painter as the PDF's, as a PNG data URI.
QString GraphDataUri(const ReportGraph& graph) {
    QImage image(kReportGraphWidth, kReportGraphHeight, QImage::Format_RGB32);
    {
        // The painter has its own scope so that it has finished with the image before save() reads
        // the pixels.
        QPainter painter(&image);
        PaintResponseGraph(painter, QRectF(0, 0, kReportGraphWidth, kReportGraphHeight),
                           QSize(kReportGraphWidth, kReportGraphHeight), ReportGraphFont(), LevelAxis{}, graph.curves,
                           graph.overlays.get());
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.data().toBase64());
}

QString TableHtml(const std::vector<QStringList>& rows) {
    if (rows.empty()) return {};
    QString html = "<table>\n";
    bool hasHeader = false;
    for (const QString& cell : rows.front()) hasHeader = hasHeader || !cell.isEmpty();
    if (hasHeader) {
        html += "<thead><tr>";
        for (const QString& cell : rows.front()) html += "<th>" + Escaped(cell) + "</th>";
        html += "</tr></thead>\n";
    }
    html += "<tbody>\n";
    // Starts at 1 whether or not a header was written, since row 0 is the header even when its
    // cells are empty. Three rows with an empty first one give no thead and two body rows.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        html += "<tr>";
        for (const QString& cell : rows[r]) html += "<td>" + Escaped(cell) + "</td>";
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

}  // namespace

std::vector<std::uint8_t> LayOutHtml(const ReportDocument& document) {
    QString html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                   Escaped(document.title) + "</title>\n<style>\n" + QString::fromLatin1(kStyle) +
                   "</style>\n</head>\n<body>\n";
    for (const ReportBlock& block : document.blocks) {
        switch (block.kind) {
            case ReportBlock::Kind::Title:
                html += "<h1>" + Escaped(block.text) + "</h1>\n";
                break;
            case ReportBlock::Kind::Heading:
                html += "<h2>" + Escaped(block.text) + "</h2>\n";
                break;
            case ReportBlock::Kind::Subheading:
                html += "<h3>" + Escaped(block.text) + "</h3>\n";
                break;
            case ReportBlock::Kind::Label:
                html += "<p class=\"channel\">" + Escaped(block.text) + "</p>\n";
                break;
            case ReportBlock::Kind::Paragraph:
                html += "<p>" + Escaped(block.text) + "</p>\n";
                break;
            case ReportBlock::Kind::Table:
                html += TableHtml(block.rows);
                break;
            case ReportBlock::Kind::PageBreak:
                html += "<hr>\n";
                break;
            case ReportBlock::Kind::Graph: {
                html += "<figure><img alt=\"Response of " + Escaped(block.graph.legend.join(", ")) + "\" width=\"" +
                        QString::number(kReportGraphWidth) + "\" height=\"" + QString::number(kReportGraphHeight) +
                        "\" src=\"" + GraphDataUri(block.graph) + "\">\n<figcaption>";
                // The legend drives the loop, so legendColours must hold at least as many entries.
                // name() gives the colour as #rrggbb, which CSS takes as it is.
                for (qsizetype i = 0; i < block.graph.legend.size(); ++i)
                    html += "<span class=\"key\" style=\"background:" +
                            block.graph.legendColours[static_cast<std::size_t>(i)].name() + "\"></span>" +
                            Escaped(block.graph.legend[i]);
                html += "</figcaption></figure>\n";
                break;
            }
        }
    }
    html += "</body>\n</html>\n";
    const QByteArray utf8 = html.toUtf8();
    return {utf8.begin(), utf8.end()};
}

}  // namespace korvade::report
