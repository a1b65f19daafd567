#pragma once
#include <QApplication>

namespace korvade {

// The editor's application object: an exception that escapes an event handler is shown in an
// error box and the event loop goes on.
class EditorApplication : public QApplication {
  public:
    EditorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace korvade
