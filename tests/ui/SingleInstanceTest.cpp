/*
 * Runs two SingleInstance objects with one name inside a single process, standing in for two
 * starts of the editor. While the first holds the lock, Acquire() on the second returns false and
 * the first emits RaiseRequested. Once the holder is destroyed, the name can be acquired again.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "ui/app/SingleInstance.h"

namespace korvade {
namespace {

TEST(SingleInstanceTest, SecondStartRaisesTheFirstAndGivesUp) {
    test::EnsureGuiApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("korvade-editor-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name, folder.path());
    int raised = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&raised] { ++raised; });
    ASSERT_TRUE(first.Acquire());

    SingleInstance second(name, folder.path());
    EXPECT_FALSE(second.Acquire());
    // The signal may come only once events are processed, hence the wait.
    EXPECT_TRUE(test::WaitUntil([&] { return raised == 1; }));
}

TEST(SingleInstanceTest, TheLockIsFreeAgainOnceTheFirstEnds) {
    test::EnsureGuiApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("korvade-editor-relock-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name, folder.path());
        ASSERT_TRUE(first.Acquire());
    }
    // The inner scope has destroyed the first holder by now.
    SingleInstance again(name, folder.path());
    EXPECT_TRUE(again.Acquire());
}

// The default place of the lock and the socket follows from the user alone: a second start with
// other XDG_RUNTIME_DIR and TMPDIR still finds the first.
TEST(SingleInstanceTest, TheRunningCopyIsFoundWhateverTheEnvironmentSays) {
    test::EnsureGuiApplication();
    const QString folder = InstanceFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), temporary = qgetenv("TMPDIR");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The default folder outlasts the test, so the process id keeps parallel runs apart: process
    // 4711 uses "korvade-editor-env-4711".
    const QString name = QStringLiteral("korvade-editor-env-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    int raised = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&raised] { ++raised; });
    ASSERT_TRUE(first.Acquire());

    // Use only EXPECT from here to the restoring loop: a failed ASSERT would return early and
    // leave both variables changed for later tests.
    qputenv("XDG_RUNTIME_DIR", elsewhere.path().toLocal8Bit());
    qputenv("TMPDIR", elsewhere.path().toLocal8Bit());
    EXPECT_EQ(InstanceFolder(), folder);
    {
        SingleInstance second(name);
        EXPECT_FALSE(second.Acquire());
    }
    EXPECT_TRUE(test::WaitUntil([&] { return raised == 1; }));
    for (auto [variable, value] : {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"TMPDIR", temporary}}) {
        // qgetenv gives a null array for an unset variable, but an empty one for a variable set to
        // nothing.
        if (value.isNull()) {
            qunsetenv(variable);
        } else {
            qputenv(variable, value);
        }
    }
}

}  // namespace
}  // namespace korvade
