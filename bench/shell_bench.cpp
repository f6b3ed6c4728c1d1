// The program's main window on a large model, driven as a user would: the file
// is opened through the main window, then the time until the designer's first
// paint is taken; a table near the middle of the view is selected, Delete is
// pressed and the time until the designer has painted again is taken; then
// the same for Ctrl+Z. Between the first paint and the first Delete the event
// loop runs until the undo base snapshot, written in idle time, is done. Each
// figure is the time on the wall and the processor time of the process (user +
// system, all threads).
//
//   bench_shell MODEL.qvm [ROUNDS]     ROUNDS delete/undo pairs, default 3
//
// Make the model with "bench_model --write-model=PATH --tables=10000".
// The offscreen platform is used unless QT_QPA_PLATFORM says otherwise.

#include "designer/DbDesigner.h"
#include "foundation/Errors.h"
#include "foundation/Folders.h"
#include "foundation/UnitConfig.h"
#include "model/DbTable.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/Main.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"
#include "shell/ShellSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <memory>

// Under callgrind (--instr-atstart=no) only the Delete and Ctrl+Z steps are
// measured, each dumped on its own; elsewhere these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_PROFILE_START() CALLGRIND_START_INSTRUMENTATION
#define QV_PROFILE_STOP(What)                                                                      \
  do {                                                                                             \
    CALLGRIND_STOP_INSTRUMENTATION;                                                                \
    CALLGRIND_DUMP_STATS_AT(What);                                                                 \
  } while (false)
#else
#define QV_PROFILE_START()
#define QV_PROFILE_STOP(What)
#endif

namespace {

class TYesPrompts : public TShellPrompts {
public:
  TAnswer Ask(QWidget*, const QString&, bool, const QString&) override { return Yes; }
  QString OpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SelectTarget(QWidget*, const QString&, TConfig&) override { return {}; }
  void ShowReport(QWidget*, const TConversionReport&) override {}
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Counts the paint events of the designers' viewports, and notes the
// processor time when the first paint of a viewport after a reset began
// (the scroll bars' paints that follow are counted too).
class TPaintWatch : public QObject {
public:
  int Paints = 0;
  double PaintStartCpu = -1;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::Paint || !Watched->parent()) return false;
    // A paint of the window before the model is in it does not count.
    auto* designer = qobject_cast<TDbDesigner*>(Watched->parent());
    if (designer && designer->ActivePage() && designer->ActivePage()->ObjectList()->Count() > 0) {
      ++Paints;
      if (PaintStartCpu < 0 && Watched == designer->viewport()) PaintStartCpu = ProcessCpuMs();
    }
    return false;
  }
};

struct TClock {
  QElapsedTimer Wall;
  double Cpu = 0;
  void Start() {
    Cpu = ProcessCpuMs();
    Wall.start();
  }
  void Print(const char* What) const {
    std::printf("%-40s wall %8.1f ms   cpu %8.1f ms\n", What, Wall.nsecsElapsed() / 1e6,
                ProcessCpuMs() - Cpu);
    std::fflush(stdout);
  }
  // The same, split where the designer's paint began: before it the command
  // with the model's and the tool windows' update, from it the paint.
  void PrintSplit(const char* What, double PaintStart) const {
    const double end = ProcessCpuMs();
    std::printf("%-40s wall %8.1f ms   cpu %8.1f ms   (update %.1f, paint %.1f)\n", What,
                Wall.nsecsElapsed() / 1e6, end - Cpu, PaintStart - Cpu, end - PaintStart);
    std::fflush(stdout);
  }
};

// Runs the event loop until the designer painted after Before paints; the
// paint is done when processEvents returns.
bool WaitForPaint(TPaintWatch& Watch, int Before) {
  QElapsedTimer limit;
  limit.start();
  while (Watch.Paints == Before) {
    if (limit.elapsed() > 120000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// The table whose middle is nearest the middle of the view.
TDbTable* MiddleTable(TDbDesigner& D) {
  const QPoint centre = D.ClientToModel(D.viewport()->rect().center());
  TDesignObjectList* list = D.ActivePage()->ObjectList();
  TDbTable* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < list->Count(); ++i) {
    auto* t = dynamic_cast<TDbTable*>(list->Items(i));
    if (!t) continue;
    const int distance = (t->GetBoundsRect().center() - centre).manhattanLength();
    if (!best || distance < bestDistance) {
      best = t;
      bestDistance = distance;
    }
  }
  return best;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: bench_shell MODEL.qvm [ROUNDS]\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const int rounds = argc == 3 ? std::max(0, atoi(argv[2])) : 3;
  QTemporaryDir tmp;
  TFolderBases bases;
  bases.UserData = tmp.filePath(QStringLiteral("data"));
  bases.UserConfig = tmp.filePath(QStringLiteral("cfg"));
  bases.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
  bases.ProgramData = tmp.filePath(QStringLiteral("prog"));
  TConfig config(bases);
  SetErrorReporter([](const QString& Message) {
    std::fprintf(stderr, "bench_shell: %s\n", qPrintable(Message));
  });
  TfrmMain main(config, std::make_unique<TYesPrompts>());
  main.resize(1400, 900);
  main.show();
  if (!QTest::qWaitForWindowExposed(&main)) return 1;
  TPaintWatch watch;
  app.installEventFilter(&watch);

  TClock clock;
  clock.Start();
  int before = watch.Paints;
  if (!main.OpenModel(file)) return 1;
  if (!WaitForPaint(watch, before)) return 1;
  clock.Print("open until the first paint");
  TModelWindow* window = main.CurrentWindow();
  TDbDesigner& d = *window->View();
  d.setFocus();
  QCoreApplication::processEvents();
  const int tables = window->Holder()->TableList()->Count();
  std::printf("tables: %d, zoom %g %%\n", tables, d.ZoomFact());
  // A user looks at the model before the first command: idle time writes the
  // undo base snapshot meanwhile, shown here on its own.
  clock.Start();
  while (window->Holder()->UndoPreparing())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  clock.Print("undo base written in idle time");

  for (int round = 0; round < rounds; ++round) {
    TDbTable* table = MiddleTable(d);
    if (!table) return 1;
    const QString name = table->Name();
    d.SelectObject(table);
    before = watch.Paints;
    d.viewport()->update();
    if (!WaitForPaint(watch, before)) return 1;

    clock.Start();
    before = watch.Paints;
    watch.PaintStartCpu = -1;
    QV_PROFILE_START();
    QTest::keyClick(&d, Qt::Key_Delete);
    if (!WaitForPaint(watch, before)) return 1;
    QV_PROFILE_STOP("Delete");
    clock.PrintSplit("Delete until the repaint", watch.PaintStartCpu);
    if (window->Holder()->TableList()->Count() != tables - 1) {
      std::fprintf(stderr, "bench_shell: the table \"%s\" was not deleted\n", qPrintable(name));
      return 1;
    }

    clock.Start();
    before = watch.Paints;
    watch.PaintStartCpu = -1;
    QV_PROFILE_START();
    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
    if (!WaitForPaint(watch, before)) return 1;
    QV_PROFILE_STOP("Ctrl+Z");
    clock.PrintSplit("Ctrl+Z until the repaint", watch.PaintStartCpu);
    if (window->Holder()->TableList()->Count() != tables) {
      std::fprintf(stderr, "bench_shell: the undo did not bring \"%s\" back\n", qPrintable(name));
      return 1;
    }
  }
  app.removeEventFilter(&watch);
  return 0;
}
