// Speed of the designer control on generated models: full paints of the page,
// drag steps of one table and one-level zooms, each with its repaint. The
// models are built through the model API with a fixed seed: N tables of about
// 20 columns, a primary key, an index and one or two relationships to earlier
// tables each, laid out in a grid on the main page. The control is 1600 x 1000
// pixels on the offscreen platform and paints synchronously (repaint).
//
//   bench_designer [benchmark flags]               N = 2000, 10000
//   bench_designer --tables=N[,N...] [benchmark flags]
//
// BM_ZoomStep goes to and fro between two levels, BM_ZoomCycle round three.
// Views: "fit" is the page zoomed to fit its objects (the farthest level when
// they fit at none), "100" is zoom level 8 (factor 100), both centred on the
// objects. A frame of 16 ms is the goal for a drag step and a zoom.
//
// BM_DragFirstStep is the step that starts a drag, in two parts: the mouse
// move (start_ms: the moving table's lines are looked up, the undo step is
// opened with what moves, the table moves and its lines are routed again) and
// the repaint that draws the picture again without the moving objects where
// they were (paint_ms); the benchmark's time is both. *_cpu_ms count this
// thread's CPU time, total_cpu_ms both. BM_DragFirstStepAfterChange is the
// same after a geometry change elsewhere before each press (as when boxes
// coming into view are measured): the index of lines by box is made again in
// the step. BM_DragStep is every later step: the
// table moves, its lines are routed again and the cached picture is drawn
// with the moving objects over it.

#include "ModelBenchSupport.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerGeometry.h"
#include "foundation/Errors.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TModelHolder> BuildModel(int Tables) {
  return BuildGridModel(Tables, {0xD351C0DEull, 340, 480, 420, false});
}

// One model and its control per size, built on first use and kept.
struct TCase {
  std::unique_ptr<TModelHolder> Holder;
  std::unique_ptr<TDbDesigner> Designer;
  QRect Bounds;
};
std::map<int, TCase> gCases;

TCase& Case(int Tables) {
  TCase& c = gCases[Tables];
  if (c.Designer) return c;
  gCases.clear(); // one model in memory at a time
  TCase& fresh = gCases[Tables];
  fresh.Holder = BuildModel(Tables);
  fresh.Designer = std::make_unique<TDbDesigner>(fresh.Holder.get());
  fresh.Designer->resize(1600, 1000);
  fresh.Designer->Settings().SnapToGrid = false;
  fresh.Designer->show();
  fresh.Designer->ModelChanged();
  fresh.Bounds = fresh.Designer->Painter().ObjectsBounds(fresh.Designer->ActivePage());
  QApplication::processEvents();
  return fresh;
}

enum TView { vFit, v100 };
const char* ViewName(TView V) {
  return V == vFit ? "fit" : "100";
}

void ApplyView(TCase& C, TView View) {
  TDbDesigner& d = *C.Designer;
  d.UnSelectAll();
  const int fit = FitZoomLevel(C.Bounds, d.viewport()->size());
  d.SetZoomIndex(View == v100 ? 8 : fit < 0 ? kOverviewZoomLevel : fit);
  d.MoveToOrigin(C.Bounds.center().x(), C.Bounds.center().y());
  d.viewport()->repaint();
}

void Repaint(TDbDesigner& D) {
  D.viewport()->repaint();
}

void SendMouse(TDbDesigner& D, QEvent::Type Type, QPoint Client, Qt::MouseButton Button,
               Qt::MouseButtons Buttons) {
  QMouseEvent e(Type, QPointF(Client), QPointF(D.viewport()->mapToGlobal(Client)), Button, Buttons,
                Qt::NoModifier);
  QCoreApplication::sendEvent(D.viewport(), &e);
}

// A point on the caption of a table near the middle of the view that a press
// picks (no line crosses it there).
QPoint TablePoint(TDbDesigner& D) {
  const QPoint centre(D.viewport()->width() / 2, D.viewport()->height() / 2);
  const QRect inner = D.viewport()->rect().adjusted(20, 20, -20, -20);
  TDesignObjectList* list = D.ActivePage()->ObjectList();
  std::vector<std::pair<int, QPoint>> candidates;
  for (int i = 0; i < list->Count(); ++i) {
    auto* t = dynamic_cast<TDbTable*>(list->Items(i));
    if (!t) continue;
    for (int dy : {4, 8, 12})
      for (int dx : {8, 30, 60, 90}) {
        const QPoint client = D.ModelToClient(QPoint(t->Left() + dx, t->Top() + dy));
        if (inner.contains(client))
          candidates.emplace_back((client - centre).manhattanLength(), client);
      }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& A, const auto& B) { return A.first < B.first; });
  const QRect page = D.PageRect();
  for (const auto& [distance, client] : candidates)
    if (dynamic_cast<TDbTable*>(HitTest(D.ActivePage(), client.x() - page.left(),
                                        client.y() - page.top(), D.ZoomFact())))
      return client;
  throw std::runtime_error("no table to drag in the view");
}

// CPU time of this thread in milliseconds: on a shared machine the clock on
// the wall also counts other programs.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Report(benchmark::State& State, TCase& C) {
  State.counters["zoom_%"] = C.Designer->ZoomFact();
}

void BM_FullPaint(benchmark::State& State, int Tables, TView View) {
  TCase& c = Case(Tables);
  ApplyView(c, View);
  TDbDesigner& d = *c.Designer;
  for (auto _ : State) {
    d.InvalidateControl();
    Repaint(d);
  }
  Report(State, c);
}

