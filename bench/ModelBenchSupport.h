#pragma once
// Generated tables for the benchmarks that work on whole models: the same
// fixed-seed shape wherever a model of N tables is needed.

#include "BenchSupport.h"
#include "model/DbTable.h"
#include "model/ERObject.h"

#include <QString>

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
