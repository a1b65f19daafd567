/*
 * Adds Qt's German translator to the application or takes it out as the language changes, with
 * installed_ telling whether it is in place.
 */
#include "ui/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "text/TextTables.h"

namespace korvade {

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    // The application may already be gone when this runs, and then there is nothing to remove
    // from.
    if (installed_ && QCoreApplication::instance()) QCoreApplication::removeTranslator(german_.get());
}

bool QtTranslations::Follow(std::string_view language) {
    const bool german = language == language::German;
    if (german == installed_) return true;
    if (!german) {
        QCoreApplication::removeTranslator(german_.get());
        installed_ = false;
        return true;
    }
    // german_ is set only after a successful load, so a failed one is tried again next time.
    if (!german_) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            return false;
        german_ = std::move(translator);
    }
    installed_ = QCoreApplication::installTranslator(german_.get());
    return installed_;
}

}  // namespace korvade
