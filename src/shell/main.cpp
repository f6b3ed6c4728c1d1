// quorvane: start-up and shut-down of the main program.

#include "shell/Main.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "foundation/Version.h"
#include "model/ModelFile.h"
#include "querytools/ui/QueryTools.h"
#include "schema/Schema2.h"
#include "shell/Keyring.h"
#include "shell/ShellSupport.h"
#include "shell/SingleInstance.h"
#include "upgrade/UpgradeClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSocketNotifier>
#include <QSplashScreen>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of a socket pair. The signal handler writes one byte to end 0 and the notifier
// reads it from end 1, which moves the quit out of signal context and into the event loop. Both
// stay -1 when the pair cannot be created.
int SignalPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  // The value of the byte does not matter; only its arrival wakes the notifier. write is one of
  // the calls that may be used inside a signal handler.
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(SignalPipe[0], &c, 1);
}

// SIGTERM and SIGINT (logout, kill, Ctrl+C) close the main window the ordinary way,
// so the settings are stored as on any other shut-down.
void InstallQuitSignals(QWidget* mainWindow) {
  // If the pair cannot be created, no handlers are installed, and SIGTERM and SIGINT keep their
  // default action of ending the process without the ordinary shut-down.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, mainWindow);
  QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
    char c = 0;
    // The byte is read so that the socket is no longer readable and the notifier does not fire
    // again for the same signal.
    [[maybe_unused]] const auto n = ::read(SignalPipe[1], &c, 1);
    mainWindow->close();
  });
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls that the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

QPixmap SplashPicture() {
  QPixmap picture(420, 220);
  picture.fill(QColor(32, 64, 112));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPointSize(28);
  title.setBold(true);
  painter.setFont(title);
  // The title is centred in the picture minus its bottom 40 pixels, which leaves room for the
  // version line. That line sits 20 pixels above the bottom edge.
  painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter,
                   QStringLiteral("Quorvane 7"));
  QFont small = painter.font();
  small.setPointSize(10);
  small.setBold(false);
  painter.setFont(small);
  painter.drawText(
      picture.rect().adjusted(0, 0, 0, -20), Qt::AlignHCenter | Qt::AlignBottom,
      QStringLiteral("Database modelling - version %1").arg(QString::fromLatin1(QvVersion)));
  return picture;
}

// The manual page is made from this text; keep its headings.
constexpr const char* kHelpText =
    "Usage: quorvane [FILE...]\n"
    "Design database models as entity-relationship diagrams.\n"
    "\n"
    "Opens each FILE in a model window: a model (.qvm), or a model file of an\n"
    "older release or of the predecessor program (.dw), which is upgraded while\n"
    "it is read. When quorvane is already running, the files open in that\n"
    "instance and this one ends at once.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Environment:\n"
    "  QUORVANE_CONFIG_DIR     the settings folder (default ~/.config/Quorvane 7)\n"
    "  QUORVANE_USER_DATA_DIR  the documents folder (default ~/Documents/Quorvane 7)\n"
    "  QUORVANE_NO_SPLASH      when set, no start picture is shown\n"
    "\n"
    "Exit status:\n"
    "  0  the program was closed, or the files were handed to a running instance\n";

// --help and --version are answered before any window system is needed.
bool AnswerInfoOption(int argc, char** argv) {
  // Only a lone argument counts. For example, "--help file" is a normal start in which both
  // arguments are taken as files.
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelpText, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("quorvane %s\n", QvVersion);
    return true;
  }
  return false;
}
} // namespace

