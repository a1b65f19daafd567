// The filters of an EQ text file (REW's filter settings, Equalizer APO's configuration) have the
// audio EQ cookbook's magnitudes at the unit's 96 kHz. The expected values were computed apart from
// this code, from the cookbook's published formulas evaluated on the unit circle: a Q taken as
// another convention (Q scaled by the gain, a bandwidth through the digital sinh formula instead of
// Q = √2^N / (2^N − 1)), a shelf's slope or a pass filter's default Q taken wrongly, all miss them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FilterText.h"
#include "response/FilterMapping.h"

namespace korvade::response {
namespace {

struct Point {
    double hz;
    double db;
};

struct Case {
    const char* line;
    std::vector<Point> points;
};

TEST(TextFilterResponseTest, CookbookMagnitudesOfReadLines) {
    const Case cases[] = {
        {"Filter 1: ON PK Fc 1000 Hz Gain 6.0 dB Q 2.00",
         {{250, 0.1128}, {500, 0.6338}, {800, 3.3014}, {1000, 6.0000}, {1250, 3.3005}, {2000, 0.6323}, {4000, 0.1115}}},
        // One octave at 12 kHz, where the warped (digital) bandwidth would be 0.3 dB deeper at 6 kHz.
        {"Filter 2: ON PK Fc 12 kHz Gain -6 dB BW Oct 1",
         {{3000, -0.1983}, {6000, -1.0214}, {8485, -2.7730}, {12000, -6.0000}, {16970, -2.5396}, {24000, -0.7031}}},
        {"Filter 3: ON LSC Fc 100 Hz Gain 6 dB Q 0.71",
         {{20, 5.9916}, {50, 5.6337}, {100, 3.0000}, {200, 0.3663}, {500, 0.0084}, {2000, -0.0001}}},
        {"Filter 4: ON HS 12dB Fc 8000 Hz Gain -4 dB",
         {{1000, -0.0009}, {4000, -0.2268}, {8000, -2.0000}, {16000, -3.8172}, {30000, -3.9957}}},
        {"Filter 5: ON HPQ Fc 80 Hz Q 0.5",
         {{20, -24.6090}, {40, -13.9794}, {80, -6.0206}, {160, -1.9382}, {1000, -0.0554}}},
        {"Filter 6: ON LP Fc 2500 Hz",
         {{500, -0.0069}, {1250, -0.2616}, {2500, -3.0103}, {5000, -12.4149}, {10000, -24.6944}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const FilterTextContent content = ReadFilterText(std::string(c.line) + "\n");
        ASSERT_EQ(content.filters.size(), 1u);
        for (const Point& p : c.points) EXPECT_NEAR(TextFilterDb(content.filters[0], p.hz), p.db, 0.005) << p.hz << " Hz";
    }
}

}  // namespace
}  // namespace korvade::response
