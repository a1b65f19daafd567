/*
 * Forwards context and parent to ViewPanel and ignores both widgets.
 */
#include "ui/DelayView.h"

namespace korvade {

DelayView::DelayView(PanelContext& context, QWidget*, QWidget*, QObject* parent) : ViewPanel(context, parent) {}

}  // namespace korvade
