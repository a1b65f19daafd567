#pragma once
#include <QDialog>
#include <QString>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korvade {

// The service window that follows the link: every frame written and read, a line each in
// hexadecimal, the newest selected. Lines are taken only while the window is visible; the oldest
// go once the list holds kMaxLines. Not modal.
class TrafficLogDialog : public QDialog {
  public:
    static constexpr int kMaxLines = 5000;

    explicit TrafficLogDialog(QWidget* parent = nullptr);

    void ShowLog();
    // Appends a line when the window is visible.
    void AddLine(const QString& line);
    int LineCount() const;

  private:
    QListWidget* list_;
    QPushButton* clearButton_;
};

// The Message List: a service window of free notes, a text that holds "Memo" at start. Not modal.
class MessageListDialog : public QDialog {
  public:
    explicit MessageListDialog(QWidget* parent = nullptr);

    void ShowMessages();

  private:
    QPlainTextEdit* messages_;
    QPushButton* clearButton_;
};

}  // namespace korvade
