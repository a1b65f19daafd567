// Keeping a tuning from the editor: preset files, the unit's slots, whole-unit backup and restore
// and the factory default, driven through the menu, the preset bar and the dialogs by object name,
// against the virtual unit.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <sstream>

#include "EditorFixture.h"
#include "cli/Cli.h"
#include "common/ScratchDir.h"
#include "common/UnitSetups.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "procedures/PresetMemory.h"
#include "protocol/CommandCodes.h"
#include "ui/app/StartPresetFile.h"
#include "ui/dialogs/InformationDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/PresetActions.h"

namespace korvade::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::StoredSlots;

// The bytes of a backup file holding `content`.
Bytes UnitFileOf(const UnitFileContent& content) {
    const std::string signature = "***KORVADEV010**";
    Bytes bytes(signature.begin(), signature.end());
    bytes.insert(bytes.end(), content.header.begin(), content.header.end());
    for (const auto& block : content.blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

class PresetKeepingTest : public EditorFixture {
  protected:
    void Trigger(const char* item) { window_->Menu().Action(QLatin1String(item))->trigger(); }

    template <typename T>
    T* WaitForShown(const char* name) {
        T* widget = nullptr;
        bool shown = RunClockUntil([&] {
            widget = window_->findChild<T*>(QLatin1String(name));
            return widget && widget->isVisible();
        });
        EXPECT_TRUE(shown) << name << " never showed";
        return shown ? widget : nullptr;
    }
    // Picks a file in a file dialog as a user would and accepts it.
    void ChooseFile(const char* dialogName, const std::string& path) {
        auto* dialog = WaitForShown<QFileDialog>(dialogName);
        ASSERT_NE(dialog, nullptr);
        // Typed into the name field, as a user does (selectFile leaves a focused field alone).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, as its button does
    }
    void ClickRow(const char* dialogName, int row) {
        auto* dialog = WaitForShown<QDialog>(dialogName);
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("vledPresetName"));
        ASSERT_NE(list, nullptr);
        QRect cell = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QString Information() {
        auto* box = window_->findChild<InformationDialog*>(QStringLiteral("fmInformation"));
        return box && box->isVisible() ? box->Message() : QString();
    }
    QString LabelText(const char* name) { return Find<QLabel>(QLatin1String(name))->text(); }
    bool ProgressShown() { return window_->Process().isVisible(); }
    // Runs the event loop, moving the clock on even while a frame waits for an answer that will not
    // come (a unit gone mid-way: the link's time-outs must strike).
    bool RunClockThroughTimeouts(const std::function<bool()>& done) {
        return test::RunClockUntil(clock_, [] { return true; }, done, 20000);
    }
    // The frames the unit received after `from`, level polls and keep-alive polls left out.
    std::vector<std::string> SentSince(std::size_t from) {
        const std::vector<std::string>& lines = unit_->GetJournal().Lines();
        std::vector<std::string> sent;
        for (std::size_t i = from; i < lines.size(); ++i)
            if (CommandOf(lines[i]) != "40" && CommandOf(lines[i]) != "12") sent.push_back(lines[i]);
        return sent;
    }
    // Runs the command-line tool against the same unit; the editor lets go of the port first.
    int RunTool(std::vector<std::string> args) {
        window_->GetSession().Disconnect();
        args.insert(args.begin(), {"--port", server_->Path()});
        std::ostringstream out, err;
        int status = RunCli(args, out, err);
        toolError_ = err.str();
        return status;
    }

    ScratchDir dir_;
    std::string toolError_;
};

TEST_F(PresetKeepingTest, SaveWritesWhatTheToolReadsAndOpenPutsItBack) {
    unit_->Record().SetGain(0, 150);
    unit_->Record().SetPolarity(5, 1);
    WaitForReadAll();

    // Save under a name without extension: ".prs" is added.
    Trigger("Save");
    ChooseFile("sdSavePreset", dir_.Path("tuning"));
    Bytes saved = ReadWholeFile(dir_.Path("tuning.prs"));
    ASSERT_EQ(saved.size(), kPresetFileSize);

    // Tuning goes on, then the file is opened again: record, controls and unit take it back.
    Operations().SetGain(0, 20);
    Operations().SetPolarity(5, 0);
    window_->Unit().record.SetWord(rec::TestSignal, 2);  // not in the file: kept
    Drain();
    std::size_t before = unit_->GetJournal().Lines().size();
    Trigger("Open");
    ChooseFile("odOpenPreset", dir_.Path("tuning.prs"));
    EXPECT_TRUE(ProgressShown());
    EXPECT_EQ(window_->Process().Status(), "Loading preset, please wait...");
    // The window closes once a level reply proves the unit has taken every parameter.
    ASSERT_TRUE(RunClockUntil([&] { return !ProgressShown(); }));
    EXPECT_EQ(SentSince(before).size(), 97u) << EditsSeen();  // 125 with the polls after the bands
    PresetRecord& record = window_->Unit().record;
    EXPECT_EQ(record.Gain(0), 150);
    EXPECT_EQ(record.Polarity(5), 1);
    EXPECT_EQ(record.Word(rec::TestSignal), 2);
    EXPECT_TRUE(std::equal(record.Image().begin(), record.Image().end(), unit_->Record().Image().begin()));

    // What the tool reads from that unit is the same file, byte for byte.
    ASSERT_EQ(RunTool({"read", "-o", dir_.Path("tool.prs")}), 0) << toolError_;
    EXPECT_EQ(ReadWholeFile(dir_.Path("tool.prs")), saved);
}

TEST_F(PresetKeepingTest, RefusedPresetFilesChangeNothing) {
    WaitForReadAll();
    auto file = PresetFileBytes(DefaultRecord());
    Bytes good(file.begin(), file.end());
    good[30] = 'X';  // InA's name, so that a load would show
    Bytes longer = good;
    longer.push_back(0);
    Bytes foreign = good;
    foreign[5] = 'k';
    Bytes outOfRange = good;
    outOfRange[39] = 1;  // the high byte of InA's source: code 256
    const struct {
        const char* what;
        Bytes bytes;
        const char* told;
    } cases[] = {{"437 bytes", longer, "Open File Error !!"},
                 {"wrong signature", foreign, "Open File Error !!"},
                 {"a code out of range", outOfRange, "Open File Error !!\nInA.source: code 256, valid 0–1"}};
    for (const auto& [what, bytes, told] : cases) {
        SCOPED_TRACE(what);
        WriteFileAtomically(dir_.Path("bad.prs"), bytes);
        PresetRecord recordBefore = window_->Unit().record;
        std::size_t sentBefore = unit_->GetJournal().Lines().size();
        Trigger("Open");
        ChooseFile("odOpenPreset", dir_.Path("bad.prs"));
        EXPECT_EQ(Information(), QString::fromUtf8(told));
        window_->Information().accept();
        ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
        EXPECT_EQ(window_->Unit().record, recordBefore);
        EXPECT_TRUE(SentSince(sentBefore).empty()) << EditsSeen();
        EXPECT_FALSE(ProgressShown());
    }
}

// korvade-editor FILE.prs (the desktop's Open With): shown at once, while the unit is still being
// found, then taken by the unit once it has been read, as Open on line does.
TEST_F(PresetKeepingTest, AFileNamedAtStartIsShownThenTakenByTheUnit) {
    PresetRecord tuned = DefaultRecord();
    tuned.SetGain(2, 33);
    WritePresetFile(dir_.Path("tuned.prs"), tuned);
    ASSERT_NE(unit_->Record().Gain(2), 33);
    StartPresetFile start(window_->GetSession(), window_->Presets(), QString::fromStdString(dir_.Path("tuned.prs")));
    EXPECT_EQ(window_->Unit().record.Gain(2), 33);
    WaitForReadAll();
    ASSERT_TRUE(RunClockUntil([&] { return unit_->Record().Gain(2) == 33 && !ProgressShown(); })) << EditsSeen();
    EXPECT_EQ(window_->Unit().record.Gain(2), 33);
    EXPECT_TRUE(std::equal(tuned.Image().begin(), tuned.Image().end(), unit_->Record().Image().begin()));
}

TEST_F(PresetKeepingTest, AFileNamedAtStartThatCannotBeReadIsToldOnceAndChangesNothing) {
    WaitForReadAll();
    const PresetRecord before = window_->Unit().record;
    {
        StartPresetFile start(window_->GetSession(), window_->Presets(),
                              QString::fromStdString(dir_.Path("missing.prs")));
        EXPECT_EQ(Information(), "Open File Error !!");
        EXPECT_EQ(window_->Unit().record, before);
        window_->Information().accept();
        // A later read (a recall) does not try the file again.
        std::size_t sentBefore = unit_->GetJournal().Lines().size();
        Find<QPushButton>("bRecall")->click();
        ClickRow("fmRecallPreset", 0);
        auto* name = WaitForShown<QDialog>("fmStoreName");
        ASSERT_NE(name, nullptr);
        name->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        ASSERT_TRUE(RunClockUntil([&] {
            return !ProgressShown() && window_->GetSession().Idle() && !SentSince(sentBefore).empty();
        }));
        ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
        EXPECT_EQ(Information(), QString());
    }
}

TEST_F(PresetKeepingTest, SavingAsksBeforeReplacingTheFileItWillWrite) {
    WaitForReadAll();
    WriteFileAtomically(dir_.Path("show.prs"), Bytes{'o', 'l', 'd'});
    // "show" becomes show.prs, which exists: the question is about that name.
    Trigger("Save");
    ChooseFile("sdSavePreset", dir_.Path("show"));
    auto* question = WaitForShown<QDialog>("fmReplaceFile");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->findChild<QLabel*>(QStringLiteral("lbMessage"))->text().startsWith("show.prs already exists"));
    question->findChild<QPushButton*>(QStringLiteral("bnCancel"))->click();
    EXPECT_EQ(ReadWholeFile(dir_.Path("show.prs")), (Bytes{'o', 'l', 'd'}));

    Trigger("Save");
    ChooseFile("sdSavePreset", dir_.Path("show.prs"));
    ASSERT_NE(WaitForShown<QDialog>("fmReplaceFile"), nullptr);
    question->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(ReadWholeFile(dir_.Path("show.prs")).size(), kPresetFileSize);
}

TEST_F(PresetKeepingTest, AFileThatCannotBeWrittenIsToldAndLeftAlone) {
    WaitForReadAll();
    Trigger("Save");
    ChooseFile("sdSavePreset", dir_.Path("missing-folder/show"));
    EXPECT_TRUE(Information().startsWith("Save File Error !!")) << Information().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("missing-folder")));
}

