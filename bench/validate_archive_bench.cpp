// Validating a generated model of N tables (with a relationship per table),
// and archiving a version of one: the snapshot and the archive file written.
//
//   bench_validate_archive [benchmark flags]   validation 10000, archive 2000

#include "ModelBenchSupport.h"
#include "foundation/Errors.h"
#include "model/Archive.h"
#include "model/DbRelation.h"
#include "model/InterfaceControl.h"
#include "model/Validation.h"
#include "schema/Schema2.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

void BuildModel(TModelHolder& Holder, int Tables) {
  TRandom random(0xA7C1 + static_cast<uint64_t>(Tables));
  Holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  TDesignPage* main = Holder.Pages()->MainPage();
  std::vector<TDbTable*> tables;
  for (int t = 0; t < Tables; ++t)
    tables.push_back(AddGeneratedTable(main, t, random, true));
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

void BM_ValidateModel(benchmark::State& state, int Tables) {
  TModelHolder holder;
  BuildModel(holder, Tables);
  for (auto _ : state) {
    TValidate writer;
    ValidateObjects(holder, writer);
    benchmark::DoNotOptimize(writer.Items().size());
    state.counters["errors"] = writer.Errors();
    state.counters["findings"] = writer.Hints() + writer.Warnings() + writer.Errors();
  }
}

// The archive file already holds two versions, as after some use.
void BM_ArchiveVersion(benchmark::State& state, int Tables) {
  TModelHolder holder;
  BuildModel(holder, Tables);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("model.qva"));
  TArchiveList base;
  base.Add(TArchiveList::TakeSnapshot(holder));
  base.Add(TArchiveList::TakeSnapshot(holder));
  base.SaveToFile(file);
  for (auto _ : state) {
    // The window has read the file when it opened.
    state.PauseTiming();
    base.SaveToFile(file);
    TArchiveList list;
    list.LoadFromFile(file);
    state.ResumeTiming();
    list.ChangeAndSave(file, [&](TArchiveList& l) { l.Add(TArchiveList::TakeSnapshot(holder)); });
  }
}

} // namespace

int main(int argc, char** argv) {
  try {
    benchmark::RegisterBenchmark("BM_ValidateModel/10000", BM_ValidateModel, 10000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ArchiveVersion/2000", BM_ArchiveVersion, 2000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const EQvError& e) {
    std::fprintf(stderr, "bench_validate_archive: %s\n", e.what());
    return 1;
  }
  return 0;
}
