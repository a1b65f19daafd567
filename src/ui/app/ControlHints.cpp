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

QString Trimmed(const std::string& text) { return QString::fromStdString(text).trimmed(); }

// "from … to …" of a parameter with a value scale.
QString ParamRange(Param param) {
    const SliderRange range = RangeOf(param);
    return OwnText("%1 to %2", "%1 bis %2")
        .arg(Trimmed(TextFromPosition(param, range.minimum)), Trimmed(TextFromPosition(param, range.maximum)));
}

QString FrequencyRange() {
    return OwnText("%1 to %2", "%1 bis %2")
        .arg(Trimmed(FormatFrequencyPlain(FreqFromIndex(0))), Trimmed(FormatFrequencyPlain(FreqFromIndex(kMaxFreqIndex))));
}

QString QRange() {
    return OwnText("%1 to %2 (shelves and passes up to %3)", "%1 bis %2 (Kuhschwanz- und Passfilter bis %3)")
        .arg(Trimmed(QIndexText(0)), Trimmed(QIndexText(kMaxQIndex)), Trimmed(QIndexText(ShelfPassQLimit)));
}

QString EqGainRange() {
    return OwnText("%1 to %2", "%1 bis %2").arg(Trimmed(FormatEqGain(0)), Trimmed(FormatEqGain(kMaxEqGainCode)));
}

QString SliderKeys() {
    return OwnText("Drag or turn the wheel; arrow keys: one step, Page Up/Down: large steps.",
                   "Ziehen oder Mausrad drehen; Pfeiltasten: ein Schritt, Bild auf/ab: große Schritte.");
}

QString FieldKeys() {
    return OwnText("Type a value and press Enter (or leave the field).",
                   "Wert eintippen und Enter drücken (oder das Feld verlassen).");
}

// A value parameter: its name (with %1 for the channel) and its range.
struct ValueRole {
    const char* role;
    const char* english;
    const char* german;
    QString (*range)();
};

template <Param P>
QString RangeOfParam() {
    return ParamRange(P);
}

const std::array<ValueRole, 18> kValueRoles{{
    {"Gain", "Gain of %1", "Verstärkung von %1", RangeOfParam<Param::Gain>},
    {"GainBackup", "Gain of %1", "Verstärkung von %1", RangeOfParam<Param::Gain>},
    {"GateThreshold", "Gate threshold of %1", "Gate-Schwelle von %1", RangeOfParam<Param::GateThreshold>},
    {"GateAttack", "Gate attack time of %1", "Gate-Ansprechzeit von %1", RangeOfParam<Param::GateAttack>},
    {"GateHold", "Gate hold time of %1", "Gate-Haltezeit von %1", RangeOfParam<Param::GateHold>},
    {"GateRelease", "Gate release time of %1", "Gate-Abklingzeit von %1", RangeOfParam<Param::GateRelease>},
    {"CompThreshold", "Compressor threshold of %1", "Kompressor-Schwelle von %1", RangeOfParam<Param::CompThreshold>},
    {"CompAttack", "Compressor attack time of %1", "Kompressor-Ansprechzeit von %1", RangeOfParam<Param::CompAttack>},
    {"CompRelease", "Compressor release time of %1", "Kompressor-Abklingzeit von %1", RangeOfParam<Param::CompRelease>},
    {"CompRatio", "Compressor ratio of %1", "Kompressor-Verhältnis von %1", RangeOfParam<Param::CompRatio>},
    {"CompKnee", "Compressor knee of %1", "Kompressor-Knie von %1", RangeOfParam<Param::CompKnee>},
    {"Delay", "Delay of %1", "Verzögerung von %1", RangeOfParam<Param::Delay>},
    {"EqFreq", "Frequency of the selected EQ band of %1", "Frequenz des gewählten EQ-Bandes von %1", FrequencyRange},
    {"EqBw", "Q of the selected EQ band of %1", "Güte (Q) des gewählten EQ-Bandes von %1", QRange},
    {"EqGain", "Gain of the selected EQ band of %1", "Verstärkung des gewählten EQ-Bandes von %1", EqGainRange},
    {"LowCutFreq", "Low-cut (high-pass) frequency of %1", "Low-Cut-Frequenz (Hochpass) von %1", FrequencyRange},
    {"HighCutFreq", "High-cut (low-pass) frequency of %1", "High-Cut-Frequenz (Tiefpass) von %1", FrequencyRange},
    {"Peq", "EQ bands of %1", "EQ-Bänder von %1", nullptr},
}};

// A control with an action: what it does (%1: the channel).
struct ActionRole {
    const char* name;  // the name without the channel
    const char* english;
    const char* german;
};