TEST_F(PresetKeepingTest, StoreLiveIntoU05ThroughTheDialogs) {
    WaitForReadAll();
    std::size_t before = unit_->GetJournal().Lines().size();
    Find<QPushButton>("bStore")->click();
    auto* list = WaitForShown<QDialog>("fmStorePreset");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("lPresetSelect"))->text(), "Store Preset");
    ClickRow("fmStorePreset", 4);
    auto* name = WaitForShown<QDialog>("fmStoreName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->findChild<QLabel*>(QStringLiteral("lTitle"))->text(), "U05 : ");
    auto* field = name->findChild<QLineEdit*>(QStringLiteral("edName"));
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(field->text(), "Default Preset");  // the row's name, selected for typing over
    EXPECT_EQ(field->selectedText(), "Default Preset");
    QTest::keyClicks(field, QStringLiteral("Live"));
    QTest::keyClick(field, Qt::Key_Return);  // Enter is OK
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(RunClockUntil([&] { return !ProgressShown() && window_->GetSession().Idle(); }));

    std::vector<std::string> sent = SentSince(before);
    ASSERT_GE(sent.size(), 2u) << EditsSeen();
    std::string liveName = HexText(Bytes{'L', 'i', 'v', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
    EXPECT_EQ(CommandOf(sent[0]), "26");
    EXPECT_NE(sent[0].find(liveName), std::string::npos) << sent[0];
    EXPECT_EQ(CommandOf(sent[1]), "21");
    EXPECT_EQ(sent[1].substr(18, 2), "05");
    EXPECT_TRUE(unit_->Memory().Used(4));
    EXPECT_EQ(LabelText("lbPstNum"), "U05");
    EXPECT_EQ(LabelText("lbPstName"), "Live          ");
    // Both lists name the slot (the recall list, never opened before, from the name the unit told).
    Find<QPushButton>("bRecall")->click();
    ASSERT_NE(WaitForShown<QDialog>("fmRecallPreset"), nullptr);
    for (const char* dialog : {"fmStorePreset", "fmRecallPreset"}) {
        auto* table = window_->findChild<QDialog*>(QLatin1String(dialog))->findChild<QTableWidget*>("vledPresetName");
        int row = QString::fromLatin1(dialog) == "fmRecallPreset" ? 5 : 4;
        EXPECT_EQ(table->item(row, 1)->text(), "Live          ") << dialog;
    }
}

TEST_F(PresetKeepingTest, TheListsShowTheNamesTheUnitReported) {
    unit_->LoadState(StoredSlots({{3, "Three"}, {17, "Seventeen"}}));
    WaitForReadAll();
    Find<QPushButton>("bRecall")->click();
    auto* list = WaitForShown<QDialog>("fmRecallPreset");
    ASSERT_NE(list, nullptr);
    auto* table = list->findChild<QTableWidget*>(QStringLiteral("vledPresetName"));
    ASSERT_EQ(table->rowCount(), 31);
    EXPECT_EQ(table->item(0, 0)->text(), "F00");
    EXPECT_EQ(table->item(3, 0)->text(), "U03");
    EXPECT_EQ(table->item(3, 1)->text(), "Three         ");
    EXPECT_EQ(table->item(17, 1)->text(), "Seventeen     ");
    // Cancel in the name window closes it alone; the list's own Cancel closes the list.
    ClickRow("fmRecallPreset", 17);
    auto* name = WaitForShown<QDialog>("fmStoreName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->findChild<QLineEdit*>(QStringLiteral("edName"))->text(), "Seventeen");  // blanks removed
    EXPECT_FALSE(name->findChild<QLineEdit*>(QStringLiteral("edName"))->isEnabled());
    name->findChild<QPushButton*>(QStringLiteral("bnCancel"))->click();
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(list->isVisible());
    list->findChild<QPushButton*>(QStringLiteral("bnCancel"))->click();
    EXPECT_FALSE(list->isVisible());

    // A new read begins with the slot status: the user slots are "Default Preset" until their names
    // come again, in the list made before and in one made now; the factory slot keeps its name.
    const QString factory = table->item(0, 1)->text();
    window_->Presets().SlotNamesReset();
    EXPECT_EQ(table->item(3, 1)->text(), "Default Preset");
    EXPECT_EQ(table->item(17, 1)->text(), "Default Preset");
    EXPECT_EQ(table->item(0, 1)->text(), factory);
    Find<QPushButton>("bStore")->click();
    auto* store = WaitForShown<QDialog>("fmStorePreset");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->findChild<QTableWidget*>(QStringLiteral("vledPresetName"))->item(2, 1)->text(), "Default Preset");
}

TEST_F(PresetKeepingTest, RecallF00SendsTheRecallAndReadsTheBlocks) {
    unit_->LoadState(StoredSlots({{2, "Two"}}));
    WaitForReadAll();
    std::size_t before = unit_->GetJournal().Lines().size();
    Find<QPushButton>("bRecall")->click();
    ClickRow("fmRecallPreset", 0);
    auto* name = WaitForShown<QDialog>("fmStoreName");
    ASSERT_NE(name, nullptr);
    name->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(window_->Process().Status(), "Loading preset, please wait...");
    ASSERT_TRUE(RunClockUntil([&] { return !ProgressShown() && window_->GetSession().Idle(); }));
    std::vector<std::string> sent = SentSince(before);
    ASSERT_GE(sent.size(), 10u) << EditsSeen();
    EXPECT_EQ(CommandOf(sent[0]), "20");
    EXPECT_EQ(sent[0].substr(18, 2), "00");
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(CommandOf(sent[static_cast<std::size_t>(1 + b)]), "27");
        EXPECT_EQ(sent[static_cast<std::size_t>(1 + b)].substr(18, 2), HexText(Bytes{static_cast<std::uint8_t>(b)}));
    }
    EXPECT_EQ(LabelText("lbPstNum"), "F00");
}

TEST_F(PresetKeepingTest, UploadWritesTheToolsBackupAndDownloadGivesItBack) {
    unit_->LoadState(StoredSlots({{3, "Three"}, {17, "Seventeen"}}));
    WaitForReadAll();
    Trigger("Upload");
    EXPECT_FALSE(window_->centralWidget()->isEnabled());  // no edits while the unit is read
    EXPECT_EQ(window_->Process().Status(), "Uploading preset, please wait...");
    ChooseFile("sdSaveUnit", dir_.Path("show.UNT"));  // named as the rule says: show.unt
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
    Bytes uploaded = ReadWholeFile(dir_.Path("show.unt"));
    ASSERT_EQ(uploaded.size(), kUnitFileSize);
    EXPECT_EQ(ParseUnitFile(uploaded).blocks[16][0], 17);

    ASSERT_EQ(RunTool({"backup", dir_.Path("tool.unt")}), 0) << toolError_;
    EXPECT_EQ(ReadWholeFile(dir_.Path("tool.unt")), uploaded);

    // A unit that holds something else takes the file; the editor connects again once it restarted
    // and reads it.
    unit_->LoadState(StoredSlots({{9, "Nine"}}));
    window_->Link().RequestConnect();
    watch_.readFinished = false;
    WaitForReadAll();
    std::size_t before = unit_->GetJournal().Lines().size();
    Trigger("Download");
    ChooseFile("odOpenUnit", dir_.Path("show.unt"));
    EXPECT_FALSE(window_->centralWidget()->isEnabled());
    EXPECT_EQ(window_->Process().Status(), "Downloading preset, please wait...");
    watch_.readFinished = false;
    ASSERT_TRUE(RunClockUntil([&] { return unit_->Restarts() == 1; })) << EditsSeen();
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
    std::vector<std::string> sent = SentSince(before);
    ASSERT_GE(sent.size(), 21u);
    EXPECT_EQ(CommandOf(sent[0]), "23");
    EXPECT_EQ(CommandOf(sent[1]), "1A");
    EXPECT_EQ(CommandOf(sent[20]), "04");
    EXPECT_FALSE(unit_->Memory().Used(8));
    // The restart is not answered; the link is dropped, and the unit read again after it is back.
    ASSERT_TRUE(RunClockThroughTimeouts([&] { return watch_.readFinished; }));
    EXPECT_TRUE(window_->GetSession().LinkOnline());

    Trigger("Upload");
    ChooseFile("sdSaveUnit", dir_.Path("again.unt"));
    EXPECT_EQ(ReadWholeFile(dir_.Path("again.unt")), uploaded);
}

TEST_F(PresetKeepingTest, DownloadRefusesABadFileBeforeSendingAnything) {
    WaitForReadAll();
    Bytes good = UnitFileBytes(window_->Unit());
    Bytes foreign = good;
    foreign[0] = '#';
    Bytes shortFile(good.begin(), good.begin() + 12949);
    // U01 holds a preset in a block of its own.
    constexpr std::size_t kU01 = 16 + 34;
    UnitFileContent one = StoredSlots({{1, "One"}});
    Bytes stored = good;
    std::copy(one.blocks[0].begin(), one.blocks[0].end(), stored.begin() + kU01);
    Bytes misplaced = stored;
    misplaced[kU01] = 2;  // ... but the block names slot 2
    Bytes outOfRange = stored;
    outOfRange[kU01 + 1 + 185] = 1;  // the high byte of Out1's link mask (its own bit set): code 257
    const struct {
        const char* what;
        Bytes bytes;
        const char* told;
    } cases[] = {{"wrong signature", foreign, "Download Error !!"},
                 {"12949 bytes", shortFile, "Download Error !!"},
                 {"slot number out of place", misplaced, "Download Error !!\nU01: its block is marked for slot 2"},
                 {"a code out of range", outOfRange, "Download Error !!\nU01: Out1.link: code 257, valid 0–15"}};
    for (const auto& [what, bytes, told] : cases) {
        SCOPED_TRACE(what);
        WriteFileAtomically(dir_.Path("bad.unt"), bytes);
        std::size_t before = unit_->GetJournal().Lines().size();
        Trigger("Download");
        ChooseFile("odOpenUnit", dir_.Path("bad.unt"));
        EXPECT_EQ(Information(), QString::fromUtf8(told));
        window_->Information().accept();
        ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
        EXPECT_TRUE(SentSince(before).empty()) << EditsSeen();
        EXPECT_TRUE(window_->centralWidget()->isEnabled());
    }
}

TEST_F(PresetKeepingTest, AnUploadBrokenOffLeavesTheFileAloneAndTheEditorOffLine) {
    unit_->LoadState(StoredSlots({{1, "One"}}));
    WaitForReadAll();
    WriteFileAtomically(dir_.Path("keep.unt"), Bytes{'o', 'l', 'd'});
    QStringList status;
    QObject::connect(&window_->Link(), &EditorLink::StatusText, [&status](const QString& line) { status << line; });
    unit_->SetFaults(FaultsWith([](UnitFaults& f) { f.vanishOn = cmd::ReadSlotBlock; }));
    Trigger("Upload");
    ASSERT_TRUE(RunClockThroughTimeouts([&] { return !window_->GetSession().HasLink(); }));
    EXPECT_TRUE(RunClockUntil([&] { return status.contains("Link Broken"); })) << status.join(" | ").toStdString();
    EXPECT_NE(WaitForShown<QDialog>("fmNetwork"), nullptr);
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
    auto* save = window_->findChild<QFileDialog*>(QStringLiteral("sdSaveUnit"));
    EXPECT_TRUE(save == nullptr || !save->isVisible());
    EXPECT_EQ(ReadWholeFile(dir_.Path("keep.unt")), (Bytes{'o', 'l', 'd'}));
}

// A restore the unit vanishes from once it has been reset: the editor says what that leaves in the
// unit (as the tool does), and once it is read again the bar and the lists show what it holds.
TEST_F(PresetKeepingTest, ARestoreBrokenOffIsToldAndTheUnitShownAsItIs) {
    WriteFileAtomically(dir_.Path("show.unt"), UnitFileOf(StoredSlots({{3, "Three"}, {17, "Seventeen"}})));
    unit_->LoadState(StoredSlots({{9, "Nine"}}));
    WaitForReadAll();
    unit_->SetFaults(FaultsWith([](UnitFaults& f) { f.vanishOn = cmd::Download; }));
    Trigger("Download");
    ChooseFile("odOpenUnit", dir_.Path("show.unt"));
    ASSERT_TRUE(RunClockThroughTimeouts([&] { return !window_->GetSession().HasLink(); }));
    ASSERT_TRUE(RunClockUntil([&] { return !Information().isEmpty(); }));
    EXPECT_EQ(Information(), "Download Error !!\nthe restore was broken off after 0 of 2 stored presets: the unit "
                             "holds only part of the backup; connect again to read what it holds, and download the "
                             "file again");
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
    window_->Information().accept();

    // Back: the reset unit holds no preset, and the bar and the lists say so.
    unit_->SetFaults({});
    watch_.readFinished = false;
    window_->Link().RequestConnect();
    ASSERT_TRUE(RunClockThroughTimeouts([&] { return watch_.readFinished; }))
        << LabelText("lbConInterface").toStdString() << " link " << window_->GetSession().HasLink() << EditsSeen();
    EXPECT_EQ(LabelText("lbPstNum"), "F00");
    Find<QPushButton>("bRecall")->click();
    auto* recall = WaitForShown<QDialog>("fmRecallPreset");
    ASSERT_NE(recall, nullptr);
    auto* table = recall->findChild<QTableWidget*>("vledPresetName");
    EXPECT_EQ(table->item(9, 1)->text(), "Default Preset") << "U09 was erased by the reset";
}

// A recall or a store the unit never confirms (it vanishes in the middle): the preset bar keeps
// the preset it had, and the lists keep the slot's name.
TEST_F(PresetKeepingTest, ARecallOrStoreBrokenOffLeavesTheBarAndTheListsAsTheyWere) {
    unit_->LoadState(StoredSlots({{5, "SIXSIX"}, {6, "Six"}}));
    struct Case {
        const char* what;
        std::uint8_t vanishOn;
        const char* list;
        int row;
    };
    for (const Case& c : {Case{"recall of U05", cmd::ReadBlock, "fmRecallPreset", 5},
                          Case{"store into U06", cmd::Store, "fmStorePreset", 5}}) {
        SCOPED_TRACE(c.what);
        unit_->SetFaults({});
        watch_.readFinished = false;
        if (!window_->GetSession().HasLink()) window_->Link().RequestConnect();
        WaitForReadAll();
        const QString number = LabelText("lbPstNum");
        const QString name = LabelText("lbPstName");
        unit_->SetFaults(FaultsWith([&c](UnitFaults& f) { f.vanishOn = c.vanishOn; }));
        Find<QPushButton>(QString::fromLatin1(c.list) == "fmRecallPreset" ? "bRecall" : "bStore")->click();
        ClickRow(c.list, c.row);
        auto* nameWindow = WaitForShown<QDialog>("fmStoreName");
        ASSERT_NE(nameWindow, nullptr);
        auto* field = nameWindow->findChild<QLineEdit*>(QStringLiteral("edName"));
        if (field->isEnabled()) field->setText(QStringLiteral("Changed"));
        nameWindow->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        ASSERT_TRUE(RunClockThroughTimeouts([&] { return !window_->GetSession().HasLink(); }));
        EXPECT_EQ(LabelText("lbPstNum"), number) << EditsSeen();
        EXPECT_EQ(LabelText("lbPstName"), name);
        auto* list = window_->findChild<QDialog*>(QLatin1String(c.list))->findChild<QTableWidget*>("vledPresetName");
        const QString listed = list->item(c.row, 1)->text();
        EXPECT_NE(listed, QStringLiteral("Changed       ")) << "the store was never confirmed";
        auto* scan = window_->findChild<QDialog*>(QStringLiteral("fmNetwork"));
        if (scan) scan->hide();
    }
}

TEST_F(PresetKeepingTest, FactoryDefaultAsksThenResetsAndReadsTheUnitAgain) {
    unit_->Record().SetGain(0, 150);
    WaitForReadAll();
    std::size_t before = unit_->GetJournal().Lines().size();
    Trigger("FactoryDefault");
    auto* question = WaitForShown<QDialog>("fmFactory");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), "Information");
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("lbMessage"))->text(), "Really reset to Factory Default?");
    question->findChild<QPushButton*>(QStringLiteral("bnCancel"))->click();
    ASSERT_TRUE(SendMarkerAndWait(window_->GetSession(), unit_->GetJournal().Lines()));
    EXPECT_TRUE(SentSince(before).empty());

    Trigger("FactoryDefault");
    question->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    watch_.readFinished = false;
    WaitForReadAll();
    std::vector<std::string> sent = SentSince(before);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(CommandOf(sent[0]), "23");
    EXPECT_EQ(CommandOf(sent[1]), "22");  // the whole unit is read again
    EXPECT_EQ(window_->Unit().record.Gain(0), DefaultRecord().Gain(0));
    EXPECT_EQ(LabelText("lbPstNum"), "F00");
}

