#pragma once
#include <QDialog>

class QTableWidget;

namespace korvade {

// The unit's command codes for service work: every command the editor sends and every reply it
// understands, with its payload and the reply it waits for. Read only.
class CommandTableDialog : public QDialog {
  public:
    explicit CommandTableDialog(QWidget* parent = nullptr);
    void ShowTable();

  private:
    void ApplyTexts();

    QTableWidget* table_;
};

}  // namespace korvade
