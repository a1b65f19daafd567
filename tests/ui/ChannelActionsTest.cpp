// Whole channels from the editor: link groups, channel copy and channel names, driven through the
// menu, the Matrix view and the dialogs by object name, against the virtual unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <sstream>

#include "EditorFixture.h"
#include "ui/views/ViewTable.h"
#include "cli/Cli.h"
#include "common/UnitSetups.h"
#include "ui/mainwindow/MainMenu.h"

namespace korvade::test {
namespace {

class ChannelActionsTest : public EditorFixture {
  protected:
    void Trigger(const char* item) { window_->Menu().Action(QLatin1String(item))->trigger(); }
    using EditorFixture::Find;
    template <typename T>
    T* Find(const char* name) {
        return EditorFixture::Find<T>(QLatin1String(name));
    }
    template <typename T>
    T* In(const char* dialog, const char* name) {
        auto* parent = window_->findChild<QDialog*>(QLatin1String(dialog));
        EXPECT_NE(parent, nullptr) << dialog;
        T* widget = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAbstractButton* LinkButton(const char* name) { return In<QAbstractButton>("fmLinkSel", name); }
    // The frames the unit received after `from`, level polls and (unless asked for) the link's
    // keep-alive polls left out.
    std::vector<std::string> SentSince(std::size_t from, bool keepAlive = false) {
        const std::vector<std::string>& lines = unit_->GetJournal().Lines();
        std::vector<std::string> sent;
        for (std::size_t i = from; i < lines.size(); ++i) {
            std::string code = CommandOf(lines[i]);
            if (code != "40" && (keepAlive || code != "12")) sent.push_back(lines[i]);
        }
        return sent;
    }
    std::size_t Received() const { return unit_->GetJournal().Lines().size(); }
    void WaitForReadAgain() {
        watch_.readFinished = false;
        WaitForReadAll();
    }
};

TEST_F(ChannelActionsTest, LinkingInBToInASendsWhatTheToolSendsAndEditsFollow) {
    WaitForReadAll();
    std::size_t before = Received();
    Trigger("Link");
    ASSERT_TRUE(window_->findChild<QDialog*>("fmLinkSel")->isVisible());
    LinkButton("rzbBLinkInA")->click();
    LinkButton("bnSet")->click();
    WaitForReadAgain();  // the unit's acknowledgement starts a full read
    std::vector<std::string> sent = SentSince(before, true);
    // From the copy on (a keep-alive poll may come before it).
    auto copy = std::find_if(sent.begin(), sent.end(), [](const std::string& line) { return CommandOf(line) == "2A"; });
    sent.erase(sent.begin(), copy);
    const std::vector<std::string> linking = {
        "10 02 00 01 03 2A 00 01 10 03 28",     // copy InA onto InB
        "10 02 00 01 03 3B 00 03 10 03 3B",  // InA leads InA and InB
        "10 02 00 01 03 3B 01 00 10 03 39",  // InB follows
        "10 02 00 01 01 12 10 03 13",           // then the poll whose acknowledgement starts the read
    };
    ASSERT_GE(sent.size(), linking.size() + 1) << EditsSeen();
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), linking);
    EXPECT_EQ(CommandOf(sent[4]), "22");
    EXPECT_EQ(window_->Unit().record.LinkMask(0), 3);
    EXPECT_EQ(window_->Unit().record.LinkMask(1), 0);
    EXPECT_TRUE(Find<QPushButton>("rzbMenuGain")->isChecked());

    // A gain edit on InA moves InB and reaches the unit once.
    Find<QSlider>("isGainBackupInA")->setValue(-201);
    EXPECT_EQ(Find<QSlider>("isGainBackupInB")->value(), -201);
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupInB")->text(), "-20.5dB");
    Drain();
    EXPECT_EQ(unit_->Record().Gain(1), 79);

