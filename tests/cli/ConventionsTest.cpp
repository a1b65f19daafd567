/*
 * Calls RunCli directly with argument lists and string streams, then checks the returned status
 * and the captured text. The first test walks a table of command lines over files in a scratch
 * directory. The second joins the help of several commands into one string and searches it for
 * wanted and unwanted wording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/Cli.h"
#include "common/ScratchDir.h"
#include "model/PresetRecord.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade {
namespace {

// The tool's conventions across commands: 0 done, 1 refused (or preset diff: different), 2 usage
// (or preset diff: trouble), 3 no unit; every failure is one line on stderr and nothing on stdout;
// what replaces the unit's content needs --yes off a terminal.
TEST(Conventions, ExitStatusAndOneLineAcrossCommands) {
    test::ScratchDir dir;
    PresetRecord changed = DefaultRecord();
    // One changed gain is what sets b apart from a; the diff row that expects status 1 depends on
    // it.
    changed.SetGain(0, 79);
    const std::string a = dir.Path("a.prs"), b = dir.Path("b.prs"), unt = dir.Path("u.unt");
    WritePresetFile(a, DefaultRecord());
    WritePresetFile(b, changed);
    // The same bytes serve two rows: written to a file for restore by name, and fed as standard
    // input for "restore -".
    const Bytes backup = UnitFileBytes(UnitState());
    dir.Write("u.unt", backup);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        const char* err;  // the start of the one line; "" when nothing is said
    };
    // The same missing file gives 2 under preset diff but 1 under preset show, because diff
    // reserves 1 for presets that differ.
    const Case cases[] = {
        {{"preset", "show", a}, "", 0, ""},
        {{"preset", "diff", a, a}, "", 0, ""},
        {{"preset", "diff", a, b}, "", 1, ""},
        {{"preset", "diff", a, dir.Path("none.prs")}, "", 2, "korvade: cannot open"},
        {{"preset", "show", dir.Path("none.prs")}, "", 1, "korvade: cannot open"},
        {{"preset", "show", "-"}, "not a preset", 1, "korvade: standard input: not a preset file"},
        {{"restore", unt}, "", 1, "korvade: restore replaces what the unit holds; add --yes to go ahead"},
        {{"restore", "-"}, std::string(backup.begin(), backup.end()), 1,
         "korvade: restore: with the backup on standard input no question can be asked"},
        {{"factory-reset"}, "", 1, "korvade: factory-reset replaces what the unit holds; add --yes"},
        {{"read", "--json", "-o", "-"}, "", 2, "korvade: read: -o - and --json would both write standard output"},
        {{"infoo"}, "", 2, "korvade: unknown command 'infoo'; did you mean 'info'?"},
        // Told before any unit is sought.
        {{"set", "InA", "gian", "-6"}, "", 1, "korvade: unknown parameter 'gian'; did you mean 'gain'?"},
        {{"set", "Out1", "gate.hold", "10"}, "", 1, "korvade: gate.hold belongs to the inputs InA..InD"},
        {{"set", "In5", "gain", "0"}, "", 1, "korvade: channel: expected InA..InD or Out1..Out4, not 'In5'"},
        {{"--id", "0", "info"}, "", 2, "korvade: --id: Value 0 not in range"},
        {{"--completion", "fish"}, "", 2, "korvade: --completion takes bash or zsh"},
        {{"--port", dir.Path("no-such-tty"), "info"}, "", 3, "korvade: cannot open "},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.args) line += " " + w;
        // Names the command line in any failure below, since all rows share the same checks.
        SCOPED_TRACE(line);
        std::ostringstream out, err;
        std::istringstream in(c.input);
        EXPECT_EQ(RunCli(c.args, out, err, in), c.status);
        const std::string said = err.str();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; whatever follows, such as a scratch path, may vary.
        EXPECT_EQ(said.rfind(c.err, 0), 0u) << said;
        // Exactly one newline is required once anything is said, so a message lacking its line end
        // fails just as a second line does.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), said.empty() ? 0 : 1) << said;
        if (!said.empty()) {
            EXPECT_EQ(out.str(), "");
        }
    }
}

// Every placeholder in the help is a word a user reads ("--udp-port PORT", "FILE"), never the
// parser's type and range ("INT:INT in [1 - 65535]", "TEXT").
TEST(Conventions, HelpShowsReadablePlaceholders) {
    std::string help;
    for (std::vector<std::string> args : {std::vector<std::string>{"--help-all"}, {"preset", "show", "--help"},
                                          {"preset", "diff", "--help"}, {"preset", "from-json", "--help"},
                                          {"eq", "import", "--help"}, {"eq", "export", "--help"}, {"eq", "fit", "--help"}}) {
        std::ostringstream out, err;
        std::istringstream in;
        // Stops at the first help call that fails, as the searches below would otherwise run on
        // incomplete text.
        ASSERT_EQ(RunCli(args, out, err, in), 0) << err.str();
        help += out.str();
    }
    // A hit in any of the joined help texts is enough; which command printed it is not checked.
    for (const char* shown : {"--host HOST", "--udp-port PORT", "--tcp-port PORT", "--id N", "--timeout MS",
                              "--seconds N", "--format rew|apo", "--max-boost DB", "--range LOW-HIGH"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    // The newline is part of the match, so nothing may follow OUTPUT on the usage line.
    EXPECT_NE(help.find("Usage: korvade eq export [OPTIONS] FILE OUTPUT\n"), std::string::npos) << help;
    // Plain case-sensitive substrings: "INT:INT in [1 - 65535]" would be caught by both "INT" and
    // " in [". Help wording must therefore avoid them even inside longer words, as "PRINT" would
    // fail too.
    for (const char* type : {"INT", "FLOAT", "TEXT", " in [", "UINT", "x)"})
        EXPECT_EQ(help.find(type), std::string::npos) << type << " in:\n" << help;
}

}  // namespace
}  // namespace korvade
