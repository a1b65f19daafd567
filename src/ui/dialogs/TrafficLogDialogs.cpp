/*
 * Two independent windows that stay open beside the editor: one lists link traffic line by line,
 * the other holds editable text, and each has a button that empties it. AddLine decides by window
 * visibility and line prefix what to keep, so a line dropped while the window is hidden does not
 * turn up when ShowLog is called later. Hiding either window clears nothing.
 */
#include "ui/dialogs/TrafficLogDialogs.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/TrafficLog.h"
#include "ui/dialogs/ButtonRow.h"
#include "ui/widgets/ObjectNames.h"

namespace korvade {

namespace {

// With autoDefault off, Enter does not press the button and empty the window by accident.
QPushButton* ClearButton(const char* name, QWidget* parent) {
    auto* button = Named(new QPushButton(QStringLiteral("Clear"), parent), name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TrafficLogDialog::TrafficLogDialog(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), clearButton_(ClearButton("bnClear", this)) {
    setObjectName(QStringLiteral("fmHidData"));
    setWindowTitle(QStringLiteral("Hid Data"));
    setModal(false);
    list_->setObjectName(QStringLiteral("hbHidData"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setUniformItemSizes(true);
    list_->setMinimumSize(820, 320);  // a level reply fits whole
    connect(clearButton_, &QPushButton::clicked, list_, &QListWidget::clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(ButtonRow({clearButton_}));
}

void TrafficLogDialog::ShowLog() {
    show();
    raise();
    activateWindow();
}

void TrafficLogDialog::AddLine(const QString& line) {
    // A network unit's datagrams are kept while the window is hidden; the rest only while it shows.
    if (!isVisible() && !line.startsWith(QLatin1String(trafficprefix::UdpRead.data(),
                                                       static_cast<qsizetype>(trafficprefix::UdpRead.size()))))
        return;
    while (list_->count() >= kMaxLines) delete list_->takeItem(0);
    // The loop has made room: at 5000 lines it removes row 0, leaving 4999, and this line brings
    // the count back to kMaxLines. takeItem gives up ownership, which is why the loop deletes the
    // item.
    list_->addItem(line);
    // Making the last row current also scrolls a visible list to it.
    list_->setCurrentRow(list_->count() - 1);
}

int TrafficLogDialog::LineCount() const { return list_->count(); }

MessageListDialog::MessageListDialog(QWidget* parent)
    : QDialog(parent), messages_(new QPlainTextEdit(this)), clearButton_(ClearButton("bnClearMemo", this)) {
    setObjectName(QStringLiteral("fmMemo"));
    setWindowTitle(QStringLiteral("Message List"));
    setModal(false);
    messages_->setObjectName(QStringLiteral("Memo"));
    messages_->setPlainText(QStringLiteral("Memo"));
    messages_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messages_->setMinimumSize(400, 260);
    connect(clearButton_, &QPushButton::clicked, messages_, &QPlainTextEdit::clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messages_, 1);
    layout->addLayout(ButtonRow({clearButton_}));
}

void MessageListDialog::ShowMessages() {
    show();
    raise();
    activateWindow();
}

}  // namespace korvade
