/*
 * Shows the name of one preset slot, for entry or just for viewing, and reports the confirmed name
 * by signal. Ask keeps the slot number and the mode, and Confirm sends them back with the name, so
 * one window can serve question after question and its receiver needs no record of what was asked.
 */
#include "ui/dialogs/PresetNameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/PresetRecord.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/NameWindowLayout.h"
#include "ui/dialogs/PresetSlotsDialog.h"
#include "ui/widgets/NameField.h"

namespace korvade {

namespace {
constexpr int kNameLength = static_cast<int>(rec::kPresetNameSize);
}  // namespace

PresetNameDialog::PresetNameDialog(QWidget* parent)
    : QDialog(parent),
      nameTitle_(new QLabel(this)),
      slotLabel_(new QLabel(this)),
      nameField_(new NameField(kNameLength, this)),
      okButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("fmStoreName"));
    nameTitle_->setObjectName(QStringLiteral("lblPresetName"));
    slotLabel_->setObjectName(QStringLiteral("lTitle"));
    nameField_->setObjectName(QStringLiteral("edName"));
    nameField_->setMinimumWidth(180);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    cancelButton_->setObjectName(QStringLiteral("bnCancel"));
    connect(okButton_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(nameField_, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    LayOutNameWindow(this, nameTitle_, slotLabel_, nameField_, okButton_, cancelButton_);
}

void PresetNameDialog::Ask(QWidget* over, int presetNumber, const QString& name, bool storeMode) {
    // setParent hides a window, so this has to come before show().
    if (over && parentWidget() != over) setParent(over, windowFlags());
    presetNumber_ = presetNumber;
    storeMode_ = storeMode;
    setWindowTitle(Text("SID_PST_NAME"));
    nameTitle_->setText(Text("SID_PST_NAME"));
    okButton_->setText(Text("SID_EXIT_OK"));
    cancelButton_->setText(Text("SID_EXIT_CANCEL"));
    slotLabel_->setText(SlotLabel(presetNumber) + QStringLiteral(" : "));
    nameField_->ShowStoredName(name);
    nameField_->setEnabled(storeMode);
    show();
    raise();
    activateWindow();
    // A disabled field cannot take the focus, so recall mode skips this.
    if (storeMode) {
        nameField_->setFocus();
        nameField_->selectAll();
    }
}

void PresetNameDialog::Confirm() {
    // Pads short names and cuts long ones: "Hall" gets ten blanks to reach 14 characters. Latin-1
    // uses one byte for each character, so the signal carries 14 bytes.
    QString padded = nameField_->text().leftJustified(kNameLength, QLatin1Char(' '), true);
    nameField_->setText(padded);
    // Closing first means that receivers of the signal run with this window already gone and can
    // open another.
    accept();
    emit Confirmed(presetNumber_, padded.toLatin1(), storeMode_);
}

}  // namespace korvade