const std::array<ActionRole, 23> kActionRoles{{
    {"vrbEqFile",
     "The bands of %1 from or to a REW or Equalizer APO file (an import shows its report before anything is set); "
     "a measurement of its loudspeaker on the graph, and a fit of the bands to it",
     "Bänder von %1 aus oder in eine REW- oder Equalizer-APO-Datei (ein Import zeigt vorher seinen Bericht); "
     "eine Messung des Lautsprechers im Graphen und eine Anpassung der Bänder daran"},
    {"rzbMute", "Mute %1 on or off", "%1 stumm schalten oder wieder freigeben"},
    {"rzbMuteBackup", "Mute %1 on or off", "%1 stumm schalten oder wieder freigeben"},
    {"rzbPhase", "Polarity of %1: normal or inverted", "Polarität von %1: normal oder invertiert"},
    {"rzbPhaseBackup", "Polarity of %1: normal or inverted", "Polarität von %1: normal oder invertiert"},
    {"rzbLowCutBypass", "Low-cut filter of %1 on or bypassed", "Low-Cut-Filter von %1 an oder überbrückt"},
    {"rzbHighCutBypass", "High-cut filter of %1 on or bypassed", "High-Cut-Filter von %1 an oder überbrückt"},
    {"rzcLowCutSlop", "Low-cut filter type and slope of %1; arrow keys step through the list",
     "Low-Cut-Filtertyp und Flankensteilheit von %1; Pfeiltasten blättern"},
    {"rzcHighCutSlop", "High-cut filter type and slope of %1; arrow keys step through the list",
     "High-Cut-Filtertyp und Flankensteilheit von %1; Pfeiltasten blättern"},
    {"vrbEqBypass", "Whole EQ of %1 on or bypassed", "Ganzer EQ von %1 an oder überbrückt"},
    {"vrbEqReset", "Reset every EQ band of %1 to flat (asks first)", "Alle EQ-Bänder von %1 zurücksetzen (mit Rückfrage)"},
    {"vrbEqShowAll", "Show the values of every band marker on the graph of %1",
     "Werte aller Bandmarken im Diagramm von %1 zeigen"},
    {"rbShowGain", "Graph of %1 shows magnitude", "Diagramm von %1 zeigt den Betrag"},
    {"rbShowPhase", "Graph of %1 shows phase", "Diagramm von %1 zeigt die Phase"},
    {"rzrSwitchA", "Input source of %1: analog", "Eingangsquelle von %1: analog"},
    {"rzrSwitchB", "Input source of %1: digital", "Eingangsquelle von %1: digital"},
    {"fftDraw", "Response of %1: drag a band marker (frequency sideways, gain up and down); the wheel changes its Q",
     "Frequenzgang von %1: Bandmarke ziehen (Frequenz seitlich, Verstärkung auf und ab); Mausrad ändert Q"},
    {"edMatrixChName", "Name of %1 (8 characters); press Enter to rename", "Name von %1 (8 Zeichen); Enter benennt um"},
    {"rzbAMatrix", "Route input A to %1 on or off", "Eingang A auf %1 schalten oder nicht"},
    {"rzbBMatrix", "Route input B to %1 on or off", "Eingang B auf %1 schalten oder nicht"},
    {"rzbCMatrix", "Route input C to %1 on or off", "Eingang C auf %1 schalten oder nicht"},
    {"rzbDMatrix", "Route input D to %1 on or off", "Eingang D auf %1 schalten oder nicht"},
    {"rzbEq", "Select band %2 of %1 for editing", "Band %2 von %1 zum Bearbeiten wählen"},
}};

// Controls without a channel.
struct FixedRole {
    const char* name;
    const char* english;
    const char* german;
};

const std::array<FixedRole, 12> kFixedRoles{{
    {"rzbMenuGain", "Gain view: input and output gains, mutes, polarity (Ctrl+1)",
     "Ansicht Verstärkung: Ein- und Ausgangspegel, Stummschaltung, Polarität (Strg+1)"},
    {"rzbMenuGate", "Gate view: the inputs' noise gates (Ctrl+2)", "Ansicht Gate: Noise-Gates der Eingänge (Strg+2)"},
    {"rzbMenuComp", "Compressor view: the outputs' compressors (Ctrl+3)",
     "Ansicht Kompressor: Kompressoren der Ausgänge (Strg+3)"},
    {"rzbMenuDelay", "Delay view: the outputs' delays (Ctrl+4)", "Ansicht Verzögerung: Verzögerungen der Ausgänge (Strg+4)"},
    {"rzbMenuMatrix", "Matrix view: which inputs feed each output, channel names (Ctrl+5)",
     "Ansicht Matrix: welche Eingänge jeden Ausgang speisen, Kanalnamen (Strg+5)"},
    {"rzbMenuLink", "Connect to the unit or go off line", "Mit der Einheit verbinden oder offline gehen"},
    {"bStore", "Store the current settings into a preset slot of the unit",
     "Aktuelle Einstellungen in einem Preset-Platz der Einheit speichern"},
    {"bRecall", "Recall a preset slot of the unit", "Einen Preset-Platz der Einheit abrufen"},
    {"rzbUnit0", "Show and type delays in milliseconds", "Verzögerungen in Millisekunden zeigen und eingeben"},
    {"rzbUnit1", "Show and type delays in metres", "Verzögerungen in Metern zeigen und eingeben"},
    {"rzbUnit2", "Show and type delays in feet", "Verzögerungen in Fuß zeigen und eingeben"},
    {"fftDrawGainOut", "Responses of the outputs", "Frequenzgänge der Ausgänge"},
}};

