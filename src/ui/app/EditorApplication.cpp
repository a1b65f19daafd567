#include "ui/app/EditorApplication.h"

#include <QMessageBox>
#include <exception>

#include "ui/app/ProductInfo.h"

namespace korvade {

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("korvade-editor"));
    setApplicationDisplayName(QLatin1String(kProductTitle));
    setApplicationVersion(QLatin1String(kProductVersion));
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
