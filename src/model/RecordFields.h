#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/PresetRecord.h"
#include "model/ValueScales.h"

namespace korvade {

// What the codes of a field stand for: it gives the field's valid codes and the reading beside a
// code (a value in a unit, a name, what the bits of a mask stand for).
enum class ScaleKind {
    Name,       // a name: Latin-1 text, any bytes
    Code,       // a bare code: no range is checked, no reading
    Panel,      // the scale of a panel parameter (FieldScale::param)
    Frequency,  // frequency index
    QIndex,
    EqGain,
    Slope,     // crossover slope code
    BandType,  // EQ band type
    Source,    // analog or digital
    Polarity,  // normal or inverse
    Inputs,    // one bit per input
    Outputs,   // one bit per output
    Bands,     // one bit per EQ band
};

struct FieldScale {
    constexpr FieldScale(ScaleKind k) : kind(k) {}  // NOLINT: a kind is a scale
    constexpr explicit FieldScale(Param p) : kind(ScaleKind::Panel), param(p) {}
    ScaleKind kind;
    Param param = Param::Gain;  // for ScaleKind::Panel
};

// One field of the record: where it lies and what it is called. The JSON name is the record's
// documented field name; the text name labels the field in listings and in the range messages.
struct RecordField {
    const char* jsonName;  // "gate.attack", "highPassFreq", "linkMask"
    const char* textName;  // "gate.attack", "hpf.freq", "link"
    std::size_t offset;    // from the start of its part: the record, a channel or a band
    std::size_t size;      // bytes: 1 or 2 for a code (16-bit codes are little-endian), a name's length
    FieldScale scale;
};

// The fields of an input channel, of an output channel (its bands apart) and of an EQ band, each in
// record order.
extern const std::span<const RecordField> kInputFields;
extern const std::span<const RecordField> kOutputFields;
extern const std::span<const RecordField> kBandFields;

// The field of `part` at `offset`; throws std::out_of_range when none begins there.
const RecordField& FieldAt(std::span<const RecordField> part, std::size_t offset);

// The codes a field's scale accepts. A name and a bare code have no range.
struct CodeRange {
    int minimum;
    int maximum;
};
std::optional<CodeRange> RangeOf(FieldScale scale);

// The unit of a scale's values as a reading's name ends in ("Db", "Ms", "Hz", "Factor", "ToOne"),
// with the places a value is given to; for an enumeration "Name", for a mask "Names" (channels) or
// "Bands". Nothing for a name or a bare code.
struct FieldUnit {
    const char* suffix;
    int decimals;
};
std::optional<FieldUnit> UnitOf(FieldScale scale);

// The value of a code in the scale's unit; nothing for a code without one (out of range, the
// compressor's "Limit", a scale with names instead of values).
std::optional<double> ValueOf(FieldScale scale, int code);

// The name of a code of an enumeration (Source, Polarity, Slope, BandType); nothing out of range.
std::optional<std::string> ChoiceName(FieldScale scale, int code);

// One field at its place in a record: the record offset, its path in JSON
// ("outputs[1].bands[3].gain") and its label in texts ("Out2.peq4.gain").
struct PlacedField {
    const RecordField* field;
    std::size_t offset;
    std::string jsonPath;
    std::string textLabel;
};

// Every field of the preset image (what a preset file holds), in record order.
const std::vector<PlacedField>& ImageFields();
// The unit-wide fields the unit runs with but a preset image does not hold.
const std::vector<PlacedField>& UnitWideFields();

// The code a field holds in `record`.
int CodeOf(const PresetRecord& record, const PlacedField& field);

}  // namespace korvade
