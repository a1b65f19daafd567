#pragma once
#include <QPointF>
#include <QString>
#include <array>

#include "model/ValueScales.h"

class QEvent;
class QFrame;
class QLabel;
class QObject;
class QSlider;
class QVBoxLayout;
class QWidget;

namespace korvade {

class MeterRow;
class ValueField;
class XYPlot;

// What both dynamics views (Gate and Comp) are built of.

// One setting of a channel's panel: which field of the settings it sets, its value scale, the role
// its controls are named by and the key of its caption.
template <typename Field>
struct DynamicsKind {
    Field field;
    Param param;
    const char* role;
    const char* textKey;
};

// Shows a position on a setting's slider without announcing it as the user's move; the field's
// text follows where the slider stands, also for a code beyond its range.
void ShowSliderPosition(QSlider* slider, ValueField* field, Param param, int position);

// The channel a mouse press on one of a panel's tagged controls chooses; -1 for other events.
int PressedChannel(QObject* watched, QEvent* event);

// The marker of the threshold on a transfer plot (input and output level in dB).
QPointF ThresholdMarker(double thresholdDb);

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
