// Speed and memory of whole-model operations on generated models: loading and
// saving the file, the two halves of a whole-model undo step (the model as
// text and the model read back from it), and undo steps as commands take them. The models are built
// through the model API with a fixed seed: N tables of about 20 columns, each with a primary key,
// an index and one or two relationships to earlier tables, a view per 20 tables, and a second page
// showing a tenth of the tables and a quarter of the views. Identifiers are fresh GUIDs, so files
// differ by them only.
//
//   bench_model [benchmark flags]                  N = 500, 2000, 10000
//   bench_model --tables=N[,N...] [benchmark flags]
//   bench_model --write-model=PATH --tables=N      writes one model and exits
//
// peak_MB is the peak resident size during the benchmark (the peak is reset
// before each one where the system allows it; see peak_reset), base_MB the
// resident size when it started, with the cached model text of that N.

#include "BenchSupport.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/InterfaceObject.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Types of the target without parameters, and the two that take a length.
constexpr std::array<const char*, 10> kPlainTypes = {
    "INTEGER", "BIGINT", "SMALLINT",         "DATE", "TIMESTAMP",
    "BOOLEAN", "TEXT",   "DOUBLE PRECISION", "UUID", "MONEY"};
constexpr std::array<const char*, 6> kComments = {"Amount in EUR & including tax",
                                                  "Set by the <import> job",
                                                  "Key of the \"parent\" row",
                                                  "Rows older than 10 years are archived\r"
                                                  "and removed after review",
                                                  "Status: 'A' active, 'I' inactive",
                                                  "Unique per customer and region"};

constexpr int kOwnColumns = 18; // plus one or two foreign keys: about 20 a table

QString SchemaFile() {
  return QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini");
}

