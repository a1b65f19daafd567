#pragma once
#include "ui/ViewPanel.h"

namespace korvade {

class OutputPage : public ViewPanel {
  public:
    OutputPage(PanelContext& context, int output, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    // Shows output `output` (1..4) on this page: a follower is edited on its leader's page.
    void ShowOutput(int output);
};

}  // namespace korvade
