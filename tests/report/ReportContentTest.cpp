// What a report holds: every parameter of the preset under its own channel, in the PDF's text and
// in the HTML; a backup's slot names; the source's hash.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QString>

#include "model/PresetSlot.h"
#include "model/PresetText.h"
#include "presets/AtomicFile.h"
#include "report/Report.h"
#include "report/ReportFixture.h"

namespace korvade::test {
namespace {

using report::ReportOptions;
using report::ReportSource;

// Gives the channel a parameter label belongs to, or -1 if it belongs to none; "Out1.delay" gives
// 4. The dot is part of the match, so a label that merely begins like another channel's is not
// taken for it.
int ChannelIndexOf(const std::string& label) {
    for (int c = 0; c < kChannels; ++c)
        if (label.starts_with(ChannelLabel(c) + ".")) return c;
    return -1;
}

// The part of a report's text from the heading of `channel` (an output's begins with "Output ") to
// the heading of the next channel; `quote` is how the text writes a double quote.
QString ChannelPart(const QString& text, int channel, const QString& quote = "\"") {
    // For channel 4 this is: Output Out1 "Ch4x". The word Output matters because the matrix table
    // also has rows that begin with an output's label and name, and those must not pass for
    // headings.
    auto heading = [&](int c) {
        return QString(c < kInputs ? "" : "Output ") + QString::fromStdString(ChannelLabel(c)) + " " + quote + "Ch" +
               QString::number(c) + "x" + quote;
    };
    // The first occurrence counts as the heading; without one the part is empty, which callers
    // assert against.
    const qsizetype from = text.indexOf(heading(channel));
    if (from < 0) return {};
    qsizetype to = text.size();
    for (int c = 0; c < kChannels; ++c) {
        // Takes the nearest heading after this one, in whatever order the channels are printed. A
        // missing heading gives -1, which the test against from drops, and the last channel's part
        // runs to the end of the text.
        const qsizetype at = text.indexOf(heading(c), from + 1);
        if (c != channel && at > from) to = std::min(to, at);
    }
    return text.mid(from, to - from);
}

// Drops the channel, so "Out1.delay" gives "delay". A label without a dot comes back whole, since
// npos + 1 wraps to 0.
std::string NameOf(const ParamLine& line) {
    return line.label.substr(line.label.find('.') + 1);
}

class ReportContent : public ::testing::Test {
  protected:
    ScratchDir dir;
    // Must stay declared before source, whose initialiser reads it; members are initialised in
    // order of declaration.
    PresetRecord preset = DistinctPreset("Hall preset");
    ReportSource source{"hall.prs", PresetBytes(preset)};

