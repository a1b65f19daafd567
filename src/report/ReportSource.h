#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvade::report {

// The bytes a report is made from: a preset file (.prs) or a backup (.unt), by the name's ending.
// The report keeps them inside, so that it can rebuild the unit and check it later: in a PDF as an
// embedded file (an attachment every PDF reader lists), in an HTML page as a data block.
struct ReportSource {
    std::string fileName;  // as shown on the cover and extracted under; its ending says the kind
    std::vector<std::uint8_t> bytes;
};

// The name a source is embedded under: the file name of `path` with every character but letters,
// digits, '.', '-', '_' and blanks made '_' ("source" when nothing is left).
std::string EmbeddedFileName(const std::string& path);

// The SHA-256 of the bytes as 64 lower-case hex digits (what the report's cover prints).
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

// The PDF `pdf` with `source` embedded as a file under its EmbeddedFileName (replacing one of that
// name). Throws FileError when `pdf` is no PDF.
std::vector<std::uint8_t> PdfWithSource(std::span<const std::uint8_t> pdf, const ReportSource& source);

// The source a report holds: the one embedded file of a PDF, or the data block of an HTML page.
// Nothing when the document holds none; throws FileError when it is neither a PDF nor a page of
// ours, or holds a damaged block.
std::optional<ReportSource> SourceOfReport(std::span<const std::uint8_t> document);

// The HTML data block that holds `source` under its EmbeddedFileName (base64 in a script element
// the browser does not run), to be written anywhere in the page's body.
std::string HtmlSourceBlock(const ReportSource& source);

}  // namespace korvade::report
