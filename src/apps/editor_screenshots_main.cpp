// Takes the documentation's screenshots of the editor: every view in English and German, on the
// in-process virtual unit playing pink noise, so the meters show levels; then the windows that keep
// a tuning (store, recall, preset name, factory default, progress) and those that work on whole
// channels (link groups, copy, names), the service windows and the connection window in both
// languages, and the Units window over a venue of three virtual units.
//   editor-screenshots OUTPUT_DIR [WIDTHxHEIGHT] [--preset FILE.prs] [--units]
// With --preset the virtual unit holds that preset as its current one before the editor reads it;
// with --units only the Units window is taken.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QAction>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <optional>
#include <span>

#include "link/EventWait.h"
#include "presets/FileError.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "procedures/UnitProcedures.h"
#include "protocol/CommandCodes.h"
#include "sim/PtyUnit.h"

#include "ui/dialogs/ConnectionDialog.h"
#include "ui/dialogs/EqFitDialog.h"
#include "ui/dialogs/EqImportDialog.h"
#include "ui/mainwindow/EqFileActions.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/mainwindow/EditorLink.h"
#include "ui/widgets/ResponseGraph.h"
#include "ui/views/output/OutputEqPanel.h"
#include "ui/views/output/OutputPage.h"
#include "ui/widgets/PeqBandTable.h"
#include "ui/mainwindow/ChannelActions.h"
#include "ui/mainwindow/MainMenu.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/PresetActions.h"
#include "ui/mainwindow/ServiceActions.h"
#include "ui/views/ViewTable.h"
#include "UnitsScreenshot.h"

namespace {

// Records what the session reports so that main can poll it through RunUntil. Both fields only
// ever move one way: read stays true after the first complete read, and levels keeps counting.
struct Watch : korvade::SessionObserver {
    bool read = false;
    int levels = 0;
    void ReadFinished() override { read = true; }
    void LevelsChanged(const korvade::LevelState&) override { ++levels; }
};

// Returns false only on a timeout, and the caller decides what that means: a unit that is not read
// ends the run, while missing level reports do not.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        korvade::WaitForEvents(20);
    }
    return true;
}

// A few presets in the unit's slots, so the slot lists show names.
korvade::UnitFileContent ShowPresets() {
    // The same content is used twice: main loads it into the virtual unit, and later writes it out
    // as the backup file for the broken restore.
    korvade::UnitFileContent content = korvade::EmptyUnitFileContent();
    const std::pair<int, const char*> stored[] = {{1, "Main L/R      "}, {2, "Front fill    "}, {5, "Sub cardioid  "}};
    for (auto [slot, name] : stored) {
        korvade::PresetRecord record = korvade::DefaultRecord();
        // Takes exactly kPresetNameSize characters, which is why the literals above are padded
        // with spaces.
        std::copy_n(name, korvade::rec::kPresetNameSize, record.PresetName().begin());
        korvade::StoreSlot(content, slot, record);
    }
    return content;
}

