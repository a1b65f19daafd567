/*
 * Mirrors progress reports in a window that blocks the whole application. ShowProgress applies
 * each report to the label and the bar, and the getters read those widgets back, so no second copy
 * of the state can drift apart.
 */
#include "ui/dialogs/ProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/app/UiText.h"

namespace korvade {

// CustomizeWindowHint switches off the default decorations, leaving a title bar without a close
// button.
ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      statusLabel_(new QLabel(this)),
      progressBar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("fmProcess"));
    setWindowModality(Qt::ApplicationModal);
    statusLabel_->setObjectName(QStringLiteral("lbStatus"));
    statusLabel_->setMinimumWidth(320);
    progressBar_->setObjectName(QStringLiteral("pbProcess"));
    progressBar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addWidget(progressBar_);
}

void ProgressDialog::ShowProgress(const Progress& progress) {
    // Hiding leaves the last text and position in the widgets, where the getters still find them.
    if (!progress.visible) {
        hide();
        return;
    }
    setWindowTitle(Text("SID_PROCESS"));
    statusLabel_->setText(Text(progress.statusKey));
    // The maximum goes first because QProgressBar ignores a value outside its range: position 20
    // of 50 would be lost while the old maximum is 10.
    progressBar_->setMaximum(progress.maximum);
    progressBar_->setValue(progress.position);
    if (!isVisible()) show();
}

QString ProgressDialog::Status() const { return statusLabel_->text(); }
int ProgressDialog::Position() const { return progressBar_->value(); }
int ProgressDialog::Maximum() const { return progressBar_->maximum(); }

}  // namespace korvade
