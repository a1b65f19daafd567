/*
 * Builds the block diagram and the routing buttons, and turns clicks on them into view changes,
 * name requests and matrix edits. The record is the one source of the routes: RouteClicked changes
 * a mask through the parameter operations and asks for a repaint, and the paint box then fetches
 * the lines anew through Lines. Panels and paint box are placed by hand in LayOutDiagram, which
 * runs on construction, on a resize of the diagram and when the view is shown. What a label does
 * on a click is stored in its properties "view" or "editsName", set while the panels are built and
 * read in LabelClicked.
 */
#include "ui/views/MatrixView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>
#include <string_view>

#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "ui/views/PanelSupport.h"
#include "ui/views/ViewTable.h"
#include "ui/widgets/TextLook.h"

namespace korvade {

namespace {

// Design widths of the three parts of the diagram; above the design width each part takes a third
// of the growth, and the blocks of a panel spread evenly over its width.
constexpr int kInputWidth = 400;
constexpr int kBoxWidth = 130;
constexpr int kOutputWidth = 550;
// Stretch shares within a panel, the fixed channel label counting as a block. An input panel has 2
// + 3 + 4 * 2 = 13 shares, an output panel 7 * 2 + 3 + 2 = 19.
constexpr int kBlockStretch = 2;
constexpr int kNameStretch = 3;  // a name of eight characters needs more room than a block
constexpr int kDesignWidth = kInputWidth + kBoxWidth + kOutputWidth;
constexpr int kRowHeight = 40;
constexpr int kTop = 34;  // the paint box's top in the diagram

// The selectors match the dynamic property "shape" that BuildChannelPanel and AddShape set, so the
// words here and there have to stay the same.
constexpr char kDiagramStyle[] =
    "#plMatrixDiagram { background: #f7f9fb; }"
    "QFrame[shape=\"panel\"] { background: #dde6ef; border: 1px solid #6f849a; border-radius: 5px; }"
    "QFrame[shape=\"block\"] { background: #fffbe8; border: 1px solid #8a7a3a; border-radius: 3px; }"
    "QFrame[shape=\"name\"] { background: white; border: 1px solid #6f849a; border-radius: 3px; }"
    "QFrame[shape=\"fixed\"] { background: #2e3b4a; border-radius: 3px; }"
    "QFrame[shape=\"fixed\"] QLabel { color: white; }"
    "QLabel { font-weight: bold; }"
    "QFrame[shape=\"name\"] QLabel { font-weight: normal; }";

// One labelled block of a panel. The role becomes part of the object names of its frame and label,
// the caption is the text shown.
struct Block {
    const char* role;
    const char* caption;
    int view;  // view code the label opens; kOwnPage for the output's own page
};

constexpr int kOwnPage = -1;

constexpr std::array<Block, 4> kInputBlocks{{
    {"Gain", "GAIN", view::Gain},
    {"Phase", "PHASE", view::Gain},
    {"Mute", "MUTE", view::Gain},
    {"Gate", "GATE", view::Gate},
}};

// The delay block opens the Gain view, as the unit's editor always has.
constexpr std::array<Block, 7> kOutputBlocks{{
    {"Xover", "XOVER", kOwnPage},
    {"Peq", "PEQ", kOwnPage},
    {"Gain", "GAIN", kOwnPage},
    {"Comp", "COMP", view::Comp},
    {"Phase", "PHASE", kOwnPage},
    {"Delay", "DELAY", view::Gain},
    {"Mute", "MUTE", kOwnPage},
}};

// The paint box between the panels: draws the routing lines it is given.
class MatrixPaintBox : public QWidget {
  public:
    // Takes a function instead of a list, so each paint asks for the current lines and a plain
    // update() is enough after a change.
    explicit MatrixPaintBox(std::function<std::vector<MatrixLine>()> lines, QWidget* parent)
        : QWidget(parent), lines_(std::move(lines)) {
        setObjectName(QStringLiteral("pbMatrix"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintMatrixLines(painter, lines_());
    }

  private:
    std::function<std::vector<MatrixLine>()> lines_;
};

// Placeholder text until ShowNames puts in the record's names. Channel 0 gives "Input1", channel 4
// gives "Output1".
QString DefaultName(int channel) {
    return channel < 4 ? QStringLiteral("Input%1").arg(channel + 1) : QStringLiteral("Output%1").arg(channel - 3);
}

}  // namespace

MatrixView::MatrixView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent) {
    auto* graphLayout = new QVBoxLayout(graphGroup);
    graphLayout->setContentsMargins(6, 6, 6, 6);
    auto* diagram = new QFrame;
    diagram->setObjectName(QStringLiteral("plMatrixDiagram"));
    diagram->setStyleSheet(QLatin1String(kDiagramStyle));
    diagram->installEventFilter(this);
    graphLayout->addWidget(diagram);
    diagram_ = diagram;
    for (int channel = 0; channel < 8; ++channel) panels_[static_cast<std::size_t>(channel)] = BuildChannelPanel(channel);
    routingBox_ = new MatrixPaintBox([this] { return Lines(); }, diagram_);

    QWidget* content = CentredContent(paramGroup, QStringLiteral("plMatrixRoutes"),
                                      QStringLiteral("QPushButton:checked { background: #f0c040; }"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(6, 10, 6, 6);
    row->setSpacing(28);
    for (int output = 0; output < 4; ++output) row->addWidget(BuildRoutingColumn(output), 0, Qt::AlignTop);
    // Needs the eight panels and the paint box, so it comes after both are made.
    LayOutDiagram();
}

// Adds a frame with a centred label to the panel's row and returns the label, so that the caller
// can make it clickable. The style is the "shape" value the style sheet looks for; it also decides
// the stretch. The panel must already have its QHBoxLayout, because the layout is cast without a
// check.
QLabel* MatrixView::AddShape(QFrame* panel, int channel, const char* role, const QString& caption,
                             const char* style) {
    auto* shape = Tagged(new QFrame, (std::string("spMatrix") + role).c_str(), channel);
    shape->setProperty("shape", QLatin1String(style));
    auto* inside = new QVBoxLayout(shape);
    inside->setContentsMargins(0, 0, 0, 0);
    auto* label = Tagged(new QLabel(caption), (std::string("lbMatrix") + role).c_str(), channel);
    label->setAlignment(Qt::AlignCenter);
    inside->addWidget(label);
    // A long name is cut rather than pushing the blocks out of the panel.
    label->setMinimumWidth(1);
    static_cast<QHBoxLayout*>(panel->layout())
        ->addWidget(shape, std::string_view(style) == "name" ? kNameStretch : kBlockStretch);
    return label;
}

QFrame* MatrixView::BuildChannelPanel(int channel) {
    auto* panel = Tagged(new QFrame(diagram_), "plMatrix", channel);
    panel->setProperty("shape", QStringLiteral("panel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    auto addBlock = [&](const Block& block) {
        QLabel* label = AddShape(panel, channel, block.role, QLatin1String(block.caption), "block");
        // Holds the code LabelClicked hands to openView. Having this property is also what marks
        // the label as clickable in the loop below.
        label->setProperty("view", block.view == kOwnPage ? channel : block.view);
        clickable_.push_back(label);
    };
    auto addName = [&] {
        QLabel* name = AddShape(panel, channel, "ChName", DefaultName(channel), "name");
        name->setProperty("editsName", true);
        names_[static_cast<std::size_t>(channel)] = name;
        clickable_.push_back(name);
    };
    // The two sides mirror each other: the fixed channel label stands at the outer edge, on the
    // left for inputs and on the right for outputs. The name is next to it on both sides, and the
    // blocks lie towards the routing lines.
    if (channel < 4) {
        AddShape(panel, channel, "Name", ChannelSuffix(channel), "fixed");
        addName();
        for (const Block& block : kInputBlocks) addBlock(block);
    } else {
        for (const Block& block : kOutputBlocks) addBlock(block);
        addName();
        AddShape(panel, channel, "Name", ChannelSuffix(channel), "fixed");
    }
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // The fixed channel label has neither property, so it gets no hand cursor and no event
        // filter.
        if (!label->property("view").isValid() && !label->property("editsName").isValid()) continue;
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
    }
    return panel;
}

QWidget* MatrixView::BuildRoutingColumn(int output) {
    int channel = 4 + output;
    auto* box = Tagged(new QFrame, "plMatrixRoute", channel);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* title = Tagged(new QLabel(ChannelSuffix(channel)), "lbMatrixRoute", channel);
    title->setAlignment(Qt::AlignCenter);
    SetBold(title);
    column->addWidget(title);
    for (int input = 0; input < 4; ++input) {
        auto* button = new QPushButton(ChannelSuffix(input));
        button->setObjectName(QStringLiteral("rzb%1Matrix").arg(QLatin1Char(static_cast<char>('A' + input))) +
                              ChannelSuffix(channel));
        button->setProperty("tag", input);
        button->setCheckable(true);
        button->setFixedWidth(96);
        // Connected to clicked, which setChecked does not emit. FillFromRecord can therefore set
        // the buttons without writing the masks back through the operations.
        connect(button, &QPushButton::clicked, this,
                [this, output, input](bool down) { RouteClicked(output, input, down); });
        routes_[static_cast<std::size_t>(output)][static_cast<std::size_t>(input)] = button;
        column->addWidget(button);
    }
    return box;
}

std::vector<MatrixLine> MatrixView::Lines() const {
    return MatrixLines(context_.unit.record, context_.extraHeight(), routingBox_->width());
}

// Places panels and paint box from the diagram's current width and the extra height. A width of
// 1380 is 300 over the design width of 1080, so each part grows by 100 and the row starts at 0. At
// 1082 the growth is cut to 0 and the rest is split, which gives a left margin of 1. Below 1080
// both stay 0 and the output panels reach past the right edge.
void MatrixView::LayOutDiagram() {
    int extra = context_.extraHeight();
    int available = diagram_->width();
    int grow = std::max(0, available - kDesignWidth) / 3;
    int inputWidth = kInputWidth + grow;
    int boxWidth = kBoxWidth + grow;
    int outputWidth = kOutputWidth + grow;
    int left = std::max(0, (available - inputWidth - boxWidth - outputWidth) / 2);
    // Tall enough for the lowest anchor plus a row height: 197 + 40 = 237 without extra height.
    routingBox_->setGeometry(left + inputWidth, kTop, boxWidth, MatrixAnchor(3, extra) + kRowHeight);
    for (int row = 0; row < 4; ++row) {
        // Each row stands where its routing lines end.
        int top = kTop + MatrixAnchor(row, extra) - kRowHeight / 2;
        panels_[static_cast<std::size_t>(row)]->setGeometry(left, top, inputWidth, kRowHeight);
        panels_[static_cast<std::size_t>(row + 4)]->setGeometry(left + inputWidth + boxWidth, top, outputWidth,
                                                              kRowHeight);
    }
    routingBox_->update();
}

// The button has already switched itself when this runs; down is its new state. Only this input's
// bit changes: mask 5 with input 1 down becomes 7, and with input 0 released it becomes 4.
void MatrixView::RouteClicked(int output, int input, bool down) {
    int channel = 4 + output;
    auto mask = context_.unit.record.MatrixMask(channel);
    auto bit = static_cast<std::uint16_t>(1u << input);
    mask = static_cast<std::uint16_t>(down ? (mask | bit) : (mask & ~bit));
    context_.operations.SetMatrix(channel, mask);
    // Comes after SetMatrix, since the paint box draws from the record and not from the buttons.
    routingBox_->update();
}

void MatrixView::LabelClicked(QLabel* label) {
    // Name labels are told apart first, as they carry no view code. The signal hands on the
    // label's text, not the name in the record.
    if (label->property("editsName").toBool()) {
        emit NameEditRequested(label->property("tag").toInt(), label->text());
        return;
    }
    QVariant code = label->property("view");
    // Without an openView callback the click has no effect.
    if (code.isValid() && context_.openView) context_.openView(code.toInt());
}

bool MatrixView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == diagram_) {
        if (event->type() == QEvent::Resize) {
            LayOutDiagram();
            // The window records its extra height after its children are resized: lay out again
            // once it has.
            QTimer::singleShot(0, this, [this] { LayOutDiagram(); });
        }
        // The diagram is only watched for its size; its events go on to it in any case, and the
        // label handling below is not reached for it.
        return false;
    }
    // The labels take the press, so that its release, the click, comes back to them.
    if (event->type() == QEvent::MouseButtonPress) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* label = qobject_cast<QLabel*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // As with a button, a click counts only if the left button is let go while still over the
        // label. Dragging off the label before the release cancels it.
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            LabelClicked(label);
            return true;
        }
    }
    return false;
}

void MatrixView::ShowNames() {
    const PresetRecord& record = context_.unit.record;
    for (int channel = 0; channel < 8; ++channel) {
        // Latin-1 turns each byte of the name into one character, whatever its value.
        names_[static_cast<std::size_t>(channel)]->setText(QString::fromLatin1(NameText(record.Name(channel))));
    }
}

void MatrixView::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    ShowNames();
    for (int output = 0; output < 4; ++output) {
        std::uint16_t mask = record.MatrixMask(4 + output);
        for (int input = 0; input < 4; ++input)
            routes_[static_cast<std::size_t>(output)][static_cast<std::size_t>(input)]->setChecked((mask >> input) & 1);
    }
    // The lines depend on the masks, so a new record needs a repaint even though no geometry
    // changes.
    routingBox_->update();
}

// Uses the width and extra height valid at this moment instead of relying on the last resize
// event.
void MatrixView::Shown() { LayOutDiagram(); }

}  // namespace korvade
