#pragma once
// Generated tables for the benchmarks that work on whole models: the same
// fixed-seed shape wherever a model of N tables is needed.

#include "BenchSupport.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DesignPages.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

inline constexpr std::array<const char*, 6> kGeneratedTypes = {"INTEGER",   "BIGINT",  "DATE",
                                                               "TIMESTAMP", "BOOLEAN", "TEXT"};
inline constexpr int kGeneratedColumns = 18;

// Table number T on Page: a key column named after the table, 17 columns of
// random types (40 % VARCHAR of a random length, 40 % required), a primary
// key and one index. With Comments some tables and columns carry a comment
// (and the random sequence draws for them).
inline TDbTable* AddGeneratedTable(TDesignPage* Page, int T, TRandom& Random, bool Comments) {
  auto* table = new TDbTable(Page->ObjectList());
  const QString name = QStringLiteral("%1_%2")
                           .arg(QString::fromLatin1(Random.Pick(kWords)))
                           .arg(T, 5, 10, QChar(u'0'));
  table->SetName(name);
  if (Comments && Random.Percent(30))
    table->TableData()->SetComment(QStringLiteral("Table's comment"));
  TColumns* columns = table->Columns();
  columns->Add(name + QStringLiteral("_ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
  for (int c = 1; c < kGeneratedColumns; ++c) {
    const QString columnName =
        QStringLiteral("%1_%2").arg(QString::fromLatin1(Random.Pick(kWords))).arg(c);
    TColumn* column = nullptr;
    if (Random.Percent(40)) {
      column = columns->Add(columnName, QStringLiteral("VARCHAR"));
      column->DataTypeDefValues().Write(QStringLiteral("Length"), 10 + Random.Below(240));
    } else {
      column = columns->Add(columnName, QString::fromLatin1(Random.Pick(kGeneratedTypes)));
    }
    column->SetRequired(Random.Percent(40));
    if (Comments && Random.Percent(20)) column->SetDescription(QStringLiteral("Column comment"));
  }
  table->UpdatePrimaryKeyConstraint();
  TIndexKey* index = table->IndexKeys()->CreateIndex();
  index->AddColumn(columns->Items(1 + Random.Below(kGeneratedColumns - 1))->Name(), false);
  return table;
}

// The layout of a generated diagram: tables of BoxHeight in cells of
// CellWidth x CellHeight, about as wide as high on the page.
struct TGridShape {
  uint64_t Seed;
  int CellWidth;
  int CellHeight;
  int BoxHeight;
  bool Comments;
};

// A model of Tables generated tables on its main page (POSTGRESQL9), each
// table after the first the child of one or two earlier ones.
inline std::unique_ptr<TModelHolder> BuildGridModel(int Tables, const TGridShape& Shape) {
  auto holder = std::make_unique<TModelHolder>();
  TRandom random(Shape.Seed + static_cast<uint64_t>(Tables));
  holder->Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  TDesignPage* main = holder->Pages()->MainPage();
  const int columnsPerRow =
      std::max(1, static_cast<int>(
                      std::lround(std::sqrt(Tables * double(Shape.CellHeight) / Shape.CellWidth))));
  std::vector<TDbTable*> tables;
  tables.reserve(static_cast<size_t>(Tables));
  for (int t = 0; t < Tables; ++t) {
    TDbTable* table = AddGeneratedTable(main, t, random, Shape.Comments);
    table->SetBoundsRect(QRect(40 + (t % columnsPerRow) * Shape.CellWidth,
                               40 + (t / columnsPerRow) * Shape.CellHeight, 220, Shape.BoxHeight));
    tables.push_back(table);
  }
  auto connect = [&](TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(main->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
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
  holder->Pages()->UpdateAll();
  return holder;
}
