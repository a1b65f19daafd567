#pragma once
// The calls into qpdf, in a file of their own: its headers compile as C++17 but not as C++20 with
// clang, so PdfAttachment.cpp is built as C++17 and this header stays within it.
#include <string>
#include <vector>

namespace korvade::report::pdf {

struct Attachment {
    std::string name;
    std::string data;  // the file's bytes
};

// `pdf` with `file` embedded (replacing an attachment of that name). Throws std::runtime_error with
// the reason when `pdf` cannot be read as a PDF.
std::string WithAttachment(const std::string& pdf, const Attachment& file, const std::string& description);

// Every file embedded in `pdf`. Throws std::runtime_error with the reason when it cannot be read.
std::vector<Attachment> Attachments(const std::string& pdf);

}  // namespace korvade::report::pdf
