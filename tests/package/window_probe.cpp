// A style plugin that watches the desk's windows from inside its process, so that a test can
// run the installed program untouched: QT_STYLE_OVERRIDE=zulprobe loads it, it draws as Fusion,
// prints "locale <name>" of the regional settings the desk runs in, then "shown <object name>
// <title>" for every top-level window shown, and closes the window whose object name
// ZUL_PROBE_CLOSE gives once that window is shown.
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QStyleFactory>
#include <QStylePlugin>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class ShownWindows final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow()) {
      std::printf("shown %s %s\n", qPrintable(widget->objectName()),
                  qPrintable(widget->windowTitle()));
      std::fflush(stdout);
      if (widget->objectName() == qEnvironmentVariable("ZUL_PROBE_CLOSE"))
        QTimer::singleShot(0, widget, [widget] { widget->close(); });
    }
    return false;
  }
};

}  // namespace

class WindowProbe final : public QStylePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "window_probe.json")

 public:
  QStyle* create(const QString& key) override {
    if (key.compare(QLatin1String("zulprobe"), Qt::CaseInsensitive) != 0) return nullptr;
    std::printf("locale %s\n", qPrintable(QLocale::system().name()));
    qApp->installEventFilter(new ShownWindows(qApp));
    return QStyleFactory::create(QStringLiteral("Fusion"));
  }
};

#include "window_probe.moc"
