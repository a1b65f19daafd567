#include "ui/app/EditorApplication.h"

#include <QIcon>
#include <QMessageBox>
#include <exception>

#include "ui/app/ProductInfo.h"

namespace korvade {

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("korvade-editor"));
    // No display name: Qt would append it to the title bar of every dialog, whose titles are their
    // own texts alone.
    setApplicationVersion(QLatin1String(kProductVersion));
    // The desktop entry's name, so that a desktop shows the installed icon for the window too.
    setDesktopFileName(QStringLiteral("com.belmarq.KorvadeEditor"));
    QIcon icon;
    for (int size : {32, 64, 256}) icon.addFile(QStringLiteral(":/icons/korvade-editor-%1.png").arg(size));
    setWindowIcon(icon);
}

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        QMessageBox::critical(activeWindow(), QLatin1String(kProductTitle), QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), QLatin1String(kProductTitle), QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace korvade
