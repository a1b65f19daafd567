/*
 * A ViewPanel whose only addition is a constructor with two group widgets.
 */
#pragma once
#include "ui/ViewPanel.h"

namespace korvade {

class DelayView : public ViewPanel {
  public:
    DelayView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);
};

}  // namespace korvade
