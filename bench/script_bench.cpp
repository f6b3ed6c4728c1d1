// Speed of the generate-database job on generated models: the create and drop
// scripts of every table, index, foreign key and view of the main page. The
// models are built through the model API with a fixed seed: N tables of about
// 20 columns (a fifth of them commented), a primary key, an index and one or
// two relationships to earlier tables each, and a view per 20 tables.
//
//   bench_script [benchmark flags]                 N = 2000, 10000
//   bench_script --tables=N[,N...] [benchmark flags]
//
// create_MB is the size of the create script. The goal is a create script of
// 2,000 tables in well under a second.

#include "ModelBenchSupport.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"
#include "script/Scripter.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TModelHolder> BuildModel(int Tables) {
  auto holder = std::make_unique<TModelHolder>();
  TRandom random(0x5C819700ull + static_cast<uint64_t>(Tables));
  holder->Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  holder->Model()->FTitle = QStringLiteral("Generated model of %1 tables").arg(Tables);
  TDesignPage* main = holder->Pages()->MainPage();
  std::vector<TDbTable*> tables;
  for (int t = 0; t < Tables; ++t) {
    TDbTable* table = AddGeneratedTable(main, t, random, true);
    tables.push_back(table);
  }
  auto connect = [&](TDbTable* parent, TDbTable* child) {
    auto* r = new TDbRelation(main->ObjectList());
    r->MaskName(parent, child);
    r->Link(parent, child);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
  };
  // Children are created before their parents half of the time, so that the
  // table ordering has work to do.
  for (int t = 1; t < Tables; ++t) {
    const int other = random.Below(t);
    if (random.Percent(50))
      connect(tables[static_cast<size_t>(other)], tables[static_cast<size_t>(t)]);
    else
      connect(tables[static_cast<size_t>(t)], tables[static_cast<size_t>(other)]);
    if (t > 1 && random.Percent(25))
      connect(tables[static_cast<size_t>(random.Below(t))], tables[static_cast<size_t>(t)]);
  }
  for (int v = 0; v < Tables / 20; ++v) {
    auto* view = new TDbView(main->ObjectList());
    view->SetName(QStringLiteral("V_%1").arg(v, 5, 10, QChar(u'0')));
    view->ViewData()->FSQL = QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1");
  }
  return holder;
}

void BM_Generate(benchmark::State& state, TModelHolder* Holder, int Tables) {
  qsizetype bytes = 0;
  for (auto _ : state) {
    TScripter scripter(Holder);
    scripter.AddPageObjects(0);
    scripter.Generate();
    bytes = scripter.CreateSQL().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["tables"] = Tables;
  state.counters["create_MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i)
    if (!TakeFlag(argv[i], "--tables=", tablesFlag)) rest.push_back(argv[i]);
  std::vector<int> sizes{2000, 10000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 1, sizes)) {
    std::fprintf(stderr, "bench_script: --tables needs positive numbers\n");
    return 2;
  }
  std::vector<std::unique_ptr<TModelHolder>> models;
  for (int n : sizes) {
    models.push_back(BuildModel(n));
    TModelHolder* holder = models.back().get();
    benchmark::RegisterBenchmark(QStringLiteral("BM_Generate/%1").arg(n).toStdString().c_str(),
                                 [holder, n](benchmark::State& s) { BM_Generate(s, holder, n); })
        ->Unit(benchmark::kMillisecond);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
