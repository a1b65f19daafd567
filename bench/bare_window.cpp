// The yardstick of the editor's start-up (scripts/bench-startup): the smallest Qt Widgets program
// worth the name, a window with a label and a slider. With --exit-when-shown it ends, like the
// editor, once its window has painted its first frame.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Quits from the event loop after the window's first paint event (its children paint in the same pass).
class QuitWhenPainted : public QObject {
  public:
    explicit QuitWhenPainted(QWidget* window) : QObject(window), window_(window) { window_->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* window_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Level")));
    layout->addWidget(new QSlider(Qt::Horizontal));
    if (QApplication::arguments().contains(QStringLiteral("--exit-when-shown"))) new QuitWhenPainted(&window);
    window.show();
    return app.exec();
}
