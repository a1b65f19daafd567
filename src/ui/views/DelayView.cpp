/*
 * Builds and runs the delay controls of output channels 4 to 7: a slider and text field each, the
 * shared unit buttons, and a panel of dashed lines with a movable marker. The slider holds an
 * output's position; the texts and the marker are worked out from it. A move on the slider,
 * through the field or by dragging the marker ends in the slider's valueChanged and so in
 * DelayMoved, which passes the new code to the operations and mirrors the position to linked
 * channels. Values from the record go through ShowDelay with the slider's signals blocked, so
 * showing them sends nothing.
 */
#include "ui/views/DelayView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "model/UnitState.h"
#include "model/ParameterOperations.h"
#include "ui/views/DelayLine.h"
#include "ui/views/PanelSupport.h"
#include "ui/app/UiText.h"
#include "ui/widgets/ValueField.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/ChannelSlider.h"

namespace korvade {

namespace {

constexpr int kSliderHeight = 186;
constexpr int kColumnWidth = 118;
constexpr int kLineLeft = delayline::kMarkerStart;  // the line label starts where the marker does at delay 0
constexpr int kLineHeight = 30;
constexpr int kTimeRoom = 64;  // right of the line label: the time label beside the marker at its far end
constexpr int kTimeWidth = 110;
constexpr int kMarkerWidth = 30;
constexpr int kMarkerHeight = 24;

// Indexed by the id of a unit button, which is also the number cast to DelayUnit and sent as the
// unit's code, so the order here must stay that of the enum.
constexpr const char* kUnitKeys[] = {"SID_UNIT_MS", "SID_UNIT_M", "SID_UNIT_FT"};

// A small loudspeaker: the marker that travels along an output's delay line.
QPixmap MarkerPixmap() {
    QPixmap pixmap(kMarkerWidth, kMarkerHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor body(0x1f, 0x4e, 0x8c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRect(QRectF(2, 8, 6, 8));
    QPainterPath cone;
    cone.moveTo(8, 8);
    cone.lineTo(16, 2);
    cone.lineTo(16, 22);
    cone.lineTo(8, 16);
    cone.closeSubpath();
    painter.drawPath(cone);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(body, 1.6));
    // Qt counts arc angles in sixteenths of a degree from three o'clock: each wave starts 50
    // degrees below the axis and spans 100, so it opens evenly to the right of the cone.
    painter.drawArc(QRectF(12, 6, 8, 12), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(12, 2, 14, 20), -50 * 16, 100 * 16);
    return pixmap;
}

// "-" characters exactly 6 pixels apart, so that the run of dashes measures the marker's travel.
QFont DashFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    // Measured after setBold, since bold can change the width of a dash. The letter spacing is
    // added to the advance, so for a 7 pixel dash and a 6 pixel step it becomes -1.
    qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('-'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, delayline::kDashPixels - advance);
    return font;
}

}  // namespace

DelayView::DelayView(PanelContext& context, QWidget* graphGroup, QWidget* paramGroup, QObject* parent)
    : ViewPanel(context, parent) {
    QWidget* content = CentredContent(paramGroup, QStringLiteral("plDelayParam"), QLatin1String(kControlsStyle));

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(4);
    outputTitle_ = Named(new QLabel, QStringLiteral("lbDelayOutput"));
    SetBold(outputTitle_);
    column->addWidget(outputTitle_);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (int channel = 4; channel < 8; ++channel) row->addWidget(BuildOutputColumn(channel));
    row->addSpacing(24);
    row->addWidget(BuildUnitButtons(), 0, Qt::AlignTop);
    column->addLayout(row);
    column->addStretch(1);

    // Must come after the columns: the graph fills its labels from the sliders and writes to the
    // fields that BuildOutputColumn stored in outputs_.
    BuildGraph(graphGroup);
}

// Stores the slider and the field in outputs_ and ties them together: the field keeps no position
// of its own here but reads and sets the slider's through its callbacks.
QWidget* DelayView::BuildOutputColumn(int channel) {
    Output& output = At(channel);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("plDelay") + ChannelSuffix(channel));
    box->setFixedWidth(kColumnWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(4);
    auto* title = Tagged(new QLabel(ChannelSuffix(channel)), "lbDelayName", channel);
    title->setAlignment(Qt::AlignCenter);
    SetBold(title);
    column->addWidget(title);

    output.slider = ChannelSlider("isDelay", channel, Param::Delay, kSliderHeight);
    column->addWidget(output.slider, 0, Qt::AlignHCenter);
    connect(output.slider, &QSlider::valueChanged, this,
            [this, channel](int position) { DelayMoved(channel, position); });

    output.field = Tagged(new ValueField(Param::Delay), "cvdDelay", channel);
    QSlider* slider = output.slider;
    output.field->currentPosition = [slider] { return slider->value(); };
    // Signals are left on, so a position set through the field takes the same way through
    // DelayMoved as a move of the slider.
    output.field->setPosition = [slider](int position) { slider->setValue(position); };
    // Asked for at each call instead of stored, so the field follows a change of the record's
    // unit.
    output.field->delayUnit = [this] { return CurrentUnit(); };
    column->addWidget(output.field);
    return box;
}

QWidget* DelayView::BuildUnitButtons() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("plDelayUnit"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    unitTitle_ = Named(new QLabel, QStringLiteral("lbDelayUnit"));
    unitTitle_->setAlignment(Qt::AlignCenter);
    SetBold(unitTitle_);
    column->addWidget(unitTitle_);
    units_ = new QButtonGroup(box);
    units_->setExclusive(true);
    for (int unit = 0; unit < 3; ++unit) {
        auto* button = new QPushButton(QString::fromUtf8(DelayUnitName(static_cast<DelayUnit>(unit)).data()));
        button->setObjectName(QStringLiteral("rzbUnit%1").arg(unit));
        button->setProperty("tag", unit);
        button->setCheckable(true);
        button->setFixedWidth(72);
        units_->addButton(button, unit);
        column->addWidget(button);
    }
    // Milliseconds to begin with, the unit in which BuildGraph first writes the texts;
    // FillFromRecord later presses the button of the record's unit.
    units_->button(0)->setChecked(true);
    // idClicked comes from a click and not from setChecked, so ShowUnit can press a button without
    // sending a unit.
    connect(units_, &QButtonGroup::idClicked, this, [this](int unit) { UnitClicked(unit); });
    return box;
}

// The labels are plain children of the panel without a layout; LayOutLines gives them their places
// and has to run again whenever the panel's size changes.
void DelayView::BuildGraph(QWidget* graphGroup) {
    auto* column = new QVBoxLayout(graphGroup);
    column->setContentsMargins(8, 6, 8, 8);
    column->setSpacing(4);
    graphTitle_ = Named(new QLabel, QStringLiteral("lbFftDelayOut"));
    SetBold(graphTitle_);
    column->addWidget(graphTitle_);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("plFftDelay"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("#plFftDelay { background: white; }"));
    // The filter reports the panel's resize events, which lead to LayOutLines.
    panel->installEventFilter(this);
    lines_ = panel;
    column->addWidget(panel, 1);

    QPixmap marker = MarkerPixmap();
    for (int channel = 4; channel < 8; ++channel) {
        Output& output = At(channel);
        output.name = Tagged(new QLabel(ChannelSuffix(channel), panel), "lbFftDelayName", channel);
        SetBold(output.name);
        output.marker = Tagged(new QLabel(panel), "imDelay", channel);
        output.marker->setPixmap(marker);
        output.marker->setFixedSize(kMarkerWidth, kMarkerHeight);
        // The marker takes no mouse events itself: a press on its picture is left to the line
        // label, whose event filter does the dragging.
        output.marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        output.time = Tagged(new QLabel(panel), "lbFftDelayTime", channel);
        output.time->setFixedWidth(kTimeWidth);
        output.time->setAttribute(Qt::WA_TransparentForMouseEvents);
        output.line = Tagged(new QLabel(panel), "lbDelayLine", channel);
        output.line->setFont(DashFont(output.line->font()));
        SetTextColour(output.line, QColor(0x1f, 0x4e, 0x8c));
        output.line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Without tracking, Qt reports moves only while a button is held, and the cursor could not
        // change when the pointer merely passes over the marker.
        output.line->setMouseTracking(true);
        output.line->installEventFilter(this);
        ShowTexts(channel, DelayUnit::Milliseconds);
    }
    LayOutLines();
}

DelayUnit DelayView::CurrentUnit() const {
    return DelayUnitFromCode(context_.unit.record.DelayUnit()).value_or(DelayUnit::Milliseconds);
}

// Runs for each change of the slider that is not blocked. The channel's own slider already stands
// at the position, so only its texts and marker need to follow; linked channels are set through
// ShowDelay, which blocks their signals, so one move leads to one SetDelay call from here.
void DelayView::DelayMoved(int channel, int position) {
    ShowTexts(channel, CurrentUnit());
    context_.operations.SetDelay(channel, static_cast<std::uint16_t>(CodeFromPosition(Param::Delay, position)));
    MirrorToFollowers(context_.unit.record, channel,
                      [&](int member) { ShowDelay(member, position); });
    PlaceMarker(channel);
}

void DelayView::ShowDelay(int channel, int position) {
    Output& output = At(channel);
    {
        const QSignalBlocker quiet(output.slider);  // shown, not moved by the user
        output.slider->setValue(position);
    }
    // The blocked change did not reach DelayMoved, so texts and marker are renewed here. Both read
    // the slider back: a position beyond its range is shown as the end at which the slider
    // stopped.
    ShowTexts(channel, CurrentUnit());
    PlaceMarker(channel);
}

// Takes the unit as an argument because a clicked unit has to be shown before it has been passed
// on to the record.
void DelayView::ShowTexts(int channel, DelayUnit unit) {
    Output& output = At(channel);
    QString text = QString::fromStdString(TextFromPosition(Param::Delay, output.slider->value(), unit));
    output.field->setText(text);
    output.time->setText(text);
}

// Derives everything from the slider's value and the line label's present geometry, so the line
// must have been placed first. The marker's left edge then also decides the run of dashes.
void DelayView::PlaceMarker(int channel) {
    Output& output = At(channel);
    int left = delayline::MarkerLeft(output.slider->value(), output.slider->maximum(), output.line->width());
    int top = output.line->y() + (output.line->height() - kMarkerHeight) / 2;
    output.marker->move(left, top);
    output.time->move(left + kMarkerWidth, top + kMarkerHeight / 4);
    output.line->setText(delayline::LineForMarker(left));
}

void DelayView::LayOutLines() {
    int width = lines_->width();
    int pitch = lines_->height() / 4;
    // A panel narrower than the two margins would give a negative width; the line then gets width
    // 0.
    int lineWidth = std::max(0, width - kLineLeft - kTimeRoom);
    for (int channel = 4; channel < 8; ++channel) {
        Output& output = At(channel);
        // The middle of the channel's quarter of the panel: at a height of 200 the pitch is 50 and
        // the middles lie at 25, 75, 125 and 175.
        int middle = pitch * (channel - 4) + pitch / 2;
        output.name->setGeometry(4, middle - kLineHeight / 2, kLineLeft - 4, kLineHeight);
        output.line->setGeometry(kLineLeft, middle - kLineHeight / 2, lineWidth, kLineHeight);
        // On top of the labels placed so far, so that the mouse reaches the line where others
        // overlap it.
        output.line->raise();
        // After setGeometry, because PlaceMarker reads the line's position, width and height.
        PlaceMarker(channel);
    }
}

// Shows the clicked unit itself and not CurrentUnit, which reads the record and would still give
// the former unit before SetDelayUnit is called.
void DelayView::UnitClicked(int unit) {
    ShowUnit(static_cast<DelayUnit>(unit));
    context_.operations.SetDelayUnit(static_cast<std::uint16_t>(unit));
}

void DelayView::ShowUnit(DelayUnit unit) {
    units_->button(static_cast<int>(unit))->setChecked(true);
    for (int channel = 4; channel < 8; ++channel) ShowTexts(channel, unit);
}

// The panel's events are watched but passed on, so Qt still handles its resize. For a line label
// LineMouseEvent decides whether the event ends here.
bool DelayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lines_) {
        if (event->type() == QEvent::Resize) LayOutLines();
        return false;
    }
    for (int channel = 4; channel < 8; ++channel) {
        if (watched == At(channel).line) return LineMouseEvent(channel, event);
    }
    return false;
}