// A null widget counts as a failure like an unwritable file, so the result of findChild can be
// passed in without a check of its own.
bool Save(QWidget* widget, const QDir& out, const QString& name) {
    QString file = out.filePath(name);
    if (!widget || !widget->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Unlike RunUntil this has no condition and uses up its whole time. Events are handled meanwhile,
// so repaints and replies from the unit can arrive before a picture is grabbed.
void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) korvade::WaitForEvents(20);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, whose constructor chooses the platform plugin. A
    // platform already set in the environment is kept, for instance to watch the run on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* usage = "usage: editor-screenshots OUTPUT_DIR [WIDTHxHEIGHT] [--preset FILE.prs] [--units]\n";
    QStringList arguments = app.arguments();
    // Options are taken out of the list wherever they stand, so that what is left can be read by
    // position.
    const bool unitsOnly = arguments.removeAll(QStringLiteral("--units")) > 0;
    std::optional<korvade::PresetImage> preset;
    int presetAt = static_cast<int>(arguments.indexOf(QStringLiteral("--preset")));
    // Index 0 is the program's name and a missing option gives -1, so only a positive index means
    // that --preset was given.
    if (presetAt > 0) {
        // The option needs a value after it. With program, folder, --preset and a file, presetAt
        // is 2 and 3 is below the size of 4; without the file the size is 3 and the usage is
        // printed.
        if (presetAt + 1 >= arguments.size()) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        try {
            preset = korvade::ReadPresetFile(arguments[presetAt + 1].toStdString());
        } catch (const korvade::FileError& error) {
            std::fprintf(stderr, "%s\n", error.what());  // names the file and what is wrong with it
            return 1;
        }
        arguments.remove(presetAt, 2);
    }
    // With the options gone there remain the program's name, the folder and perhaps a size, so two
    // or three entries.
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    QDir out(arguments[1]);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    // Leaves before the virtual unit and main window of the full run are made; the Units window
    // brings its own.
    if (unitsOnly) return korvade::TakeUnitsScreenshot(out) ? 0 : 1;
    QSize size(1118, 720);
    if (arguments.size() > 2) {
        QStringList parts = arguments[2].split(QLatin1Char('x'));
        // toInt gives 0 for text that is not a number, so the test for positive values also
        // refuses it: "1280x800" passes, "1280x" and "12ax800" do not, and "1x2x3" fails on the
        // number of parts.
        if (parts.size() != 2 || parts[0].toInt() <= 0 || parts[1].toInt() <= 0) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    // Declared before the window, so the window and its link are destroyed while the unit still
    // exists.
    korvade::PtyUnit unit;
    std::string error;
    if (!unit.Open(error)) {
        std::fprintf(stderr, "virtual unit: %s\n", error.c_str());
        return 1;
    }
    // The unit is read only after the event loop runs: its current preset can still be set now.
    unit.Unit().LoadState(ShowPresets());
    if (preset) unit.Unit().Record().SetImage(*preset);
    korvade::EditorOptions options;
    options.port = QString::fromStdString(unit.Path());
    korvade::MainWindow window(options);
    Watch watch;
    window.GetSession().AddObserver(&watch);
    window.resize(size);
    window.show();
    // Everything below works on what the editor has read from the unit, so a read that does not
    // finish ends the run.
    if (!RunUntil([&] { return watch.read; }, 15000)) {
        std::fprintf(stderr, "the virtual unit was not read\n");
        return 1;
    }
    korvade::SelectTestSignal(window.GetSession(), 1, 0);  // pink noise
    // The Gain view's overview with every output's total.
    for (int output = 2; output <= 4; ++output) {
        auto* button = window.findChild<QPushButton*>(QStringLiteral("vrbShow%1Gain").arg(output));
        // Clicks only a button that is still off, because a second click could switch it off
        // again. A button that is not found is passed over.
        if (button && !button->isChecked()) button->click();
    }
    // The result is left unused on purpose: if fewer than four level reports come within 5
    // seconds, the pictures are taken all the same.
    RunUntil([&] { return watch.levels >= 4; }, 5000);
    // The default size adds nothing to the file names, while 1280x800 adds "-1280x800". Only the
    // pictures of the views in the next loop carry it.
    QString suffix = size == QSize(1118, 720) ? QString() : QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        for (const korvade::ViewInfo& info : korvade::kViews) {
            window.ShowView(info.code);
            Settle(400);
            // All three places are filled by a single call of arg, so a percent sign in a caption
            // would not be taken for another place marker.
            QString file = out.filePath(QStringLiteral("%1-%2%3.png").arg(QString::fromLatin1(info.caption).toLower(), tag, suffix));
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s\n", qPrintable(file));
        }
    }
    // Editing on the graph: Out2 shaped, then band 3 of Out1 dragged up, Out2 shown for comparison,
    // and the same page in phase.
    window.SelectLanguage("English");
    window.ShowView(5);
    // The cast is unchecked and relies on view codes 4 and 5 being the pages of Out1 and Out2. The
    // same codes name the channel in the calls to EqFiles and AskName below.
    auto* out2 = static_cast<korvade::OutputPage*>(window.View(5));
    // A row's change is applied for the current row, as when the user works in it.
    for (auto [band, type, gain, q, hz] : {std::tuple{1, 1, 6.0, 10, 120.0}, std::tuple{5, 0, -4.5, 30, 6000.0}}) {
        out2->Eq().BandTable()->SetCurrentRow(band);
        out2->Eq().BandTable()->SetBand(band, type, false, gain, q, hz);
    }
    window.ShowView(4);
    auto* out1 = static_cast<korvade::OutputPage*>(window.View(4));
    Settle(200);
    korvade::ResponseGraph* graph = out1->Graph();
    // Marker positions are relative to the origin of the curve area, so the origin is added to get
    // a point in the widget. Markers count from 0, which makes index 2 band 3.
    QPoint marker = graph->CurveOrigin() + graph->MarkerPosition(2);
    // Imitates what Qt reports for a real drag. A press has the left button both as its cause and
    // as held; a move has no causing button but still reports it held; a release names the left
    // button but no longer reports it held. sendEvent delivers at once, so the graph has handled
    // the event when this returns.
    auto mouse = [graph](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), graph->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(graph, &event);
    };
    mouse(QEvent::MouseButtonPress, marker);
    // Drags in 20 steps of 3 pixels to the right and up, from (3, -3) to (60, -60), as y grows
    // downwards. The release then comes at the last point and adds no movement of its own.
    for (int step = 1; step <= 20; ++step) {
        mouse(QEvent::MouseMove, marker + QPoint(step * 3, -step * 3));
        Settle(10);
    }
    mouse(QEvent::MouseButtonRelease, marker + QPoint(60, -60));
    window.findChild<QPushButton*>(QStringLiteral("vrbShow2Out1"))->click();
    window.findChild<QPushButton*>(QStringLiteral("vrbEqShowAllOut1"))->click();
    Settle(300);
    for (auto [name, phase] : {std::pair{"out1-edited-en.png", false}, std::pair{"out1-phase-en.png", true}}) {
        // The gain picture has to come first, since nothing switches this page back from phase
        // afterwards.
        if (phase) window.findChild<QRadioButton*>(QStringLiteral("rbShowPhaseOut1"))->click();
        Settle(300);
        QString file = out.filePath(QLatin1String(name));
        if (!window.grab().save(file)) return 1;
        std::printf("%s\n", qPrintable(file));
    }
    // The report of an EQ file import, on Out2.
    {
        // The example is written into the output folder only because the import reads from a file;
        // it is removed again once the report has been pictured.
        const QString rewFile = out.filePath(QStringLiteral("eq-import-example.txt"));
        QFile file(rewFile);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        // Gives the report different kinds of line to show: two peaks with a Q, a low shelf with
        // neither Q nor slope, and a high shelf with a slope of 12 dB.
        file.write("Filter Settings file\n\nRoom EQ V5.31\n\nEqualiser: Generic\n"
                   "Filter  1: ON  PK       Fc   41.30 Hz  Gain  -7.80 dB  Q  5.120\n"
                   "Filter  2: ON  PK       Fc   87.40 Hz  Gain  -4.30 dB  Q  8.310\n"
                   "Filter  3: ON  LS       Fc  105.00 Hz  Gain   3.50 dB\n"
                   "Filter  4: ON  HS 12dB  Fc 9500.00 Hz  Gain  -1.60 dB\n");
        // Closing flushes what QFile still holds in its buffer; the import opens the file by name
        // and would otherwise find it incomplete.
        file.close();
        window.ShowView(5);
        window.EqFiles().ImportFile(5, rewFile);
        Settle(200);
        if (!Save(&window.EqFiles().Report(), out, QStringLiteral("eq-import-en.png"))) return 1;
        window.EqFiles().Report().reject();
        QFile::remove(rewFile);
    }
    // A measurement on Out2, fitted below 300 Hz: measured, predicted and target curves, and the fit;
    // then the measured and predicted phase.
    {
        const QString measurementFile = out.filePath(QStringLiteral("room-example.txt"));
        QFile file(measurementFile);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QByteArray text = "* Freq(Hz) SPL(dB) Phase(degrees)\n";
        // Each frequency is 2 % above the last, which spaces the points evenly on a logarithmic
        // axis: about 35 to the octave and 369 in all.
        for (double hz = 15.0; hz <= 22000.0; hz *= 1.02) {
            // A woofer falling below 45 Hz in a room with three modes, a little presence peak and a
            // top that falls gently.
            auto bump = [hz](double centre, double db, double octaves) {
                // The distance from the centre is counted in octaves and scaled by the width, so a
                // bump is symmetric on a logarithmic axis. At its centre it gives the full db, and
                // one width away about 37 % of it: the 7 dB mode at 48 Hz is down to about 2.6 dB
                // at 52 Hz.
                const double x = std::log2(hz / centre) / octaves;
                return db * std::exp(-x * x);
            };
            // The last term is held at 0 up to 4 kHz, where the logarithm would be negative and
            // raise the level; above that it takes off 1.5 dB per octave, so 3 dB at 16 kHz.
            double db = 82.0 + bump(48.0, 7.0, 0.12) + bump(95.0, 5.5, 0.1) + bump(170.0, -4.0, 0.15) +
                        bump(2500.0, 2.5, 0.5) - 1.5 * std::max(0.0, std::log2(hz / 4000.0));
            // Falls by 24 dB per octave, so 22.5 Hz lies 24 dB below the level at 45 Hz. The
            // logarithm is 0 at 45 Hz itself, so the curve has no step there.
            if (hz < 45.0) db -= 24.0 * std::log2(45.0 / hz);
            // The phase of a fourth-order high-pass at 45 Hz, lagging a little more towards the top.
            double degrees = 4.0 * std::atan2(45.0, hz) * 180.0 / std::numbers::pi -
                             30.0 * std::max(0.0, std::log2(hz / 4000.0));
            // Wraps the phase into -180..180 degrees. At 15 Hz the formula gives about 286
            // degrees, which is written as about -74.
            degrees = std::remainder(degrees, 360.0);
            file.write(QByteArray::number(hz, 'f', 2) + ' ' + QByteArray::number(db, 'f', 2) + ' ' +
                       QByteArray::number(degrees, 'f', 1) + '\n');
        }
        file.close();
        window.ShowView(5);
        if (!window.EqFiles().LoadMeasurement(5, measurementFile)) return 1;
        // The file is needed for the load alone; the curves and the fit below work from what the
        // editor holds.
        QFile::remove(measurementFile);
        window.EqFiles().ShowFit(5);
        korvade::EqFitDialog& fit = window.EqFiles().Fit();
        // The range of 50 to 300 Hz takes in the peak at 95 Hz and the dip at 170 Hz, and leaves
        // out the woofer's fall below 45 Hz.
        fit.findChild<QSpinBox*>(QStringLiteral("sbFitLow"))->setValue(50);
        fit.findChild<QSpinBox*>(QStringLiteral("sbFitHigh"))->setValue(300);
        fit.findChild<QPushButton*>(QStringLiteral("btnFit"))->click();
        Settle(300);
        if (!Save(&window, out, QStringLiteral("out2-measured-en.png"))) return 1;
        if (!Save(&fit, out, QStringLiteral("eq-fit-en.png"))) return 1;
        fit.reject();
        window.findChild<QRadioButton*>(QStringLiteral("rbShowPhaseOut2"))->click();
        Settle(200);
        if (!Save(&window, out, QStringLiteral("out2-measured-phase-en.png"))) return 1;
        // Puts the page back to gain and drops the measurement, so that the steps after this one
        // do not carry them along.
        window.findChild<QRadioButton*>(QStringLiteral("rbShowGainOut2"))->click();
        window.findChild<QAction*>(QStringLiteral("actMeasureRemoveOut2"))->trigger();
        Settle(100);
    }
    // The windows that keep a tuning.
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        // The click has to return with the window still open. Were the window run modally inside
        // it, the lines below, which find the window by its object name, picture it and close it,
        // would not be reached.
        window.findChild<QPushButton*>(QStringLiteral("bStore"))->click();
        auto* store = window.findChild<QDialog*>(QStringLiteral("fmStorePreset"));
        Settle(200);
        if (!Save(store, out, QStringLiteral("store-%1.png").arg(tag))) return 1;
        auto* list = store->findChild<QTableWidget*>(QStringLiteral("vledPresetName"));
        // Emits the table's own signal in place of a user's click on the third row, which brings
        // up the window for the preset's name.
        emit list->cellClicked(2, 1);
        auto* name = window.findChild<QDialog*>(QStringLiteral("fmStoreName"));
        Settle(200);
        if (!Save(name, out, QStringLiteral("store-name-%1.png").arg(tag))) return 1;
        // The name window goes before the store window it was opened from, and both are rejected
        // rather than accepted.
        name->reject();
        store->reject();
        window.findChild<QPushButton*>(QStringLiteral("bRecall"))->click();
        auto* recall = window.findChild<QDialog*>(QStringLiteral("fmRecallPreset"));
        Settle(200);
        if (!Save(recall, out, QStringLiteral("recall-%1.png").arg(tag))) return 1;
        recall->reject();
        window.Menu().Action(QStringLiteral("FactoryDefault"))->trigger();
        auto* factory = window.findChild<QDialog*>(QStringLiteral("fmFactory"));
        Settle(200);
        if (!Save(factory, out, QStringLiteral("factory-%1.png").arg(tag))) return 1;
        factory->reject();
        // The progress window as an upload shows it, a third of the way.
        window.GetSession().ShowProgress("SID_UPLOAD_PRESET", 1, 3);
        Settle(200);
        if (!Save(&window.Process(), out, QStringLiteral("progress-%1.png").arg(tag))) return 1;
        // No upload is running that could end the progress display, so it is taken down by hand
        // before the next window or language.
        window.GetSession().HideProgress();
    }
    // The windows that work on whole channels, with Out2 shown following Out1.
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        window.Menu().Action(QStringLiteral("Link"))->trigger();
        auto* link = window.findChild<QDialog*>(QStringLiteral("fmLinkSel"));
        link->findChild<QPushButton*>(QStringLiteral("rzb2LinkOut1"))->click();
        Settle(200);
        if (!Save(link, out, QStringLiteral("link-%1.png").arg(tag))) return 1;
        link->reject();
        window.Menu().Action(QStringLiteral("Copy"))->trigger();
        auto* copy = window.findChild<QDialog*>(QStringLiteral("fmCopy"));
        Settle(200);
        if (!Save(copy, out, QStringLiteral("copy-%1.png").arg(tag))) return 1;
        copy->reject();
        // Passes the code of Out1 and the text that its label shows at the moment.
        window.Channels().AskName(4, window.findChild<QLabel*>(QStringLiteral("lbMatrixChNameOut1"))->text());
        auto* name = window.findChild<QDialog*>(QStringLiteral("fmChannelName"));
        Settle(200);
        if (!Save(name, out, QStringLiteral("channel-name-%1.png").arg(tag))) return 1;
        name->reject();
        window.Channels().ShowNameList();
        auto* names = window.findChild<QDialog*>(QStringLiteral("fmChNameList"));
        Settle(200);
        if (!Save(names, out, QStringLiteral("channel-names-%1.png").arg(tag))) return 1;
        names->reject();
    }
    // The service windows: test signal, lock, traffic log (on line), then the id and address setup
    // off line, where it can be used.
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        // The connection window with a network unit typed in.
        korvade::ConnectionTarget typed;
        // This target is only displayed. The window is rejected after the picture, and the session
        // stays with the virtual unit, which the traffic log below needs.
        typed.kind = korvade::ConnectionTarget::Kind::Network;
        typed.host = "192.168.1.40";
        window.ShowConnectionWindow();
        window.Connection().ShowChoice(typed);
        Settle(200);
        if (!Save(&window.Connection(), out, QStringLiteral("connection-%1.png").arg(tag))) return 1;
        window.Connection().reject();
        window.Service().ShowTestSignal();
        auto* test = window.findChild<QDialog*>(QStringLiteral("fmTest"));
        Settle(200);
        if (!Save(test, out, QStringLiteral("test-%1.png").arg(tag))) return 1;
        test->accept();
        window.Service().ShowLockSetup();
        auto* lock = window.findChild<QDialog*>(QStringLiteral("fmLockSetup"));
        Settle(200);
        if (!Save(lock, out, QStringLiteral("lock-%1.png").arg(tag))) return 1;
        lock->reject();  // nothing is sent
        window.Service().ShowTrafficLog();
        auto* traffic = window.findChild<QDialog*>(QStringLiteral("fmHidData"));
        // Starts the log afresh, so that it shows the traffic around the three gain changes that
        // follow and not that of the whole run. The wait after them gives the commands time to go
        // out and be answered.
        traffic->findChild<QPushButton*>(QStringLiteral("bnClear"))->click();
        for (int gain = 150; gain <= 152; ++gain) window.GetSession().Operations().SetGain(0, static_cast<std::uint16_t>(gain));
        Settle(600);
        if (!Save(traffic, out, QStringLiteral("traffic-%1.png").arg(tag))) return 1;
        traffic->close();
    }
    // A download the unit vanishes from once it has been reset: what the editor says it left.
    {
        const QString backup = out.filePath(QStringLiteral("restore-example.unt"));
        const korvade::UnitFileContent content = ShowPresets();
        // A backup file is these 16 characters, then the unit's header, then one block for each
        // slot in slot order. The text must keep its exact length, because the header begins right
        // after it.
        QByteArray bytes("***KORVADEV010**");
        bytes.append(reinterpret_cast<const char*>(content.header.data()), static_cast<qsizetype>(content.header.size()));
        for (const auto& block : content.blocks)
            bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
        QFile file(backup);
        // A short write counts as a failure too, since a cut-off file would make the restore fail
        // for another reason than the one to be shown.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
        file.close();
        window.SelectLanguage("English");
        korvade::UnitFaults faults;
        // Set only now, because all the steps before need a unit that answers, and before
        // DownloadUnit starts, so that this restore is the one that breaks.
        faults.vanishOn = korvade::cmd::Download;
        unit.Unit().SetFaults(faults);
        window.Presets().DownloadUnit();
        auto* open = window.findChild<QFileDialog*>(QStringLiteral("odOpenUnit"));
        // The null test comes first, so the wait only ever looks at a dialog that exists.
        if (!open || !RunUntil([open] { return open->isVisible(); }, 5000)) return 1;
        // This is the object name of the name field in Qt's own file dialog, so the step depends
        // on that dialog being used and not the platform's.
        open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(backup);
        // accept is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class. It is virtual and still runs the file dialog's version, which takes up the
        // name typed above.
        static_cast<QDialog*>(open)->accept();
        // Looked up once, before it is due to be visible. If it is not found, the wait below runs
        // its full 90 seconds and then fails, as its condition tests the pointer first.
        auto* information = window.findChild<QDialog*>(QStringLiteral("fmInformation"));
        // The link gives up on the silent unit after its re-sends, some seconds on a serial link.
        if (!RunUntil([information] { return information && information->isVisible(); }, 90000)) {
            std::fprintf(stderr, "the broken restore was not told\n");
            return 1;
        }
        Settle(200);
        if (!Save(information, out, QStringLiteral("restore-broken-en.png"))) return 1;
        information->accept();
        QFile::remove(backup);
        // Empty faults let the unit answer again after the restore that was meant to break.
        unit.Unit().SetFaults({});
        // Not an error if it does not exist; if it does, it is put away so that it does not stay
        // open over the remaining steps.
        if (auto* scan = window.findChild<QDialog*>(QStringLiteral("fmNetwork"))) scan->hide();
    }
    // The session is not connected again after this: the setup window needs it off line, and the
    // Units picture at the end uses a main window of its own.
    window.GetSession().Disconnect();
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        window.Service().ShowNetworkSetup();
        auto* setup = window.findChild<QDialog*>(QStringLiteral("fmNetworkSetup"));
        Settle(200);
        if (!Save(setup, out, QStringLiteral("network-%1.png").arg(tag))) return 1;
        setup->reject();
    }
    // The watch is declared after the window and so is destroyed before it; taking it off here
    // leaves the session no pointer to a dead observer.
    window.GetSession().RemoveObserver(&watch);
    window.ShowView(korvade::view::Gain);
    // Runs while this window and its unit still exist, and its result decides the exit code of the
    // whole run.
    return korvade::TakeUnitsScreenshot(out) ? 0 : 1;
}
