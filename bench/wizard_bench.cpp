// The reverse-engineering wizard of the program over a live database, driven
// through its pages as a user would (schemas, objects, Start, Accept), with a
// 10 ms timer on the window's thread: the longest gap between two ticks is
// the longest time the window could not answer. A second run is cancelled
// while reading, and the time until the wizard answers is taken.
//
//   bench_wizard CONNECTION READER-ID TARGET SCHEMA   (the password may come
//   from QUORVANE_PASSWORD)

#include "dbaccess/Connection.h"
#include "dbaccess/DbAccess.h"
#include "designer/DbDesigner.h"
#include "foundation/Folders.h"
#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"
#include "shell/ReverseWizard.h"
#include "shell/ShellSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class TNoPrompts : public TDialogPrompts {
public:
  TAnswer Ask(QWidget*, const QString&, bool, const QString&) override { return Yes; }
};

struct TFreeze {
  QElapsedTimer Clock;
  qint64 Last = 0, Longest = 0;
  QTimer Timer;
  TFreeze() {
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
  }
  void Tick() {
    const qint64 now = Clock.elapsed();
    Longest = std::max(Longest, now - Last);
    Last = now;
  }
  void Start() {
    Clock.start();
    Last = 0;
    Longest = 0;
    Timer.start();
  }
};

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_wizard CONNECTION READER-ID TARGET SCHEMA\n");
    return 2;
  }
  QTemporaryDir tmp;
  TFolderBases bases;
  bases.UserData = tmp.filePath(QStringLiteral("data"));
  bases.UserConfig = tmp.filePath(QStringLiteral("cfg"));
  bases.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
  bases.ProgramData = tmp.filePath(QStringLiteral("prog"));
  TConfig config(bases);
  SetDefaultTarget(config, QString::fromLocal8Bit(argv[3]));
  TNoPrompts prompts;

  TConnectionString text(QString::fromLocal8Bit(argv[1]));
  if (!text.Has(u"Password") && !qEnvironmentVariable("QUORVANE_PASSWORD").isEmpty())
    text.SetValue(QStringLiteral("Password"), qEnvironmentVariable("QUORVANE_PASSWORD"));
  TConnection connection;
  connection.SetName(QStringLiteral("bench"));
  connection.SetText(text.Text());
  connection.SetCatalog(QString::fromLocal8Bit(argv[2]).toInt());
  connection.Open();
  const QString schema = QString::fromLocal8Bit(argv[4]);

  for (bool cancel : {false, true}) {
    TModelWindow window(1, config);
    window.resize(1400, 900);
    window.show();
    TfrmReverseEngineering wizard(&window, *window.Holder(), window.View()->Painter(), connection,
                                  config, prompts);
    wizard.show();
    TFreeze freeze;
    QElapsedTimer total, step;
    total.start();
    freeze.Start();
    step.start();
    if (!wizard.Open()) return 1;
    const qint64 open = step.restart();
    for (int i = 0; i < wizard.lstSchemas->count(); ++i)
      wizard.lstSchemas->item(i)->setCheckState(
          wizard.lstSchemas->item(i)->text() == schema ? Qt::Checked : Qt::Unchecked);
    if (!wizard.Next()) return 1;
    const qint64 next = step.restart();
    if (cancel) {
      // Cancel a quarter second into the read; the wizard must answer at once.
      QElapsedTimer sinceCancel;
      wizard.OnWaiting = [&] {
        if (!sinceCancel.isValid() && step.elapsed() > 250) {
          sinceCancel.start();
          wizard.reject();
        }
      };
      wizard.StartRead();
      std::printf("cancel while reading: answered after %lld ms (page %d, model %s)\n",
                  static_cast<long long>(sinceCancel.elapsed()), wizard.PageIndex() + 1,
                  window.Holder()->TableList()->Count() == 0 ? "unchanged" : "CHANGED");
      freeze.Timer.stop();
      continue;
    }
    if (!wizard.StartRead()) return 1;
    const qint64 read = step.restart();
    wizard.Accept();
    window.View()->repaint();
    QCoreApplication::processEvents();
    const qint64 accept = step.restart();
    freeze.Tick();
    freeze.Timer.stop();
    std::printf(
        "tables=%d  schemas %lld ms, listing %lld ms, reading+objects %lld ms, accept+layout "
        "%lld ms, total %lld ms; longest freeze %lld ms\n",
        window.Holder()->TableList()->Count(), static_cast<long long>(open),
        static_cast<long long>(next), static_cast<long long>(read), static_cast<long long>(accept),
        static_cast<long long>(total.elapsed()), static_cast<long long>(freeze.Longest));
  }
  return 0;
}
