/*
 * Runs the command line program against a simulated unit and checks that a report can return the
 * backup embedded in it and be compared with another state. The fixture starts the venue, backs
 * the unit up and embeds that file in an HTML page; the tests then send further commands through
 * the same helper, which returns the exit status and leaves the text in shared streams. The
 * fixture's steps depend on each other, since the backup needs a running venue and the page needs
 * the backup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "E2eSupport.h"
#include "FastClock.h"
#include "presets/AtomicFile.h"
#include "report/ReportSource.h"
#include "sim/VirtualVenue.h"

namespace korvade::e2e {
namespace {

using report::HtmlSourceBlock;
using report::PdfWithSource;
using report::ReportSource;
using report::Sha256Hex;
using report::SourceOfReport;

// A unit of a virtual venue, its backup, and a page that holds that backup as a report does.
class ReportVerify : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        VenueOptions options;
        options.units = 1;
        options.firstAddress = QHostAddress(QStringLiteral("127.0.15.2"));
        // Port 0 leaves the choice of a free port to the system, so Run asks the venue for the
        // ports instead of using fixed numbers.
        options.tcpPort = options.udpPort = options.discoveryPort = 0;
        venue = std::make_unique<VirtualVenue>(options);
        std::string error;
        ASSERT_TRUE(venue->Start(error)) << error;
        ASSERT_EQ(Run({"backup", backup}), kExitOk) << err.str();
        const std::string page = "<!DOCTYPE html><html><body>" +
                                 HtmlSourceBlock(ReportSource{"Main L.unt", ReadWholeFile(backup)}) + "</body></html>";
        WriteFileAtomically(report, std::vector<std::uint8_t>(page.begin(), page.end()));
    }
    // Puts the venue's address and ports before the command and empties both streams first, so out
    // and err hold the text of the latest run only. Check them before calling Run again.
    int Run(const std::vector<std::string>& command) {
        std::vector<std::string> args = {"--host",     venue->AddressText(1), "--tcp-port", std::to_string(venue->TcpPort()),
                                         "--udp-port", std::to_string(venue->UdpPort())};
        args.insert(args.end(), command.begin(), command.end());
        out.str("");
        err.str("");
        return RunCli(args, out, err, in);
    }

    std::unique_ptr<VirtualVenue> venue;
    // Must stay above backup and report: members are initialised in declaration order, and both
    // paths are built from dir.
    ScratchDir dir;
    const std::string backup = dir.Path("unit.unt");
    const std::string report = dir.Path("report.html");
    std::ostringstream out, err;
    std::istringstream in;
};

TEST_F(ReportVerify, ExtractGivesTheSourceBackAndVerifyFindsTheOneChange) {
    ASSERT_EQ(Run({"report", "extract", report, "-o", dir.Path("back.unt")}), kExitOk) << err.str();
    EXPECT_EQ(ReadWholeFile(dir.Path("back.unt")), ReadWholeFile(backup)) << "byte for byte";

    EXPECT_EQ(Run({"report", "verify", report, "--unit"}), kExitOk) << out.str() << err.str();
    EXPECT_EQ(out.str(), "same\n");
    EXPECT_EQ(Run({"report", "verify", report, backup}), kExitOk) << err.str();

    // Changes the unit but not the report, so the same verify command now has something to find.
    // The exact match on the output also proves that no other parameter is listed.
    ASSERT_EQ(Run({"set", "Out2", "gain", "-3"}), kExitOk) << err.str();
    EXPECT_EQ(Run({"report", "verify", report, "--unit"}), kExitDiffer) << err.str();
    EXPECT_EQ(out.str(), "Out2.gain: +0.0dB in the design, -3.0dB on the unit\n");
}

TEST_F(ReportVerify, WhatCannotBeVerifiedIsRefusedWithOneLine) {
    const std::string plain = dir.Path("plain.html");
    WriteFileAtomically(plain, Bytes{'<', 'h', 't', 'm', 'l', '>'});
    const std::string preset = dir.Path("p.prs");
    // A valid preset, read from the same unit: the last case is refused for the kind of file, not
    // for damaged content.
    ASSERT_EQ(Run({"read", "-o", preset}), kExitOk) << err.str();
    struct Case {
        std::vector<std::string> command;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"report", "extract", plain, "-o", dir.Path("x.unt")}, kExitRefused, "holds no backup or preset"},
        {{"report", "extract", dir.Path("none.pdf"), "-o", dir.Path("x.unt")}, kExitRefused, "none.pdf"},
        {{"report", "verify", report}, kExitRefused, "either FILE or --unit"},
        {{"report", "verify", report, preset}, kExitRefused, "holds a backup"},
    };
    // Each refusal must name its cause and end in exactly one newline. For example, the missing
    // PDF has to appear by name in the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[1] + " " + c.command.back());
        EXPECT_EQ(Run(c.command), c.status);
        const std::string said = err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("x.unt"))) << "nothing written";
}

}  // namespace
}  // namespace korvade::e2e
