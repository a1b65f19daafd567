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
    SingleInstance again(name, folder.path());
    EXPECT_TRUE(again.Acquire());
}

}  // namespace
}  // namespace korvade