// Builds the model of N tables on Holder, which must be new.
void BuildModel(TModelHolder& Holder, int Tables) {
  TRandom random(0x5EEDC0DE2026ull + static_cast<uint64_t>(Tables));
  Holder.Schema2()->LoadFromFile(SchemaFile());
  Holder.Model()->FTitle = QStringLiteral("Generated model of %1 tables").arg(Tables);
  TDesignPage* main = Holder.Pages()->MainPage();
  std::vector<TDbTable*> tables;
  tables.reserve(static_cast<size_t>(Tables));

  for (int t = 0; t < Tables; ++t) {
    auto* table = new TDbTable(main->ObjectList());
    const QString name = QStringLiteral("%1_%2")
                             .arg(QString::fromLatin1(random.Pick(kWords)))
                             .arg(t, 5, 10, QChar(u'0'));
    table->SetName(name);
    if (random.Percent(30))
      table->TableData()->SetComment(QString::fromUtf8(random.Pick(kComments)));
    TColumns* columns = table->Columns();
    // The key is named after its table, so the foreign keys it gives other
    // tables never meet a column of the same name there.
    columns->Add(name + QStringLiteral("_ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    for (int c = 1; c < kOwnColumns; ++c) {
      const QString columnName =
          QStringLiteral("%1_%2").arg(QString::fromLatin1(random.Pick(kWords))).arg(c);
      TColumn* column = nullptr;
      switch (random.Below(4)) {
      case 0:
        column = columns->Add(columnName, QStringLiteral("VARCHAR"));
        column->DataTypeDefValues().Write(QStringLiteral("Length"), 10 + random.Below(240));
        break;
      case 1:
        column = columns->Add(columnName, QStringLiteral("NUMERIC"));
        column->DataTypeDefValues().Write(QStringLiteral("Length"), 10 + random.Below(9));
        column->DataTypeDefValues().Write(QStringLiteral("Decimals"), random.Below(5));
        break;
      default:
        column = columns->Add(columnName, QString::fromLatin1(random.Pick(kPlainTypes)));
        break;
      }
      column->SetRequired(random.Percent(40));
      if (random.Percent(25)) column->SetDescription(QString::fromUtf8(random.Pick(kComments)));
    }
    table->UpdatePrimaryKeyConstraint();
    TIndexKey* index = table->IndexKeys()->CreateIndex();
    index->AddColumn(columns->Items(1 + random.Below(kOwnColumns - 1))->Name(), false);
    if (random.Percent(30))
      index->AddColumn(columns->Items(1 + random.Below(kOwnColumns - 1))->Name(), true);
    table->SetBoundsRect(QRect((t % 40) * 280, (t / 40) * 480, 220, 420));
    tables.push_back(table);
  }

  // One or two parents among the earlier tables; the first table has none.
  std::vector<TDbRelation*> relations;
  auto connect = [&](TDbTable* parent, TDbTable* child) {
    auto* r = new TDbRelation(main->ObjectList());
    r->RelationData()->FFKAutoIndex = Holder.Model()->FAutoCreateFKIndex;
    r->MaskName(parent, child);
    r->Link(parent, child);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
    relations.push_back(r);
  };
  for (int t = 1; t < Tables; ++t) {
    const int first = random.Below(t);
    connect(tables[static_cast<size_t>(first)], tables[static_cast<size_t>(t)]);
    if (t > 1 && random.Percent(50)) {
      int second = random.Below(t - 1);
      if (second >= first) ++second;
      connect(tables[static_cast<size_t>(second)], tables[static_cast<size_t>(t)]);
    }
  }

  std::vector<TDbView*> views;
  for (int v = 0; v < Tables / 20; ++v) {
    TDbTable* source = tables[static_cast<size_t>(random.Below(Tables))];
    const TColumns* sourceColumns = source->Columns();
    if (!sourceColumns) continue;
    auto* view = new TDbView(main->ObjectList());
    view->SetName(QStringLiteral("V_%1").arg(v, 5, 10, QChar(u'0')));
    QString select;
    for (int c = 0; c < 6; ++c) {
      if (c > 0) select += QStringLiteral(", ");
      select += sourceColumns->Items(c * 3)->Name();
    }
    view->ViewData()->FSQL =
        QStringLiteral("SELECT %1\rFROM %2\rWHERE 1 = 1").arg(select, source->Name());
    view->ViewData()->SQLExtractColumns();
    view->SetBoundsRect(QRect(11400, v * 200, 180, 160));
    views.push_back(view);
  }

  // The second page: every tenth table, the relationships among those, and
  // every fourth view.
  TDesignPage* subset = Holder.Pages()->CreatePage();
  subset->SetName(QStringLiteral("Subset"));
  QList<TDesignObject*> shown;
  for (size_t t = 0; t < tables.size(); t += 10)
    shown.append(tables[t]);
  for (TDbRelation* r : relations) {
    const TDbTable* parent = r->SourceTable();
    const TDbTable* child = r->TargetTable();
    if (shown.contains(const_cast<TDbTable*>(parent)) &&
        shown.contains(const_cast<TDbTable*>(child)))
      shown.append(r);
  }
  for (size_t v = 0; v < views.size(); v += 4)
    shown.append(views[v]);
  int copied = 0;
  subset->CopyFromList(shown, copied);
  // Key markers and counts as the designer shows them after editing.
  Holder.Pages()->UpdateAll();
}

// What was built, read back through the model: the figures the header promises.
QString Describe(const TModelHolder& Holder) {
  int columns = 0;
  int foreignKeys = 0;
  int indexes = 0;
  int tables = 0;
  int views = 0;
  int relations = 0;
  QList<TDesignObject*> objects;
  Holder.Pages()->MainPage()->ObjectList()->GetObjectType(objects, kDefinitionTypes);
  for (TDesignObject* o : objects) {
    if (auto* t = dynamic_cast<TDbTable*>(o)) {
      ++tables;
      columns += t->Columns()->Count();
      foreignKeys += static_cast<int>(t->Columns()->GetForeignKeys().size());
      indexes += static_cast<int>(t->IndexKeys()->GetIndexes().size());
    } else if (dynamic_cast<TDbView*>(o)) {
      ++views;
    } else if (dynamic_cast<TDbRelation*>(o)) {
      ++relations;
    }
  }
  QStringList pages;
  for (int i = 0; i < Holder.Pages()->Count(); ++i) {
    TDesignPage* page = Holder.Pages()->Items(i);
    pages.append(
        QStringLiteral("%1: %2 objects").arg(page->Name()).arg(page->ObjectList()->Count()));
  }
  return QStringLiteral("%1 tables, %2 columns (%3 foreign keys), %4 indexes, %5 relationships, "
                        "%6 views; pages %7")
      .arg(tables)
      .arg(columns)
      .arg(foreignKeys)
      .arg(indexes)
      .arg(relations)
      .arg(views)
      .arg(pages.join(QStringLiteral(", ")));
}

// One generated model: its file and its text as an undo step holds it.
struct TCase {
  int Tables = 0;
  QString Path;
  QString Text;
  qint64 FileBytes = 0;
  double BuildSeconds = 0;
};

std::unique_ptr<QTemporaryDir> gDir;
std::unique_ptr<TCase> gCase; // only the current N is kept

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void WriteModel(const QString& Path, int Tables, double* BuildSeconds = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  TModelHolder holder;
  BuildModel(holder, Tables);
  if (BuildSeconds) *BuildSeconds = Seconds(start);
  holder.SaveToFile(Path);
  std::fprintf(stderr, "bench_model: built %s\n", Describe(holder).toLocal8Bit().constData());
  TModelHolder loaded;
  loaded.LoadFromFile(Path);
  std::fprintf(stderr, "bench_model: loaded %s\n", Describe(loaded).toLocal8Bit().constData());
}

const TCase& Case(int Tables) {
  if (gCase && gCase->Tables == Tables) return *gCase;
  gCase.reset(); // the previous model goes before the next is built
  if (!gDir) {
    gDir = std::make_unique<QTemporaryDir>();
    if (!gDir->isValid())
      throw EQvError(QStringLiteral("No temporary folder: ") + gDir->errorString());
  }
  auto c = std::make_unique<TCase>();
  c->Tables = Tables;
  c->Path = gDir->filePath(QStringLiteral("model_%1.qvm").arg(Tables));
  if (!QFileInfo::exists(c->Path)) {
    WriteModel(c->Path, Tables, &c->BuildSeconds);
    std::fprintf(stderr, "bench_model: built %d tables in %.1f s\n", Tables, c->BuildSeconds);
  }
  c->FileBytes = QFileInfo(c->Path).size();
  TModelHolder holder;
  holder.LoadFromFile(c->Path);
  c->Text = holder.GetModelXML();
  gCase = std::move(c);
  return *gCase;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
bool gPeakReset = false;
void ResetPeak() {
  // Freed models go back to the system first, or the next model would reuse
  // them without moving the peak.
  malloc_trim(0);
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  gPeakReset = f.good();
}

double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double CurrentMB() {
  long pages = 0;
  long resident = 0;
  std::ifstream f("/proc/self/statm");
  f >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Model, file and memory figures of a benchmark; Base from before its loop.
void Report(benchmark::State& state, const TCase& c, double Base) {
  state.counters["tables"] = c.Tables;
  state.counters["file_MB"] = static_cast<double>(c.FileBytes) / 1e6;
  state.counters["base_MB"] = Base;
  state.counters["peak_MB"] = PeakMB();
  state.counters["peak_reset"] = gPeakReset ? 1 : 0;
}

// The loop the benchmarks on one loaded model share: Prepare once before
// timing, then each round Before (not timed), Step (timed), After (not timed).
using THolderWork = std::function<void(TModelHolder&)>;
void TimeSteps(benchmark::State& state, int Tables, const THolderWork& Step,
               const THolderWork& Prepare = nullptr, const THolderWork& Before = nullptr,
               const THolderWork& After = nullptr) {
  const TCase& c = Case(Tables);
  TModelHolder holder;
  holder.LoadFromFile(c.Path);
  if (Prepare) Prepare(holder);
  ResetPeak();
  const double base = CurrentMB();
  for (auto _ : state) {
    if (Before) {
      state.PauseTiming();
      Before(holder);
      state.ResumeTiming();
    }
    Step(holder);
    if (After) {
      state.PauseTiming();
      After(holder);
      state.ResumeTiming();
    }
  }
  Report(state, c, base);
}

// Opening a file into a new holder; freeing the model is not timed.
void BM_LoadFromFile(benchmark::State& state, int Tables) {
  const TCase& c = Case(Tables);
  ResetPeak();
  const double base = CurrentMB();
  for (auto _ : state) {
    auto holder = std::make_unique<TModelHolder>();
    holder->LoadFromFile(c.Path);
    benchmark::DoNotOptimize(holder.get());
    state.PauseTiming();
    holder.reset();
    state.ResumeTiming();
  }
  Report(state, c, base);
}

void BM_SaveToFile(benchmark::State& state, int Tables) {
  const QString out = gDir->filePath(QStringLiteral("saved.qvm"));
  TimeSteps(state, Tables, [&out](TModelHolder& Holder) { Holder.SaveToFile(out); });
}

// Freeing a loaded model, as closing its window or reading a snapshot over it
// does: every list lets go of thousands of items.
void BM_FreeModel(benchmark::State& state, int Tables) {
  const TCase& c = Case(Tables);
  ResetPeak();
  const double base = CurrentMB();
  for (auto _ : state) {
    state.PauseTiming();
    auto holder = std::make_unique<TModelHolder>();
    holder->LoadFromFile(c.Path);
    state.ResumeTiming();
    holder.reset();
  }
  Report(state, c, base);
}

// The snapshot an undo step takes before a change.
void BM_GetModelXML(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, [](TModelHolder& Holder) {
    QString text = Holder.GetModelXML();
    benchmark::DoNotOptimize(text.constData());
  });
}

// Reading a snapshot back over a loaded model, as undoing does.
void BM_SetModelXML(benchmark::State& state, int Tables) {
  const QString& text = Case(Tables).Text;
  TimeSteps(state, Tables, [&text](TModelHolder& Holder) { Holder.SetModelXML(text); });
}

// The whole undo step as the designer runs it: the snapshot, then undoing it,
// which also checks the snapshot in a scratch model and updates every page.
void BM_UndoStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, [](TModelHolder& Holder) {
    Holder.SaveUndo(QStringLiteral("Edit Table"));
    Holder.RestoreUndo();
  });
}

