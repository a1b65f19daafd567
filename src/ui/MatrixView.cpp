/*
 * Hands context and parent to ViewPanel; both group widgets go unused.
 */
#include "ui/MatrixView.h"

namespace korvade {

MatrixView::MatrixView(PanelContext& context, QWidget*, QWidget*, QObject* parent) : ViewPanel(context, parent) {}

}  // namespace korvade
