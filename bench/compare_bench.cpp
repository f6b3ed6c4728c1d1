// Speed of comparing two model files against loading them: two generated
// models of N tables (the second with a changed column in every tenth table)
// are written once; BM_LoadBoth reads both files, BM_Compare compares the two
// loaded models. The goal is a comparison that takes less than the load.
//
//   bench_compare [benchmark flags]                N = 2000, 10000
//   bench_compare --tables=N[,N...] [benchmark flags]

#include "ModelBenchSupport.h"
#include "compare/Compare.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void WriteModel(const QString& Path, int Tables, bool Changed) {
  TModelHolder holder;
  TRandom random(0xC0A1A5Eull + static_cast<uint64_t>(Tables));
  holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  TDesignPage* main = holder.Pages()->MainPage();
  for (int t = 0; t < Tables; ++t) {
    TDbTable* table = AddGeneratedTable(main, t, random, false);
    if (Changed && t % 10 == 0)
      table->Columns()->Items(1)->SetRequired(!table->Columns()->Items(1)->Required());
  }
  holder.SaveToFile(Path);
}

struct TPair {
  QString First;
  QString Second;
  std::unique_ptr<TModelHolder> A;
  std::unique_ptr<TModelHolder> B;
};

void BM_LoadBoth(benchmark::State& state, TPair* Pair) {
  for (auto _ : state) {
    TModelHolder a;
    TModelHolder b;
    a.LoadFromFile(Pair->First);
    b.LoadFromFile(Pair->Second);
    benchmark::DoNotOptimize(a.TableList());
  }
}

void BM_Compare(benchmark::State& state, TPair* Pair) {
  int differences = 0;
  for (auto _ : state) {
    TCompareList list(Pair->A.get(), Pair->B.get(), false);
    list.Compare();
    differences = 0;
    for (int i = 0; i < list.Count(); ++i)
      differences += list.Items(i)->Differs() ? 1 : 0;
    benchmark::DoNotOptimize(differences);
  }
  state.counters["differences"] = differences;
}

} // namespace

int main(int argc, char** argv) {
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i)
    if (!TakeFlag(argv[i], "--tables=", tablesFlag)) rest.push_back(argv[i]);
  std::vector<int> sizes{2000, 10000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 1, sizes)) {
    std::fprintf(stderr, "bench_compare: --tables needs positive numbers\n");
    return 2;
  }
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TPair>> pairs;
  for (int n : sizes) {
    auto pair = std::make_unique<TPair>();
    pair->First = dir.filePath(QStringLiteral("a%1.qvm").arg(n));
    pair->Second = dir.filePath(QStringLiteral("b%1.qvm").arg(n));
    WriteModel(pair->First, n, false);
    WriteModel(pair->Second, n, true);
    pair->A = std::make_unique<TModelHolder>();
    pair->B = std::make_unique<TModelHolder>();
    pair->A->LoadFromFile(pair->First);
    pair->B->LoadFromFile(pair->Second);
    TPair* p = pair.get();
    pairs.push_back(std::move(pair));
    benchmark::RegisterBenchmark(QStringLiteral("BM_LoadBoth/%1").arg(n).toStdString().c_str(),
                                 [p](benchmark::State& s) { BM_LoadBoth(s, p); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(QStringLiteral("BM_Compare/%1").arg(n).toStdString().c_str(),
                                 [p](benchmark::State& s) { BM_Compare(s, p); })
        ->Unit(benchmark::kMillisecond);
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