// Undoing a step and redoing it: the redo step keeps the state undoing
// replaced, and redoing reads it back.
void BM_RedoStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, [](TModelHolder& Holder) {
    Holder.SaveUndo(QStringLiteral("Edit Table"));
    Holder.RestoreUndo();
    Holder.RestoreRedo();
  });
}

// A table in the middle of the main page, with its relationships.
TDbTable* MiddleTable(TModelHolder& Holder) {
  TDesignObjectList* list = Holder.Pages()->MainPage()->ObjectList();
  std::vector<TDbTable*> tables;
  for (int i = 0; i < list->Count(); ++i)
    if (auto* t = dynamic_cast<TDbTable*>(list->Items(i))) tables.push_back(t);
  if (tables.empty()) throw EQvError(QStringLiteral("No table to delete"));
  return tables[tables.size() / 2];
}

// The designer's delete of one selected table: the step that names it, the
// delete and the model-wide update. Undoing it is not timed.
void DeleteSelected(TModelHolder& Holder) {
  TDesignPage* page = Holder.Pages()->MainPage();
  page->ClearSelected();
  page->Select(MiddleTable(Holder), true);
  Holder.SaveUndo(QStringLiteral("Delete"), page->SelectedObjects());
  page->SelectDelete(false);
  Holder.Pages()->UpdateAll();
}