int main(int argc, char** argv) {
  // The option is answered before QApplication is created, so --help and --version work without a
  // display.
  if (AnswerInfoOption(argc, argv)) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorvane"));
  QApplication::setApplicationVersion(QString::fromLatin1(QvVersion));
  QApplication::setApplicationDisplayName(QStringLiteral("Quorvane 7"));

  // The build writes the shortcut document from the menus themselves, so that it
  // cannot disagree with them; no settings are read or written for it.
  if (const QStringList args = QApplication::arguments();
      args.size() == 3 && args.at(1) == QStringLiteral("--write-shortcuts")) {
    // Builds the main window from a default TConfig without calling ReadIni, writes its shortcut
    // list as UTF-8, and exits without entering the event loop.
    TConfig config;
    TfrmMain mainWindow(config);
    QFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      std::fprintf(stderr, "quorvane: cannot write %s\n", qPrintable(args.at(2)));
      return 1;
    }
    out.write(mainWindow.ShortcutListHtml().toUtf8());
    // A write error after the file was opened also gives exit status 1.
    return out.error() == QFileDevice::NoError ? 0 : 1;
  }

  QStringList files;
  // Paths are made absolute here because the running instance that may receive them can have a
  // different working directory.
  for (const QString& argument : QApplication::arguments().mid(1))
    files << QFileInfo(argument).absoluteFilePath();

  // A running instance takes the files and comes to the front.
  QStringList requests;
  for (const QString& name : std::as_const(files))
    requests << FormatOpenRequest(name);
  // When a running instance accepts the requests, this process exits with status 0 and creates no
  // windows, as the help text states.
  if (SendToRunningInstance(requests)) return 0;

  QElapsedTimer started;
  started.start();
  // QUORVANE_NO_SPLASH skips the start picture (tests, scripted runs).
  std::unique_ptr<QSplashScreen> splash;
  // The splash is skipped only when the variable holds a non-empty value; a variable set to an
  // empty string still shows it.
  if (qEnvironmentVariableIsEmpty("QUORVANE_NO_SPLASH")) {
    splash = std::make_unique<QSplashScreen>(SplashPicture());
    splash->show();
    // Events are processed once so that the splash is painted before the slower start-up work
    // begins.
    QApplication::processEvents();
  }

  // From here on, reported errors appear in a modal critical box over whichever window is active.
  SetErrorReporter([](const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Quorvane 7"), message);
  });
  // The hook returns true only when the user chooses OK; closing the box counts as Cancel.
  SetModelSaveConfirmHook([](const QString& message) {
    return QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Quorvane 7"), message,
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  });

  InstallModelUpgradeLibrary();

  TConfig config;
  try {
    // A settings file that cannot be read is reported, and start-up continues with the values
    // config holds.
    config.ReadIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const EAbort&) {
  }
  // The lambda keeps a reference to config, which lives until main returns.
  TSchema2::SetSchemaFolderFunc([&config] { return config.FFolder.GetSchemaPath(); });

  RegisterQueryTools();
  // Connections may keep their passwords in the desktop keyring.
  static TKeychainPasswordStore keyring;
  // The store is static so that the pointer passed to SetPasswordStore stays valid after main's
  // locals are destroyed.
  SetPasswordStore(&keyring);
  TfrmMain mainWindow(config);
  TInstanceServer server;
  // The connection is made before Listen, so requests arriving right away already reach
  // HandleOpenRequests.
  QObject::connect(&server, &TInstanceServer::linesReceived, &mainWindow,
                   &TfrmMain::HandleOpenRequests);
  server.Listen();
  // The notifier is parented to the main window, so the handlers are installed only after the
  // window exists.
  InstallQuitSignals(&mainWindow);
  mainWindow.Startup(files);

  if (splash) {
    // The splash stays up until one second after the timer started, counting the start-up time.
    // For example, a 300 ms start-up leaves about 700 ms of waiting, with events processed in 50
    // ms slices.
    while (started.elapsed() < 1000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    splash->finish(&mainWindow);
    splash.reset();
  }
  mainWindow.showMaximized();
  const int result = QApplication::exec();

  try {
    // Settings are written after the event loop ends, and that includes a quit caused by SIGTERM
    // or SIGINT. A failure is reported, but the exit status is still the loop's result.
    config.WriteIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  return result;
}
