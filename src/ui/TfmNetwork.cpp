/*
 * Shows the search for a unit and reports the user's choices through the callbacks onStartScan and
 * onDemo. Each ScanStatus passed to ShowStatus sets the bar, the line, the counter and the buttons
 * together, and is kept so that the texts can be rebuilt in another language. The dialog closes in
 * two ways: CloseScan accepts it, while reject also starts the work without a unit.
 */
#include "ui/TfmNetwork.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/UiText.h"

namespace korvade {

namespace {
// What the dialog shows before the first search.
constexpr int kStartMaximum = 31;
constexpr char kStartCounter[] = "0/10";
constexpr char kScanKey[] = "SID_SCAN";
constexpr char kNoDeviceKey[] = "SID_NO_DEVICE";

QPushButton* NamedButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Keeps the Enter key from pressing whichever button has the focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}
}  // namespace

// Only the scanning status names a port; for the other keys the port is ignored.
QString ScanLineText(const ScanStatus& status) {
    QString text = Text(status.statusKey);
    if (status.statusKey == kScanKey) text += QStringLiteral(" %1 ......").arg(QString::fromStdString(status.port));
    return text;
}

QString ScanCounterText(const ScanStatus& status) {
    if (!status.counterShown) return {};
    return QStringLiteral("%1/%2").arg(status.position).arg(status.total);
}

TfmNetwork::TfmNetwork(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      pbScan_(new QProgressBar(this)),
      lblScan_(new QLabel(this)),
      lblDeviceID_(new QLabel(this)),
      cbCOM_(new QComboBox(this)),
      btnOK_(NamedButton("btnOK", this)),
      btnId_(NamedButton("btnId", this)),
      btnExit_(NamedButton("btnExit", this)) {
    setObjectName(QStringLiteral("fmNetwork"));
    pbScan_->setObjectName(QStringLiteral("pbScan"));
    pbScan_->setTextVisible(false);
    pbScan_->setRange(0, kStartMaximum);
    pbScan_->setValue(0);
    lblScan_->setObjectName(QStringLiteral("lblScan"));
    lblScan_->setMinimumWidth(300);
    lblDeviceID_->setObjectName(QStringLiteral("lblDeviceID"));
    lblDeviceID_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDeviceID_->setText(QLatin1String(kStartCounter));
    cbCOM_->setObjectName(QStringLiteral("cbCOM"));
    // The list is filled by SetPorts but stays hidden and outside the layout.
    cbCOM_->hide();
    // The address setup opens from here once it is part of the editor.
    btnId_->setEnabled(false);

    connect(btnOK_, &QPushButton::clicked, this, [this] {
        if (onStartScan) onStartScan();
    });
    connect(btnExit_, &QPushButton::clicked, this, &TfmNetwork::reject);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lblScan_, 1);
    statusRow->addWidget(lblDeviceID_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnId_);
    buttons->addStretch(1);
    buttons->addWidget(btnExit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addWidget(pbScan_);
    layout->addLayout(buttons);
    ApplyTexts();
}

void TfmNetwork::ApplyTexts() {
    setWindowTitle(Text("SID_CONNECT"));
    btnOK_->setText(Text("SID_START_SCAN"));
    btnId_->setText(Text("SID_SET"));
    btnExit_->setText(Text("SID_DEMO"));
    // Before the first status there is nothing to translate again, so the "no device" text stands
    // in.
    lblScan_->setText(shown_ ? ScanLineText(*shown_) : Text(kNoDeviceKey));
}

void TfmNetwork::ShowStatus(const ScanStatus& status) {
    // Kept for ApplyTexts, which may run long after this call.
    shown_ = status;
    // A search without candidates has nothing to count: its bar stands full once it is over.
    int maximum = std::max(status.total, 1);
    // Keeps the position within the bar: with a total of 10, a position of 12 is drawn as 10.
    int position =
        status.total > 0 ? std::clamp(status.position, 0, maximum) : (status.statusKey == kNoDeviceKey ? maximum : 0);
    // The range is set before the value, because QProgressBar ignores a value outside its current
    // range.
    pbScan_->setRange(0, maximum);
    pbScan_->setValue(position);
    lblScan_->setText(ScanLineText(status));
    lblDeviceID_->setText(ScanCounterText(status));
    btnOK_->setEnabled(status.buttonsEnabled);
    btnExit_->setEnabled(status.buttonsEnabled);
}

void TfmNetwork::SetPorts(const QStringList& ports) {
    cbCOM_->clear();
    cbCOM_->addItems(ports);
}

void TfmNetwork::ShowScan() {
    if (isVisible()) return;
    // open() returns at once, so the search goes on while the dialog is up.
    open();
}

void TfmNetwork::CloseScan() {
    // Calls done() and not reject(), so a search that ends this way does not trigger onDemo.
    if (isVisible()) done(QDialog::Accepted);
}

// Takes both the exit button and the Escape key. The button's enabled state, set by ShowStatus,
// serves as the sign that no search is running. onDemo runs last, when the dialog is already
// hidden and finished has been sent.
void TfmNetwork::reject() {
    if (!btnExit_->isEnabled()) return;  // a search is running: it ends by itself first
    QDialog::reject();
    if (onDemo) onDemo();
}

void TfmNetwork::showEvent(QShowEvent* event) {
    ApplyTexts();  // the language may have changed since the dialog was last up
    QDialog::showEvent(event);
}

}  // namespace korvade
