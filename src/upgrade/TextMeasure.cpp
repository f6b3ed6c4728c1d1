#include "upgrade/TextMeasure.h"

#include "foundation/Errors.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace {
char kProgram[] = "modelupgrade";
char kPlatformSwitch[] = "-platform";
char kOffscreen[] = "offscreen";
} // namespace

TTextMeasurer::TTextMeasurer() = default;

TTextMeasurer::~TTextMeasurer() = default;

void TTextMeasurer::EnsureApplication() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr) {
    if (qobject_cast<QGuiApplication*>(app) == nullptr) {
      throw EQvError(QStringLiteral(
          "Table sizes cannot be measured: the calling program has no graphical application."));
    }
    return;
  }
  // The command-line switch wins over QT_QPA_PLATFORM, so this never needs a display.
  FArgc = 3;
  FArgv[0] = kProgram;
  FArgv[1] = kPlatformSwitch;
  FArgv[2] = kOffscreen;
  FArgv[3] = nullptr;
  FOwnApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
}

QSize TTextMeasurer::Measure(const TFontDesc& Font, const QStringList& Lines) {
  EnsureApplication();
  const QFontMetrics metrics(Font.ToQFont());
  int width = 0;
  for (const QString& line : Lines)
    width = std::max(width, metrics.horizontalAdvance(line));
  const qint64 height = qint64(metrics.height()) * Lines.size();
  return QSize(width, int(std::min<qint64>(height, INT32_MAX)));
}
