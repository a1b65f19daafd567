// korvade-editor: the desktop editor of the Belmarq DSP Korvade.
#include <cstdio>

#include "ui/EditorApplication.h"
#include "ui/EditorOptions.h"
#include "ui/SingleInstance.h"
#include "ui/TfmMain.h"

int main(int argc, char** argv) {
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
    korvade::SingleInstance instance(QStringLiteral("korvade-editor"));
    if (!instance.Acquire()) return 0;  // the running editor raises its window instead
    korvade::TfmMain window(*parsed.options);
    instance.onRaise = [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
    };
    window.show();
    return app.exec();
}
