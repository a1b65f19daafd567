/*
 * Declares a ViewPanel constructed from a context and two group widgets.
 */
#pragma once
#include "ui/ViewPanel.h"

namespace korvade {

class MatrixView : public ViewPanel {
  public:
    MatrixView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);
};

}  // namespace korvade
