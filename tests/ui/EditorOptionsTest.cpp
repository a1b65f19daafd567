#include <gtest/gtest.h>

#include "ui/app/EditorOptions.h"

namespace korvade {
namespace {

ParsedOptions Parse(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("korvade-editor")};
    for (const char* a : args) list << QString::fromUtf8(a);
    return ParseEditorOptions(list);
}

TEST(EditorOptionsTest, DefaultsScanInEnglish) {
    ParsedOptions parsed = Parse({});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_FALSE(parsed.options->virtualUnit);
    EXPECT_TRUE(parsed.options->port.isEmpty());
    EXPECT_TRUE(parsed.options->host.isEmpty());
    EXPECT_EQ(parsed.options->udpPort, 39030);
    EXPECT_EQ(parsed.options->tcpPort, 9761);
    EXPECT_EQ(parsed.options->language, "en");
}

TEST(EditorOptionsTest, ValuesAreTaken) {
    ParsedOptions parsed = Parse({"--host", "127.0.0.1", "--udp-port", "40000", "--tcp-port", "40001", "--lang", "de"});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->udpPort, 40000);
    EXPECT_EQ(parsed.options->tcpPort, 40001);
    EXPECT_EQ(parsed.options->language, "de");
    EXPECT_TRUE(Parse({"--virtual"}).options->virtualUnit);
    EXPECT_EQ(Parse({"--port", "/dev/ttyUSB0"}).options->port, "/dev/ttyUSB0");
}

TEST(EditorOptionsTest, UnusableArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> cases = {
        {"--virtual", "--port", "/dev/ttyS0"},
        {"--host", "127.0.0.1", "--virtual"},
        {"--host", "unit.example"},
        {"--host", "::1"},
        {"--udp-port", "0"},
        {"--tcp-port", "65536"},
        {"--tcp-port", "abc"},
        {"--lang", "fr"},
        {"--port", ""},
        {"--frobnicate"},
        {"stray"},
    };
    for (const auto& args : cases) {
        QStringList list{QStringLiteral("korvade-editor")};
        for (const char* a : args) list << QString::fromUtf8(a);
        ParsedOptions parsed = ParseEditorOptions(list);
        EXPECT_FALSE(parsed.options) << list.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty()) << list.join(' ').toStdString();
    }
}

TEST(EditorOptionsTest, HelpIsNoError) {
    ParsedOptions parsed = Parse({"--help"});
    EXPECT_TRUE(parsed.helpShown);
    EXPECT_FALSE(parsed.options);
    EXPECT_TRUE(EditorUsage().contains("--virtual"));
}

}  // namespace
}  // namespace korvade
