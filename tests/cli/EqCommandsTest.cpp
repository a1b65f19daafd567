/*
 * Runs the eq export, import and fit commands in process through RunCli and checks the exit
 * status, the printed text and the preset left on disk. HeldPreset writes a preset with known
 * bands on Out2, Run passes the words of a command line, and Read loads a result so that its codes
 * can be compared. Run empties both streams first, so a test must check or copy their text before
 * it runs the next command. Status 0 is success, 1 a file that was refused or could not be read,
 * and 2 a wrong command line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "common/ScratchDir.h"
#include "model/PresetRecord.h"
#include "presets/PresetFile.h"
#include "response/FilterMapping.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace korvade {
namespace {

// Channels are numbered with the four inputs first, so Out1 is 4 and Out2 is 5; kOut2 - 1 and
// kOut2 + 1 below are its neighbours Out1 and Out3.
constexpr int kOut2 = 5;

// Bands Out2 holds in the test preset: type, gain code, frequency index, Q index.
const std::array<PeqBand, 4> kHeld{{
    {static_cast<std::uint16_t>(42), 60, 40, 0},    // peak -7.8 dB near 41 Hz
    {static_cast<std::uint16_t>(155), 110, 20, 0},  // peak +3.5 dB
    {static_cast<std::uint16_t>(160), 75, 10, 1},   // low shelf +4 dB
    {static_cast<std::uint16_t>(104), 260, 10, 2},  // high shelf -1.6 dB
}};

// GoogleTest makes a new fixture object for each test, so the streams carry nothing from one test
// to the next. Within a test all files share one scratch directory, so files that must not replace
// each other need different names.
class EqCommandsTest : public ::testing::Test {
  protected:
    // Returns the exit status and leaves the text in out and err. The input string plays standard
    // input, which a command reads where a file is given as "-"; with the default it is at its end
    // at once.
    int Run(const std::vector<std::string>& args, const std::string& input = {}) {
        // Without these resets the text of earlier runs would stay in the streams, and the line
        // counts and the checks for empty output would fail.
        out.str("");
        err.str("");
        std::istringstream in(input);
        return RunCli(args, out, err, in);
    }
    std::string Write(const std::string& name, const std::string& text) { return scratch.Write(name, text); }
    // A preset whose Out2 holds kHeld in bands 1..4 (the rest as the factory has them), a
    // Butterworth 24 dB high-pass and a Linkwitz-Riley 12 dB low-pass.
    std::string HeldPreset() {
        PresetRecord record = DefaultRecord();
        // A row of kHeld starts with the gain code, where 120 is 0 dB and a step is 0.1 dB: 42
        // gives (42 - 120) / 10 = -7.8 dB. It ends with the type: 0 is a peak, 1 a low shelf, 2 a
        // high shelf.
        for (std::size_t b = 0; b < kHeld.size(); ++b) record.SetBand(kOut2, static_cast<int>(b), kHeld[b]);
        // The frequency index comes first, then the type code: 8 is reported as BW -24 by the
        // import below, and 5 as LK -12.
        record.SetHighPass(kOut2, 90, 8);
        record.SetLowPass(kOut2, 250, 5);
        const auto bytes = PresetFileBytes(record);
        return scratch.Write("held.prs", Bytes(bytes.begin(), bytes.end()));
    }
    // Reads the file with ReadPresetFile and not through a command, so the check does not depend
    // on how a command prints a preset.
    PresetRecord Read(const std::string& path) {
        PresetRecord record = DefaultRecord();
        record.SetImage(ReadPresetFile(path));
        return record;
    }

    test::ScratchDir scratch;
    std::ostringstream out, err;
};

TEST_F(EqCommandsTest, ExportedBandsImportToTheSameCodesInBothFormats) {
    const std::string held = HeldPreset();
    const std::string blank = scratch.Path("blank.prs");
    // An empty JSON object sets no field, so blank.prs holds the default preset.
    ASSERT_EQ(Run({"preset", "from-json", "-", "-o", blank}, "{}"), 0) << err.str();
    for (const char* format : {"rew", "apo"}) {
        ASSERT_EQ(Run({"eq", "export", held, "Out2", "--format", format}), 0) << err.str();
        const std::string text = Write(std::string("out2.") + format, out.str());
        const std::string result = scratch.Path(std::string("imported-") + format + ".prs");
        // The text goes to another output of a preset that starts from the defaults, so the codes
        // compared below can only have come through the exported text.
        ASSERT_EQ(Run({"eq", "import", text, "Out3", "--prs", blank, "-o", result}), 0) << err.str();
        // One report line per band and one per crossover filter, each on the grid already: nothing off.
        const std::string report = out.str();
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 6) << report;
        EXPECT_NE(report.find("-> high-pass: BW -24 "), std::string::npos) << report;
        EXPECT_NE(report.find("-> low-pass: LK -12 "), std::string::npos) << report;
        std::size_t exact = 0;
        // Each search starts one character after the last hit, so an occurrence is counted once
        // and npos ends the loop.
        for (std::size_t at = report.find("(0.00 dB off at most)"); at != std::string::npos;
             at = report.find("(0.00 dB off at most)", at + 1))
            ++exact;
        EXPECT_EQ(exact, 6u) << report;
        const PresetRecord imported = Read(result);
        // Crossover holds both frequencies before both types: high-pass 90, low-pass 250, then
        // types 8 and 5, as HeldPreset set them.
        EXPECT_EQ(imported.GetCrossover(kOut2 + 1), (Crossover{90, 250, 8, 5}));
        for (std::size_t b = 0; b < kHeld.size(); ++b)
            EXPECT_EQ(imported.Band(kOut2 + 1, static_cast<int>(b)), kHeld[b]) << format << " band " << b + 1;
        // The bands after the file's filters are flat; the other outputs are untouched.
        for (int b = 4; b < kBands; ++b) EXPECT_EQ(imported.Band(kOut2 + 1, b).gain, 120) << "0 dB, band " << b;
        // The import wrote to Out3 of the blank preset, so Out2 must still have its default here
        // and not kHeld.
        EXPECT_EQ(imported.Band(kOut2, 0), DefaultRecord().Band(kOut2, 0));
    }
}

// Each refused import exits with its status, says why on one line and writes nothing.
struct Refused {
    const char* name;
    std::string text;
    // Words added after the arguments that all cases share, so that a case can bring an option
    // that clashes with them.
    std::vector<std::string> extra;
    // 1 when the content of the file is refused, 2 when the command line itself is wrong.
    int status;
    const char* says;
};

TEST_F(EqCommandsTest, RefusedImportsWriteNothing) {
    // Eight filters are one more than the seven bands of an output. The same text is refused in
    // the table and accepted after the loop with --first-seven, which must then report 8 - 7 = 1
    // filter as left out.
    std::string eight;
    for (int i = 1; i <= 8; ++i) eight += "Filter " + std::to_string(i) + ": ON PK Fc 100 Hz Gain -1 dB Q 2\n";
    const Refused cases[] = {
        {"bad line", "Filter: ON PK Fc 100 Hz Gain -1 dB Q 2\nFilter: ON PK Fc 100 Hz\n", {}, 1, "line 2: "},
        {"notch", "Filter 1: ON NO Fc 50 Hz Q 10\n", {}, 1, "line 1: no band of the unit is a NO filter"},
        {"eight", eight, {}, 1, "8 filters"},
        {"no filter settings", "Freq(Hz) SPL(dB)\n20 80\n", {}, 1, "no filter settings in the file"},
        // A word of the file that would drive the terminal is shown escaped.
        {"terminal escape", "Filter 1: ON \x1B]0;owned\x07 Fc 50 Hz\n", {}, 1,
         "line 1: unknown filter type '\\x1B]0;owned\\x07'"},
        {"unit and prs", "Filter: ON PK Fc 100 Hz Gain -1 dB Q 2\n", {"--unit"}, 2, "--unit"},
    };
    const std::string held = HeldPreset();
    for (const Refused& c : cases) {
        const std::string file = Write(std::string(c.name) + ".txt", c.text);
        // The name comes from the case, so a file written by an earlier case cannot be taken for
        // this one's result.
        const std::string result = scratch.Path(std::string(c.name) + ".prs");
        std::vector<std::string> args = {"eq", "import", file, "Out2", "--prs", held, "-o", result};
        // In the last case --unit joins --prs and -o. Its filter line is valid, so status 2 can
        // only come from that clash.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Run(args), c.status) << c.name << ": " << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.name << ": " << err.str();
        // The copy is needed because err.str() returns a new string at each call, and begin and
        // end must belong to the same one.
        const std::string said = err.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        EXPECT_FALSE(std::filesystem::exists(result)) << c.name;
    }
    // Eight filters are taken when the first seven are asked for.
    const std::string file = Write("eight.txt", eight);
    EXPECT_EQ(Run({"eq", "import", file, "Out2", "--prs", held, "-o", scratch.Path("seven.prs"),
                   "--first-seven"}),
              0)
        << err.str();
    EXPECT_NE(out.str().find("left out: 1 filter(s)"), std::string::npos) << out.str();
}

// A preset that cannot be read is told before any report (a report followed by "cannot open" reads
// as if something had been done), and two files cannot both come from standard input.
TEST_F(EqCommandsTest, ImportChecksItsPresetBeforeItReports) {
    const std::string filters = Write("two.txt", "Filter: ON PK Fc 100 Hz Gain -1 dB Q 2\n");
    const std::string result = scratch.Path("never.prs");
    // The filter text is valid and only the preset is missing, so an empty out shows that the
    // preset was tried before the report was printed.
    EXPECT_EQ(Run({"eq", "import", filters, "Out2", "--prs", scratch.Path("missing.prs"), "-o", result}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("missing.prs"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(result));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"eq", "import", "-", "Out2", "--prs", "-", "-o", result},
          std::vector<std::string>{"eq", "fit", "-", "Out2", "--target", "-"}}) {
        // The input is a valid filter line, so the refusal comes from the two "-" words and not
        // from the text.
        EXPECT_EQ(Run(args, "Filter: ON PK Fc 100 Hz Gain -1 dB Q 2\n"), 2);
        // The whole message is compared, so a change of its wording, or of the hint in brackets,
        // has to be made here too.
        EXPECT_EQ(err.str(), "korvade: only one file can come from standard input (korvade --help lists the commands "
                             "and options)\n");
    }
    EXPECT_FALSE(std::filesystem::exists(result));
}

TEST_F(EqCommandsTest, ImportReadsStandardInputAndReportsWhatItDidNotTake) {
    const std::string held = HeldPreset();
    const std::string result = scratch.Path("apo.prs");
    // Only the third line is a filter. The two before it must be reported and not silently
    // dropped, and they count in the line numbers.
    const std::string apo = "Preamp: -3 dB\nInclude: room.txt\nFilter: ON PK Fc 1000 Hz Gain -3.05 dB Q 2\n";
    ASSERT_EQ(Run({"eq", "import", "-", "Out1", "--prs", held, "-o", result}, apo), 0) << err.str();
    // The expected text stops after "Peak " because -3.05 dB lies halfway between the steps -3.1
    // and -3.0 (codes 89 and 90), and the test leaves open which one is taken.
    EXPECT_NE(out.str().find("line 3: PK 1000.00 Hz -3.05 dB Q 2.000 -> band 1: Peak "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("not taken: Preamp -3.00 dB"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("not taken: line 2: Include: room.txt"), std::string::npos) << out.str();
    EXPECT_EQ(Read(result).Band(kOut2 - 1, 0).type, 0);
}

// The eq commands name the output as `set` and `response` do, as a word after the file; the old
// "--output N" is refused with the new form, so a script written for it fails loudly.
TEST_F(EqCommandsTest, TheOutputIsAWordAfterTheFile) {
    const std::string held = HeldPreset();
    ASSERT_EQ(Run({"eq", "export", held, "Out2", "--format", "apo"}), 0) << err.str();
    // Kept because the next Run empties out; the other two spellings of the output must give the
    // very same text.
    const std::string out2 = out.str();
    ASSERT_NE(out2.find("Filter 1: ON PK"), std::string::npos) << out2;
    for (const char* name : {"out2", "2"}) {
        EXPECT_EQ(Run({"eq", "export", held, name, "--format", "apo"}), 0) << name << ": " << err.str();
        EXPECT_EQ(out.str(), out2) << name;
    }
    // The filter file and the measurement are both valid, so each refusal below is about the words
    // of the command line.
    const std::string filters = Write("filters.txt", "Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\n");
    const std::string room = Write("room.txt", "20 80\n40 81\n80 82\n");
    const std::string result = scratch.Path("result.prs");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The old option is tried with its value as the next word and after an equals sign. Out5 and
    // InA show that only the four outputs are accepted. The last two cases count words: the preset
    // file is needed without --unit and must be absent with it.
    const Case cases[] = {
        {{"eq", "export", held, "--output", "2"}, "korvade eq export (FILE.prs | --unit) Out2 --format rew|apo"},
        {{"eq", "import", filters, "--output", "2", "--prs", held, "-o", result},
         "korvade eq import FILE Out2 (--prs IN.prs -o OUT.prs | --unit)"},
        {{"eq", "fit", room, "--output=2"}, "korvade eq fit MEASUREMENT Out2"},
        {{"eq", "export", held, "Out5"}, "expected 1..4 or Out1..Out4, not 'Out5'"},
        {{"eq", "import", filters, "InA", "--prs", held, "-o", result}, "expected 1..4 or Out1..Out4, not 'InA'"},
        {{"eq", "export", held}, "give FILE.prs and OUTPUT"},
        {{"eq", "export", "--unit", held, "Out2"}, "with --unit give only OUTPUT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 2) << c.args[1] << " " << c.args.back();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(result)) << err.str();
    }
}

// A room measured as REW exports it: flat at 80 dB with two modes.
std::string RoomMeasurement() {
    // The modes have the shape of peak filters, so peak bands with opposite gains can nearly
    // cancel them. That is why the fit test can demand a large fall of the error.
    const TextFilter modes[] = {{0, TextFilterKind::Peak, 50.0, 8.0, 7.0, std::nullopt},
                                {0, TextFilterKind::Peak, 120.0, 6.0, 5.0, std::nullopt}};
    std::string text = "* Measurement data measured by REW V5.31\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
    // There are 48 points to the octave, from 15 Hz to just under 2000 Hz. This covers the fitted
    // range 20-300 and leaves 5000-8000 empty, which the refusal test needs.
    for (double hz = 15.0; hz < 2000.0; hz *= std::pow(2.0, 1.0 / 48)) {
        double db = 80.0;
        for (const TextFilter& mode : modes) db += response::TextFilterDb(mode, hz);
        // std::to_string writes six decimals. The closest points are about 0.2 Hz apart, so
        // rounding cannot make two equal, and the frequencies rise as the reader demands.
        text += std::to_string(hz) + " " + std::to_string(db) + " 0.0\n";
    }
    return text;
}

TEST_F(EqCommandsTest, FitReportsTheBandsAndAppliesWhatItReported) {
    const std::string room = Write("room.txt", RoomMeasurement());
    ASSERT_EQ(Run({"eq", "fit", room, "Out2", "--range", "20-300", "--json"}), 0) << err.str();
    const nlohmann::json fit = nlohmann::json::parse(out.str());
    // The error left after the fit must be below a third of the error before it.
    EXPECT_LT(fit["rmsAfterDb"].get<double>() * 3.0, fit["rmsBeforeDb"].get<double>()) << fit.dump();
    ASSERT_EQ(fit["bands"].size(), 7u);
    // Values as the unit's steps give them, to the places the preset's JSON has (-5.6, not
    // -5.6000000000000005), the type by name beside its code.
    const std::string text = out.str();
    // The bounds check lets the loop below look up to three places past a dot that stands near the
    // end of the text.
    auto digit = [&text](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    // A match is a digit, a dot and three more digits, so 977.2 and 0.71 pass and
    // -5.6000000000000005 fails. Testing dot > 0 first keeps the unsigned dot - 1 from wrapping
    // round.
    for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1))
        EXPECT_FALSE(dot > 0 && digit(dot - 1) && digit(dot + 1) && digit(dot + 2) && digit(dot + 3))
            << "three places or more at " << dot << ": " << text;
    for (const nlohmann::json& band : fit["bands"]) {
        if (band["type"] == 0) {
            EXPECT_EQ(band.value("typeName", ""), "Peak") << band;
        }
    }

    const std::string held = HeldPreset();
    const std::string result = scratch.Path("fitted.prs");
    // The fit runs again for Out1 with the same measurement and range. The file is compared with
    // the report of this run, not with the one above.
    ASSERT_EQ(Run({"eq", "fit", room, "Out1", "--range", "20-300", "--json", "--prs", held, "--apply", "-o",
                   result}),
              0)
        << err.str();
    const nlohmann::json applied = nlohmann::json::parse(out.str());
    const PresetRecord record = Read(result);
    for (int b = 0; b < kBands; ++b) {
        const nlohmann::json& band = applied["bands"][static_cast<std::size_t>(b)];
        const PeqBand written = record.Band(kOut2 - 1, b);
        EXPECT_EQ(written.freq, band["freq"].get<int>()) << b;
        EXPECT_EQ(written.q, band["q"].get<int>()) << b;
        EXPECT_EQ(written.gain, band["gain"].get<int>()) << b;
        // Code 120 is 0 dB, so a larger code would be a boost.
        EXPECT_LE(written.gain, 120) << "no boost below 500 Hz";
    }
    EXPECT_EQ(record.Band(kOut2, 0), kHeld[0]) << "the other outputs stay";
}

TEST_F(EqCommandsTest, FitRefusesBadRangesAndMeasurements) {
    const std::string room = Write("room.txt", RoomMeasurement());
    // A falling range is a wrong command line, status 2. The next range is well formed but lies
    // above the last measured point, so the data are at fault and the status is 1.
    EXPECT_EQ(Run({"eq", "fit", room, "Out2", "--range", "300-20"}), 2);
    EXPECT_EQ(Run({"eq", "fit", room, "Out2", "--range", "5000-8000"}), 1) << "nothing measured there";
    // The third line goes back from 40 to 30 Hz, and the message must name that line.
    const std::string bad = Write("bad.txt", "20 80\n40 81\n30 82\n");
    EXPECT_EQ(Run({"eq", "fit", bad, "Out2"}), 1);
    EXPECT_NE(err.str().find("bad.txt: line 3: the frequencies do not rise"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"eq", "fit", room, "Out2", "--apply"}), 2) << "nowhere to apply";
}

}  // namespace
}  // namespace korvade
