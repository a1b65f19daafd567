#include "ui/OutputPage.h"

namespace korvade {

OutputPage::OutputPage(PanelContext& context, int, QWidget*, QWidget*, QObject* parent) : ViewPanel(context, parent) {}

void OutputPage::ShowOutput(int) {}

}  // namespace korvade