// Deleting a table once a step has been taken on the model: the snapshot
// writes again only what the delete reaches.
// A delete and its undo once, so that the step after is not the first.
void DeleteAndUndo(TModelHolder& Holder) {
  DeleteSelected(Holder);
  Holder.RestoreUndo();
}

void Undo(TModelHolder& Holder) {
  Holder.RestoreUndo();
}

void BM_DeleteStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, DeleteSelected, DeleteAndUndo, nullptr, Undo);
}

// The first delete after opening: nothing is kept yet, the whole model is
// written once. Opening is not timed.
void BM_FirstDeleteStep(benchmark::State& state, int Tables) {
  const TCase& c = Case(Tables);
  ResetPeak();
  const double base = CurrentMB();
  for (auto _ : state) {
    state.PauseTiming();
    auto holder = std::make_unique<TModelHolder>();
    holder->LoadFromFile(c.Path);
    state.ResumeTiming();
    DeleteSelected(*holder);
    state.PauseTiming();
    holder.reset();
    state.ResumeTiming();
  }
  Report(state, c, base);
}

// Undoing that delete, which reads back the deleted objects only; the
// delete is not timed.
void BM_UndoDeleteStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, Undo, DeleteAndUndo, DeleteSelected);
}

// The table editor confirmed on one table in the middle of the main page: it
// adds a column. The whole command is timed as the designer runs it: the
// undo step, the change and the model-wide update.
void EditMiddleTable(TModelHolder& Holder) {
  static int added = 0;
  SetEditHook([](TInterfaceObject* Object, int) {
    static_cast<TDbTable*>(Object)->Columns()->Add(QStringLiteral("EDITED_%1").arg(++added),
                                                   QStringLiteral("INTEGER"));
    return true;
  });
  TDesignObject* table = MiddleTable(Holder);
  Holder.EditObject(table, 0);
  SetEditHook(nullptr);
}

