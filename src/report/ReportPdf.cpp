/*
 * Lays a report's blocks out on A4 pages and returns the finished PDF as bytes. LayOutPdf sets up
 * a writer on a memory buffer and hands the blocks in order to a PdfLayout, which keeps a cursor
 * y_ that moves down the page. Each kind of block measures itself first, asks for a new page if it
 * does not fit, then paints and moves the cursor past what it painted. Coordinates are in points
 * from the top left corner of the page. The last page is completed only when the PdfLayout is
 * destroyed, so the buffer is read after that.
 */
#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "report/ReportDocument.h"

namespace korvade::report {

namespace {

// The page in points (A4) and what is printed on it.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 42.0;
// 595 - 2 * 42 = 511 points.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kFooterHeight = 16.0;
constexpr double kCellPadding = 3.0;
// Device dots per inch. The painter is scaled by 1200 / 72, about 16.7 dots to a point, so the
// layout can count in points while positions are still rounded finely.
constexpr int kResolution = 1200;
const QColor kRuleColour(170, 170, 170);
const QColor kHeaderFill(228, 232, 238);

QFont PointFont(double size, bool bold = false) {
    QFont font;
    // Sizes are given in pixels of a painter that draws in points, so they mean the same on any device.
    font.setPixelSize(static_cast<int>(size));
    font.setBold(bold);
    // No ligatures: the text read out of the PDF (search, copy, pdftotext) is then the text written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Words wrap at blanks; a word wider than its cell (a hash) wraps anywhere.
int CellFlags(const QString& text, double width, const QFontMetricsF& fm) {
    // One word that is too wide switches the whole cell to wrapping anywhere, so its other words
    // may be split too.
    for (const QString& word : text.split(' '))
        if (fm.horizontalAdvance(word) > width) return Qt::TextWrapAnywhere;
    return Qt::TextWordWrap;
}

// Lays the blocks out top to bottom on A4 pages with a footer, painting in points.
class PdfLayout {
  public:
    // The writer's resolution, page size and margins must be set before this runs, because begin()
    // starts the first page with them.
    PdfLayout(QPdfWriter& writer, const QString& title) : writer_(writer), title_(title) {
        painter_.begin(&writer_);
        painter_.scale(kResolution / 72.0, kResolution / 72.0);
        y_ = kMargin;
    }
    // NewPage writes the footer of the page it leaves, so the last page gets its footer here. The
    // painter must end while the writer still exists.
    ~PdfLayout() {
        Footer();
        painter_.end();
    }

    void Block(const ReportBlock& block) {
        switch (block.kind) {
            case ReportBlock::Kind::Title:
                Text(block.text, PointFont(22, true), 18, 14);
                break;
            case ReportBlock::Kind::Heading:
                Text(block.text, PointFont(15, true), 16, 8, 60);
                break;
            case ReportBlock::Kind::Subheading:
                Text(block.text, PointFont(12, true), 10, 4, 60);
                break;
            case ReportBlock::Kind::Label:
                Text(block.text, PointFont(10, true), 6, 3, 30);
                break;
            case ReportBlock::Kind::Paragraph:
                Text(block.text, PointFont(10), 6, 6);
                break;
            case ReportBlock::Kind::Table:
                Table(block.rows);
                break;
            case ReportBlock::Kind::Graph:
                Graph(block.graph);
                break;
            case ReportBlock::Kind::PageBreak:
                // A break at the top of a page does nothing, so two breaks in a row, or one right
                // after an automatic page change, leave no blank page.
                if (y_ > kMargin) NewPage();
                break;
        }
    }

  private:
    // The lowest point content may reach: 842 - 42 - 16 = 784. The footer band starts at 790, six
    // points below it.
    double Bottom() const { return kPageHeight - kMargin - kFooterHeight; }

    void NewPage() {
        // The footer has to be drawn before the writer moves on, and before page_ goes up, to land
        // on the right page with the right number.
        Footer();
        writer_.newPage();
        ++page_;
        y_ = kMargin;
    }

    // Starts a new page unless `height` fits below the cursor.
    void Need(double height) {
        // At the top of a page nothing is gained by moving on, so content taller than a page
        // starts here and no empty page is put before it.
        if (y_ + height > Bottom() && y_ > kMargin) NewPage();
    }

    void Footer() {
        painter_.setFont(PointFont(8));
        painter_.setPen(Qt::darkGray);
        const QRectF band(kMargin, kPageHeight - kMargin - 10, kContentWidth, 12);
        painter_.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title_);
        painter_.drawText(band, Qt::AlignRight | Qt::AlignVCenter, QString("Page %1").arg(page_));
    }

    // A text wrapped to the content width; `keep` points more must fit below it on the same page.
    void Text(const QString& text, const QFont& font, double before, double after, double keep = 0) {
        const QFontMetricsF fm(font);
        const QRectF bounds = fm.boundingRect(QRectF(0, 0, kContentWidth, 1e6), Qt::TextWordWrap, text);
        // The space before is dropped at the top of a page. If Need starts a new page, the space
        // added here is lost too, since the cursor is reset.
        if (y_ > kMargin) y_ += before;
        // With keep, a heading is not left alone at the foot of a page. A heading 18 points high
        // with the cursor at 716 needs 716 + 18 + 60 = 794, which is past 784, so it moves to the
        // next page.
        Need(bounds.height() + keep);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        painter_.drawText(QRectF(kMargin, y_, kContentWidth, bounds.height()), Qt::TextWordWrap, text);
        y_ += bounds.height() + after;
    }

    std::vector<double> ColumnWidths(const std::vector<QStringList>& rows) const {
        const auto columns = static_cast<std::size_t>(rows.front().size());
        // Two columns are taken as name and value and get 153.3 and 357.7 points. Other counts
        // share the width evenly, so four columns get 127.75 each. The count comes from the first
        // row, so no later row may have more cells than that.
        if (columns == 2) return {kContentWidth * 0.3, kContentWidth * 0.7};
        return std::vector<double>(columns, kContentWidth / static_cast<double>(columns));
    }

    double RowHeight(const QStringList& row, const std::vector<double>& widths, const QFont& font) const {
        const QFontMetricsF fm(font);
        // Starting from one line of text gives a row of empty cells a normal height.
        double height = fm.height();
        for (qsizetype i = 0; i < row.size(); ++i) {
            const double w = widths[static_cast<std::size_t>(i)] - 2 * kCellPadding;
            const int flags = CellFlags(row[i], w, fm);
            height = std::max(height, fm.boundingRect(QRectF(0, 0, w, 1e6), flags, row[i]).height());
        }
        return height + 2 * kCellPadding;
    }

    void Row(const QStringList& row, const std::vector<double>& widths, const QFont& font, bool header) {
        const double height = RowHeight(row, widths, font);
        if (header) painter_.fillRect(QRectF(kMargin, y_, kContentWidth, height), kHeaderFill);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        const QFontMetricsF fm(font);
        double x = kMargin;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const double w = widths[static_cast<std::size_t>(i)];
            // The wrap flags and the text width are the same as in RowHeight. If they differed,
            // the text could break into more lines than the row has room for.
            painter_.drawText(QRectF(x + kCellPadding, y_ + kCellPadding, w - 2 * kCellPadding, height),
                              CellFlags(row[i], w - 2 * kCellPadding, fm), row[i]);
            x += w;
        }
        y_ += height;
        painter_.setPen(QPen(kRuleColour, 0.5));
        painter_.drawLine(QPointF(kMargin, y_), QPointF(kMargin + kContentWidth, y_));
    }

