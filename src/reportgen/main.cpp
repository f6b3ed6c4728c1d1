// reportgen: the HTML data dictionary of a model.
//   reportgen MODEL.qvm -o OUT.html
//   reportgen CONFIG=SETTINGS.ini      (SOURCE and OUTPUT entries)
// Exit codes: 0 done, 1 error (one message on standard error), 2 usage.

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Version.h"
#include "model/InterfaceControl.h"
#include "reportgen/DataDictionary.h"
#include "upgrade/UpgradeClient.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {
constexpr const char* kUsage = "usage: reportgen MODEL.qvm -o OUT.html\n"
                               "       reportgen CONFIG=SETTINGS.ini\n";

constexpr const char* kHelp =
    "Usage: reportgen MODEL.qvm -o OUT.html\n"
    "       reportgen CONFIG=SETTINGS.ini\n"
    "Writes a self-contained HTML data dictionary of a model: its properties, every\n"
    "page's diagram, tables with columns, keys, indexes, checks, triggers and\n"
    "foreign keys, views, routines, domains, sequences and generators.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  the HTML file to write\n"
    "  CONFIG=FILE        a settings file whose [REPORTGEN] section names SOURCE\n"
    "                     (the model) and OUTPUT (the HTML file)\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the report was written\n"
    "  1  an error (one message on standard error)\n"
    "  2  a malformed command line\n";

QString Unquoted(QString S) {
  S = S.trimmed();
  if (S.size() >= 2 && S.startsWith(QLatin1Char('"')) && S.endsWith(QLatin1Char('"')))
    S = S.mid(1, S.size() - 2);
  return S;
}

// Answers false for a malformed command line.
bool ParseArguments(QStringList Args, QString& Source, QString& Output) {
  if (Args.size() == 1) {
    const QString arg = Unquoted(Args.first());
    if (!arg.startsWith(QLatin1String("CONFIG="), Qt::CaseInsensitive)) return false;
    const QString ini = Unquoted(arg.mid(7));
    if (ini.isEmpty()) return false;
    if (!QFileInfo::exists(ini))
      throw EQvError(QStringLiteral("The settings file \"%1\" does not exist.").arg(ini));
    if (!ReadReportSettings(ini, Source, Output))
      throw EQvError(
          QStringLiteral("The settings file \"%1\" names no SOURCE and OUTPUT.").arg(ini));
    return true;
  }
  for (int i = 0; i < Args.size(); ++i) {
    const QString& a = Args[i];
    if (a == u"-o" || a == u"--output") {
      if (i + 1 >= Args.size() || !Output.isEmpty()) return false;
      Output = Args[++i];
    } else if (a.startsWith(QLatin1Char('-')) || !Source.isEmpty()) {
      return false;
    } else {
      Source = a;
    }
  }
  return !Source.isEmpty() && !Output.isEmpty();
}
} // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
  // Drawing the diagrams measures texts, which needs fonts but no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("reportgen"));
  InstallModelUpgradeLibrary();
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (arguments.size() == 1 && arguments.first() == u"--version") {
    std::printf("reportgen %s\n", QvVersion);
    return 0;
  }
  try {
    QString source, output;
    if (!ParseArguments(arguments, source, output)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    TModelHolder holder;
    holder.LoadFromFile(source);
    const QString name = QFileInfo(source).fileName();
    WriteFileAtomic(output, WriteDataDictionary(holder, name));
    return 0;
  } catch (const EQvError& e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