    // The tool, given the same grid on a unit without links, sends the same.
    unit_->Record().SetLinkMask(0, 1);
    unit_->Record().SetLinkMask(1, 2);
    window_->GetSession().Disconnect();
    std::size_t toolStart = Received();
    std::ostringstream out, err;
    ASSERT_EQ(RunCli({"--port", server_->Path(), "link", "InA,InB"}, out, err), 0) << err.str();
    std::vector<std::string> tool;
    for (const std::string& line : SentSince(toolStart))
        if (CommandOf(line) == "2A" || CommandOf(line) == "3B") tool.push_back(line);
    EXPECT_EQ(tool, std::vector<std::string>(linking.begin(), linking.begin() + 3));
}

TEST_F(ChannelActionsTest, LinkGridKeepsGroupsValidAndExitPutsItBack) {
    unit_->Record().SetLinkMask(1, 0b0110);  // InB leads InC
    unit_->Record().SetLinkMask(2, 0);
    unit_->Record().SetLinkMask(4, 0b0101);  // Out1 leads Out3
    unit_->Record().SetLinkMask(6, 0);
    WaitForReadAll();
    EXPECT_EQ(Find<QPushButton>("rzbMenuOut3")->text(), "3=1");
    EXPECT_EQ(Find<QPushButton>("rzbMenuOut2")->text(), "Out2");
    Trigger("Link");
    EXPECT_TRUE(LinkButton("rzbCLinkInB")->isChecked());
    EXPECT_TRUE(LinkButton("rzb3LinkOut1")->isChecked());

    // InB follows InA now: InC, which followed InB, leads again and may not follow InB.
    LinkButton("rzbBLinkInA")->click();
    EXPECT_TRUE(LinkButton("rzbCLinkInC")->isChecked());
    EXPECT_FALSE(LinkButton("rzbCLinkInB")->isEnabled());
    EXPECT_FALSE(LinkButton("rzbDLinkInB")->isEnabled());
    LinkButton("rzbBLinkInB")->click();  // InB leads again
    EXPECT_TRUE(LinkButton("rzbCLinkInB")->isEnabled());

    // Exit without Set: nothing sent, and every row as the record has it.
    std::size_t before = Received();
    LinkButton("rzbDLinkInA")->click();
    LinkButton("bnExit")->click();
    Drain();
    EXPECT_TRUE(SentSince(before).empty()) << EditsSeen();
    for (const char* down : {"rzbALinkInA", "rzbBLinkInB", "rzbCLinkInB", "rzbDLinkInD", "rzb3LinkOut1", "rzb2LinkOut2"})
        EXPECT_TRUE(LinkButton(down)->isChecked()) << down;

    // Set without any change sends nothing and reads nothing.
    Trigger("Link");
    LinkButton("bnSet")->click();
    ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
    EXPECT_TRUE(SentSince(before).empty()) << EditsSeen();
}

TEST_F(ChannelActionsTest, CopyOut1ToOut3OnLineIsTheUnitsCopyThenARead) {
    WaitForReadAll();
    std::size_t before = Received();
    Trigger("Copy");
    auto* source = In<QComboBox>("fmCopy", "cbOutSource");
    auto* destination = In<QComboBox>("fmCopy", "cbOutDestination");
    EXPECT_EQ(source->currentText(), "Out1");
    EXPECT_EQ(destination->currentText(), "Out2");
    destination->setCurrentIndex(2);
    In<QPushButton>("fmCopy", "bnOutChCopy")->click();
    WaitForReadAgain();
    std::vector<std::string> sent = SentSince(before);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "10 02 00 01 03 2A 04 06 10 03 2B");
    EXPECT_EQ(CommandOf(sent[1]), "22");
    EXPECT_TRUE(window_->findChild<QDialog*>("fmCopy")->isVisible());  // the dialog stays open
}

TEST_F(ChannelActionsTest, RenamingFromTheMatrixViewSendsThePaddedName) {
    WaitForReadAll();
    window_->ShowView(view::Matrix);
    struct Case {
        const char* label;
        int channel;
        const char* typed;
        const char* frame;
    };
    const Case cases[] = {
        {"lbMatrixChNameInA", 0, "Vox", "10 02 00 01 0A 3D 00 56 6F 78 00 00 00 00 00 10 03 "},
        {"lbMatrixChNameOut2", 5, "Subwoofer", "10 02 00 01 0A 3D 05 53 75 62 77 6F 6F 66 65 10 03 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::size_t before = Received();
        auto* label = Find<QLabel>(QLatin1String(c.label));
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        auto* field = In<QLineEdit>("fmChannelName", "edName");
        ASSERT_TRUE(window_->findChild<QDialog*>("fmChannelName")->isVisible());
        EXPECT_EQ(In<QLabel>("fmChannelName", "lbChannel")->text(),
                  QString::fromStdString(ChannelLabel(c.channel)) + " :");
        EXPECT_EQ(field->selectedText(), field->text());
        field->selectAll();
        QTest::keyClicks(field, QLatin1String(c.typed));  // at most 8 characters are taken
        QTest::keyClick(field, Qt::Key_Return);
        Drain();
        std::vector<std::string> sent = SentSince(before);
        ASSERT_EQ(sent.size(), 1u) << EditsSeen();
        EXPECT_EQ(sent[0].substr(0, std::string(c.frame).size()), c.frame);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.typed).left(8));
    }
    EXPECT_EQ(Find<QPushButton>("rzbMenuOut2")->toolTip(), "Subwoofe");
}

