#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "common/HexBytes.h"
#include "link/ManualTimerSource.h"
#include "link/Session.h"
#include "protocol/Message.h"
#include "sim/UnitFrame.h"
#include "sim/PtyUnit.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/mainwindow/MainWindow.h"

namespace korvade::test {

// Journal lines other than the level poll (0x40).
inline std::vector<std::string> Edits(const Journal& journal) {
    std::vector<std::string> lines;
    for (const std::string& line : journal.Lines())
        if (CommandOf(line) != "40") lines.push_back(line);
    return lines;
}

// How many frames with this command byte (two hex digits, "36") the unit received.
inline long CountCommand(const Journal& journal, const char* code) {
    return std::count_if(journal.Lines().begin(), journal.Lines().end(),
                         [code](const std::string& line) { return CommandOf(line) == code; });
}

struct ReadWatch : SessionObserver {
    bool readFinished = false;
    void ReadFinished() override { readFinished = true; }
};

// A main window on the in-process virtual unit. Set the unit's state up before WaitForReadAll.
// The session and the search for the unit run on the test's clock: time passes only in
// RunClockUntil, and only while no frame waits for its answer, so no time-out can strike while the
// unit is answering and no level poll comes between a test's edits.
class EditorFixture : public testing::Test {
  protected:
    void SetUp() override {
        EnsureGuiApplication();
        server_ = std::make_unique<PtyUnit>();
        std::string error;
        ASSERT_TRUE(server_->Open(error)) << error;
        unit_ = &server_->Unit();
        EditorOptions options;
        options.port = QString::fromStdString(server_->Path());
        window_ = std::make_unique<MainWindow>(options, clock_);
        window_->GetSession().AddObserver(&watch_);
    }
    void TearDown() override {
        if (window_) window_->GetSession().RemoveObserver(&watch_);
    }
    // Runs the event loop until `done` holds, moving the test clock on whenever the link has no
    // frame in flight (the connect steps, the level poll); false when `done` never held.
    bool RunClockUntil(const std::function<bool()>& done) {
        const Session& session = window_->GetSession();
        return test::RunClockUntil(clock_, [&session] { return !session.HasLink() || session.Idle(); }, done);
    }
    void WaitForReadAll() { ASSERT_TRUE(RunClockUntil([this] { return watch_.readFinished; })); }
    // Waits until every frame handed to the link has been answered: whatever was queued is out.
    void Drain() {
        ASSERT_TRUE(WaitUntil([this] { return window_->GetSession().Idle(); }));
    }
    // Waits until the unit has received exactly this frame ("10 02 00 01 ...").
    bool UnitReceived(const std::string& frame) {
        auto& lines = unit_->GetJournal().Lines();
        return WaitUntil([&] { return std::find(lines.begin(), lines.end(), frame) != lines.end(); });
    }
    // The frames the unit received other than level polls, a line each (for failure messages).
    std::string EditsSeen() const {
        std::string text = "\nthe unit received:\n";
        for (const std::string& line : Edits(unit_->GetJournal())) text += line + "\n";
        return text;
    }
    template <typename T>
    T* Find(const QString& name) {
        auto* widget = window_->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    ParameterOperations& Operations() { return window_->GetSession().Operations(); }

    ManualTimerSource clock_;          // outlives the window, whose session holds its timers
    std::unique_ptr<PtyUnit> server_;  // outlives the window, which holds its port
    std::unique_ptr<MainWindow> window_;
    VirtualUnit* unit_ = nullptr;
    ReadWatch watch_;
};

}  // namespace korvade::test
