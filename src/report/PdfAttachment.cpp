/*
 * Embeds files in a PDF held in memory and lists them again, through qpdf. WithAttachment parses
 * the PDF, adds the file and serialises a new PDF, leaving its input unchanged; Attachments walks
 * the embedded files of a parsed one. Both load through Read and turn a standard exception into a
 * plain std::runtime_error with the same message.
 */
#include "report/PdfAttachment.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace korvade::report::pdf {

namespace {
// qpdf reads from the string's own memory, so `pdf` must outlive `document`. Warnings are silenced
// first because parsing can already raise them.
void Read(QPDF& document, const std::string& pdf) {
    document.setSuppressWarnings(true);
    document.processMemoryFile("report", pdf.data(), pdf.size());
}
}  // namespace

std::string WithAttachment(const std::string& pdf, const Attachment& file, const std::string& description) {
    try {
        QPDF document;
        Read(document, pdf);
        auto stream = QPDFEFStreamObjectHelper::createEFStream(document, file.data);
        stream.setSubtype("application/octet-stream");
        QPDFEmbeddedFileDocumentHelper files(document);
        files.replaceEmbeddedFile(file.name, QPDFFileSpecObjectHelper::createFileSpec(document, file.name, stream)
                                                 .setDescription(description));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Derives the file ID from the content instead of the time, so equal content keeps its ID;
        // this must be set before write().
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

std::vector<Attachment> Attachments(const std::string& pdf) {
    try {
        QPDF document;
        Read(document, pdf);
        std::vector<Attachment> found;
        QPDFEmbeddedFileDocumentHelper files(document);
        for (const auto& [key, spec] : files.getEmbeddedFiles()) {
            std::shared_ptr<Buffer> data = spec->getEmbeddedFileStream().getStreamData();
            found.push_back({spec->getFilename(), std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize())});
        }
        return found;
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}

}  // namespace korvade::report::pdf
