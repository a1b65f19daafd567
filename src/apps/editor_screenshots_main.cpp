// Takes the documentation's screenshots of the editor: every view in English and German, on the
// in-process virtual unit playing pink noise, so the meters show levels.
//   editor-screenshots OUTPUT_DIR [WIDTHxHEIGHT]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

#include "procedures/UnitProcedures.h"
#include "ui/EditorLink.h"
#include "ui/TfmMain.h"
#include "ui/ViewTable.h"

namespace {

struct Watch : korvade::SessionObserver {
    bool read = false;
    int levels = 0;
    void ReadFinished() override { read = true; }
    void LevelsChanged(const korvade::LevelState&) override { ++levels; }
};

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: editor-screenshots OUTPUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    QDir out(arguments[1]);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    QSize size(1118, 720);
    if (arguments.size() > 2) {
        QStringList parts = arguments[2].split(QLatin1Char('x'));
        if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    korvade::EditorOptions options;
    options.virtualUnit = true;
    korvade::TfmMain window(options);
    Watch watch;
    window.GetSession().AddObserver(&watch);
    window.resize(size);
    window.show();
    if (!RunUntil([&] { return watch.read; }, 15000)) {
        std::fprintf(stderr, "the virtual unit was not read\n");
        return 1;
    }
    korvade::SelectTestSignal(window.GetSession(), 1, 0);  // pink noise
    RunUntil([&] { return watch.levels >= 4; }, 5000);
    QString suffix = size == QSize(1118, 720) ? QString() : QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    for (const char* language : {"English", "German"}) {
        window.SelectLanguage(language);
        QString tag = QLatin1String(language) == QLatin1String("English") ? QStringLiteral("en") : QStringLiteral("de");
        for (const korvade::ViewInfo& info : korvade::kViews) {
            window.ShowView(info.code);
            Settle(400);
            QString file = out.filePath(QStringLiteral("%1-%2%3.png").arg(QString::fromLatin1(info.caption).toLower(), tag, suffix));
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
            std::printf("%s\n", qPrintable(file));
        }
    }
    window.GetSession().RemoveObserver(&watch);
    window.ShowView(korvade::view::Gain);
    return 0;
}
