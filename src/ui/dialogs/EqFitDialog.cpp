/*
 * Collects the settings for fitting an EQ to a measurement and shows the outcome; the fit itself
 * is only asked for, by signal. Start loads the settings into the fields and opens the window,
 * Settings reads them back, and ShowResult takes in the text of a fit and whether it may be
 * applied. A change that affects the fit goes through SettingChanged, which drops the shown result
 * and disables Apply, so that a result is not applied under settings it was not made for.
 */
#include "ui/dialogs/EqFitDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/app/UiText.h"
#include "ui/widgets/ObjectNames.h"
#include "ui/dialogs/ButtonRow.h"

namespace korvade {

namespace {

QDoubleSpinBox* DbBox(const char* name, double lowest, double highest) {
    auto* box = Named(new QDoubleSpinBox, name);
    box->setRange(lowest, highest);
    // The box rounds what it is given to one decimal, so 3.14 set by Start comes back from
    // Settings as 3.1.
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" dB"));
    return box;
}

QSpinBox* HzBox(const char* name) {
    auto* box = Named(new QSpinBox, name);
    box->setRange(20, 20000);
    box->setSuffix(QStringLiteral(" Hz"));
    // Steps get faster while an arrow is held down, as the range is far too wide for single steps
    // of 1 Hz.
    box->setAccelerated(true);
    return box;
}

}  // namespace

