/*
 * Checks the tooltips that explain the editor's controls. ControlHint() builds a text from a
 * control's object name alone, and the main window's widgets carry such texts as their tooltips.
 * One test walks the widgets for missing hints, one compares texts by name, and one switches the
 * language under a view already built. The current language is shared by the whole process, so the
 * fixture puts English back after each test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "EditorFixture.h"
#include "ui/app/ControlHints.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/views/ViewTable.h"

namespace korvade::test {
namespace {

class ControlHintsTest : public EditorFixture {
  protected:
    // Runs even when a test stops early, so a test that ends in German cannot change the texts the
    // next one expects.
    void TearDown() override {
        SetCurrentLanguage(language::English);
        EditorFixture::TearDown();
    }
};

TEST_F(ControlHintsTest, EveryControlOfTheMainWindowHasAHint) {
    for (const ViewInfo& info : kViews) window_->ShowView(info.code);  // every view, built as it is opened
    int checked = 0;
    for (const char* area : {"rzgFunction", "rzgMain", "rzgPreset"}) {
        auto* root = Find<QWidget>(QLatin1String(area));
        ASSERT_NE(root, nullptr);
        for (QWidget* w : root->findChildren<QWidget*>()) {
            // Labels and frames need no hint. Names starting with "qt_" belong to parts Qt creates
            // itself, such as the line edit inside a spin box.
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                                 qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
            if (!control || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
            ++checked;
            EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        }
    }
    // Without a lower bound the test would also pass if the views had not been built and the loop
    // had found nothing.
    EXPECT_GT(checked, 300) << "the views' controls were walked";
}

// Hints give the parameter, the channel and the range as the fields show values.
struct HintCase {
    // The object name is the only input: "cvdDelayOut2" must yield both the parameter, Delay, and
    // the channel, Out2.
    const char* name;
    const char* starts;
};

TEST_F(ControlHintsTest, HintsNameParameterChannelAndRange) {
    const HintCase cases[] = {
        {"isGainInA", "Gain of InA: -60.0dB to +12.0dB.\nDrag or turn the wheel"},
        {"cvdDelayOut2", "Delay of Out2: 0.000 ms to 680.000 ms.\nType a value and press Enter"},
        {"cvdCompRatioOut1", "Compressor ratio of Out1: 1:1.0 to Limit."},
        {"isGateThresholdInD", "Gate threshold of InD: -90.0dB to +0.0dB."},
        {"isEqGainOut3", "Gain of the selected EQ band of Out3: -12.0dB to +12.0dB."},
        {"cvdEqBwOut1", "Q of the selected EQ band of Out1: 0.40 to 128.00 (shelves and passes up to 3.00)."},
        {"rzbEq5Out4", "Select band 5 of Out4 for editing"},
        {"vrbShow3Out1", "Show or hide the response of Out3 on the graph of Out1"},
        {"rzbMenuGate", "Gate view: the inputs' noise gates (Ctrl+2)"},
        {"lbGainInA", ""},  // a label has none
    };
    for (const HintCase& c : cases) {
        const QString hint = ControlHint(QLatin1String(c.name));
        // Every string starts with the empty string, so startsWith() would accept any hint here;
        // the row for a label needs its own check.
        if (*c.starts == '\0')
            EXPECT_TRUE(hint.isEmpty()) << c.name << ": " << hint.toStdString();
        else
            EXPECT_TRUE(hint.startsWith(QString::fromUtf8(c.starts))) << c.name << ": " << hint.toStdString();
    }
}

TEST_F(ControlHintsTest, HintsFollowTheLanguageAndOutputButtonsKeepTheChannelName) {
    // Opened first because views are built on opening. The gain control then exists before the
    // switch, and its tooltip has to be renewed in place, to German and back.
    window_->ShowView(view::Out1);
    window_->Menu().Action(QStringLiteral("German"))->trigger();
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("isGainOut1"))->toolTip().startsWith(QString::fromUtf8("Verstärkung von Out1: -60.0dB bis +12.0dB.")))
        << Find<QWidget>(QStringLiteral("isGainOut1"))->toolTip().toStdString();
    window_->Menu().Action(QStringLiteral("English"))->trigger();
    EXPECT_TRUE(Find<QWidget>(QStringLiteral("isGainOut1"))->toolTip().startsWith(QLatin1String("Gain of Out1")));
    // An output's view button shows its channel's name, whatever the language.
    EXPECT_EQ(Find<QWidget>(QStringLiteral("rzbMenuOut2"))->toolTip(), "Out2");
}

}  // namespace
}  // namespace korvade::test
