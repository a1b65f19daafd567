#include <gtest/gtest.h>

#include "model/ImageRanges.h"

namespace korvade {
namespace {

TEST(ImageRanges, TheFactoryPresetIsInRange) {
    EXPECT_EQ(FirstFieldOutOfRange(DefaultRecord()), std::nullopt);
    // Every coded field of the image is checked: 8 per input, 9 + 7 x 4 + 5 per output, the mute
    // masks and the four bypass masks.
    EXPECT_EQ(ImageFieldRanges(DefaultRecord()).size(), 4u * 8 + 4u * (9 + 28 + 5) + 2 + 4);
}

// One field pushed just past its range, and the line that refuses it.
TEST(ImageRanges, TheFirstFieldOutOfRangeIsNamedWithItsValidCodes) {
    struct Case {
        void (*spoil)(PresetRecord&);
        const char* told;
    };
    const Case cases[] = {
        {[](PresetRecord& r) { r.SetBand(4, 2, PeqBand{9999, 100, 20, 0}); }, "Out1.peq3.gain: code 9999, valid 0–240"},
        {[](PresetRecord& r) { r.SetBand(7, 6, PeqBand{120, 301, 20, 0}); }, "Out4.peq7.freq: code 301, valid 0–300"},
        {[](PresetRecord& r) { r.SetBand(5, 0, PeqBand{120, 100, 101, 0}); }, "Out2.peq1.q: code 101, valid 0–100"},
        {[](PresetRecord& r) { r.SetBand(5, 0, PeqBand{120, 100, 20, 88}); }, "Out2.peq1.type: code 88, valid 0–6"},
        {[](PresetRecord& r) { r.SetGain(1, 401); }, "InB.gain: code 401, valid 0–400"},
        {[](PresetRecord& r) { r.SetDelay(6, 29989); }, "Out3.delay: code 29989, valid 0–29988"},
        {[](PresetRecord& r) { r.SetLinkMask(2, 16); }, "InC.link: code 16, valid 0–15"},
        {[](PresetRecord& r) { r.SetPeqBypassMask(4, 128); }, "Out1.peq.bypass: code 128, valid 0–127"},
        {[](PresetRecord& r) { r.SetWord(rec::OutputMuteMask, 0xFFFF); }, "outputs.mute: code 65535, valid 0–15"},
    };
    for (const Case& c : cases) {
        PresetRecord record = DefaultRecord();
        c.spoil(record);
        EXPECT_EQ(FirstFieldOutOfRange(record).value_or("in range"), c.told);
    }
}

// The bounds themselves are valid codes.
TEST(ImageRanges, EveryBoundIsAccepted) {
    PresetRecord record = DefaultRecord();
    record.SetBand(4, 0, PeqBand{240, 300, 100, 6});
    record.SetGain(0, 400);
    record.SetDelay(5, 29988);
    record.SetPeqBypassMask(7, 127);
    EXPECT_EQ(FirstFieldOutOfRange(record), std::nullopt);
}

}  // namespace
}  // namespace korvade
