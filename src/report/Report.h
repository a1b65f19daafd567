#pragma once
#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/ReportSource.h"

namespace korvade::report {

// What was read from a unit for its report. The lock code is never part of it.
struct UnitIdentity {
    std::string address;       // "127.0.0.1:10001", "/dev/ttyUSB0"
    std::string deviceId;      // "1"
    std::string model;         // model and firmware version as the unit names them
    std::string activePreset;  // "U03", or "none"
    bool locked = false;
    std::string testSignal;  // "analog", "pink noise", ...; empty when not read
    std::string memoryMode;  // "memorize", "forget", "U01"; empty when not read
};

struct ReportOptions {
    std::string title;  // empty: "As-built report"
    std::string site;
    bool allSlots = false;  // a backup's every stored slot with its full tables, not only its name
    std::optional<UnitIdentity> unit;
    QDateTime made;  // the date printed on the cover; invalid: now
};

enum class ReportFormat { Pdf, Html };

// The format a report path's ending asks for (".pdf", ".html", ".htm", any letter case).
std::optional<ReportFormat> ReportFormatOfPath(const std::string& path);

// Reads a source file whole (a preset or a backup). Throws FileError.
ReportSource ReadReportSource(const std::string& path);

// Throws FileError unless the source is a preset or a backup that a report can be made of.
void CheckReportSource(const ReportSource& source);

// The report's bytes. Throws FileError when the source is no readable preset or backup. Needs a
// QGuiApplication (fonts).
std::vector<std::uint8_t> ReportPdf(const ReportSource& source, const ReportOptions& options);
std::vector<std::uint8_t> ReportHtml(const ReportSource& source, const ReportOptions& options);

// Writes the report in the format `path` ends with, whole or not at all. Throws FileError (an
// unknown ending, a refused source, a file that cannot be written).
void WriteReport(const std::string& path, const ReportSource& source, const ReportOptions& options);

// The source's SHA-256 as 64 lower-case hex digits.
std::string SourceSha256(const ReportSource& source);

}  // namespace korvade::report
