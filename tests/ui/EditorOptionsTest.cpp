/*
 * Checks how command-line arguments and the lock code variable become editor options. Each test
 * passes a list of arguments through ParseEditorOptions and reads the result: either options are
 * set, or they are empty and an error, a help flag or a version flag tells why. Two tests write
 * venue files into a scratch directory and pass their paths as arguments. The lock code test also
 * changes the process environment and clears it again before it checks anything. The last test
 * stands apart and only loads the built-in icons.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "common/ScratchDir.h"
#include "ui/app/EditorOptions.h"

namespace korvade {
namespace {

// Puts a program name in front, so a test lists only the arguments that follow it. The texts are
// copied into QStrings before the parser runs, so the pointers need to live only for the call.
ParsedOptions Parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("korvade-editor")};
    for (const char* a : args) list << QString::fromUtf8(a);
    return ParseEditorOptions(list);
}

TEST(EditorOptionsTest, DefaultsScanInEnglish) {
    ParsedOptions parsed = Parse({});
    // An assertion rather than an expectation, because the lines below read through options; when
    // it is empty the test ends here with the parser's own reason.
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_FALSE(parsed.options->virtualUnit);
    EXPECT_TRUE(parsed.options->port.isEmpty());
    EXPECT_TRUE(parsed.options->host.isEmpty());
    // The port numbers are preset even though no host is given, so giving a host alone is enough
    // to have both.
    EXPECT_EQ(parsed.options->udpPort, 39030);
    EXPECT_EQ(parsed.options->tcpPort, 9761);
    EXPECT_EQ(parsed.options->language, "en");
    // Nothing given: the kept language and connection may be used.
    EXPECT_FALSE(parsed.options->languageGiven);
    EXPECT_FALSE(parsed.options->ConnectionGiven());
}

TEST(EditorOptionsTest, ValuesAreTaken) {
    ParsedOptions parsed = Parse({"--host", "127.0.0.1", "--udp-port", "40000", "--tcp-port", "40001", "--lang", "de"});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->udpPort, 40000);
    EXPECT_EQ(parsed.options->tcpPort, 40001);
    EXPECT_EQ(parsed.options->language, "de");
    EXPECT_TRUE(parsed.options->languageGiven);
    EXPECT_TRUE(parsed.options->ConnectionGiven());
    EXPECT_TRUE(Parse({"--usb"}).options->usb);
    EXPECT_TRUE(Parse({"--usb"}).options->ConnectionGiven());
    EXPECT_TRUE(Parse({"--virtual"}).options->virtualUnit);
    // The implication runs one way only: --demo sets virtualUnit as well, while --virtual leaves
    // demo off.
    EXPECT_FALSE(Parse({"--virtual"}).options->demo);
    // The demonstration is a virtual unit with a preset of its own.
    EXPECT_TRUE(Parse({"--demo"}).options->virtualUnit);
    EXPECT_TRUE(Parse({"--demo"}).options->demo);
    EXPECT_EQ(Parse({"--port", "/dev/ttyUSB0"}).options->port, "/dev/ttyUSB0");
    // The file the desktop hands over (Exec=korvade-editor %f), wherever it stands.
    EXPECT_EQ(Parse({"live.prs", "--virtual"}).options->presetFile, "live.prs");
    EXPECT_TRUE(Parse({"--virtual"}).options->presetFile.isEmpty());
}

TEST(EditorOptionsTest, UnusableArgumentsAreRefusedWithAReason) {
    // The numeric cases sit just outside the accepted ranges: 0 and 251 for --id, where 1 and 250
    // are taken by a later test, and 65536 for a port, one more than 16 bits can hold. The first
    // four cases name two connections at once, in either order, and the host cases show that
    // neither a name nor an IPv6 address is accepted.
    const std::vector<std::vector<const char*>> cases = {
        {"--virtual", "--port", "/dev/ttyS0"},
        {"--usb", "--host", "127.0.0.1"},
        {"--host", "127.0.0.1", "--virtual"},
        {"--demo", "--port", "/dev/ttyS0"},
        {"--host", "unit.example"},
        {"--host", "::1"},
        {"--udp-port", "0"},
        {"--tcp-port", "65536"},
        {"--tcp-port", "abc"},
        {"--lang", "fr"},
        {"--id", "0"},
        {"--id", "251"},
        {"--id", "-3"},
        {"--id", "seven"},
        {"--id", ""},
        {"--port", ""},
        {"--frobnicate"},
        {"one.prs", "two.prs"},  // one preset file is opened
    };
    for (const auto& args : cases) {
        // The list is built by hand because Parse takes an initializer_list, which cannot be made
        // from a vector at run time.
        QStringList list{QStringLiteral("korvade-editor")};
        for (const char* a : args) list << QString::fromUtf8(a);
        ParsedOptions parsed = ParseEditorOptions(list);
        // Both halves matter: a refusal must leave the options empty and also give a text to show.
        EXPECT_FALSE(parsed.options) << list.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty()) << list.join(' ').toStdString();
    }
}

TEST(EditorOptionsTest, DeviceIdAndServiceModeAreTaken) {
    EXPECT_EQ(Parse({}).options->deviceId, 1);
    EXPECT_FALSE(Parse({}).options->service);
    // The first pair is spelled out to give the list its element type; the bare braces after it
    // convert to that type. The values include both ends of the accepted range, 1 and 250.
    for (auto [text, id] : {std::pair{"1", 1}, {"7", 7}, {"250", 250}}) {
        ParsedOptions parsed = Parse({"--id", text});
        ASSERT_TRUE(parsed.options) << text << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.options->deviceId, id) << text;
    }
    EXPECT_TRUE(Parse({"--service"}).options->service);
    EXPECT_FALSE(Parse({"--id", "0"}).error.isEmpty());
}

TEST(EditorOptionsTest, AVenueListsTheUnitsAndItsFirstUnitIsConnectedUnlessAnotherIsNamed) {
    test::ScratchDir dir;
    // The first unit has a port and an id and the second a host and no id, so a value taken from
    // the wrong unit would show in the checks below.
    const std::string venue = dir.Write("club.json", R"({ "venue": "Club", "units": [
        { "name": "Main L", "port": "/dev/ttyUSB3", "id": 7 }, { "name": "Sub", "host": "127.0.0.9" } ] })");
    ParsedOptions parsed = Parse({"--venue", venue.c_str()});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    ASSERT_TRUE(parsed.options->venue);
    EXPECT_EQ(parsed.options->venue->units.size(), 2u);
    EXPECT_EQ(parsed.options->port, "/dev/ttyUSB3");
    EXPECT_TRUE(parsed.options->host.isEmpty());
    EXPECT_EQ(parsed.options->deviceId, 7);
    EXPECT_TRUE(parsed.options->ConnectionGiven()) << "a venue is no search";

    // Another connection option wins; the venue is still the list of the Units window.
    ParsedOptions named = Parse({"--venue", venue.c_str(), "--host", "127.0.0.9"});
    ASSERT_TRUE(named.options) << named.error.toStdString();
    EXPECT_EQ(named.options->host, "127.0.0.9");
    EXPECT_TRUE(named.options->port.isEmpty());
    // The id is the default 1 and not the 7 of the venue's first unit: once a connection is named,
    // neither the port nor the id of that unit is taken over.
    EXPECT_EQ(named.options->deviceId, 1);
    EXPECT_TRUE(named.options->venue);

    // A plain list of hosts also produces a venue, with one unit for each address, and the first
    // address becomes the connection.
    ParsedOptions hosts = Parse({"--hosts", "127.0.0.5,127.0.0.6"});
    ASSERT_TRUE(hosts.options) << hosts.error.toStdString();
    EXPECT_EQ(hosts.options->host, "127.0.0.5");
    EXPECT_EQ(hosts.options->venue->units.size(), 2u);
}

TEST(EditorOptionsTest, AnUnusableVenueIsRefusedInOneLine) {
    test::ScratchDir dir;
    const std::string broken = dir.Write("broken.json", "{ \"units\": [ { \"name\": \"A\" } ] }");
    const std::string venue = dir.Write("v.json", R"({ "units": [ { "host": "127.0.0.5" } ] })");
    // Only the path is formed here and nothing is written to it, so opening it must fail.
    const std::string missing = dir.Path("missing.json");
    // The cases hold bare pointers into the strings above, so those strings must stay unchanged
    // and alive until the loop is done.
    const std::vector<std::vector<const char*>> cases = {
        {"--venue", missing.c_str()},
        {"--venue", broken.c_str()},                        // a unit without a place
        {"--venue", venue.c_str(), "--hosts", "127.0.0.5"},  // two lists
        {"--venue", venue.c_str(), "--id", "3"},             // the venue gives the ids
        {"--hosts", "127.0.0.5,,127.0.0.6"},
        {"--hosts", "127.0.0.5,127.0.0.5"},
    };
    for (const auto& args : cases) {
        QStringList list{QStringLiteral("korvade-editor")};
        for (const char* a : args) list << QString::fromUtf8(a);
        ParsedOptions parsed = ParseEditorOptions(list);
        EXPECT_FALSE(parsed.options) << list.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty()) << list.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.contains(QLatin1Char('\n'))) << parsed.error.toStdString();
    }
    // The message has to name the file that could not be read.
    EXPECT_TRUE(Parse({"--venue", missing.c_str()}).error.contains(QString::fromStdString(missing)));
}

TEST(EditorOptionsTest, LockCodeSettingTakesOnlyAUsableCode) {
    struct Case {
        QByteArray value;
        const char* offered;
        bool warned;
    };
    // Codes of one to four characters pass, a blank among them, as "z", "a b" and "AB12" show.
    // Five characters, a control character or bytes outside ASCII fall back to "0000" with a
    // warning. The null QByteArray gives the same default but no warning.
    const Case cases[] = {
        {QByteArray(), "0000", false},       {QByteArray("AB12"), "AB12", false}, {QByteArray("z"), "z", false},
        {QByteArray("a b"), "a b", false},   {QByteArray(""), "0000", true},      {QByteArray("ABCDE"), "0000", true},
        {QByteArray("A\x01"), "0000", true}, {QByteArray("\xC3\xA9"), "0000", true},
    };
    for (const Case& c : cases) {
        QString warning;
        EXPECT_EQ(LockCodeSetting(c.value, warning), QLatin1String(c.offered)) << c.value.toStdString();
        EXPECT_EQ(!warning.isEmpty(), c.warned) << c.value.toStdString();
        // Every string contains the empty text, so the check below can only hold for a value that
        // has characters. It makes sure that a warning never repeats the refused code.
        if (!c.value.isEmpty()) {
            EXPECT_FALSE(warning.contains(QLatin1String(c.value))) << warning.toStdString();
        }
    }
    // Parsing takes the variable and reports a warning for a bad one.
    qputenv(kLockCodeVariable, "K9");
    ParsedOptions taken = Parse({});
    qputenv(kLockCodeVariable, "TOOLONG");
    ParsedOptions refused = Parse({});
    qunsetenv(kLockCodeVariable);
    EXPECT_EQ(taken.options->lockCode, "K9");
    EXPECT_TRUE(taken.warnings.isEmpty());
    EXPECT_EQ(refused.options->lockCode, "0000");
    EXPECT_EQ(refused.warnings.size(), 1);
    EXPECT_EQ(Parse({}).options->lockCode, "0000");
}

TEST(EditorOptionsTest, HelpIsNoError) {
    ParsedOptions parsed = Parse({"--help"});
    EXPECT_TRUE(parsed.helpShown);
    // Options are empty here although nothing went wrong, so a caller has to look at helpShown and
    // versionShown before it treats empty options as an error.
    EXPECT_FALSE(parsed.options);
    EXPECT_TRUE(EditorUsage().contains("--virtual"));
    // The start-up timing option is taken but not offered.
    EXPECT_FALSE(EditorUsage().contains("exit-when-shown"));
    EXPECT_FALSE(Parse({}).options->exitWhenShown);
    EXPECT_TRUE(Parse({"--exit-when-shown"}).options->exitWhenShown);

    ParsedOptions version = Parse({"--version"});
    EXPECT_TRUE(version.versionShown);
    EXPECT_FALSE(version.helpShown);
    EXPECT_FALSE(version.options);
}

TEST(EditorOptionsTest, TheWindowIconIsBuiltIn) {
    for (int size : {32, 64, 256}) {
        QImage image(QStringLiteral(":/icons/korvade-editor-%1.png").arg(size));
        // A resource that is missing or cannot be decoded gives a null image of size 0 x 0, so
        // this one comparison also proves that the icon is there.
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
    }
}

}  // namespace
}  // namespace korvade
