#include "report/ReportSource.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "presets/FileError.h"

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
    if (name.empty() || name.size() > 255) return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ')) return false;
    return true;
}

std::optional<ReportSource> SourceOfPdf(std::span<const std::uint8_t> pdf) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", reinterpret_cast<const char*>(pdf.data()), pdf.size());
        QPDFEmbeddedFileDocumentHelper files(document);
        const auto embedded = files.getEmbeddedFiles();
        if (embedded.empty()) return std::nullopt;
        if (embedded.size() > 1) throw FileError("the report holds " + std::to_string(embedded.size()) + " files, not one");
        const auto& spec = embedded.begin()->second;
        std::shared_ptr<Buffer> data = spec->getEmbeddedFileStream().getStreamData();
        ReportSource source;
        source.fileName = spec->getFilename();
        source.bytes.assign(data->getBuffer(), data->getBuffer() + data->getSize());
        return source;
    } catch (const QPDFExc& e) {
        throw FileError(std::string("a damaged PDF: ") + e.what());
    } catch (const std::runtime_error& e) {
        if (dynamic_cast<const FileError*>(&e)) throw;
        throw FileError(std::string("a damaged PDF: ") + e.what());
    }
}

std::optional<ReportSource> SourceOfHtml(std::string_view page) {
    const std::size_t start = page.find(kBlockStart);
    if (start == std::string_view::npos) {
        if (page.find("<html") == std::string_view::npos && page.find("<!DOCTYPE html") == std::string_view::npos)
            throw FileError("neither a PDF nor an HTML page");
        return std::nullopt;
    }
    const std::size_t nameStart = start + kBlockStart.size();
    const std::size_t nameEnd = page.find("\">", nameStart);
    const std::size_t end = nameEnd == std::string_view::npos ? nameEnd : page.find(kBlockEnd, nameEnd);
    if (end == std::string_view::npos) throw FileError("the report's data block is cut off");
    ReportSource source;
    source.fileName = std::string(page.substr(nameStart, nameEnd - nameStart));
    if (!PlainName(source.fileName)) throw FileError("the report's data block names no usable file");
    const std::string_view text = page.substr(nameEnd + 2, end - nameEnd - 2);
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
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ' ')) c = '_';
    if (name.size() > 255) name.erase(0, name.size() - 255);
    return name.empty() || name == "." || name == ".." ? "source" : name;
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    return QCryptographicHash::hash(AsQt(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::vector<std::uint8_t> PdfWithSource(std::span<const std::uint8_t> pdf, const ReportSource& source) {
    const std::string name = EmbeddedFileName(source.fileName);
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", reinterpret_cast<const char*>(pdf.data()), pdf.size());
        auto stream = QPDFEFStreamObjectHelper::createEFStream(
            document, std::string(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size()));
        stream.setSubtype("application/octet-stream");
        QPDFEmbeddedFileDocumentHelper files(document);
        files.replaceEmbeddedFile(name, QPDFFileSpecObjectHelper::createFileSpec(document, name, stream)
                                            .setDescription("The file this report was made from"));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::vector<std::uint8_t>(out->getBuffer(), out->getBuffer() + out->getSize());
    } catch (const QPDFExc& e) {
        throw FileError(std::string("not a PDF: ") + e.what());
    } catch (const std::runtime_error& e) {
        if (dynamic_cast<const FileError*>(&e)) throw;
        throw FileError(std::string("not a PDF: ") + e.what());
    }
}

std::optional<ReportSource> SourceOfReport(std::span<const std::uint8_t> document) {
    const std::string_view text(reinterpret_cast<const char*>(document.data()), document.size());
    if (text.starts_with(kPdfSignature)) return SourceOfPdf(document);
    return SourceOfHtml(text);
}

std::string HtmlSourceBlock(const ReportSource& source) {
    return std::string(kBlockStart) + EmbeddedFileName(source.fileName) + "\">" + AsQt(source.bytes).toBase64().toStdString() +
           std::string(kBlockEnd);
}

}  // namespace korvade::report