void DragFirstStep(benchmark::State& State, int Tables, TView View, bool AfterChange) {
  TCase& c = Case(Tables);
  ApplyView(c, View);
  TDbDesigner& d = *c.Designer;
  const QPoint p = TablePoint(d);
  double startMs = 0, paintMs = 0, startCpu = 0, paintCpu = 0;
  QElapsedTimer timer;
  for (auto _ : State) {
    State.PauseTiming();
    if (AfterChange) {
      // Drawn afresh for it, so that the step still draws in places only.
      TouchGeometry();
      d.InvalidateControl();
    }
    SendMouse(d, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Repaint(d);
    State.ResumeTiming();
    timer.start();
    double cpu = ThreadCpuMs();
    SendMouse(d, QEvent::MouseMove, p + QPoint(6, 3), Qt::NoButton, Qt::LeftButton);
    startMs += timer.nsecsElapsed() / 1e6;
    startCpu += ThreadCpuMs() - cpu;
    timer.start();
    cpu = ThreadCpuMs();
    Repaint(d);
    paintMs += timer.nsecsElapsed() / 1e6;
    paintCpu += ThreadCpuMs() - cpu;
    State.PauseTiming();
    if (!d.Dragging()) State.SkipWithError("the press did not start a drag");
    // Back where it was, then released: the model stays the same each round.
    SendMouse(d, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    SendMouse(d, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    Repaint(d);
    State.ResumeTiming();
  }
  const double n = std::max<double>(1, State.iterations());
  State.counters["start_ms"] = startMs / n;
  State.counters["paint_ms"] = paintMs / n;
  State.counters["start_cpu_ms"] = startCpu / n;
  State.counters["paint_cpu_ms"] = paintCpu / n;
  State.counters["total_cpu_ms"] = (startCpu + paintCpu) / n;
  Report(State, c);
}

void BM_DragFirstStep(benchmark::State& State, int Tables, TView View) {
  DragFirstStep(State, Tables, View, false);
}

void BM_DragFirstStepAfterChange(benchmark::State& State, int Tables, TView View) {
  DragFirstStep(State, Tables, View, true);
}

void BM_DragStep(benchmark::State& State, int Tables, TView View) {
  TCase& c = Case(Tables);
  ApplyView(c, View);
  TDbDesigner& d = *c.Designer;
  const QPoint p = TablePoint(d);
  SendMouse(d, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(d, QEvent::MouseMove, p + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
  Repaint(d);
  if (!d.Dragging()) State.SkipWithError("the press did not start a drag");
  int k = 0;
  for (auto _ : State) {
    // To and fro by a few pixels, each step a real move.
    const QPoint at = p + ((++k & 1) ? QPoint(9, 6) : QPoint(3, 3));
    SendMouse(d, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    Repaint(d);
  }
  SendMouse(d, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  SendMouse(d, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  Repaint(d);
  Report(State, c);
}

void BM_ZoomStep(benchmark::State& State, int Tables, TView View) {
  TCase& c = Case(Tables);
  ApplyView(c, View);
  TDbDesigner& d = *c.Designer;
  // Toward the other view and back: in from fit, out from 100.
  const int from = d.ZoomIndex(), to = View == vFit ? from - 1 : from + 1;
  int k = 0;
  for (auto _ : State) {
    d.SetZoomIndex((++k & 1) ? to : from);
    Repaint(d);
  }
  Report(State, c);
}

// Three levels in turn (from fit inward, from 100 outward): boxes keep
// pictures of the last two zooms only, so every step draws its boxes afresh at
// a text size not drawn in the two steps before.
void BM_ZoomCycle(benchmark::State& State, int Tables, TView View) {
  TCase& c = Case(Tables);
  ApplyView(c, View);
  TDbDesigner& d = *c.Designer;
  const int from = d.ZoomIndex(), step = View == vFit ? -1 : 1;
  int k = 0;
  for (auto _ : State) {
    d.SetZoomIndex(from + step * (++k % 3));
    Repaint(d);
  }
  Report(State, c);
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (TakeFlag(argv[i], "--tables=", tablesFlag)) continue;
    rest.push_back(argv[i]);
  }
  std::vector<int> sizes{2000, 10000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 2, sizes)) {
    std::fprintf(stderr, "bench_designer: --tables needs numbers of 2 or more\n");
    return 2;
  }
  using TFn = void (*)(benchmark::State&, int, TView);
  for (int n : sizes)
    for (auto [name, fn] :
         {std::pair<const char*, TFn>{"BM_FullPaint", &BM_FullPaint},
          std::pair<const char*, TFn>{"BM_DragFirstStep", &BM_DragFirstStep},
          std::pair<const char*, TFn>{"BM_DragFirstStepAfterChange", &BM_DragFirstStepAfterChange},
          std::pair<const char*, TFn>{"BM_DragStep", &BM_DragStep},
          std::pair<const char*, TFn>{"BM_ZoomStep", &BM_ZoomStep},
          std::pair<const char*, TFn>{"BM_ZoomCycle", &BM_ZoomCycle}})
      for (TView v : {vFit, v100}) {
        const QByteArray title = QByteArray(name) + '/' + QByteArray::number(n) + '/' + ViewName(v);
        benchmark::RegisterBenchmark(title.constData(), fn, n, v)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_designer: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  gCases.clear();
  return 0;
}