    // The first row is the header; it is repeated on every page the table goes on to. An empty
    // header (all cells empty) is not printed.
    void Table(const std::vector<QStringList>& rows) {
        if (rows.empty()) return;
        const std::vector<double> widths = ColumnWidths(rows);
        const QFont body = PointFont(10);
        const QFont head = PointFont(10, true);
        const bool hasHeader =
            std::any_of(rows.front().begin(), rows.front().end(), [](const QString& s) { return !s.isEmpty(); });
        const double headHeight = hasHeader ? RowHeight(rows.front(), widths, head) : 0.0;
        y_ += 2;
        // Asks for room for the header and the first body row together, so that a header is not
        // printed at the foot of a page with its rows on the next.
        Need(headHeight + (rows.size() > 1 ? RowHeight(rows[1], widths, body) : 0.0));
        if (hasHeader) Row(rows.front(), widths, head, true);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const double height = RowHeight(rows[r], widths, body);
            if (y_ + height > Bottom()) {
                NewPage();
                if (hasHeader) Row(rows.front(), widths, head, true);
            }
            Row(rows[r], widths, body, false);
        }
        y_ += 6;
    }

    void Graph(const ReportGraph& graph) {
        // Keeps the proportions of the graph's own layout size: 511 * 300 / 1000 = 153.3 points.
        const double height = kContentWidth * kReportGraphHeight / kReportGraphWidth;
        const double legend = 14.0;
        y_ += 4;
        Need(height + legend);
        PaintResponseGraph(painter_, QRectF(kMargin, y_, kContentWidth, height),
                           QSize(kReportGraphWidth, kReportGraphHeight), ReportGraphFont(), LevelAxis{}, graph.curves,
                           graph.overlays.get());
        y_ += height + 3;
        const QFont font = PointFont(9);
        const QFontMetricsF fm(font);
        painter_.setFont(font);
        double x = kMargin;
        for (qsizetype i = 0; i < graph.legend.size(); ++i) {
            painter_.fillRect(QRectF(x, y_ + 2, 14, 6), graph.legendColours[static_cast<std::size_t>(i)]);
            painter_.setPen(Qt::black);
            // Drawing at a point places the baseline there, so the ascent is added to put the top
            // of the text at y_.
            painter_.drawText(QPointF(x + 18, y_ + fm.ascent()), graph.legend[i]);
            x += 18 + fm.horizontalAdvance(graph.legend[i]) + 16;
        }
        y_ += legend;
    }

    QPdfWriter& writer_;
    QString title_;
    QPainter painter_;
    double y_ = 0;
    int page_ = 1;
};

}  // namespace

std::vector<std::uint8_t> LayOutPdf(const ReportDocument& document) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The order of declaration matters: layout is destroyed before writer, so the last footer
        // is drawn and the painter ended while the writer is alive. Both are gone before the
        // buffer is read below.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("korvade"));
        PdfLayout layout(writer, document.title);
        for (const ReportBlock& block : document.blocks) layout.Block(block);
    }
    const QByteArray& data = buffer.data();
    return {data.begin(), data.end()};
}

}  // namespace korvade::report
