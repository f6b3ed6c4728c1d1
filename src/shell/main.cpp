// quorvane: start-up and shut-down of the main program.

#include "shell/Main.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "upgrade/UpgradeClient.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(SignalPipe[0], &c, 1);
}

// SIGTERM and SIGINT (logout, kill, Ctrl+C) close the main window the ordinary way,
// so the settings are stored as on any other shut-down.
void InstallQuitSignals(QWidget* mainWindow) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, mainWindow);
  QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
    char c = 0;
    [[maybe_unused]] const auto n = ::read(SignalPipe[1], &c, 1);
    mainWindow->close();
  });
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvane"));

  SetErrorReporter([](const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Quorvane 7"), message);
  });

  InstallModelUpgradeLibrary();

  TConfig config;
  try {
    config.ReadIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const EAbort&) {
  }

  TfrmMain mainWindow(config);
  InstallQuitSignals(&mainWindow);
  mainWindow.showMaximized();
  const int result = QApplication::exec();

  try {
    config.WriteIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  return result;
}
