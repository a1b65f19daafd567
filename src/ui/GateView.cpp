/*
 * Hands context and parent to ViewPanel; both group widgets go unused.
 */
#include "ui/GateView.h"

namespace korvade {

GateView::GateView(PanelContext& context, QWidget*, QWidget*, QObject* parent) : ViewPanel(context, parent) {}

}  // namespace korvade
