/*
 * Passes context and parent to ViewPanel; both widgets go unused.
 */
#include "ui/CompView.h"

namespace korvade {

CompView::CompView(PanelContext& context, QWidget*, QWidget*, QObject* parent) : ViewPanel(context, parent) {}

}  // namespace korvade
