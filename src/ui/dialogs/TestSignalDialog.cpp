/*
 * Turns a click on one of four radio buttons, or a pick in the frequency list, into one
 * SelectTestSignal call on the session. FillFromRecord runs the other way: it copies the signal in
 * the unit's record into the controls and must send nothing, or a fill would echo back as a new
 * choice. Both directions share one numbering: a button's id in the group is also the mode number
 * in the record and in the call.
 */
#include "ui/dialogs/TestSignalDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "link/Session.h"
#include "procedures/UnitProcedures.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/ButtonRow.h"
#include "ui/widgets/ObjectNames.h"

namespace korvade {

namespace {
// The id sineWave_ gets in modes_, as the fourth button counted from 0; a new button order there
// needs a new value here.
constexpr int kSineMode = 3;
}  // namespace

TestSignalDialog::TestSignalDialog(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      modes_(new QButtonGroup(this)),
      analogIn_(Named(new QRadioButton(this), "rbAnalogIn")),
      pinkNoise_(Named(new QRadioButton(this), "rbPinkNoise")),
      whiteNoise_(Named(new QRadioButton(this), "rbWhiteNoise")),
      sineWave_(Named(new QRadioButton(this), "rbSineWave")),
      frequency_(new QComboBox(this)),
      exitButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmTest"));
    setModal(true);
    int mode = 0;
    for (QRadioButton* button : {analogIn_, pinkNoise_, whiteNoise_, sineWave_}) modes_->addButton(button, mode++);
    analogIn_->setChecked(true);
    frequency_->setObjectName(QStringLiteral("cbSineFreq"));
    for (const char* text : kSineFrequencyTexts) frequency_->addItem(QLatin1String(text));
    frequency_->setCurrentIndex(0);
    frequency_->setMaxVisibleItems(16);
    exitButton_->setObjectName(QStringLiteral("bnExit"));
    exitButton_->setAutoDefault(false);

    // Connected after the list is filled: the first addItem on an empty combo box makes index 0
    // current and would otherwise go out as a choice of the sine.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int clicked) { ModeClicked(clicked); });
    connect(frequency_, &QComboBox::currentIndexChanged, this, [this](int index) { FrequencyChosen(index); });
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* choices = new QGridLayout;
    choices->addWidget(analogIn_, 0, 0);
    choices->addWidget(pinkNoise_, 1, 0);
    choices->addWidget(whiteNoise_, 2, 0);
    choices->addWidget(sineWave_, 3, 0);
    choices->addWidget(frequency_, 3, 1);
    choices->setColumnStretch(2, 1);
    choices->setHorizontalSpacing(16);
    auto* buttons = ButtonRow({exitButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    ApplyTexts();
}

void TestSignalDialog::ApplyTexts() {
    setWindowTitle(Text("SID_TEST_TITLE"));
    analogIn_->setText(Text("SID_ANALOG_IN"));
    pinkNoise_->setText(Text("SID_PINK_IN"));
    whiteNoise_->setText(Text("SID_WHITE_IN"));
    sineWave_->setText(Text("SID_SINE_IN"));
    exitButton_->setText(Text("SID_EXIT"));
}

void TestSignalDialog::ShowSignal() {
    ApplyTexts();
    open();
    raise();
    activateWindow();
}

void TestSignalDialog::FillFromRecord() {
    // A fill is no choice of the user's: nothing is sent, whoever calls it.
    QSignalBlocker quiet(frequency_);
    const PresetRecord& record = session_.Unit().record;
    int mode = record.TestSignal();
    // A mode without a button leaves the selection as it was. Mode 2 checks whiteNoise_ and leaves
    // the frequency list alone.
    if (QAbstractButton* button = modes_->button(mode)) button->setChecked(true);
    if (mode == kSineMode && record.SineFreqIndex() < kSineFrequencyTexts.size())
        frequency_->setCurrentIndex(record.SineFreqIndex());
}

void TestSignalDialog::ModeClicked(int mode) {
    SelectTestSignal(session_, mode, frequency_->currentIndex());
}

void TestSignalDialog::FrequencyChosen(int index) {
    if (index < 0) return;
    // setChecked raises no idClicked, so a pick made during pink noise switches to the sine with
    // the single call below.
    sineWave_->setChecked(true);
    SelectTestSignal(session_, kSineMode, index);
}

}  // namespace korvade