EqFitDialog::EqFitDialog(QWidget* parent)
    : QDialog(parent), title_(Named(new QLabel, "lblFitTitle")), flat_(Named(new QRadioButton, "rbTargetFlat")),
      tilted_(Named(new QRadioButton, "rbTargetTilt")), file_(Named(new QRadioButton, "rbTargetFile")),
      tilt_(DbBox("dsbTilt", -6.0, 6.0)), fileName_(Named(new QLineEdit, "edTargetFile")),
      chooseFile_(Named(new QPushButton, "btnTargetFile")), low_(HzBox("sbFitLow")), high_(HzBox("sbFitHigh")),
      boostLow_(DbBox("dsbBoostLow", 0.0, 12.0)), boostHigh_(DbBox("dsbBoostHigh", 0.0, 12.0)),
      cut_(DbBox("dsbCut", 0.0, 12.0)), fit_(Named(new QPushButton, "btnFit")),
      result_(Named(new QPlainTextEdit, "memoFitResult")), apply_(Named(new QPushButton, "btnApplyFit")),
      cancel_(Named(new QPushButton, "btnCancel")), targetLabel_(new QLabel), rangeLabel_(new QLabel),
      boostLowLabel_(new QLabel), boostHighLabel_(new QLabel), cutLabel_(new QLabel), bandsLabel_(new QLabel) {
    setObjectName(QStringLiteral("fmEqFit"));
    setWindowModality(Qt::WindowModal);
    title_->setWordWrap(true);
    // The tilt is a slope and not a level, so the unit and the step set by DbBox are replaced.
    tilt_->setSuffix(QStringLiteral(" dB/oct"));
    tilt_->setSingleStep(0.1);
    fileName_->setReadOnly(true);
    fileName_->setMinimumWidth(220);
    result_->setReadOnly(true);
    result_->setLineWrapMode(QPlainTextEdit::NoWrap);
    result_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    result_->setMinimumSize(560, 170);
    fit_->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(targetLabel_, 0, 0);
    grid->addWidget(flat_, 0, 1);
    grid->addWidget(tilted_, 1, 1);
    grid->addWidget(tilt_, 1, 2);
    grid->addWidget(file_, 2, 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(chooseFile_);
    grid->addLayout(fileRow, 2, 2, 1, 3);
    grid->addWidget(rangeLabel_, 3, 0);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(low_);
    rangeRow->addWidget(new QLabel(QStringLiteral("–")));
    rangeRow->addWidget(high_);
    rangeRow->addStretch(1);
    grid->addLayout(rangeRow, 3, 1, 1, 4);
    grid->addWidget(boostLowLabel_, 4, 0);
    grid->addWidget(boostLow_, 4, 1);
    grid->addWidget(boostHighLabel_, 4, 2);
    grid->addWidget(boostHigh_, 4, 3);
    grid->addWidget(cutLabel_, 5, 0);
    grid->addWidget(cut_, 5, 1);
    grid->addWidget(bandsLabel_, 6, 0);
    auto* bandRow = new QHBoxLayout;
    // Labels and object names count from 1, while the index counts from 0 and is also the band's
    // bit in FitSettings::movable.
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        bands_[b] = new QCheckBox(QString::number(b + 1));
        bands_[b]->setObjectName(QStringLiteral("cbFitBand%1").arg(b + 1));
        bandRow->addWidget(bands_[b]);
    }
    bandRow->addStretch(1);
    grid->addLayout(bandRow, 6, 1, 1, 4);

    auto* fitRow = ButtonRow({fit_});
    auto* buttons = ButtonRow({apply_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(grid);
    layout->addLayout(fitRow);
    layout->addWidget(result_, 1);
    layout->addLayout(buttons);

    // A change of target toggles two buttons, one off and one on. Only the one going on is taken,
    // so the change is reported once.
    for (QRadioButton* button : {flat_, tilted_, file_}) connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) SettingChanged();
        });
    // The tilt has no part in the other targets, so changing it there leaves the result standing.
    connect(tilt_, &QDoubleSpinBox::valueChanged, this, [this] {
        if (tilted_->isChecked()) SettingChanged();
    });
    for (QSpinBox* box : {low_, high_}) connect(box, &QSpinBox::valueChanged, this, [this] { SettingChanged(); });
    for (QDoubleSpinBox* box : {boostLow_, boostHigh_, cut_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { SettingChanged(); });
    for (QCheckBox* box : bands_) connect(box, &QCheckBox::toggled, this, [this] { SettingChanged(); });
    connect(chooseFile_, &QPushButton::clicked, this, &EqFitDialog::TargetFileRequested);
    connect(fit_, &QPushButton::clicked, this, &EqFitDialog::FitRequested);
    // The window is closed before receivers run, but the fields keep their contents, so Settings
    // and Result can still be read.
    connect(apply_, &QPushButton::clicked, this, [this] {
        accept();
        emit ApplyRequested();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void EqFitDialog::ApplyLanguage() {
    setWindowTitle(Text("SID_FIT_FIT_EQ_MEASUREMENT"));
    targetLabel_->setText(Text("SID_FIT_TARGET"));
    flat_->setText(Text("SID_FIT_FLAT_MEASURED_LEVEL"));
    tilted_->setText(Text("SID_FIT_TILTED_HOUSE_CURVE"));
    file_->setText(Text("SID_FIT_FROM_FILE"));
    chooseFile_->setText(Text("SID_FIT_CHOOSE"));
    rangeLabel_->setText(Text("SID_FIT_RANGE"));
    boostLowLabel_->setText(Text("SID_FIT_MOST_BOOST_BELOW_HZ"));
    boostHighLabel_->setText(Text("SID_FIT_ABOVE"));
    cutLabel_->setText(Text("SID_FIT_MOST_CUT"));
    bandsLabel_->setText(Text("SID_FIT_BANDS_THAT_MAY_CHANGE"));
    fit_->setText(Text("SID_FIT_FIT"));
    apply_->setText(Text("SID_FIT_APPLY"));
    cancel_->setText(Text("SID_CONN_CANCEL"));
}

void EqFitDialog::Start(const QString& title, const FitSettings& settings, const QString& targetFileName) {
    // Filling the fields sets off their change signals. The flag keeps SettingChanged quiet until
    // all are set, and it must be cleared before the user can edit, or later changes would go
    // unreported.
    starting_ = true;
    ApplyLanguage();
    title_->setText(title);
    (settings.target == FitSettings::Target::Flat     ? flat_
     : settings.target == FitSettings::Target::Tilted ? tilted_
                                                      : file_)
        ->setChecked(true);
    tilt_->setValue(settings.tiltDbPerOctave);
    // The boxes hold whole hertz from 20 to 20000: a fraction is dropped and a value outside is
    // moved to the nearer end, so Settings may differ from what was passed in.
    low_->setValue(static_cast<int>(settings.lowHz));
    high_->setValue(static_cast<int>(settings.highHz));
    boostLow_->setValue(settings.limits.maxBoostLowDb);
    boostHigh_->setValue(settings.limits.maxBoostHighDb);
    cut_->setValue(settings.limits.maxCutDb);
    // Bit b stands for the box labelled b + 1: a mask of 5 checks bands 1 and 3.
    for (std::size_t b = 0; b < bands_.size(); ++b) bands_[b]->setChecked((settings.movable >> b) & 1u);
    // Must follow the choice of target above: with an empty name it turns a File target back into
    // Flat. The other way round, File would stay chosen without a file.
    SetTargetFileName(targetFileName);
    // Clears what an earlier opening left behind; the change signals cannot do it while the flag
    // is set.
    ShowResult(QString(), false);
    starting_ = false;
    open();
}

FitSettings EqFitDialog::Settings() const {
    FitSettings settings;
    settings.target = flat_->isChecked()     ? FitSettings::Target::Flat
                      : tilted_->isChecked() ? FitSettings::Target::Tilted
                                             : FitSettings::Target::File;
    settings.tiltDbPerOctave = tilt_->value();
    // The two limits may be entered in either order: 8000 and 200 come back as 200 to 8000, with
    // the boxes left as they are.
    settings.lowHz = std::min(low_->value(), high_->value());
    settings.highHz = std::max(low_->value(), high_->value());
    settings.limits.maxBoostLowDb = boostLow_->value();
    settings.limits.maxBoostHighDb = boostHigh_->value();
    settings.limits.maxCutDb = cut_->value();
    // Cleared first so that only checked bands end up in the mask, whatever the default is. The
    // mask is cast to 8 bits, so it has room for bands 1 to 8.
    settings.movable = 0;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        if (bands_[b]->isChecked()) settings.movable = static_cast<std::uint8_t>(settings.movable | (1u << b));
    }
    return settings;
}

void EqFitDialog::SetTargetFileName(const QString& name) {
    fileName_->setText(name);
    file_->setEnabled(!name.isEmpty());
    // A File target needs a file. Falling back to Flat toggles that button, which reports the
    // change unless Start is running.
    if (name.isEmpty() && file_->isChecked()) flat_->setChecked(true);
}

// Picking a file also selects the File target; `name` is expected not to be empty. When File is
// already checked, no button toggles, so the change has to be reported directly. In both cases it
// is reported once.
void EqFitDialog::ChooseTargetFile(const QString& name) {
    SetTargetFileName(name);
    if (file_->isChecked()) {
        SettingChanged();
    } else {
        file_->setChecked(true);  // reports the change
    }
}

void EqFitDialog::ShowResult(const QString& text, bool canApply) {
    result_->setPlainText(text);
    // The caller alone decides whether Apply is offered; the text is not examined.
    apply_->setEnabled(canApply);
}

QString EqFitDialog::Result() const { return result_->toPlainText(); }

void EqFitDialog::SettingChanged() {
    if (starting_) return;
    // A result for other settings no longer holds.
    ShowResult(QString(), false);
    // Sent after the clearing, so a receiver that answers with a new ShowResult at once does not
    // have its result wiped.
    emit SettingsChanged();
}

}  // namespace korvade
