/*
 * Derives tool tips from the object names of widgets. ControlHint tries the name against fixed
 * names, show buttons, band table cells, value controls and action controls, in that order, and
 * returns an empty string if none fits. Ranges in the hints come from the same scale functions the
 * model offers, so they follow a change of scale. ApplyControlHints walks a widget tree and sets
 * the results. A renamed widget loses its hint without any error.
 */
#include "ui/app/ControlHints.h"

#include <QRegularExpression>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "model/FrequencyScales.h"
#include "model/ValueScales.h"
#include "ui/app/UiText.h"

namespace korvade {

namespace {

// Removes the padding that formatted values may carry, so that they read well inside a sentence.
QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

// "from … to …" of a parameter with a value scale.
QString ParamRange(Param param) {
    // Formats the two end positions of the slider instead of holding limits as text.
    const SliderRange range = RangeOf(param);
    return Text("SID_HINT_RANGE")
        .arg(Trimmed(TextFromPosition(param, range.minimum)), Trimmed(TextFromPosition(param, range.maximum)));
}

QString FrequencyRange() {
    return Text("SID_HINT_RANGE")
        .arg(Trimmed(FormatFrequencyPlain(FreqFromIndex(0))), Trimmed(FormatFrequencyPlain(FreqFromIndex(kMaxFreqIndex))));
}

// Passes three values: the lowest and highest Q, then the limit for shelf and pass filters. The
// text needs places for them in that order.
QString QRange() {
    return Text("SID_HINT_SHELVES_PASSES_UP")
        .arg(Trimmed(QIndexText(0)), Trimmed(QIndexText(kMaxQIndex)), Trimmed(QIndexText(ShelfPassQLimit)));
}

QString EqGainRange() {
    return Text("SID_HINT_RANGE").arg(Trimmed(FormatEqGain(0)), Trimmed(FormatEqGain(kMaxEqGainCode)));
}

QString SliderKeys() {
    return Text("SID_HINT_DRAG_TURN_WHEEL_ARROW");
}

QString FieldKeys() {
    return Text("SID_HINT_TYPE_VALUE_PRESS_ENTER");
}

// A value parameter: its name (with %1 for the channel) and its range.
struct ValueRole {
    const char* role;
    const char* textKey;
    // Null for a role that has no range to show, such as Peq; ValueHint then leaves that part out.
    QString (*range)();
};

// Turns a parameter into a plain function without arguments, which is what the table's range
// pointer can hold.
template <Param P>
QString RangeOfParam() {
    return ParamRange(P);
}

// The roles are the middle part of an object name, as Split returns it, and must match in full and
// in case. The size is part of the type, so a new row needs a higher count; a count too high would
// leave an entry with null pointers.
const std::array<ValueRole, 18> kValueRoles{{
    {"Gain", "SID_HINT_GAIN", RangeOfParam<Param::Gain>},
    {"GainBackup", "SID_HINT_GAIN", RangeOfParam<Param::Gain>},
    {"GateThreshold", "SID_HINT_GATE_THRESHOLD", RangeOfParam<Param::GateThreshold>},
    {"GateAttack", "SID_HINT_GATE_ATTACK", RangeOfParam<Param::GateAttack>},
    {"GateHold", "SID_HINT_GATE_HOLD", RangeOfParam<Param::GateHold>},
    {"GateRelease", "SID_HINT_GATE_RELEASE", RangeOfParam<Param::GateRelease>},
    {"CompThreshold", "SID_HINT_COMP_THRESHOLD", RangeOfParam<Param::CompThreshold>},
    {"CompAttack", "SID_HINT_COMP_ATTACK", RangeOfParam<Param::CompAttack>},
    {"CompRelease", "SID_HINT_COMP_RELEASE", RangeOfParam<Param::CompRelease>},
    {"CompRatio", "SID_HINT_COMP_RATIO", RangeOfParam<Param::CompRatio>},
    {"CompKnee", "SID_HINT_COMP_KNEE", RangeOfParam<Param::CompKnee>},
    {"Delay", "SID_HINT_DELAY", RangeOfParam<Param::Delay>},
    {"EqFreq", "SID_HINT_EQ_FREQ", FrequencyRange},
    {"EqBw", "SID_HINT_EQ_BW", QRange},
    {"EqGain", "SID_HINT_EQ_GAIN", EqGainRange},
    {"LowCutFreq", "SID_HINT_LOW_CUT_FREQ", FrequencyRange},
    {"HighCutFreq", "SID_HINT_HIGH_CUT_FREQ", FrequencyRange},
    {"Peq", "SID_HINT_PEQ", nullptr},
}};

// A control with an action: what it does (%1: the channel).
struct ActionRole {
    const char* name;  // the name without the channel
    const char* textKey;
};

// Looked up by the name without its channel and without a band digit, so "rzbEq" stands for the
// buttons of all bands.
const std::array<ActionRole, 23> kActionRoles{{
    {"vrbEqFile", "SID_HINT_EQ_FILE"},
    {"rzbMute", "SID_HINT_MUTE"},
    {"rzbMuteBackup", "SID_HINT_MUTE"},
    {"rzbPhase", "SID_HINT_PHASE"},
    {"rzbPhaseBackup", "SID_HINT_PHASE"},
    {"rzbLowCutBypass", "SID_HINT_LOW_CUT_BYPASS"},
    {"rzbHighCutBypass", "SID_HINT_HIGH_CUT_BYPASS"},
    {"rzcLowCutSlop", "SID_HINT_LOW_CUT_SLOPE"},
    {"rzcHighCutSlop", "SID_HINT_HIGH_CUT_SLOPE"},
    {"vrbEqBypass", "SID_HINT_EQ_BYPASS"},
    {"vrbEqReset", "SID_HINT_EQ_RESET"},
    {"vrbEqShowAll", "SID_HINT_EQ_SHOW_ALL"},
    {"rbShowGain", "SID_HINT_SHOW_GAIN"},
    {"rbShowPhase", "SID_HINT_SHOW_PHASE"},
    {"rzrSwitchA", "SID_HINT_SWITCH_A"},
    {"rzrSwitchB", "SID_HINT_SWITCH_B"},
    {"fftDraw", "SID_HINT_RESPONSE_GRAPH"},
    {"edMatrixChName", "SID_HINT_MATRIX_CH_NAME"},
    {"rzbAMatrix", "SID_HINT_MATRIX_A"},
    {"rzbBMatrix", "SID_HINT_MATRIX_B"},
    {"rzbCMatrix", "SID_HINT_MATRIX_C"},
    {"rzbDMatrix", "SID_HINT_MATRIX_D"},
    {"rzbEq", "SID_HINT_BAND_BUTTON"},
}};

// Controls without a channel.
struct FixedRole {
    const char* name;
    const char* textKey;
};

// Compared with the whole object name, before any pattern is tried.
const std::array<FixedRole, 12> kFixedRoles{{
    {"rzbMenuGain", "SID_HINT_MENU_GAIN"},
    {"rzbMenuGate", "SID_HINT_MENU_GATE"},
    {"rzbMenuComp", "SID_HINT_MENU_COMP"},
    {"rzbMenuDelay", "SID_HINT_MENU_DELAY"},
    {"rzbMenuMatrix", "SID_HINT_MENU_MATRIX"},
    {"rzbMenuLink", "SID_HINT_MENU_LINK"},
    {"bStore", "SID_HINT_STORE"},
    {"bRecall", "SID_HINT_RECALL"},
    {"rzbUnit0", "SID_HINT_DELAY_IN_MS"},
    {"rzbUnit1", "SID_HINT_DELAY_IN_METRES"},
    {"rzbUnit2", "SID_HINT_DELAY_IN_FEET"},
    {"fftDrawGainOut", "SID_HINT_OVERVIEW_GRAPH"},
}};

// The cells of a band table row ("edFreq3"): one band of the output the table belongs to.
QString BandCellHint(const QString& objectName) {
    // One or more digits must follow the kind, so "edFreq3" matches and "edFreq" does not. The
    // number is not captured, since the hint is the same for each row.
    static const QRegularExpression cell(QStringLiteral("^(edFreq|edQ|edGain|cbType|btBypass)[0-9]+$"));
    const QRegularExpressionMatch match = cell.match(objectName);
    if (!match.hasMatch()) return {};
    const QString kind = match.captured(1);
    const QString typed = QLatin1Char('\n') + FieldKeys();
    if (kind == QLatin1String("edFreq"))
        return Text("SID_HINT_FREQUENCY_BAND") + QLatin1Char(' ') + FrequencyRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("edQ"))
        return Text("SID_HINT_Q_BAND") + QLatin1Char(' ') + QRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("edGain"))
        return Text("SID_HINT_GAIN_BAND") + QLatin1Char(' ') + EqGainRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("cbType"))
        return Text("SID_HINT_FILTER_TYPE_BAND");
    // Only btBypass is left here, because the pattern admits no other kind.
    return Text("SID_HINT_BAND_BYPASSED");
}