// The cells of a band table row ("edFreq3"): one band of the output the table belongs to.
QString BandCellHint(const QString& objectName) {
    static const QRegularExpression cell(QStringLiteral("^(edFreq|edQ|edGain|cbType|btBypass)[0-9]+$"));
    const QRegularExpressionMatch match = cell.match(objectName);
    if (!match.hasMatch()) return {};
    const QString kind = match.captured(1);
    const QString typed = QLatin1Char('\n') + FieldKeys();
    if (kind == QLatin1String("edFreq"))
        return OwnText("Frequency of this band: ", "Frequenz dieses Bandes: ") + FrequencyRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("edQ"))
        return OwnText("Q of this band: ", "Güte (Q) dieses Bandes: ") + QRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("edGain"))
        return OwnText("Gain of this band: ", "Verstärkung dieses Bandes: ") + EqGainRange() + QLatin1Char('.') + typed;
    if (kind == QLatin1String("cbType"))
        return OwnText("Filter type of this band", "Filtertyp dieses Bandes");
    return OwnText("This band on or bypassed", "Dieses Band an oder überbrückt");
}

// Splits "isGainInA" into the kind prefix, the role and the channel label; nothing for other names.
struct NameParts {
    QString prefix;
    QString role;
    QString channel;
};

std::optional<NameParts> Split(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^(is|cvd|ud|peq)([A-Za-z]+?)(In[A-D]|Out[1-4])$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return NameParts{match.captured(1), match.captured(2), match.captured(3)};
}

QString ValueHint(const NameParts& parts) {
    for (const ValueRole& role : kValueRoles) {
        if (parts.role != QLatin1String(role.role)) continue;
        QString hint = OwnText(role.english, role.german).arg(parts.channel);
        if (role.range) hint += QStringLiteral(": ") + role.range() + QLatin1Char('.');
        if (parts.prefix == QLatin1String("is")) {
            hint += QLatin1Char('\n') + SliderKeys();
        } else if (parts.prefix == QLatin1String("cvd")) {
            hint += QLatin1Char('\n') + FieldKeys();
            if (parts.role == QLatin1String("EqFreq"))
                hint += QLatin1Char('\n') + OwnText("Left/Right: frequency, +/−: Q, Up/Down: gain of the selected band.",
                                                    "Links/Rechts: Frequenz, +/−: Q, Auf/Ab: Verstärkung des gewählten Bandes.");
        } else if (parts.prefix == QLatin1String("ud")) {
            hint += QLatin1Char('\n') + OwnText("Click the arrows or type a value.", "Pfeile klicken oder Wert eintippen.");
        } else if (parts.prefix == QLatin1String("peq")) {
            hint += QLatin1Char('\n') + OwnText("Click a row to select its band; type frequency, Q and gain, choose the type.",
                                                "Zeile anklicken wählt das Band; Frequenz, Q und Verstärkung eintippen, Typ wählen.");
        }
        return hint;
    }
    return {};
}

}  // namespace

QString ControlHint(const QString& objectName) {
    for (const FixedRole& role : kFixedRoles)
        if (objectName == QLatin1String(role.name)) return OwnText(role.english, role.german);
    static const QRegularExpression showOverview(QStringLiteral("^vrbShow[1-4]Gain$"));
    if (showOverview.match(objectName).hasMatch())
        return OwnText("Show or hide this output's response on the graph",
                       "Frequenzgang dieses Ausgangs im Diagramm zeigen oder nicht");
    static const QRegularExpression showOther(QStringLiteral("^vrbShow([1-4])(Out[1-4])$"));
    if (QRegularExpressionMatch m = showOther.match(objectName); m.hasMatch())
        return OwnText("Show or hide the response of Out%1 on the graph of %2",
                       "Frequenzgang von Out%1 im Diagramm von %2 zeigen oder nicht")
            .arg(m.captured(1), m.captured(2));
    if (QString hint = BandCellHint(objectName); !hint.isEmpty()) return hint;
    if (std::optional<NameParts> parts = Split(objectName)) {
        QString hint = ValueHint(*parts);
        if (!hint.isEmpty()) return hint;
    }
    static const QRegularExpression action(QStringLiteral("^([A-Za-z]+?)([1-7])?(In[A-D]|Out[1-4])$"));
    const QRegularExpressionMatch match = action.match(objectName);
    if (!match.hasMatch()) return {};
    for (const ActionRole& role : kActionRoles) {
        if (match.captured(1) != QLatin1String(role.name)) continue;
        QString hint = OwnText(role.english, role.german).arg(match.captured(3));
        if (!match.captured(2).isEmpty()) hint = hint.arg(match.captured(2));
        return hint;
    }
    return {};
}

void ApplyControlHints(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || widget->isWindow()) continue;
        const QString hint = ControlHint(widget->objectName());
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
