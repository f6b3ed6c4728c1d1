// Importing a columns CSV file of N tables into an empty model, and renaming
// every column of an N-table model (with its relationships) in one step.
//
//   bench_csv_rename [--tables=N[,N...]] [benchmark flags]   default 2000

#include "ModelBenchSupport.h"
#include "foundation/Errors.h"
#include "model/CsvTables.h"
#include "model/DbRelation.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/RenameObjects.h"
#include "schema/Schema2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString SchemaFile() {
  return QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini");
}

// N generated tables, each after the first the child of one earlier table.
void BuildModel(TModelHolder& Holder, int Tables) {
  TRandom random(0xC5F0 + static_cast<uint64_t>(Tables));
  Holder.Schema2()->LoadFromFile(SchemaFile());
  TDesignPage* main = Holder.Pages()->MainPage();
  std::vector<TDbTable*> tables;
  for (int t = 0; t < Tables; ++t)
    tables.push_back(AddGeneratedTable(main, t, random, false));
  for (int t = 1; t < Tables; ++t) {
    TDbTable* parent = tables[static_cast<size_t>(random.Below(t))];
    auto* r = new TDbRelation(main->ObjectList());
    r->MaskName(parent, tables[static_cast<size_t>(t)]);
    r->Link(parent, tables[static_cast<size_t>(t)]);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
  }
  Holder.Pages()->UpdateAll();
}

void BM_ImportColumnsCsv(benchmark::State& state, int Tables) {
  QString text;
  {
    TModelHolder source;
    BuildModel(source, Tables);
    text = ExportCsvText(CsvExportTables(source), TCsvLayout::Columns);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto holder = std::make_unique<TModelHolder>();
    holder->Schema2()->LoadFromFile(SchemaFile());
    state.ResumeTiming();
    int lines = 0;
    if (!ImportCsvText(holder.get(), text, TCsvLayout::Columns,
                       [&lines](const QString&) { ++lines; }))
      state.SkipWithError("import failed");
    benchmark::DoNotOptimize(lines);
    state.PauseTiming();
    holder.reset();
    state.ResumeTiming();
  }
  state.counters["tables"] = Tables;
  state.counters["csv_MB"] = static_cast<double>(text.toUtf8().size()) / (1024.0 * 1024.0);
}

// Every column gets a prefix; each round renames all of them again.
void BM_RenameEveryColumn(benchmark::State& state, int Tables) {
  TModelHolder holder;
  BuildModel(holder, Tables);
  TRenameRule rule;
  rule.Kind = TRenameKind::TableColumn;
  rule.Search = QStringLiteral("_");
  rule.NewValue = QStringLiteral("X");
  rule.Action = TRenameAction::Prefix;
  int renamed = 0;
  for (auto _ : state) {
    const QList<TRenameRow> rows = FindRenameObjects(holder, rule);
    renamed = ApplyRenames(holder, TRenameKind::TableColumn, rows);
  }
  state.counters["tables"] = Tables;
  state.counters["columns"] = renamed;
}

} // namespace

int main(int argc, char** argv) {
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (TakeFlag(argv[i], "--tables=", tablesFlag)) continue;
    rest.push_back(argv[i]);
  }
  std::vector<int> sizes{2000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 2, sizes)) {
    std::fprintf(stderr, "bench_csv_rename: --tables needs numbers of at least 2\n");
    return 2;
  }
  try {
    for (int n : sizes) {
      for (auto [name, fn] : {std::pair{"BM_ImportColumnsCsv", &BM_ImportColumnsCsv},
                              std::pair{"BM_RenameEveryColumn", &BM_RenameEveryColumn}}) {
        const QByteArray title = QByteArray(name) + '/' + QByteArray::number(n);
        benchmark::RegisterBenchmark(title.constData(), fn, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const EQvError& e) {
    std::fprintf(stderr, "bench_csv_rename: %s\n", e.what());
    return 1;
  }
  return 0;
}
