/*
 * Runs the response command in process through RunCli on a preset file written anew for each test,
 * and checks its exit status, its error text and the table it prints. The fixture gives Out2 one
 * band and a high-pass and leaves Out1 at its defaults, so one output has a known curve and the
 * other none. Run captures the output of a command and Rows turns it back into numbers, so Rows
 * speaks of the latest Run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "common/ScratchDir.h"
#include "model/PresetRecord.h"
#include "presets/PresetFile.h"

namespace korvade {
namespace {


class ResponseCommandTest : public ::testing::Test {
protected:
    // Channel numbers count the four inputs first, so 5 is Out2, and Out1 is 4.
    void SetUp() override {
        PresetRecord r = DefaultRecord();
        r.SetBand(5, 0, PeqBand{180, 170, 25, 0});  // Out2 band 1: +6.0 dB at 1 kHz
        r.SetHighPass(5, 71, 10);                   // LR 24 at 101.5 Hz
        WritePresetFile(file, r);
    }

    // Both streams are emptied first, so that a table or an error message found afterwards belongs
    // to this command and not to an earlier one in the same test.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunCli(args, out, err);
    }

    // Rows of the printed table, split into numbers.
    std::vector<std::vector<double>> Rows(char separator) const {
        std::vector<std::vector<double>> rows;
        std::istringstream in(out.str());
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            // std::stod throws on an empty field, so two separators in a row fail the test instead
            // of shifting the columns.
            std::vector<double> row;
            std::istringstream fields(line);
            std::string field;
            while (std::getline(fields, field, separator)) row.push_back(std::stod(field));
            rows.push_back(row);
        }
        return rows;
    }

    test::ScratchDir scratch;
    // Initialised from scratch, which therefore has to be declared before it.
    const std::string file = scratch.Path("response.prs");
    std::ostringstream out, err;
};

TEST_F(ResponseCommandTest, PrintsTheTotalOnTheGrid) {
    ASSERT_EQ(Run({"response", file, "Out2", "--csv"}), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "frequency_hz,total");
    auto rows = Rows(',');
    ASSERT_EQ(rows.size(), 4096u);
    EXPECT_DOUBLE_EQ(rows[0][0], 1.0);
    // The index belongs to the grid: a change of its spacing or its number of points moves 1 kHz
    // to another row.
    EXPECT_NEAR(rows[2625][0], 1000.145, 0.001);
    // At nearly ten times its corner the LR 24 high-pass takes away about 0.001 dB, well within
    // the tolerance, so the band's 6.0 dB is all that shows.
    EXPECT_NEAR(rows[2625][1], 6.0, 0.01);          // the band, far above the high-pass
    EXPECT_LT(rows[1000][1], -60.0);                 // 14.9 Hz, well below the high-pass corner
    // The output is given by number here and the table is printed without --csv, which covers the
    // other spelling and the space-separated form.
    ASSERT_EQ(Run({"response", file, "1"}), 0);
    for (const auto& row : Rows(' ')) ASSERT_EQ(row[1], 0.0);  // Out1 is flat
}

TEST_F(ResponseCommandTest, SectionsAndPhase) {
    ASSERT_EQ(Run({"response", file, "2", "--sections", "--csv"}), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "frequency_hz,band1,band2,band3,band4,band5,band6,band7,highpass,lowpass,total");
    for (const auto& row : Rows(',')) {
        double sum = 0;
        // Sections in series multiply their gains, so their decibels add up to the total. The
        // bounds leave out column 0, the frequency, and the last column, the total itself.
        for (std::size_t c = 1; c + 1 < row.size(); ++c) sum += row[c];
        ASSERT_NEAR(sum, row.back(), 1e-6);
    }
    ASSERT_EQ(Run({"response", file, "2", "--phase", "--csv"}), 0);
    for (const auto& row : Rows(',')) {
        ASSERT_GE(row[1], -18.0);
        ASSERT_LE(row[1], 18.0);
    }
}

TEST_F(ResponseCommandTest, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* reason;
    };
    // A wrong command line ends with status 2, a file that cannot be opened with status 1.
    const Case cases[] = {
        {{"response", file, "5"}, 2, "Out1..Out4"},
        {{"response", file}, 2, "FILE and OUTPUT"},
        {{"response", "/nonexistent.prs", "1"}, 1, "cannot open"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace korvade
