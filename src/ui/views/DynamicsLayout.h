#pragma once
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace korvade {

class MeterRow;
class XYPlot;

// The frame both dynamics views (Gate and Comp) are built in.

// A channel's panel: a framed column with the channel's bold title on top (named role + channel and
// tagged with it); the caller adds the controls to the column.
struct ChannelPanel {
    QFrame* box = nullptr;
    QVBoxLayout* column = nullptr;
    QLabel* title = nullptr;
};
ChannelPanel MakeChannelPanel(const QString& panelName, const char* titleRole, int channel);

// The four panels side by side, centred in the parameter group.
void PlacePanels(QWidget* paramGroup, const QString& name, const QString& panelName, const std::array<QWidget*, 4>& panels);

// In the graph group: the transfer plot under its bold title, taking the width the meter row leaves.
struct TransferPlot {
    QLabel* title = nullptr;
    XYPlot* plot = nullptr;
};
TransferPlot PlacePlotAndMeters(QWidget* graphGroup, const QString& titleName, const QString& plotName, MeterRow* meters);

}  // namespace korvade
