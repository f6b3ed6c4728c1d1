// Speed of comparing two model files against loading them: two generated
// models of N tables (the second with a changed column in every tenth table)
// are written once; BM_LoadBoth reads both files, BM_Compare compares the two
// loaded models. The goal is a comparison that takes less than the load: the
// last lines give the comparison's share of the load per size (median of the
// repetitions), in wall-clock and processor time.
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

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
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

// The console table as usual, and the times of every run kept by name.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  // Colours only on a terminal, as the default reporter does.
  TRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& r : Runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        FWall[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
        FCpu[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
      }
    ConsoleReporter::ReportRuns(Runs);
  }
  void PrintRatio(int Tables) {
    const std::string load = "BM_LoadBoth/" + std::to_string(Tables);
    const std::string compare = "BM_Compare/" + std::to_string(Tables);
    if (FWall[load].empty() || FWall[compare].empty()) return;
    std::printf("tables=%d  compare / load both: %.2f wall, %.2f CPU\n", Tables,
                Median(FWall[compare]) / Median(FWall[load]),
                Median(FCpu[compare]) / Median(FCpu[load]));
  }

private:
  static double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V[(V.size() - 1) / 2];
  }
  std::map<std::string, std::vector<double>> FWall;
  std::map<std::string, std::vector<double>> FCpu;
};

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
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : sizes)
    reporter.PrintRatio(n);
  benchmark::Shutdown();
  return 0;
}
