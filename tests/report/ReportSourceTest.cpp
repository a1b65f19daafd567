/*
 * Hides a source file in a finished report and reads it back. Backup supplies one binary payload
 * and PlainPdf a host document; PdfWithSource or HtmlSourceBlock embeds the payload, and
 * SourceOfReport must return the same name and bytes. A well-formed document that carries nothing
 * gives an empty optional, while text that is no document, or a damaged block, throws FileError.
 * Where pdfdetach is installed, the PDF attachment is also read by that program.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include "common/ScratchDir.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"
#include "report/ReportSource.h"

namespace korvade {
namespace {

using report::HtmlSourceBlock;
using report::PdfWithSource;
using report::ReportSource;
using report::Sha256Hex;
using report::SourceOfReport;

// A one-page PDF as Qt writes it, with nothing embedded.
std::vector<std::uint8_t> PlainPdf(const std::string& path) {
    // QGuiApplication keeps a reference to argc and argv, which must stay valid as long as the
    // application lives, hence static storage.
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The platform plugin is chosen inside the constructor, so the variable has to be set
        // first; offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    {
        // The inner scope finishes the file before it is read: the painter, declared last, is
        // destroyed first and ends the painting, then the writer goes.
        QPdfWriter writer(QString::fromStdString(path));
        QPainter painter(&writer);
        painter.drawRect(100, 100, 2000, 1000);
    }
    return ReadWholeFile(path);
}

ReportSource Backup() {
    ReportSource source{"Main L.unt", {}};
    // 7 is odd, so i * 7 modulo 256 takes every byte value once in each run of 256. 13010 leaves 2
    // over when divided by 3, so the base64 form ends in padding.
    for (int i = 0; i < 13010; ++i) source.bytes.push_back(static_cast<std::uint8_t>(i * 7));
    source.bytes[5] = 0;  // binary through and through
    return source;
}

TEST(ReportSourceTest, APdfHoldsTheSourceAsAnAttachmentAnyReaderLists) {
    test::ScratchDir dir;
    const std::vector<std::uint8_t> plain = PlainPdf(dir.Path("plain.pdf"));
    EXPECT_EQ(SourceOfReport(plain), std::nullopt) << "a PDF without an attachment holds no source";

    const ReportSource source = Backup();
    const std::vector<std::uint8_t> report = PdfWithSource(plain, source);
    const std::optional<ReportSource> back = SourceOfReport(report);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileName, source.fileName);
    EXPECT_EQ(back->bytes, source.bytes) << "byte for byte";

    // Another program sees it too.
    const QString pdfdetach = QStandardPaths::findExecutable(QStringLiteral("pdfdetach"));
    // The library's own round trip is already checked above; without the tool only the cross-check
    // is lost.
    if (pdfdetach.isEmpty()) GTEST_SKIP() << "pdfdetach (poppler-utils) is not installed";
    const std::string path = dir.Path("report.pdf");
    WriteFileAtomically(path, report);
    QProcess list;
    list.start(pdfdetach, {QStringLiteral("-list"), QString::fromStdString(path)});
    ASSERT_TRUE(list.waitForFinished(10000));
    EXPECT_NE(list.readAllStandardOutput().indexOf("Main L.unt"), -1);
    QProcess save;
    save.start(pdfdetach, {QStringLiteral("-save"), QStringLiteral("1"), QStringLiteral("-o"),
                           QString::fromStdString(dir.Path("out.unt")), QString::fromStdString(path)});
    ASSERT_TRUE(save.waitForFinished(10000));
    EXPECT_EQ(ReadWholeFile(dir.Path("out.unt")), source.bytes);
}

TEST(ReportSourceTest, AnHtmlPageHoldsTheSourceInOneDataBlock) {
    const ReportSource source = Backup();
    const std::string page = "<!DOCTYPE html><html><body><p>report</p>" + HtmlSourceBlock(source) + "</body></html>";
    const auto bytes = std::vector<std::uint8_t>(page.begin(), page.end());
    const auto back = SourceOfReport(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileName, source.fileName);
    EXPECT_EQ(back->bytes, source.bytes);
    const std::string none = "<!DOCTYPE html><html><body></body></html>";
    EXPECT_EQ(SourceOfReport(std::vector<std::uint8_t>(none.begin(), none.end())), std::nullopt);
}

TEST(ReportSourceTest, WhatIsNoReportOrADamagedOneIsRefused) {
    const std::string block = HtmlSourceBlock(Backup());
    // Each damage starts from a good block. The "@@@" replaces exactly three characters, so the
    // length stays right and only the alphabet is wrong; the last case turns "Main L.unt" into
    // "../x/.unt".
    const std::string cases[] = {
        "just some text",                                                        // no document at all
        "%PDF-1.4 and then nothing a PDF holds",                                 // no PDF inside
        "<html>" + block.substr(0, block.size() - 20),                           // the block cut off
        "<html>" + block.substr(0, 120) + "@@@" + block.substr(123),             // not base64
        "<html>" + block + block,                                                // two blocks
        "<html>" + std::string(block).replace(block.find("Main L"), 6, "../x/"),  // a name that is a path
    };
    for (const std::string& text : cases)
        EXPECT_THROW(SourceOfReport(std::vector<std::uint8_t>(text.begin(), text.end())), FileError) << text.substr(0, 80);
    // A name is written into the page only as letters, digits and a few signs.
    const std::string odd = "<html>" + HtmlSourceBlock(ReportSource{"/some/dir/a\"><script>.unt", {1, 2}});
    // The directory is gone, and each of the quote and angle brackets became one underscore: three
    // after the "a", one after "script".
    const auto back = SourceOfReport(std::vector<std::uint8_t>(odd.begin(), odd.end()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileName, "a___script_.unt");
    // Embedding needs a real PDF to add to.
    EXPECT_THROW(PdfWithSource(std::vector<std::uint8_t>{'x'}, Backup()), FileError);
}

TEST(ReportSourceTest, Sha256IsTheStandardDigest) {
    const std::string abc = "abc";
    EXPECT_EQ(Sha256Hex(std::vector<std::uint8_t>(abc.begin(), abc.end())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace korvade