// Without a unit: the file and the lists work, the unit's procedures say a unit is needed.
class PresetKeepingOffLineTest : public PresetKeepingTest {
  protected:
    void SetUp() override {
        PresetKeepingTest::SetUp();
        // The start-up connection finds nothing: the unit has gone.
        unit_->SetFaults(FaultsWith([](UnitFaults& f) { f.vanished = true; }));
        ASSERT_TRUE(RunClockThroughTimeouts([&] {
            auto* scan = window_->findChild<QDialog*>(QStringLiteral("fmNetwork"));
            return scan && scan->isVisible() && !window_->GetSession().HasLink();
        }));
        window_->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        ASSERT_FALSE(window_->GetSession().LinkConnected());
    }
};

TEST_F(PresetKeepingOffLineTest, UnitProceduresNeedAUnit) {
    for (const char* item : {"Upload", "Download", "FactoryDefault"}) {
        SCOPED_TRACE(item);
        Trigger(item);
        EXPECT_EQ(Information(), "No device connected !!");
        window_->Information().accept();
        for (const char* dialog : {"fmFactory", "odOpenUnit"}) {
            auto* shown = window_->findChild<QDialog*>(QLatin1String(dialog));
            EXPECT_TRUE(shown == nullptr || !shown->isVisible()) << dialog;
        }
    }
}