TEST_F(ChannelActionsTest, TheNameListSendsOnlyWhatChanged) {
    WaitForReadAll();
    window_->ShowView(view::Matrix);  // where the names show
    std::size_t before = Received();
    Trigger("ChNameList");
    EXPECT_EQ(In<QLineEdit>("fmChNameList", "edMatrixChNameInA")->text(), "InA");
    In<QPushButton>("fmChNameList", "btnOK")->click();
    ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
    EXPECT_TRUE(SentSince(before).empty()) << EditsSeen();

    Trigger("ChNameList");
    In<QLineEdit>("fmChNameList", "edMatrixChNameOut4")->setText("Fill");
    In<QPushButton>("fmChNameList", "btnOK")->click();
    Drain();
    std::vector<std::string> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1u) << EditsSeen();
    EXPECT_EQ(CommandOf(sent[0]), "3D");
    EXPECT_EQ(NameText(unit_->Record().Name(7)), "Fill");
    EXPECT_EQ(Find<QLabel>("lbMatrixChNameOut4")->text(), "Fill");
}

// Without a unit the copy and the link groups change the record, and the panels show it.
class ChannelActionsOffLineTest : public ChannelActionsTest {
  protected:
    void SetUp() override {
        ChannelActionsTest::SetUp();
        unit_->SetFaults(FaultsWith([](UnitFaults& f) { f.vanished = true; }));
        ASSERT_TRUE(test::RunClockUntil(clock_, [] { return true; }, [&] {
            auto* scan = window_->findChild<QDialog*>(QStringLiteral("fmNetwork"));
            return scan && scan->isVisible() && !window_->GetSession().HasLink();
        }));
        window_->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
    }
};

TEST_F(ChannelActionsOffLineTest, CopyOut1OntoOut3AndItsFollowerInTheRecord) {
    PresetRecord& record = window_->Unit().record;
    record.SetLinkMask(6, 0b1100);  // Out3 leads Out4
    record.SetLinkMask(7, 0);
    record.SetGain(4, 300);
    record.SetDelay(4, 77);
    std::array<std::uint8_t, 8> name{'M', 'a', 'i', 'n'};
    std::copy(name.begin(), name.end(), record.Name(4).begin());
    window_->FillPanelsFromRecord();
    std::size_t before = Received();
    Trigger("Copy");
    In<QComboBox>("fmCopy", "cbOutDestination")->setCurrentIndex(2);
    In<QPushButton>("fmCopy", "bnOutChCopy")->click();
    for (int channel : {6, 7}) {
        EXPECT_EQ(record.Gain(channel), 300) << channel;
        EXPECT_EQ(record.Delay(channel), 77) << channel;
        EXPECT_EQ(NameText(record.Name(channel)), channel == 6 ? "Out3" : "Out4");  // names stay
    }
    EXPECT_EQ(record.LinkMask(6), 0b1100);
    EXPECT_EQ(record.Gain(5), DefaultRecord().Gain(5));  // Out2 untouched
    EXPECT_EQ(Find<QLineEdit>("cvdGainBackupOut3")->text(), Find<QLineEdit>("cvdGainBackupOut1")->text());
    EXPECT_EQ(Received(), before);
}

TEST_F(ChannelActionsOffLineTest, LinkingChangesTheRecordAndTheCaptions) {
    window_->Unit().record.SetGain(4, 300);
    // The pages of Out1 and Out2, which offer Out3 for comparison until it follows Out1.
    window_->ShowView(view::Out1);
    window_->ShowView(view::Out1 + 1);
    Trigger("Link");
    LinkButton("rzb3LinkOut1")->click();
    LinkButton("bnSet")->click();
    const PresetRecord& record = window_->Unit().record;
    EXPECT_EQ(record.LinkMask(4), 0b0101);
    EXPECT_EQ(record.LinkMask(6), 0);
    EXPECT_EQ(record.Gain(6), 300);  // Out3 took its leader's settings
    EXPECT_EQ(Find<QPushButton>("rzbMenuOut3")->text(), "3=1");
    EXPECT_TRUE(Find<QPushButton>("rzbMenuGain")->isChecked());
    // Out3's curve is Out1's now: it is offered for comparison nowhere.
    for (const char* hidden : {"vrbShow3Gain", "vrbShow3Out1", "vrbShow3Out2"})
        EXPECT_TRUE(Find<QPushButton>(hidden)->isHidden()) << hidden;
    EXPECT_FALSE(Find<QPushButton>("vrbShow2Out1")->isHidden());
}

}  // namespace
}  // namespace korvade::test
