#pragma once
#include <memory>
#include <string_view>

class QTranslator;

namespace korvade {

// Qt's own texts (the standard buttons, the file dialogs) in the editor's language: German installs
// Qt's German translation, every other language leaves Qt's English.
class QtTranslations {
  public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // False when German was asked for and Qt's German translation is not installed (Qt then
    // speaks English, the editor's own texts are German all the same).
    bool Follow(std::string_view language);

  private:
    std::unique_ptr<QTranslator> german_;
    bool installed_ = false;
};

}  // namespace korvade
