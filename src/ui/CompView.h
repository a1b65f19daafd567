/*
 * A ViewPanel that adds only a constructor taking two group widgets.
 */
#pragma once
#include "ui/ViewPanel.h"

namespace korvade {

class CompView : public ViewPanel {
  public:
    CompView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);
};

}  // namespace korvade
