// Speed of the ways a model leaves the program, on generated models: the main
// page as a PNG picture at 100 % (drawing and encoding, counters paint_ms,
// encode_ms, their CPU time over all threads, megapixels, mb; then the same
// painted and deflated in bands, counters cpu_ms, main_thread_cpu_ms,
// other_threads_cpu_ms and est_idle_ms; then the encoder alone, in
// one piece and in one per processor) and the HTML data dictionary of the whole model
// (counter mb). Tables as in the other benchmarks (18 columns, a key and an
// index, some comments), one or two relationships each to earlier tables,
// laid out in a grid. The goal for 2,000 tables is 3 s each.
//
//   bench_output [benchmark flags]               N = 2000
//   bench_output --benchmark_filter=PngBands     the PNG export alone
//   bench_output --tables=N[,N...] [benchmark flags]

#include "ModelBenchSupport.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "model/DbRelation.h"
#include "model/InterfaceControl.h"
#include "reportgen/DataDictionary.h"
#include "schema/Schema2.h"

#include <QElapsedTimer>
#include <QGuiApplication>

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
  auto holder = BuildGridModel(Tables, {0x0E7C0DEull, 280, 440, 400, true});
  TDesignPage* main = holder->Pages()->MainPage();
  main->SetName(QStringLiteral("Main Page"));
  holder->SetActivePage(main);
  return holder;
}

std::map<int, std::unique_ptr<TModelHolder>> gModels;
// CPU time of the whole process (all threads), in milliseconds: on a shared
// machine the clock on the wall also counts other programs.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of the calling thread alone, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

TModelHolder& Model(int Tables) {
  auto& m = gModels[Tables];
  if (!m) {
    gModels.clear(); // one model in memory at a time
    auto& fresh = gModels[Tables];
    fresh = BuildModel(Tables);
    return *fresh;
  }
  return *m;
}

void BM_PngExport(benchmark::State& State, int Tables) {
  TModelHolder& m = Model(Tables);
  TDesignPage* page = m.Pages()->MainPage();
  double paintMs = 0, encodeMs = 0, paintCpu = 0, encodeCpu = 0, pixels = 0, bytes = 0;
  for (auto _ : State) {
    // A fresh painter: the export measures the page as a new window would.
    TPagePainter painter;
    QElapsedTimer t;
    t.start();
    double cpu = ProcessCpuMs();
    const QImage image = PaintPageToBitmap(painter, page, 100);
    paintMs += double(t.nsecsElapsed()) / 1e6;
    paintCpu += ProcessCpuMs() - cpu;
    t.restart();
    cpu = ProcessCpuMs();
    const QByteArray png = EncodeImage(image, ifPNG);
    encodeMs += double(t.nsecsElapsed()) / 1e6;
    encodeCpu += ProcessCpuMs() - cpu;
    pixels = double(image.width()) * image.height();
    bytes = double(png.size());
    benchmark::DoNotOptimize(png.data());
  }
  const double n = double(State.iterations());
  State.counters["paint_ms"] = paintMs / n;
  State.counters["encode_ms"] = encodeMs / n;
  State.counters["paint_cpu_ms"] = paintCpu / n;
  State.counters["encode_cpu_ms"] = encodeCpu / n;
  State.counters["megapixels"] = pixels / 1e6;
  State.counters["mb"] = bytes / 1e6;
}

// The same PNG painted and deflated in bands (PagePng), as the command line
// and saving without a shown picture make it: the whole bitmap never exists.
void BM_PngBands(benchmark::State& State, int Tables) {
  TModelHolder& m = Model(Tables);
  TDesignPage* page = m.Pages()->MainPage();
  double cpu = 0, own = 0, bytes = 0;
  for (auto _ : State) {
    TPagePainter painter;
    const double start = ProcessCpuMs(), ownStart = ThreadCpuMs();
    const QByteArray png = PagePng(painter, page, 100);
    cpu += ProcessCpuMs() - start;
    own += ThreadCpuMs() - ownStart;
    bytes = double(png.size());
    benchmark::DoNotOptimize(png.data());
  }
  // Two threads paint and deflate (on two processors): on an idle machine
  // the export takes about the larger of the calling thread's time and the
  // other one's, which est_idle_ms gives; the clock on a loaded machine
  // also counts other programs.
  const double n = double(State.iterations());
  State.counters["cpu_ms"] = cpu / n;
  State.counters["main_thread_cpu_ms"] = own / n;
  State.counters["other_threads_cpu_ms"] = (cpu - own) / n;
  State.counters["est_idle_ms"] = std::max(own, cpu - own) / n;
  State.counters["mb"] = bytes / 1e6;
}

// The encoder alone on the picture of BM_PngExport, in one piece as one
// thread deflates it and in as many as the machine has processors.
void BM_PngEncode(benchmark::State& State, int Tables, int Pieces) {
  TModelHolder& m = Model(Tables);
  TPagePainter painter;
  const QImage image = PaintPageToBitmap(painter, m.Pages()->MainPage(), 100);
  double bytes = 0, cpu = 0;
  for (auto _ : State) {
    const double start = ProcessCpuMs();
    const QByteArray png = EncodePng(image, Pieces);
    cpu += ProcessCpuMs() - start;
    bytes = double(png.size());
    benchmark::DoNotOptimize(png.data());
  }
  State.counters["cpu_ms"] = cpu / double(State.iterations());
  State.counters["mb"] = bytes / 1e6;
}

// The diagram alone as SVG, the largest part of the data dictionary.
void BM_PageSvg(benchmark::State& State, int Tables) {
  TModelHolder& m = Model(Tables);
  double bytes = 0;
  for (auto _ : State) {
    TPagePainter painter;
    const QByteArray svg = PageToSvg(painter, m.Pages()->MainPage(), 100);
    bytes = double(svg.size());
    benchmark::DoNotOptimize(svg.data());
  }
  State.counters["mb"] = bytes / 1e6;
}

void BM_DataDictionary(benchmark::State& State, int Tables) {
  TModelHolder& m = Model(Tables);
  double bytes = 0;
  for (auto _ : State) {
    const QByteArray html = WriteDataDictionary(m, QStringLiteral("generated.qvm"));
    bytes = double(html.size());
    benchmark::DoNotOptimize(html.data());
  }
  State.counters["mb"] = bytes / 1e6;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (TakeFlag(argv[i], "--tables=", tablesFlag)) continue;
    rest.push_back(argv[i]);
  }
  std::vector<int> sizes{2000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 2, sizes)) {
    std::fprintf(stderr, "bench_output: --tables needs numbers of 2 or more\n");
    return 2;
  }
  for (int n : sizes) {
    benchmark::RegisterBenchmark(("BM_PngExport/" + std::to_string(n)).c_str(), BM_PngExport, n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_PngBands/" + std::to_string(n)).c_str(), BM_PngBands, n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    for (int pieces : {1, 0})
      benchmark::RegisterBenchmark(
          ("BM_PngEncode/" + std::to_string(n) + (pieces == 1 ? "/one_piece" : "/all_cpus"))
              .c_str(),
          BM_PngEncode, n, pieces)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_PageSvg/" + std::to_string(n)).c_str(), BM_PageSvg, n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_DataDictionary/" + std::to_string(n)).c_str(),
                                 BM_DataDictionary, n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_output: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  gModels.clear();
  return 0;
}