TEST_F(PresetKeepingOffLineTest, OpenChangesTheEditorAndAStoreOnlyTheLists) {
    PresetRecord tuned = DefaultRecord();
    tuned.SetGain(2, 33);
    WritePresetFile(dir_.Path("tuned.prs"), tuned);
    Trigger("Open");
    ChooseFile("odOpenPreset", dir_.Path("tuned.prs"));
    EXPECT_EQ(window_->Unit().record.Gain(2), 33);
    EXPECT_FALSE(ProgressShown());

    Find<QPushButton>("bStore")->click();
    ClickRow("fmStorePreset", 0);
    auto* name = WaitForShown<QDialog>("fmStoreName");
    ASSERT_NE(name, nullptr);
    auto* field = name->findChild<QLineEdit*>(QStringLiteral("edName"));
    field->setText(QString());  // an empty name is fourteen blanks
    name->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    Find<QPushButton>("bRecall")->click();
    auto* recall = WaitForShown<QDialog>("fmRecallPreset");
    ASSERT_NE(recall, nullptr);
    auto* table = recall->findChild<QTableWidget*>("vledPresetName");
    EXPECT_EQ(table->item(1, 1)->text(), QString(14, QLatin1Char(' ')));
    EXPECT_EQ(LabelText("lbPstName"), "Default Preset");  // the record and the bar are left as they were
    EXPECT_EQ(NameText(window_->Unit().record.PresetName()), "Default Preset");
}

TEST_F(PresetKeepingTest, ALoadOrARecallForgetsTheEdits) {
    WaitForReadAll();
    Session& session = window_->GetSession();
    QAction* undo = window_->Menu().Action(QStringLiteral("Undo"));
    const PresetRecord loaded = DefaultRecord();
    PresetImage image{};
    std::copy(loaded.Image().begin(), loaded.Image().end(), image.begin());
    const std::pair<const char*, std::function<void()>> replacements[] = {
        {"a preset file loaded", [&] { LoadPresetImage(session, image); }},
        {"F00 recalled", [&] { RecallPreset(session, 0); }},
    };
    for (const auto& [what, replace] : replacements) {
        SCOPED_TRACE(what);
        session.Operations().SetDelay(5, 50);
        session.Operations().SetGain(0, 10);
        ASSERT_TRUE(undo->isEnabled());
        replace();
        ASSERT_TRUE(RunClockUntil([&] { return !undo->isEnabled() && session.Idle(); }));
        EXPECT_FALSE(window_->Menu().Action(QStringLiteral("Redo"))->isEnabled());
    }
}

}  // namespace
}  // namespace korvade::test
