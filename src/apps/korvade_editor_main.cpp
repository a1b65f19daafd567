// korvade-editor: the desktop editor of the Belmarq DSP Korvade.
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QTimer>

#include "sim/DemoPreset.h"
#include "sim/PtyUnit.h"

#include "ui/app/EditorApplication.h"
#include "ui/app/EditorOptions.h"
#include "ui/app/EditorSettings.h"
#include "ui/app/FirstPaintWatch.h"
#include "ui/app/SingleInstance.h"
#include "ui/app/StartPresetFile.h"
#include "ui/mainwindow/PresetActions.h"
#include "ui/mainwindow/MainWindow.h"

int main(int argc, char** argv) {
    // Past a file-size limit a save fails and is told, instead of killing the editor half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // The help and the version need no display: they are answered before the window system is.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            QCoreApplication core(argc, argv);
            korvade::ParsedOptions asked = korvade::ParseEditorOptions(QCoreApplication::arguments());
            if (asked.versionShown) {
                std::printf("korvade-editor %s\n", KORVADE_VERSION);
                return 0;
            }
            if (asked.helpShown) {
                std::fputs(korvade::EditorUsage().toLocal8Bit().constData(), stdout);
                return 0;
            }
            break;  // a value of another option: parsed with the rest below
        }
    }
    korvade::EditorApplication app(argc, argv);
    korvade::ParsedOptions parsed = korvade::ParseEditorOptions(QCoreApplication::arguments());
    if (parsed.helpShown) {
        std::fputs(korvade::EditorUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "korvade-editor: %s\n", parsed.error.toLocal8Bit().constData());
        return 2;
    }
    for (const QString& warning : parsed.warnings)
        std::fprintf(stderr, "korvade-editor: %s\n", warning.toLocal8Bit().constData());
    // KORVADE_INSTANCE_DIR keeps an editor apart from the user's running one (tests, timing runs).
    korvade::SingleInstance instance(QStringLiteral("korvade-editor"), qEnvironmentVariable("KORVADE_INSTANCE_DIR"));
    if (!instance.Acquire()) {
        std::fputs("korvade-editor: an editor is already running; its window was raised\n", stderr);
        // What this start was asked for does not reach the running editor: say so rather than drop it.
        if (parsed.options->languageGiven)
            std::fputs("korvade-editor: --lang was not applied: the running editor keeps its language "
                       "(Language menu)\n",
                       stderr);
        if (parsed.options->ConnectionGiven())
            std::fputs("korvade-editor: the connection options were not applied: the running editor keeps its "
                       "connection (Connect menu)\n",
                       stderr);
        if (!parsed.options->presetFile.isEmpty())
            std::fprintf(stderr, "korvade-editor: open %s there with File > Open\n",
                         parsed.options->presetFile.toLocal8Bit().constData());
        return 0;
    }
    korvade::EditorOptions options = *parsed.options;
    // What the user chose last time, unless the command line says otherwise.
    std::unique_ptr<korvade::EditorSettings> settings = korvade::EditorSettings::ForUser();
    if (!options.languageGiven && !settings->Language().isEmpty()) options.language = settings->Language();
    std::optional<korvade::ConnectionTarget> last = settings->LastConnection();
    if (!options.ConnectionGiven() && last) {
        options.port = QString::fromStdString(last->port);
        options.host = QString::fromStdString(last->host);
        options.usb = last->kind == korvade::ConnectionTarget::Kind::Usb;
        options.udpPort = last->ports.udp;
        options.tcpPort = last->ports.tcp;
        if (last->kind != korvade::ConnectionTarget::Kind::Serial) options.port.clear();
        if (last->kind != korvade::ConnectionTarget::Kind::Network) options.host.clear();
    }
    // The demo start: a virtual unit in this process, reached like a unit on a serial port.
    std::unique_ptr<korvade::PtyUnit> unit;
    if (options.virtualUnit) {
        korvade::UnitOptions unitOptions;
        unitOptions.deviceId = static_cast<std::uint8_t>(options.deviceId);  // the unit answers the id asked for
        unit = std::make_unique<korvade::PtyUnit>(unitOptions);
        if (options.demo) korvade::LoadDemonstration(unit->Unit());
        std::string error;
        if (!unit->Open(error)) {
            std::fprintf(stderr, "korvade-editor: virtual unit: %s\n", error.c_str());
            return 1;
        }
        options.port = QString::fromStdString(unit->Path());
    }
    korvade::MainWindow window(options);
    window.UseSettings(settings.get());
    QObject::connect(&instance, &korvade::SingleInstance::RaiseRequested, &window, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    });
    // Start-up timing: the program ends once its window has painted (exit, not quit: quitting asks the
    // window to close, which asks the user).
    if (options.exitWhenShown) new korvade::FirstPaintWatch(&window, [] { QCoreApplication::exit(0); });
    window.show();
    // A preset file named on the command line (the desktop's Open With): once the window is up.
    std::unique_ptr<korvade::StartPresetFile> startFile;
    if (!options.presetFile.isEmpty())
        QTimer::singleShot(0, &window, [&] {
            startFile = std::make_unique<korvade::StartPresetFile>(window.GetSession(), window.Presets(),
                                                                   options.presetFile);
        });
    return app.exec();
}
