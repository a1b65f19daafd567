/*
 * Displays the state of a search for a unit and turns button clicks into signals; the search
 * itself is run by others, who report through ShowStatus. The latest report is kept in shown_, so
 * that ApplyTexts can word the status line again after a change of language. The enabled state of
 * the exit button also serves as the permission to leave: ShowStatus sets it and reject() obeys
 * it.
 */
#include "ui/dialogs/ScanDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/app/UiText.h"

namespace korvade {

namespace {
// What the dialog shows before the first search.
constexpr int kStartMaximum = 31;
constexpr char kStartCounter[] = "0/10";
constexpr char kScanKey[] = "SID_SCAN";
constexpr char kNoDeviceKey[] = "SID_NO_DEVICE";
constexpr char kLinkBrokenKey[] = "SID_LINK_BROKEN";

QPushButton* NamedButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing a button that does not have the focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}
}  // namespace

QString ScanLineText(const ScanStatus& status) {
    // A port that never opened says why, in place of "Link Broken".
    if (status.statusKey == kLinkBrokenKey && !status.openError.empty()) return QString::fromStdString(status.openError);
    QString text = Text(status.statusKey);
    // Only the scanning text names the port: with port "COM3" the line ends in " COM3 ......".
    if (status.statusKey == kScanKey) text += QStringLiteral(" %1 ......").arg(QString::fromStdString(status.port));
    return text;
}

// An open error takes precedence over a foreign id, and an empty result means that there is no
// reason to show. The id is tested for presence, not for its value.
QString ScanReasonText(const ScanStatus& status) {
    if (!status.openError.empty()) return QString::fromStdString(status.openError);
    if (status.foreignId)
        return Text("SID_SCAN_UNIT_WITH_DEVICE_ID")
            .arg(*status.foreignId);
    return {};
}

QString ScanCounterText(const ScanStatus& status) {
    // An empty text blanks the counter; otherwise position 3 of 10 reads "3/10".
    if (!status.counterShown) return {};
    return QStringLiteral("%1/%2").arg(status.position).arg(status.total);
}

// The flags leave no close button in the title bar, but Escape still reaches reject().
ScanDialog::ScanDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      progressBar_(new QProgressBar(this)),
      statusLine_(new QLabel(this)),
      counterLabel_(new QLabel(this)),
      openError_(new QLabel(this)),
      portList_(new QComboBox(this)),
      okButton_(NamedButton("btnOK", this)),
      idButton_(NamedButton("btnId", this)),
      connectionButton_(NamedButton("btnConnection", this)),
      exitButton_(NamedButton("btnExit", this)) {
    setObjectName(QStringLiteral("fmNetwork"));
    progressBar_->setObjectName(QStringLiteral("pbScan"));
    progressBar_->setTextVisible(false);
    progressBar_->setRange(0, kStartMaximum);
    progressBar_->setValue(0);
    statusLine_->setObjectName(QStringLiteral("lblScan"));
    statusLine_->setMinimumWidth(300);
    counterLabel_->setObjectName(QStringLiteral("lblDeviceID"));
    counterLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counterLabel_->setText(QLatin1String(kStartCounter));
    openError_->setObjectName(QStringLiteral("lblOpenError"));
    openError_->setWordWrap(true);
    openError_->hide();
    portList_->setObjectName(QStringLiteral("cbCOM"));
    portList_->hide();

    connect(okButton_, &QPushButton::clicked, this, [this] {
        emit StartScanRequested();
    });
    connect(idButton_, &QPushButton::clicked, this, &ScanDialog::AddressSetupRequested);
    connect(connectionButton_, &QPushButton::clicked, this, &ScanDialog::ConnectionWindowRequested);
    // The button and Escape share the overridden reject(), so both obey the same gate and both ask
    // for the demo.
    connect(exitButton_, &QPushButton::clicked, this, &ScanDialog::reject);

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusLine_, 1);
    statusRow->addWidget(counterLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton_);
    buttons->addWidget(idButton_);
    buttons->addWidget(connectionButton_);
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addWidget(openError_);
    layout->addWidget(progressBar_);
    layout->addLayout(buttons);
    ApplyTexts();
}

void ScanDialog::ApplyTexts() {
    setWindowTitle(Text("SID_CONNECT"));
    okButton_->setText(Text("SID_START_SCAN"));
    idButton_->setText(Text("SID_SET"));
    exitButton_->setText(Text("SID_DEMO"));
    connectionButton_->setText(Text("SID_MENU_CONNECTION"));
    connectionButton_->setToolTip(Text("SID_SCAN_CHOOSE_SERIAL_PORT_NETWORK"));
    // Until the first report arrives, shown_ is empty and the line says that no device was found.
    statusLine_->setText(shown_ ? ScanLineText(*shown_) : Text(kNoDeviceKey));
}

void ScanDialog::ShowStatus(const ScanStatus& status) {
    shown_ = status;
    // A search without candidates has nothing to count: its bar stands full once it is over.
    int maximum = std::max(status.total, 1);
    // With 10 candidates, position 12 is held at 10. With none, the maximum is 1 and the position
    // is 1 once the search ended without a device, otherwise 0. The maximum stays above 0 because
    // a range of 0 to 0 makes QProgressBar show a busy animation.
    int position =
        status.total > 0 ? std::clamp(status.position, 0, maximum) : (status.statusKey == kNoDeviceKey ? maximum : 0);
    // The range has to be set before the value, which the bar would ignore if it lay outside the
    // old range.
    progressBar_->setRange(0, maximum);
    progressBar_->setValue(position);
    statusLine_->setText(ScanLineText(status));
    counterLabel_->setText(ScanCounterText(status));
    okButton_->setEnabled(status.buttonsEnabled);
    idButton_->setEnabled(status.buttonsEnabled);
    connectionButton_->setEnabled(status.buttonsEnabled);
    // Once the search is over, the reason a port never opened (or the id a unit answered with)
    // stays in view.
    const QString reason = ScanReasonText(status);
    // The line is kept for the final report, so an error on one port does not appear here while
    // others are still being tried.
    const bool reasonShown = status.statusKey == kNoDeviceKey && !reason.isEmpty();
    openError_->setText(reasonShown ? reason : QString());
    openError_->setVisible(reasonShown);
    // Besides greying the button, this decides whether reject() may close the window.
    exitButton_->setEnabled(status.buttonsEnabled);
}

void ScanDialog::SetPorts(const QStringList& ports) {
    portList_->clear();
    portList_->addItems(ports);
}

void ScanDialog::ShowScan() {
    if (isVisible()) return;
    open();
}

// Goes through done() rather than reject(), so it closes the window even while the exit button is
// disabled and does not emit DemoRequested.
void ScanDialog::CloseScan() {
    if (isVisible()) done(QDialog::Accepted);
}

void ScanDialog::reject() {
    if (!exitButton_->isEnabled()) return;  // a search is running: it ends by itself first
    // The window is closed before the signal, so receivers find it already gone.
    QDialog::reject();
    emit DemoRequested();
}

void ScanDialog::showEvent(QShowEvent* event) {
    // Words the fixed texts and the status line anew; the counter, the bar and the reason keep
    // what the last report gave them.
    ApplyTexts();  // the language may have changed since the dialog was last up
    QDialog::showEvent(event);
}

}  // namespace korvade
