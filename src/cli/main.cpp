// quorvane-cli: jobs on model files without a window.
// Exit codes: 0 done, 1 error (one message on standard error), 2 usage.

#include "cli/CliSupport.h"
#include "foundation/Errors.h"
#include "foundation/Version.h"
#include "upgrade/UpgradeClient.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

using namespace qvcli;

namespace {
QString UsageText() {
  QString text = QStringLiteral("Usage: quorvane-cli <command> [arguments]\n");
  for (const TCommand& c : Commands())
    text += QStringLiteral("  ") + c.Usage + QLatin1Char('\n');
  return text;
}

// --help: the usage lines and what the manual page and the shell completion are
// made from, so keep the headings and the two-space indent of the commands.
QString HelpText() {
  QString text = QStringLiteral("Usage: quorvane-cli <command> [arguments]\n"
                                "Jobs on database model files without a window.\n"
                                "\n"
                                "Commands:\n");
  for (const TCommand& c : Commands())
    text += QStringLiteral("  ") + c.Usage + QLatin1Char('\n');
  text += QStringLiteral("\n"
                         "Options:\n"
                         "  -h, --help     show this help and exit\n"
                         "  --version      show the version and exit\n"
                         "\n"
                         "Exit status:\n"
                         "  0  the command was done\n"
                         "  1  it failed; one line on standard error says why\n"
                         "  2  the command line was wrong; the usage is shown on standard error\n");
  return text;
}

int Run(const QStringList& Arguments) {
  if (Arguments.isEmpty()) throw TUsageError();
  const TArgs args(Arguments.mid(1));
  for (const TCommand& c : Commands())
    if (c.Name == Arguments.first()) return c.Func(args);
  throw TUsageError();
}

// The exit code of the command; a failure is reported on standard error.
int RunReported(const QStringList& Arguments) {
  try {
    return Run(Arguments);
  } catch (const TUsageError&) {
    std::fputs(UsageText().toUtf8().constData(), stderr);
    return kUsage;
  } catch (const EAbort&) {
    return kError; // already reported
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return kError;
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
    return kError;
  }
}
} // namespace

int main(int argc, char** argv) {
  // Qt's own warnings (e.g. about the runtime folder of the offscreen platform)
  // would break the one-message rule on standard error.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
  // Upgrading and drawing measure texts, which needs fonts but no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
  InstallModelUpgradeLibrary();
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
    std::fputs(HelpText().toUtf8().constData(), stdout);
    return kDone;
  }
  if (arguments.size() == 1 && arguments.first() == u"--version") {
    std::printf("quorvane-cli %s\n", QvVersion);
    return kDone;
  }
  const int code = RunReported(arguments);
  FreeModelHolders();
  return code;
}
