#pragma once
#include <string>
#include <string_view>

#include "model/ValueScales.h"

// The rules for values typed into the panels' value fields, as pure functions: the typed text and
// the control's current position in, the resulting position and the field's new text out.
//
// Texts are 8-bit. The decimal point is "."; a "," is never part of a number, so a text holding one
// is refused even where the field lets the user type it.

namespace korvade {

enum class EntryOutcome {
    Refused,    // nothing is set
    Unchanged,  // the text was read but gives the current position; nothing is set
    Accepted,   // the control takes the new position
};

struct EntryResult {
    EntryOutcome outcome = EntryOutcome::Refused;
    int position = 0;         // the position after the commit: the current one unless accepted
    std::string text;         // the field's text after the commit, always built from `position`
    bool caretToEnd = false;  // whether the field's caret moves to the end of the text
    // The typed value lay outside the field's range and `position` is the nearest end of it. The
    // panels take it so; the command-line tool refuses it.
    bool limited = false;
};

// The families of value fields; each has its own suffixes, characters and reading.
enum class EntryFamily {
    None,          // not editable by typing (the gain fields are read-only)
    DbThreshold,   // gate and compressor thresholds
    Milliseconds,  // attack, hold and release
    Ratio,
    Knee,
    Delay,
};

EntryFamily FamilyOf(Param param);

// The text a value field shows after a commit, built from the position. It differs slightly from
// the slider texts: milliseconds have no leading blanks.
std::string EntryTextFromPosition(Param param, int position, DelayUnit unit = DelayUnit::Milliseconds);

// Commits a typed text (Enter, or the field losing the focus). `currentPosition` is the slider
// position or step value; the new position is limited to the parameter's range. A parameter that
// takes no typing (Gain) refuses every text.
EntryResult CommitEntry(Param param, std::string_view typed, int currentPosition,
                        DelayUnit unit = DelayUnit::Milliseconds);

// The PEQ band editor's edits. The editor takes any accepted position, also an unchanged one, and
// raises its change notification in every outcome; a refused text moves the caret to the end.

// Frequency: "Hz" and "k" suffixes, position = frequency index - 170 (-170..130).
EntryResult CommitBandFrequency(std::string_view typed, int currentPosition);

// Q: position = Q index (0..100); the Q is limited to 0.4..128 before the conversion.
EntryResult CommitBandQ(std::string_view typed, int currentPosition);

// Gain: "dB" suffix, cut after the first decimal, limited to -12..12 dB; position in tenths of a dB.
EntryResult CommitBandGain(std::string_view typed, int currentPosition);

}  // namespace korvade
