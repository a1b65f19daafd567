/*
 * Produces a report from a preset or backup: the document is built, laid out as PDF or HTML, and
 * the source is added to the result. A caller loads the file with ReadReportSource, may test it
 * with CheckReportSource, and passes it to WriteReport, which runs the remaining steps. File
 * endings alone select the output format and the parser; the content is not consulted for that
 * choice.
 */
#include "report/Report.h"

#include <algorithm>
#include <string_view>

#include <QString>

#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "report/ReportDocument.h"

namespace korvade::report {

namespace {
// Larger than a backup, the larger of the two source kinds: anything longer is refused unread.
constexpr std::size_t kSourceLimit = kUnitFileSize + 1;
}  // namespace

std::optional<ReportFormat> ReportFormatOfPath(const std::string& path) {
    const QString p = QString::fromStdString(path);
    if (p.endsWith(".pdf", Qt::CaseInsensitive)) return ReportFormat::Pdf;
    if (p.endsWith(".html", Qt::CaseInsensitive) || p.endsWith(".htm", Qt::CaseInsensitive)) return ReportFormat::Html;
    return std::nullopt;
}

ReportSource ReadReportSource(const std::string& path) {
    return ReportSource{path, ReadWholeFile(path, kSourceLimit)};
}

void CheckReportSource(const ReportSource& source) {
    const QString name = QString::fromStdString(source.fileName);
    if (name.endsWith(".unt", Qt::CaseInsensitive)) {
        // The parsed content is dropped; the call is made for the exception that unreadable bytes
        // raise.
        ParseUnitFile(source.bytes);
    } else if (name.endsWith(".prs", Qt::CaseInsensitive)) {
        ParsePresetFile(source.bytes);
    } else {
        throw FileError(source.fileName + ": not a preset (.prs) or backup (.unt) file");
    }
}

std::vector<std::uint8_t> ReportPdf(const ReportSource& source, const ReportOptions& options) {
    // The source goes inside, so that the report can rebuild the unit and check it later.
    return PdfWithSource(LayOutPdf(BuildReportDocument(source, options)), source);
}

std::vector<std::uint8_t> ReportHtml(const ReportSource& source, const ReportOptions& options) {
    std::vector<std::uint8_t> page = LayOutHtml(BuildReportDocument(source, options));
    const std::string block = HtmlSourceBlock(source) + "\n";
    static constexpr std::string_view kBodyEnd = "</body>";
    const auto end = std::search(page.begin(), page.end(), kBodyEnd.begin(), kBodyEnd.end());
    // Goes before the first closing body tag; if the page has none, `end` is page.end() and the
    // block is appended.
    page.insert(end, block.begin(), block.end());
    return page;
}

void WriteReport(const std::string& path, const ReportSource& source, const ReportOptions& options) {
    const std::optional<ReportFormat> format = ReportFormatOfPath(path);
    if (!format) throw FileError(path + ": a report is written as .pdf or .html");
    // The bytes are complete before the path is touched, so a refused source leaves an existing
    // report as it was.
    const std::vector<std::uint8_t> bytes =
        *format == ReportFormat::Pdf ? ReportPdf(source, options) : ReportHtml(source, options);
    WriteFileAtomically(path, bytes);
}

}  // namespace korvade::report
