// The report command as a program: a file it cannot read, or an output it cannot write, ends it with
// one line and status 1, and leaves every file as it was.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "presets/AtomicFile.h"
#include "report/ReportFixture.h"

namespace korvade::test {
namespace {

// Outcome of one run. The status -1 means there was no normal exit, so it cannot pass for the 0 or
// 1 the tests expect.
struct RunResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs the program and waits up to 120 seconds for it. If it does not start or finish in time, the
// default result comes back with empty texts, and destroying p on return kills a process that is
// still running.
RunResult RunKorvade(const QStringList& args) {
    QProcess p;
    // QStringLiteral needs a literal, so the build has to define KORVADE_PROGRAM as a quoted path.
    p.start(QStringLiteral(KORVADE_PROGRAM), args);
    RunResult r;
    if (!p.waitForFinished(120000)) return r;
    // The exit code means nothing after a crash, so it is replaced by -1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

struct RefusedCase {
    const char* what;
    const char* input;   // file name in the scratch folder
    const char* output;  // file name in the scratch folder
    const char* reason;  // part of the one line
};

class ReportCommandRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Each case starts from the same folder, with good and damaged inputs and two old reports. A row
// therefore only names files, and can aim its output at an existing report or at a new one.
TEST_P(ReportCommandRefuses, WithOneLineAndWritesNothing) {
    const RefusedCase& c = GetParam();
    ScratchDir dir;
    dir.Write("good.prs", Bytes(PresetBytes(DistinctPreset("Good"))));
    // Cut by one byte: a whole preset has 436, so the refusal has to quote 435.
    auto shortPreset = PresetBytes(DistinctPreset("Short"));
    shortPreset.pop_back();
    dir.Write("short.prs", Bytes(shortPreset));
    auto unsigned_ = BackupBytes(EmptyUnitFileContent());
    // Only the first byte changes and the size stays right, so the refusal has to come from the
    // signature check.
    unsigned_[0] = 'X';
    dir.Write("unsigned.unt", Bytes(unsigned_));
    dir.Write("notes.txt", std::string("not a preset\n"));
    const std::string before = "an earlier report, kept whole";
    dir.Write("kept.pdf", before);
    dir.Write("kept.html", before);
    // Counted once all the files are in place, so any file the run adds or removes changes the
    // number.
    const std::size_t entries = dir.EntryCount();

    const RunResult r = RunKorvade(
        {"report", QString::fromStdString(dir.Path(c.input)), "-o", QString::fromStdString(dir.Path(c.output))});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    // Skipping empty parts drops the piece after the final newline, which would otherwise count as
    // a second line. The size is asserted before front() is called, because that needs a non-empty
    // list.
    const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(lines.front().contains(c.reason)) << lines.front().toStdString();
    EXPECT_EQ(dir.EntryCount(), entries);  // nothing new, no temporary file left
    // Both old reports are compared in every case, whichever output the row names; a target
    // emptied before the input was checked would show here.
    for (const char* kept : {"kept.pdf", "kept.html"}) {
        const auto bytes = ReadWholeFile(dir.Path(kept));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), before) << kept;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportCommandRefuses,
                         ::testing::Values(RefusedCase{"missing", "absent.prs", "new.pdf", "absent.prs"},
                                           RefusedCase{"cut preset", "short.prs", "kept.pdf", "435 bytes"},
                                           RefusedCase{"cut preset, html", "short.prs", "kept.html", "435 bytes"},
                                           RefusedCase{"backup without signature", "unsigned.unt", "kept.pdf",
                                                       "signature"},
                                           RefusedCase{"no preset or backup", "notes.txt", "new.html",
                                                       "not a preset (.prs) or backup (.unt)"},
                                           RefusedCase{"unknown report kind", "good.prs", "new.docx", ".pdf or .html"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& param) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them unique: "cut preset, html" becomes
                             // "cut_preset__html".
                             std::string name = param.param.what;
                             // The cast in the loop keeps negative char values away from isalnum,
                             // which is undefined for them.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(ReportCommand, WritesPdfOrHtmlByTheEnding) {
    ScratchDir dir;
    const std::string input = dir.Write("hall.prs", Bytes(PresetBytes(DistinctPreset("Hall"))));
    // The upper-case ending shows that the format is chosen without regard to case.
    for (const char* name : {"r.pdf", "r.HTML"}) {
        const RunResult r = RunKorvade({"report", QString::fromStdString(input), "-o",
                                        QString::fromStdString(dir.Path(name)), "--site", "Hall 2"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const auto bytes = ReadWholeFile(dir.Path(name));
        // 15 is the length of "<!DOCTYPE html>", the longer of the two openings; the file must
        // hold at least that much.
        const std::string head(bytes.begin(), bytes.begin() + 15);
        // Each comparison works both ways: the opening must be there for its own ending and absent
        // for the other.
        EXPECT_EQ(head.starts_with("%PDF-"), std::string(name) == "r.pdf") << head;
        EXPECT_EQ(head.starts_with("<!DOCTYPE html>"), std::string(name) == "r.HTML") << head;
    }
    EXPECT_TRUE(PdfText(dir.Path("r.pdf")).contains(PdfRow("Site", "Hall 2")));
}

// A report holds its source: extract gives it back byte for byte, and verify compares a file with it.
TEST(ReportCommand, HoldsItsSourceForExtractAndVerify) {
    ScratchDir dir;
    UnitFileContent stored = EmptyUnitFileContent();
    StoreSlot(stored, 3, DistinctPreset("Three"));
    const std::string inputs[] = {dir.Write("hall.prs", Bytes(PresetBytes(DistinctPreset("Hall")))),
                                  dir.Write("Main L.unt", Bytes(BackupBytes(stored)))};
    const std::string other = dir.Write("other.prs", Bytes(PresetBytes(DistinctPreset("Other"))));
    for (const std::string& input : inputs) {
        for (const char* ending : {".pdf", ".html"}) {
            SCOPED_TRACE(input + ending);
            // The ending is added to the full file name, as in hall.prs.pdf, so the four reports
            // do not share a path.
            const QString report = QString::fromStdString(input + ending);
            ASSERT_EQ(RunKorvade({"report", QString::fromStdString(input), "-o", report}).status, 0);
            // The same path serves all four rounds, so from the second one on extract has to
            // replace an existing file.
            const std::string back = dir.Path("back");
            const RunResult extracted = RunKorvade({"report", "extract", report, "-o", QString::fromStdString(back)});
            ASSERT_EQ(extracted.status, 0) << extracted.err.toStdString();
            EXPECT_EQ(ReadWholeFile(back), ReadWholeFile(input));
            const RunResult same = RunKorvade({"report", "verify", report, QString::fromStdString(input)});
            EXPECT_EQ(same.status, 0) << same.err.toStdString();
            EXPECT_EQ(same.out, "same\n");
            // The other file is a preset, so only the preset input is compared with it. A
            // difference gives status 1 and is listed on standard output, not on the error stream.
            if (input.ends_with(".prs")) {
                const RunResult differs = RunKorvade({"report", "verify", report, QString::fromStdString(other)});
                EXPECT_EQ(differs.status, 1) << differs.err.toStdString();
                EXPECT_TRUE(differs.out.contains("preset.name: \"Hall")) << differs.out.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace korvade::test
