// Speed of the automatic layouts on generated pages: N tables of fixed size
// with about 1.25 N relationships, each from an earlier table to a later one
// (acyclic), and a ring of N tables (every relationship in one cycle). The
// goal is under a second for the level layout of 2000 tables with 2500
// relationships.
//
//   bench_layout [benchmark flags]

#include "designer/AutoLayoutEngine.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

std::unique_ptr<TModelHolder> BuildPage(int Tables, int Relationships, bool Ring) {
  auto holder = std::make_unique<TModelHolder>();
  TDesignPage* page = holder->Pages()->MainPage();
  std::vector<TDbTable*> tables;
  for (int i = 0; i < Tables; ++i) {
    auto* t = new TDbTable(page->ObjectList());
    t->SetName(QStringLiteral("t%1").arg(i));
    t->SetBoundsRect(QRect(0, 0, 160 + (i % 7) * 10, 120 + (i % 5) * 20));
    page->RegisterObject(t);
    tables.push_back(t);
  }
  std::mt19937 random(0x1A70u);
  for (int r = 0; r < Relationships; ++r) {
    int from, to;
    if (Ring) {
      from = r % Tables;
      to = (r + 1) % Tables;
    } else {
      to = 1 + static_cast<int>(random() % static_cast<unsigned>(Tables - 1));
      from = static_cast<int>(random() % static_cast<unsigned>(to));
    }
    auto* rel = new TDbRelation(page->ObjectList());
    rel->SetName(QStringLiteral("r%1").arg(r));
    rel->Link(tables[static_cast<size_t>(from)], tables[static_cast<size_t>(to)]);
    page->RegisterObject(rel);
  }
  return holder;
}

void BM_Hierarchical(benchmark::State& State) {
  const bool ring = State.range(2) != 0;
  auto holder = BuildPage(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)), ring);
  TDesignPage* page = holder->Pages()->MainPage();
  for (auto _ : State)
    TAutoLayout::Hierarchical(page, 50, 100, page->FPageHeight, page->FPageWidth, 50);
}
BENCHMARK(BM_Hierarchical)
    ->Args({2000, 2500, 0})
    ->Args({2000, 2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Horizontal(benchmark::State& State) {
  auto holder =
      BuildPage(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)), false);
  TDesignPage* page = holder->Pages()->MainPage();
  for (auto _ : State) {
    int y = 50;
    TAutoLayout::Horizontal(page, TAutoLayout::PageBoxes(page), 100, 40000, y, 50);
  }
}
BENCHMARK(BM_Horizontal)->Args({2000, 2500})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
