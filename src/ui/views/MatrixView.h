#pragma once
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "ui/views/MatrixLines.h"
#include "ui/views/ViewPanel.h"

class QEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace korvade {

// The Matrix view: a block diagram of the whole unit (an input panel per input on the left, an
// output panel per output on the right, the routing lines between them on the paint box `pbMatrix`)
// and, below it, per output four toggle buttons that choose the inputs feeding it. A block label
// opens the view where its block is edited; a channel name label asks for a new name.
class MatrixView : public ViewPanel {
    Q_OBJECT

  public:
    MatrixView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent = nullptr);

    void FillFromRecord() override;
    void Shown() override;
    // The channel name labels from the record (after a rename).
    void ShowNames();

    // The routing lines the paint box draws now, in drawing order.
    std::vector<MatrixLine> Lines() const;

  signals:
    // A click on a channel's name label, with the label's current text (the channel-name dialog).
    void NameEditRequested(int channel, const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QFrame* BuildChannelPanel(int channel);
    QWidget* BuildRoutingColumn(int output);
    QLabel* AddShape(QFrame* panel, int channel, const char* role, const QString& caption, const char* style);
    void LayOutDiagram();
    void RouteClicked(int output, int input, bool down);
    void LabelClicked(QLabel* label);

    QWidget* diagram_ = nullptr;  // holds the panels and the paint box
    QWidget* routingBox_ = nullptr;
    std::array<QFrame*, 8> panels_{};
    std::array<QLabel*, 8> names_{};
    std::array<std::array<QPushButton*, 4>, 4> routes_{};  // [output][input]
    std::vector<QLabel*> clickable_;
};

}  // namespace korvade