    // Writes a report into the scratch folder and returns what can be searched in it: the
    // extracted text for a PDF, the raw markup for anything else. Patterns for HTML therefore have
    // to be escaped.
    QString WriteAndRead(const std::string& name, const ReportSource& from, const ReportOptions& options = {}) {
        report::WriteReport(dir.Path(name), from, options);
        if (name.ends_with(".pdf")) return PdfText(dir.Path(name));
        const auto bytes = ReadWholeFile(dir.Path(name));
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
};

TEST_F(ReportContent, PdfHoldsEveryParameterUnderItsChannel) {
    const QString text = WriteAndRead("r.pdf", source);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
    // Labels without a channel are skipped, so the count is needed: if the labels changed and none
    // matched, the loop would otherwise pass without checking anything.
    int checked = 0;
    for (const ParamLine& line : DescribeImage(preset)) {
        const int channel = line.label.starts_with("preset.") ? -1 : ChannelIndexOf(line.label);
        if (channel < 0) continue;
        const QString part = ChannelPart(text, channel);
        ASSERT_FALSE(part.isEmpty()) << "no section for " << line.label;
        EXPECT_TRUE(part.contains(PdfRow(NameOf(line), line.text))) << line.label << ": " << line.text;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(text.contains("Preset \"Hall preset\""));
}

TEST_F(ReportContent, HtmlHoldsEveryParameterUnderItsChannel) {
    const QString html = WriteAndRead("r.html", source);
    for (const ParamLine& line : DescribeImage(preset)) {
        if (line.label.starts_with("preset.")) continue;
        const int channel = ChannelIndexOf(line.label);
        // Quotes are escaped in the markup, so the headings have to be sought in that form.
        const QString part = ChannelPart(html, channel, "&quot;");
        ASSERT_FALSE(part.isEmpty()) << "no section for " << line.label;
        // The tags on both sides make the cell match as a whole: a value of 1 is not found in a
        // cell that holds 10.
        const QString row = "<td>" + QString::fromStdString(NameOf(line)).toHtmlEscaped() + "</td><td>" +
                            QString::fromStdString(line.text).toHtmlEscaped() + "</td>";
        EXPECT_TRUE(part.contains(row)) << line.label << ": " << line.text;
    }
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    // Self-contained: the graphs are inline images, nothing is fetched.
    EXPECT_EQ(html.count("<img "), html.count("src=\"data:image/png;base64,"));
    EXPECT_EQ(html.count("<img "), 5);  // each output and the overview
    // This searches the whole markup, so even an address in plain text or in an XML namespace
    // would fail it.
    EXPECT_FALSE(html.contains("http://") || html.contains("https://"));
}

// The matrix row for Out3 must hold four cells, the first and third routed. Its pattern is
// multiline so that $ matches at the end of that row, which rules out further cells.
TEST_F(ReportContent, DelaysShowAsTimeAndDistanceAndTheMatrixAsATable) {
    const QString text = WriteAndRead("r.pdf", source);
    // Out1's delay is 458 samples at 44.1 kHz: 10.385 ms, 3.567 m (343.5 m/s), 11.70 ft.
    const QString out1 = ChannelPart(text, 4);
    EXPECT_TRUE(out1.contains(PdfRow("delay", "10.385 ms"))) << out1.toStdString();
    // Only the leading digits of the distances are fixed, so rounding in the last places may
    // differ; 3.567 m and 11.70 ft both match.
    EXPECT_TRUE(out1.contains(QRegularExpression("delay \\(distance\\)\\s+3\\.5\\d\\d m, 11\\.\\d+ ft")))
        << out1.toStdString();
    // Out3 takes InA and InC; the others their own input.
    EXPECT_TRUE(text.contains(
        QRegularExpression("Out3 \"Ch6x\"\\s+routed\\s+-\\s+routed\\s+-\\s*$", QRegularExpression::MultilineOption)))
        << text.toStdString();
}

TEST_F(ReportContent, CoverNamesTheSourceWithItsSha256) {
    ReportOptions options;
    options.title = "Main hall";
    options.site = "Stadthalle Nord";
    // A fixed time makes the Date row predictable.
    options.made = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
    const QString text = WriteAndRead("r.pdf", source, options);
    const QByteArray expected = QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(source.bytes.data()),
                                                                    static_cast<qsizetype>(source.bytes.size())),
                                                         QCryptographicHash::Sha256)
                                    .toHex();
    // The hash has 64 hex digits and may be broken over lines in the PDF, so all white space is
    // removed before it is sought.
    QString compact = text;
    compact.remove(QRegularExpression("\\s"));
    EXPECT_TRUE(compact.contains(QString::fromLatin1(expected)));
    EXPECT_TRUE(text.contains("Main hall"));
    EXPECT_TRUE(text.contains(PdfRow("Site", "Stadthalle Nord")));
    EXPECT_TRUE(text.contains(PdfRow("Date", "2026-03-14 09:30")));
    EXPECT_TRUE(text.contains(PdfRow("Made from", "hall.prs")));
}

TEST_F(ReportContent, UnitIdentityIsPrintedAndNeverALockCode) {
    ReportOptions options;
    // The values are given by position and most are strings, so two swapped ones would still
    // compile; the rows below tie the first, second and last three to their labels.
    options.unit =
        report::UnitIdentity{"127.0.0.1:10001", "3", "Korvade 4x4 v1.2", "U02", true, "pink noise", "forget"};
    const QString text = WriteAndRead("r.pdf", source, options);
    EXPECT_TRUE(text.contains(PdfRow("Address", "127.0.0.1:10001")));
    EXPECT_TRUE(text.contains(PdfRow("Device id", "3")));
    EXPECT_TRUE(text.contains(PdfRow("Lock", "locked")));
    EXPECT_TRUE(text.contains(PdfRow("Test signal", "pink noise")));
    EXPECT_TRUE(text.contains(PdfRow("Memory mode", "forget")));
}

TEST_F(ReportContent, BackupListsEveryStoredSlotByName) {
    UnitFileContent backup = EmptyUnitFileContent();
    // The first and last slots and one between; the ampersand in the last name tests escaping in
    // the HTML.
    const std::vector<std::pair<int, std::string>> stored{{1, "Opening"}, {7, "Speech"}, {30, "Last & loud"}};
    for (const auto& [slot, name] : stored) StoreSlot(backup, slot, DistinctPreset(name));
    const ReportSource unt{"hall.unt", BackupBytes(backup)};
    for (bool allSlots : {false, true}) {
        SCOPED_TRACE(allSlots ? "all slots" : "names only");
        ReportOptions options;
        options.allSlots = allSlots;
        const QString text = WriteAndRead("b.pdf", unt, options);
        for (int slot = 1; slot <= 30; ++slot) {
            auto it = std::find_if(stored.begin(), stored.end(), [slot](const auto& s) { return s.first == slot; });
            // Empty slots are listed too, and without quotes, so a preset named (empty) would
            // still look different.
            const std::string shown = it == stored.end() ? "(empty)" : "\"" + it->second + "\"";
            EXPECT_TRUE(text.contains(PdfRow(PresetSlotLabel(slot), shown))) << slot;
        }
        // The first stored slot in full, the others' tables only with all slots.
        EXPECT_TRUE(text.contains("U01 \"Opening\" (the first stored preset)"));
        // The list names slot 7 in both runs, so the pattern asks for a single space and a line
        // end to match only the heading of its tables.
        EXPECT_EQ(text.contains("U07 \"Speech\"\n"), allSlots);
        // Each preset printed in full has one Out1 heading: three with all slots, so the first
        // stored one is not printed twice, and otherwise one.
        EXPECT_EQ(text.count("Output Out1 \"Ch4x\""), allSlots ? 3 : 1);
    }
    const QString html = WriteAndRead("b.html", unt);
    EXPECT_TRUE(html.contains("<td>U30</td><td>&quot;Last &amp; loud&quot;</td>"));
}

}  // namespace
}  // namespace korvade::test
