/*
 * Builds a venue of three in-process virtual units, takes the Units window through a backup and a
 * drift check, and saves its picture. Each unit gets its presets and is opened before its path
 * goes into the venue, and the editor connects to the first. The steps run strictly in order, each
 * waiting through RunUntil, which keeps events flowing while it polls; a wait that runs out ends
 * in Fail.
 */
#include "UnitsScreenshot.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <memory>
#include <tuple>

#include "link/EventWait.h"
#include "presets/UnitFile.h"
#include "sim/PtyUnit.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/units/UnitsWindow.h"

namespace korvade {

namespace {

// The condition is tested before the clock, so one that already holds returns true without
// waiting. The timeout is looked at between waits and can be overrun by one of them.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        WaitForEvents(20);
    }
    return true;
}

// Stored presets: slot, name (14 characters) and the InA gain code of each.
UnitFileContent Stored(std::initializer_list<std::tuple<int, const char*, int>> stored) {
    UnitFileContent content = EmptyUnitFileContent();
    for (auto [slot, name, gain] : stored) {
        PresetRecord record = DefaultRecord();
        // Copies exactly 14 characters, so a name has to be padded with spaces to that length; a
        // shorter literal would be read past its end.
        std::copy_n(name, rec::kPresetNameSize, record.PresetName().begin());
        record.SetGain(0, static_cast<std::uint16_t>(gain));
        StoreSlot(content, slot, record);
    }
    return content;
}

bool Fail(const char* what) {
    std::fprintf(stderr, "units screenshot: %s\n", what);
    return false;
}

}  // namespace

bool TakeUnitsScreenshot(const QDir& out) {
    constexpr std::array<const char*, 3> kNames = {"Main L", "Main R", "Sub"};
    std::array<std::unique_ptr<PtyUnit>, 3> units;
    Venue venue;
    venue.name = "Club";
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = std::make_unique<PtyUnit>();
        units[i]->Unit().LoadState(Stored({{1, "Main L/R      ", 280}, {2, "Front fill    ", 270}}));
        std::string error;
        if (!units[i]->Open(error)) return Fail(error.c_str());
        VenueUnit unit;
        unit.name = kNames[i];
        unit.kind = VenueUnit::Kind::Serial;
        unit.port = units[i]->Path();
        venue.units.push_back(unit);
    }
    QTemporaryDir designs;
    if (!designs.isValid()) return Fail("no folder for the designs");
    EditorOptions options;
    options.venue = venue;
    options.port = QString::fromStdString(venue.units[0].port);
    // Declared after the units and the designs folder, so an early return destroys the window
    // before either of them too.
    auto window = std::make_unique<MainWindow>(options);
    if (!RunUntil([&] { return window->GetSession().LinkOnline(); }, 15000)) return Fail("the first unit was not read");
    window->Menu().Action(QStringLiteral("Units"))->trigger();
    UnitsWindow& shown = window->Units();
    // Answers the folder question in code, so Back Up All does not wait for a user.
    shown.SetFolderChooser([&designs](const QString&) { return designs.path(); });
    shown.BackUpAll();
    if (!RunUntil([&] { return !shown.Running(); }, 60000)) return Fail("Back Up All did not end");
    // Since the backup, someone changed a preset of Main R and stored another.
    units[1]->Unit().LoadState(
        Stored({{1, "Main L/R      ", 280}, {2, "Front fill    ", 262}, {7, "Rehearsal     ", 250}}));
    if (!RunUntil([&] { return window->GetSession().LinkOnline(); }, 15000)) return Fail("the editor stayed off line");
    shown.CheckAll();
    if (!RunUntil([&] { return !shown.Running(); }, 60000)) return Fail("Check All did not end");
    if (!RunUntil([&] { return window->GetSession().LinkOnline(); }, 15000)) return Fail("the editor stayed off line");
    // Rows count from 0, so this is Main R, the unit changed above.
    shown.findChild<QTableWidget*>(QStringLiteral("tvUnits"))->selectRow(1);
    // The condition never holds: this is a pause of 300 ms with events running, and the false it
    // returns is expected.
    RunUntil([] { return false; }, 300);
    const QString file = out.filePath(QStringLiteral("units-en.png"));
    if (!shown.grab().save(file)) return Fail("the picture could not be written");
    std::printf("%s\n", qPrintable(file));
    window.reset();  // the links go before the units
    return true;
}

}  // namespace korvade