// Splits "isGainInA" into the kind prefix, the role and the channel label; nothing for other names.
struct NameParts {
    QString prefix;
    QString role;
    QString channel;
};

// Needs a known prefix, a role of letters and a channel from InA to InD or Out1 to Out4.
// "cvdGateHoldInB" gives "cvd", "GateHold" and "InB"; "isGainOut5" gives nothing.
std::optional<NameParts> Split(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^(is|cvd|ud|peq)([A-Za-z]+?)(In[A-D]|Out[1-4])$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return NameParts{match.captured(1), match.captured(2), match.captured(3)};
}

// Joins the name of the parameter, its range if it has one, and a line on how to use this kind of
// control. The prefix picks that line: "is" gets the slider keys, "cvd" the field keys, "ud" the
// arrows and "peq" the band rows. An unknown role gives an empty string, and ControlHint goes on
// to the action names.
QString ValueHint(const NameParts& parts) {
    for (const ValueRole& role : kValueRoles) {
        if (parts.role != QLatin1String(role.role)) continue;
        QString hint = Text(role.textKey).arg(parts.channel);
        if (role.range) hint += QStringLiteral(": ") + role.range() + QLatin1Char('.');
        if (parts.prefix == QLatin1String("is")) {
            hint += QLatin1Char('\n') + SliderKeys();
        } else if (parts.prefix == QLatin1String("cvd")) {
            hint += QLatin1Char('\n') + FieldKeys();
            // The frequency field gets one more line, as its hint also covers the keys for
            // frequency and Q.
            if (parts.role == QLatin1String("EqFreq"))
                hint += QLatin1Char('\n') + Text("SID_HINT_LEFT_RIGHT_FREQUENCY_Q");
        } else if (parts.prefix == QLatin1String("ud")) {
            hint += QLatin1Char('\n') + Text("SID_HINT_CLICK_ARROWS_TYPE_VALUE");
        } else if (parts.prefix == QLatin1String("peq")) {
            hint += QLatin1Char('\n') + Text("SID_HINT_CLICK_ROW_SELECT_BAND");
        }
        return hint;
    }
    return {};
}

}  // namespace

