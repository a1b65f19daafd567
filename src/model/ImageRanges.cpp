/*
 * Pairs each coded image field with the range of its scale. The out-of-range search walks that
 * same list in order, so of several bad codes only the first is told.
 */
#include "model/ImageRanges.h"

#include "model/RecordFields.h"

namespace korvade {

std::vector<FieldRange> ImageFieldRanges(const PresetRecord& r) {
    std::vector<FieldRange> ranges;
    for (const PlacedField& field : ImageFields()) {
        const std::optional<CodeRange> range = RangeOf(field.field->scale);
        if (!range) continue;  // names take any bytes
        // The code is copied here, so later edits of the record do not reach the list.
        ranges.push_back({field.textLabel, CodeOf(r, field), range->minimum, range->maximum});
    }
    return ranges;
}

std::optional<std::string> FirstFieldOutOfRange(const PresetRecord& record) {
    for (const FieldRange& field : ImageFieldRanges(record)) {
        if (field.InRange()) continue;
        return field.label + ": code " + std::to_string(field.code) + ", valid " + std::to_string(field.minimum) + "\u2013" +
               std::to_string(field.maximum);
    }
    return std::nullopt;
}

}  // namespace korvade
