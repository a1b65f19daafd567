/*
 * Turns channel names from text into the fixed 8-byte form and back, and runs two modal windows
 * that edit them, one for a single channel and one for all eight. Ask fills a window and opens it
 * without blocking. On OK the typed text goes through the byte form and back into the field, so
 * that the field shows what the bytes can hold, and the new name leaves the window only through
 * Renamed.
 */
#include "ui/dialogs/ChannelNameDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/PresetRecord.h"
#include "ui/app/UiText.h"
#include "ui/dialogs/NameWindowLayout.h"
#include "ui/widgets/NameField.h"
#include "ui/dialogs/ButtonRow.h"
#include "ui/widgets/ObjectNames.h"

namespace korvade {

namespace {
// Must not exceed the size of ChannelNameBytes, because ToChannelName copies up to this many bytes
// into one.
constexpr int kNameLength = static_cast<int>(rec::kNameSize);

QString ChannelCaption(int channel) { return QString::fromStdString(ChannelLabel(channel)); }
}  // namespace

// The text is cut before it is encoded, at one Latin-1 byte per character: "Subwoofer" becomes
// "Subwoofe", which fills all 8 bytes and leaves no closing NUL. "Sub" fills three bytes, and the
// zeroed array supplies the five NULs after it.
ChannelNameBytes ToChannelName(const QString& text) {
    ChannelNameBytes name{};
    QByteArray bytes = text.left(kNameLength).toLatin1();
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kNameLength), name.begin());
    return name;
}

QString ChannelNameText(const ChannelNameBytes& name) { return QString::fromLatin1(NameText(name)); }

ChannelNameDialog::ChannelNameDialog(QWidget* parent)
    : QDialog(parent),
      title_(new QLabel(this)),
      channelLabel_(new QLabel(this)),
      nameField_(new NameField(kNameLength, this)),
      okButton_(Named(new QPushButton(this), "btnOK")),
      cancelButton_(Named(new QPushButton(this), "bnCancel")) {
    setObjectName(QStringLiteral("fmChannelName"));
    setModal(true);
    title_->setObjectName(QStringLiteral("lbChannelName"));
    channelLabel_->setObjectName(QStringLiteral("lbChannel"));
    nameField_->setObjectName(QStringLiteral("edName"));
    nameField_->setMinimumWidth(120);
    connect(okButton_, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(nameField_, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    LayOutNameWindow(this, title_, channelLabel_, nameField_, okButton_, cancelButton_);
}

void ChannelNameDialog::Ask(int channel, const QString& name) {
    // Kept for Confirm, which has no other way to know whose name is being edited.
    channel_ = channel;
    setWindowTitle(Text("SID_CH_NAME"));
    title_->setText(Text("SID_CH_NAME"));
    okButton_->setText(Text("SID_EXIT_OK"));
    cancelButton_->setText(Text("SID_EXIT_CANCEL"));
    channelLabel_->setText(ChannelCaption(channel) + QStringLiteral(" :"));
    nameField_->ShowStoredName(name);
    nameField_->setEnabled(true);
    open();
    nameField_->setFocus();
    nameField_->selectAll();
}

// Reached from OK and from Enter. The window closes before the signal goes out, and an unchanged
// name is reported too, unlike in ChannelNamesDialog.
void ChannelNameDialog::Confirm() {
    ChannelNameBytes name = ToChannelName(nameField_->text());
    nameField_->setText(ChannelNameText(name));
    accept();
    emit Renamed(channel_, name);
}

ChannelNamesDialog::ChannelNamesDialog(QWidget* parent)
    : QDialog(parent), okButton_(Named(new QPushButton(this), "btnOK")), cancelButton_(Named(new QPushButton(this), "btnCancel")) {
    setObjectName(QStringLiteral("fmChNameList"));
    setModal(true);
    auto* grid = new QGridLayout;
    for (int channel = 0; channel < 8; ++channel) {
        auto* field = new NameField(kNameLength, this);
        field->setObjectName(QStringLiteral("edMatrixChName%1").arg(ChannelCaption(channel)));
        field->setMinimumWidth(110);
        fields_[static_cast<std::size_t>(channel)] = field;
        // Inputs on the left, outputs on the right.
        int row = channel % 4;
        // Each side takes two columns, caption and field: channel 5 goes to row 1, with its
        // caption in column 2 and its field in column 3.
        int column = channel < 4 ? 0 : 2;
        grid->addWidget(new QLabel(ChannelCaption(channel), this), row, column);
        grid->addWidget(field, row, column + 1);
    }
    connect(okButton_, &QPushButton::clicked, this, [this] {
        for (int channel = 0; channel < 8; ++channel) {
            QLineEdit* field = fields_[static_cast<std::size_t>(channel)];
            ChannelNameBytes name = ToChannelName(field->text());
            // Only edited names are reported. The comparison is with the names Ask was given, so a
            // field that was changed and then set back counts as unchanged.
            if (field->text() == ChannelNameText(shown_[static_cast<std::size_t>(channel)])) continue;
            field->setText(ChannelNameText(name));
            emit Renamed(channel, name);
        }
        // Here the signals go out first and the window closes after the last of them.
        accept();
    });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = ButtonRow({okButton_, cancelButton_});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void ChannelNamesDialog::Ask(const std::array<ChannelNameBytes, 8>& names) {
    // The baseline that OK compares with; it must be the same names as the fields are filled with
    // below, or untouched channels would be reported as renamed.
    shown_ = names;
    setWindowTitle(Text("SID_CH_NAME_LIST"));
    okButton_->setText(Text("SID_SET"));
    cancelButton_->setText(Text("SID_EXIT"));
    for (int channel = 0; channel < 8; ++channel)
        fields_[static_cast<std::size_t>(channel)]->setText(ChannelNameText(names[static_cast<std::size_t>(channel)]));
    open();
}

}  // namespace korvade
