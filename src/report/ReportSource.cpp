/*
 * Puts the file a report was made from into the finished report and gets it back out.
 * PdfWithSource and HtmlSourceBlock do the writing, as a PDF attachment or as a base64 script
 * element, and both pass the name through EmbeddedFileName. SourceOfReport does the reading: it
 * looks at the first bytes and hands the document to SourceOfPdf or SourceOfHtml. A report without
 * a source gives an empty optional, while one that is damaged or holds several sources raises
 * FileError.
 */
#include "report/ReportSource.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include "presets/FileError.h"
#include "report/PdfAttachment.h"

namespace korvade::report {

namespace {

// The data block of an HTML report: the element's start up to the file's name, and its end. Base64
// holds no '<', so the block ends at the first "</script>".
constexpr std::string_view kBlockStart = "<script type=\"application/octet-stream\" id=\"korvade-source\" data-name=\"";
constexpr std::string_view kBlockEnd = "</script>";
constexpr std::string_view kPdfSignature = "%PDF-";

QByteArray AsQt(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A file name is written into the page as an attribute: only characters that need no escaping.
bool PlainName(std::string_view name) {
    // The same characters and length limit that EmbeddedFileName keeps to, so a name written by
    // HtmlSourceBlock passes when it is read back.
    if (name.empty() || name.size() > 255) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ')) return false;
    return true;
}

std::optional<ReportSource> SourceOfPdf(std::span<const std::uint8_t> pdf) {
    std::vector<pdf::Attachment> files;
    try {
        files = pdf::Attachments(std::string(reinterpret_cast<const char*>(pdf.data()), pdf.size()));
    } catch (const std::runtime_error& e) {
        throw FileError(std::string("a damaged PDF: ") + e.what());
    }
    if (files.empty()) return std::nullopt;
    // With several attachments there is no telling which one the report was made from, so none is
    // picked.
    if (files.size() > 1) throw FileError("the report holds " + std::to_string(files.size()) + " files, not one");
    return ReportSource{files.front().name, std::vector<std::uint8_t>(files.front().data.begin(), files.front().data.end())};
}

std::optional<ReportSource> SourceOfHtml(std::string_view page) {
    const std::size_t start = page.find(kBlockStart);
    if (start == std::string_view::npos) {
        // Without a data block, a page that is recognisably HTML counts as a report with no
        // source. Anything else is refused as the wrong kind of file.
        if (page.find("<html") == std::string_view::npos && page.find("<!DOCTYPE html") == std::string_view::npos)
            throw FileError("neither a PDF nor an HTML page");
        return std::nullopt;
    }
    const std::size_t nameStart = start + kBlockStart.size();
    const std::size_t nameEnd = page.find("\">", nameStart);
    // A missing name end is passed on as npos, so the one check below covers both a cut-off name
    // and a cut-off block.
    const std::size_t end = nameEnd == std::string_view::npos ? nameEnd : page.find(kBlockEnd, nameEnd);
    if (end == std::string_view::npos) throw FileError("the report's data block is cut off");
    ReportSource source;
    source.fileName = std::string(page.substr(nameStart, nameEnd - nameStart));
    if (!PlainName(source.fileName)) throw FileError("the report's data block names no usable file");
    // The 2 skips the quote and bracket that close the start tag. For a.prs">QUJD</script> counted
    // from the name, nameEnd is 5 and end is 11, so 11 - 5 - 2 = 4 characters are taken: QUJD,
    // which decodes to ABC.
    const std::string_view text = page.substr(nameEnd + 2, end - nameEnd - 2);
    // Without the abort option Qt skips characters that are not base64, and a damaged block would
    // decode to wrong bytes with no error.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw FileError("the report's data block is damaged");
    source.bytes.assign(decoded.decoded.begin(), decoded.decoded.end());
    if (page.find(kBlockStart, end) != std::string_view::npos) throw FileError("the report holds more than one data block");
    return source;
}

}  // namespace

std::string EmbeddedFileName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // Works byte by byte, so a letter outside ASCII in UTF-8 becomes one '_' for each of its bytes
    // in the default C locale: "/tmp/Küche.prs" gives "K__che.prs".
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ' ')) c = '_';
    // Cuts from the front, because the ending tells a preset from a backup and has to survive.
    if (name.size() > 255) name.erase(0, name.size() - 255);
    return name.empty() || name == "." || name == ".." ? "source" : name;
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    return QCryptographicHash::hash(AsQt(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::vector<std::uint8_t> PdfWithSource(std::span<const std::uint8_t> pdf, const ReportSource& source) {
    const pdf::Attachment file{EmbeddedFileName(source.fileName),
                               std::string(source.bytes.begin(), source.bytes.end())};
    try {
        const std::string out = pdf::WithAttachment(std::string(reinterpret_cast<const char*>(pdf.data()), pdf.size()),
                                                    file, "The file this report was made from");
        return std::vector<std::uint8_t>(out.begin(), out.end());
    } catch (const std::runtime_error& e) {
        throw FileError(std::string("not a PDF: ") + e.what());
    }
}

std::optional<ReportSource> SourceOfReport(std::span<const std::uint8_t> document) {
    const std::string_view text(reinterpret_cast<const char*>(document.data()), document.size());
    // The signature must be the very first bytes; a document with anything before it is read as
    // HTML.
    if (text.starts_with(kPdfSignature)) return SourceOfPdf(document);
    return SourceOfHtml(text);
}

std::string HtmlSourceBlock(const ReportSource& source) {
    return std::string(kBlockStart) + EmbeddedFileName(source.fileName) + "\">" + AsQt(source.bytes).toBase64().toStdString() +
           std::string(kBlockEnd);
}

}  // namespace korvade::report
