#pragma once
#include <QDir>

namespace korvade {

// The Units window over a venue of three virtual units, after Back Up All and a Check All that
// found one unit drifted, its findings shown: units-en.png in `out`. False (and a line on standard
// error) when it could not be taken.
bool TakeUnitsScreenshot(const QDir& out);

}  // namespace korvade