// The edit once a step has been taken on the model; undoing it is not timed.
void EditAndUndo(TModelHolder& Holder) {
  EditMiddleTable(Holder);
  Holder.RestoreUndo();
}

void BM_EditStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, EditMiddleTable, EditAndUndo, nullptr, Undo);
}

// The undo step of that edit alone, without the editor's model-wide update:
// the step names the table, which then gains a column.
void BM_NamedStep(benchmark::State& state, int Tables) {
  int added = 0;
  TDbTable* table = nullptr;
  TimeSteps(
      state, Tables,
      [&](TModelHolder& Holder) {
        Holder.SaveUndo(QStringLiteral("Edit Table"), {table});
        table->Columns()->Add(QStringLiteral("NAMED_%1").arg(++added), QStringLiteral("INTEGER"));
      },
      [&](TModelHolder& Holder) {
        EditAndUndo(Holder);
        table = MiddleTable(Holder);
      },
      nullptr,
      [&](TModelHolder& Holder) {
        Holder.RestoreUndo();
        table = MiddleTable(Holder); // read anew by the undo
      });
}

// Undoing that edit; the edit is not timed.
void BM_UndoEditStep(benchmark::State& state, int Tables) {
  TimeSteps(state, Tables, Undo, EditAndUndo, EditMiddleTable);
}

// Redoing that edit after it was undone; the edit and the undo are not timed.
void BM_RedoEditStep(benchmark::State& state, int Tables) {
  TimeSteps(
      state, Tables, [](TModelHolder& Holder) { Holder.RestoreRedo(); }, EditAndUndo, EditAndUndo,
      Undo);
}

} // namespace

int main(int argc, char** argv) {
  QString writePath;
  QString tablesFlag;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (TakeFlag(argv[i], "--write-model=", writePath) ||
        TakeFlag(argv[i], "--tables=", tablesFlag)) {
      continue;
    }
    rest.push_back(argv[i]);
  }
  std::vector<int> sizes{500, 2000, 10000};
  if (!tablesFlag.isEmpty() && !ParseSizes(tablesFlag, 1, sizes)) {
    std::fprintf(stderr, "bench_model: --tables needs positive numbers\n");
    return 2;
  }
  try {
    if (!writePath.isEmpty()) {
      if (sizes.size() != 1) {
        std::fprintf(stderr, "bench_model: --write-model needs one --tables=N\n");
        return 2;
      }
      double seconds = 0;
      WriteModel(writePath, sizes.front(), &seconds);
      std::printf("%s: %d tables, %lld bytes, built in %.1f s\n",
                  writePath.toLocal8Bit().constData(), sizes.front(),
                  static_cast<long long>(QFileInfo(writePath).size()), seconds);
      return 0;
    }
    // By size first, so each model is generated once and the smaller ones
    // are freed before the larger are built.
    for (int n : sizes) {
      for (auto [name, fn] :
           {std::pair{"BM_LoadFromFile", &BM_LoadFromFile},
            std::pair{"BM_SaveToFile", &BM_SaveToFile}, std::pair{"BM_FreeModel", &BM_FreeModel},
            std::pair{"BM_GetModelXML", &BM_GetModelXML},
            std::pair{"BM_SetModelXML", &BM_SetModelXML}, std::pair{"BM_UndoStep", &BM_UndoStep},
            std::pair{"BM_RedoStep", &BM_RedoStep}, std::pair{"BM_DeleteStep", &BM_DeleteStep},
            std::pair{"BM_FirstDeleteStep", &BM_FirstDeleteStep},
            std::pair{"BM_UndoDeleteStep", &BM_UndoDeleteStep},
            std::pair{"BM_EditStep", &BM_EditStep}, std::pair{"BM_NamedStep", &BM_NamedStep},
            std::pair{"BM_UndoEditStep", &BM_UndoEditStep},
            std::pair{"BM_RedoEditStep", &BM_RedoEditStep}}) {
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
    std::fprintf(stderr, "bench_model: %s\n", e.what());
    return 1;
  }
  gCase.reset();
  gDir.reset();
  return 0;
}
