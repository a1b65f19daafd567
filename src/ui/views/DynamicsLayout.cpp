/*
 * Holds the building blocks shared by the two dynamics views: framed channel panels, their row in
 * the parameter group, the plot beside the meter row, and small helpers for showing a value and
 * finding the pressed channel. A view makes its panels with MakeChannelPanel, adds its controls to
 * each column and hands the boxes to PlacePanels. The functions keep no state; what they build is
 * returned as plain pointers to widgets that Qt parents own once they are placed.
 */
#include "ui/views/DynamicsLayout.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/widgets/MeterRow.h"
#include "ui/views/PanelSupport.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/XYPlot.h"
#include "ui/widgets/TextLook.h"

namespace korvade {

void ShowSliderPosition(QSlider* slider, ValueField* field, Param param, int position) {
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(position);
    }
    // Reads the slider back because setValue stops at the range: on a slider ending at 100, a
    // position of 120 shows the text for 100.
    field->setText(QString::fromStdString(TextFromPosition(param, slider->value())));
}

// An untagged control gives an invalid property and so -1, which keeps it apart from channel 0.
int PressedChannel(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return -1;
    const QVariant tag = watched->property("tag");
    return tag.isValid() ? tag.toInt() : -1;
}

// Set slightly off the diagonal: a threshold of -20 dB gives the point (-20.4, -19.8).
QPointF ThresholdMarker(double thresholdDb) { return {thresholdDb - 0.4, thresholdDb + 0.2}; }

ChannelPanel MakeChannelPanel(const QString& panelName, const char* titleRole, int channel) {
    ChannelPanel panel;
    panel.box = new QFrame;
    panel.box->setObjectName(panelName);
    panel.column = new QVBoxLayout(panel.box);
    panel.column->setContentsMargins(4, 2, 4, 4);
    panel.column->setSpacing(2);
    panel.title = Tagged(new QLabel(ChannelSuffix(channel)), titleRole, channel);
    panel.title->setAlignment(Qt::AlignCenter);
    SetBold(panel.title);
    panel.column->addWidget(panel.title);
    return panel;
}

// The border is selected by object name, so panelName must be the name given to MakeChannelPanel;
// otherwise the panels are drawn without this frame.
void PlacePanels(QWidget* paramGroup, const QString& name, const QString& panelName, const std::array<QWidget*, 4>& panels) {
    QWidget* row = CentredContent(paramGroup, name,
                                  QStringLiteral("QLineEdit { background: #f4f6f8; }"
                                                 "QFrame#%1 { border: 1px solid #b8c0c8; border-radius: 3px; }")
                                      .arg(panelName));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    for (QWidget* panel : panels) layout->addWidget(panel);
}

TransferPlot PlacePlotAndMeters(QWidget* graphGroup, const QString& titleName, const QString& plotName, MeterRow* meters) {
    TransferPlot parts;
    auto* plotColumn = new QWidget(graphGroup);
    auto* column = new QVBoxLayout(plotColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    parts.title = Named(new QLabel, titleName);
    parts.title->setAlignment(Qt::AlignCenter);
    SetBold(parts.title);
    column->addWidget(parts.title);
    parts.plot = new XYPlot;
    parts.plot->setObjectName(plotName);
    column->addWidget(parts.plot, 1);

    auto* layout = new QHBoxLayout(graphGroup);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(10);
    layout->addWidget(plotColumn, 1);
    layout->addWidget(meters);
    return parts;
}

}  // namespace korvade
