/*
 * Shows the progress of a running operation in a window that blocks the rest of the application.
 * Each Progress report opens, updates or hides it.
 */
#include "ui/TfmProcess.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/UiText.h"

namespace korvade {

TfmProcess::TfmProcess(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      lbStatus_(new QLabel(this)),
      pbProcess_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("fmProcess"));
    setWindowModality(Qt::ApplicationModal);
    lbStatus_->setObjectName(QStringLiteral("lbStatus"));
    lbStatus_->setMinimumWidth(320);
    pbProcess_->setObjectName(QStringLiteral("pbProcess"));
    pbProcess_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbStatus_);
    layout->addWidget(pbProcess_);
}

// The last report must have visible unset, or the window stays up and keeps the application
// blocked.
void TfmProcess::ShowProgress(const Progress& progress) {
    if (!progress.visible) {
        hide();
        return;
    }
    setWindowTitle(Text("SID_PROCESS"));
    lbStatus_->setText(Text(progress.statusKey));
    // The maximum goes first, since QProgressBar ignores a value beyond its range. A maximum of 0
    // turns the bar into a busy indicator.
    pbProcess_->setMaximum(progress.maximum);
    pbProcess_->setValue(progress.position);
    if (!isVisible()) show();
}

QString TfmProcess::Status() const { return lbStatus_->text(); }
int TfmProcess::Position() const { return pbProcess_->value(); }
int TfmProcess::Maximum() const { return pbProcess_->maximum(); }

}  // namespace korvade
