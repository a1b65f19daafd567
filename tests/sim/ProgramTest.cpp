/*
 * Runs the built program as a child process and checks it from outside: exit codes, output lines,
 * journal files and the answers it gives over a pseudo-terminal or TCP. RunToEnd serves command
 * lines that should fail by themselves, while Start followed by Stop is for a program that keeps
 * serving. Start returns the first output line, which is the terminal path with --serial and
 * "ready" in the TCP tests. The tests expect exit code 2 for bad options, 1 when a state file or
 * port cannot be used, and 0 after SIGTERM.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "SimTestSupport.h"
#include "protocol/CommandCodes.h"

namespace korvade {
namespace {

using simtest::EditorFrame;
using test::WaitUntil;

// The korvade-unit program of the same build, as the build names it.
QString ProgramPath() { return QStringLiteral(KORVADE_UNIT_PROGRAM); }

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureQtApp();
        // A fatal failure in SetUp keeps the test body from running, so a missing program is
        // reported here and not as a row of timeouts.
        ASSERT_TRUE(QFileInfo(ProgramPath()).isExecutable()) << ProgramPath().toStdString() << " is not built";
    }

    // Runs the program to its end with the given arguments; returns its exit code.
    int RunToEnd(const QStringList& args, QString* stderrText = nullptr) {
        QProcess process;
        process.start(ProgramPath(), args);
        EXPECT_TRUE(process.waitForFinished(20000));
        if (stderrText) *stderrText = QString::fromLocal8Bit(process.readAllStandardError());
        // A crash becomes -1, which cannot be mistaken for an exit code the tests expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Starts the program and waits for its first line of output.
    QString Start(QProcess& process, const QStringList& args) {
        process.start(ProgramPath(), args);
        // Also ends when the process stops, so a program that fails at once does not use up the 20
        // seconds; the line returned is then empty unless it had printed one.
        EXPECT_TRUE(WaitUntil([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 20000));
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    // A result of 0 shows that the program handled the signal: had SIGTERM killed it, QProcess
    // would report a crash and this would return -1.
    int Stop(QProcess& process) {
        process.terminate();  // SIGTERM
        EXPECT_TRUE(process.waitForFinished(20000));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(Program, BadOptionsAreAUsageError) {
    // Each entry is one whole command line. Some hold a value out of range, such as port 70000,
    // above the 65535 a port can be; others combine options that do not go together, such as
    // --units 2 with --serial. Three units starting at a last address part of 253 would reach 255.
    const QStringList cases[] = {
        {"--id", "0"},        {"--id", "251"},        {"--locked", "ABCDE"}, {"--tcp-port", "70000"},
        {"--no-such-option"}, {"--answer-id", "256"}, {"--delay", "x"},      {"--drop-every", "-1"},
        {"--units", "0"},     {"--units", "254"},     {"--units", "3", "--first-address", "127.0.0.253"},
        {"--units", "2", "--first-address", "192.168.1.10"},  {"--units", "2", "--serial"},
        {"--twin", "1"},      {"--units", "2", "--twin", "3"}, {"--first-address", "127.0.0.2"},
        {"--delay", "5", "--answer-delay", "5"},   {"--answer-delay", "-1"},
    };
    for (const auto& args : cases) EXPECT_EQ(RunToEnd(args), 2) << args.join(' ').toStdString();
}

TEST_F(Program, UnreadableStateFileIsRefused) {
    QTemporaryDir dir;
    QString missing = dir.filePath("missing.unt");
    QString stderrText;
    // Port 0 lets the system pick free ports, so an exit code of 1 points to the state file and
    // not to a port clash.
    EXPECT_EQ(
        RunToEnd({"--state", missing, "--tcp-port", "0", "--udp-port", "0", "--discovery-port", "0"}, &stderrText), 1);
    EXPECT_TRUE(stderrText.contains(missing)) << stderrText.toStdString();

    QString tooShort = dir.filePath("short.unt");
    QFile file(tooShort);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("***KORVADEV010**");
    file.close();
    EXPECT_EQ(RunToEnd({"--state", tooShort, "--tcp-port", "0", "--udp-port", "0", "--discovery-port", "0"}), 1);
}

TEST_F(Program, PortInUseIsRefused) {
    // Holds its port for the whole test, so the program's own attempt to listen there has to fail.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    QString stderrText;
    EXPECT_EQ(RunToEnd({"--tcp-port", QString::number(holder.serverPort()), "--udp-port", "0", "--discovery-port", "0"},
                       &stderrText),
              1);
    EXPECT_TRUE(stderrText.contains("cannot listen")) << stderrText.toStdString();
}

// Over its pseudo-terminal the program answers, journals what it received, takes fault changes on
// stdin and ends cleanly on SIGTERM.
TEST_F(Program, ServesThePseudoTerminalUntilTerminated) {
    QTemporaryDir dir;
    QString journal = dir.filePath("journal.txt");
    QProcess process;
    QString path = Start(process, {"--serial", "--tcp-port", "0", "--udp-port", "0", "--discovery-port", "0", "--id",
                                   "12", "--model", "KORVADE V010 9.99", "--journal", journal});
    ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
    // O_NOCTTY keeps this from becoming the test's controlling terminal, and O_NONBLOCK makes read
    // return at once when nothing is there, which ends the read loop below.
    int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    auto exchange = [&](const Bytes& frame, std::size_t expected) {
        EXPECT_EQ(::write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        Bytes received;
        EXPECT_TRUE(WaitUntil([&] {
            std::uint8_t buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                received.insert(received.end(), buffer, buffer + n);
            return received.size() >= expected;
        }));
        return received;
    };
    Bytes identity = EditorFrame(12, cmd::Identity);
    // 17 characters of model text plus 9 bytes of framing and command code.
    Bytes reply = exchange(identity, 9 + 17);
    Message decoded = Message::Decode(reply);
    EXPECT_EQ(decoded.deviceId, 12);
    EXPECT_EQ(std::string(decoded.payload.begin(), decoded.payload.end()), "KORVADE V010 9.99");

    process.write("answer-id 33\n");
    ASSERT_TRUE(WaitUntil([&] { return process.canReadLine(); }));
    EXPECT_EQ(QString::fromLocal8Bit(process.readLine()).trimmed().toStdString(),
              "ok drop-every 0 delay 0 garbage off answer-id 33 vanish off");
    Bytes open = EditorFrame(12, cmd::OpenLink);
    // The request still names id 12; the fault changes the id in the answer.
    EXPECT_EQ(Message::Decode(exchange(open, 9)).deviceId, 33);
    ::close(fd);

    EXPECT_EQ(Stop(process), 0);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line per received frame; neither the answers nor the control line from stdin are
    // journaled.
    EXPECT_EQ(file.readAll().toStdString(), HexLine(identity) + "\n" + HexLine(open) + "\n");
}

TEST_F(Program, ServesTcpAndSaysReady) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that is free now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // The end of the block closes the probe so that the program can take the port. It is
        // chosen here because "ready" does not tell which port is in use.
        port = probe.serverPort();
    }
    QProcess process;
    EXPECT_EQ(Start(process, {"--tcp-port", QString::number(port), "--udp-port", "0", "--discovery-port", "0",
                              "--locked", "AB12"}),
              "ready");
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    Bytes status = EditorFrame(1, cmd::Status);
    client.write(reinterpret_cast<const char*>(status.data()), static_cast<qint64>(status.size()));
    QByteArray received;
    ASSERT_TRUE(WaitUntil([&] {
        received += client.readAll();
        return received.size() >= 16;
    }));
    EXPECT_EQ(received.at(5), char(cmd::Status));
    // The payload starts at index 6, after the command code at 5, and its sixth byte is the lock
    // flag.
    EXPECT_EQ(received.at(6 + 5), 1);  // locked
    EXPECT_EQ(Stop(process), 0);
}

// A venue of three units: one "ready" line, a line per unit on stderr, control lines for one unit
// or for all, and a journal per unit.
TEST_F(Program, VenueServesEveryUnitOnItsOwnAddress) {
    QTemporaryDir dir;
    QString journal = dir.filePath("journal");
    QProcess process;
    ASSERT_EQ(Start(process, {"--units", "3", "--first-address", "127.0.11.2", "--tcp-port", "0", "--udp-port", "0",
                              "--discovery-port", "0", "--id", "7", "--answer-delay", "1", "--journal", journal}),
              "ready");
    // With --tcp-port 0 the test learns the units' ports from stderr, which may arrive in pieces,
    // so the text is gathered until three lines are in.
    QString errors;
    ASSERT_TRUE(WaitUntil([&] {
        errors += QString::fromLocal8Bit(process.readAllStandardError());
        return errors.count('\n') >= 3;
    })) << errors.toStdString();
    QRegularExpression line(QStringLiteral("unit (\\d) (127\\.0\\.11\\.\\d) id 7, .*TCP (\\d+),"));
    std::vector<std::pair<QString, quint16>> units;
    for (auto it = line.globalMatch(errors); it.hasNext();) {
        auto m = it.next();
        units.emplace_back(m.captured(2), static_cast<quint16>(m.captured(3).toUInt()));
    }
    ASSERT_EQ(units.size(), 3u) << errors.toStdString();
    EXPECT_EQ(units[0].first, "127.0.11.2");
    EXPECT_EQ(units[2].first, "127.0.11.4");

    process.write("unit 2 answer-id 33\n");
    ASSERT_TRUE(WaitUntil([&] { return process.canReadLine(); }));
    EXPECT_EQ(QString::fromLocal8Bit(process.readLine()).trimmed().toStdString(),
              "ok unit 2: drop-every 0 delay 1 garbage off answer-id 33 vanish off");

    // The id each unit answers with: 33 from unit 2 alone.
    Bytes poll = EditorFrame(7, cmd::Poll);
    for (int k : {1, 2, 3}) {
        QTcpSocket client;
        // Units are numbered from 1 on the control line and in the journal names, but from 0 in
        // the vector.
        client.connectToHost(QHostAddress(units[static_cast<std::size_t>(k - 1)].first),
                             units[static_cast<std::size_t>(k - 1)].second);
        ASSERT_TRUE(WaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; })) << k;
        client.write(reinterpret_cast<const char*>(poll.data()), static_cast<qint64>(poll.size()));
        QByteArray received;
        ASSERT_TRUE(WaitUntil([&] {
            received += client.readAll();
            return received.size() >= 9;
        })) << k;
        EXPECT_EQ(static_cast<std::uint8_t>(received.at(2)), k == 2 ? 33 : 7) << k;
    }
    EXPECT_EQ(Stop(process), 0);
    for (int k : {1, 2, 3}) {
        QFile file(journal + "." + QString::number(k));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << k;
        // A single line per journal: no unit has received the polls sent to the others.
        EXPECT_EQ(file.readAll().toStdString(), HexLine(poll) + "\n") << k;
    }
}

}  // namespace
}  // namespace korvade