// Keeps the drag in dragging_: a left press on the marker sets it to the channel, moves act on it,
// and a release sets it back to -1. The pointer is measured from the line label's corner while the
// marker's x is measured in the panel; InGrabArea is given both as they are.
bool DelayView::LineMouseEvent(int channel, QEvent* event) {
    Output& output = At(channel);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton &&
                delayline::InGrabArea(at.x(), at.y(), output.marker->x(), output.line->height())) {
                dragging_ = channel;
            }
            // Consumed even beside the marker: a press elsewhere on the line neither starts a drag
            // nor makes the marker jump.
            return true;
        }
        case QEvent::MouseMove: {
            QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            int width = output.line->width();
            if (dragging_ == channel) {
                // With signals on, so a drag step that changes the value runs DelayMoved. Qt keeps
                // sending moves to the pressed label until the release, so x may lie left of 0 or
                // beyond the width.
                output.slider->setValue(delayline::DragPosition(at.x(), output.slider->maximum(), width));
                // Must follow setValue: DelayMoved calls PlaceMarker, which writes the dashes for
                // the marker's place, and this line replaces them with the run for the pointer's
                // place. It also runs when the value stays the same.
                output.line->setText(delayline::Dashes(delayline::DragX(at.x(), width)));
            } else if (delayline::InGrabArea(at.x(), at.y(), output.marker->x(), output.line->height())) {
                output.line->setCursor(Qt::PointingHandCursor);
            } else {
                output.line->unsetCursor();
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (dragging_ == channel) dragging_ = -1;
            return true;
        default:
            return false;
    }
}

// ShowUnit comes last and writes the texts once more while pressing the button of the record's
// unit.
void DelayView::FillFromRecord() {
    const PresetRecord& record = context_.unit.record;
    for (int channel = 4; channel < 8; ++channel)
        ShowDelay(channel, PositionFromCode(Param::Delay, record.Delay(channel)));
    ShowUnit(CurrentUnit());
}

void DelayView::Shown() { LayOutLines(); }

void DelayView::ApplyLanguage() {
    outputTitle_->setText(Text("SID_OUT"));
    unitTitle_->setText(Text("SID_DELAY_UNIT"));
    graphTitle_->setText(Text("SID_OUT_DELAY"));
    // Replaces the names the buttons were built with; the delay texts stay as they are.
    for (int unit = 0; unit < 3; ++unit) units_->button(unit)->setText(Text(kUnitKeys[unit]));
}

}  // namespace korvade