QString ControlHint(const QString& objectName) {
    for (const FixedRole& role : kFixedRoles)
        if (objectName == QLatin1String(role.name)) return Text(role.textKey);
    static const QRegularExpression showOverview(QStringLiteral("^vrbShow[1-4]Gain$"));
    if (showOverview.match(objectName).hasMatch())
        return Text("SID_HINT_SHOW_HIDE_OUTPUT_RESPONSE");
    // "vrbShow2Out3" gives "2" and "Out3": the response to show or hide, then the output whose
    // page holds the button.
    static const QRegularExpression showOther(QStringLiteral("^vrbShow([1-4])(Out[1-4])$"));
    if (QRegularExpressionMatch m = showOther.match(objectName); m.hasMatch())
        return Text("SID_HINT_SHOW_HIDE_RESPONSE_OUT")
            .arg(m.captured(1), m.captured(2));
    if (QString hint = BandCellHint(objectName); !hint.isEmpty()) return hint;
    if (std::optional<NameParts> parts = Split(objectName)) {
        QString hint = ValueHint(*parts);
        if (!hint.isEmpty()) return hint;
    }
    // The digit is optional: "rzbEq3Out2" splits into "rzbEq", "3" and "Out2", while "rzbMuteInA"
    // has an empty second part. The name part takes letters only, so a digit cannot end up in it.
    static const QRegularExpression action(QStringLiteral("^([A-Za-z]+?)([1-7])?(In[A-D]|Out[1-4])$"));
    const QRegularExpressionMatch match = action.match(objectName);
    if (!match.hasMatch()) return {};
    for (const ActionRole& role : kActionRoles) {
        if (match.captured(1) != QLatin1String(role.name)) continue;
        // Each arg() call fills the lowest place marker still open. The channel therefore goes to
        // %1 and the band digit to the next one; for "rzbEq3Out2" these are "Out2" and "3".
        // Swapping the calls would swap them in the text.
        QString hint = Text(role.textKey).arg(match.captured(3));
        if (!match.captured(2).isEmpty()) hint = hint.arg(match.captured(2));
        return hint;
    }
    return {};
}

// Sets hints on everything below root, but not on root itself. The texts are looked up during the
// call, so after a change of language it has to run again.
void ApplyControlHints(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Windows below root get no hint themselves, though their child widgets are still visited.
        if (widget->objectName().isEmpty() || widget->isWindow()) continue;
        const QString hint = ControlHint(widget->objectName());
        // A widget without a known name keeps the tool tip it already has.
        if (!hint.isEmpty()) widget->setToolTip(hint);
    }
    // The arrows of a step control say what their control sets.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if ((name == QLatin1String("btUp") || name == QLatin1String("btDown")) && widget->parentWidget())
            widget->setToolTip(widget->parentWidget()->toolTip());
    }
}

}  // namespace korvade
