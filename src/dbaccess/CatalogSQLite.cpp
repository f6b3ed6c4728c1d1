#include "dbaccess/CatalogLocal.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

TCatalogSQLite3::TCatalogSQLite3() {
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotTrigger, cotCheckConstraint};
}

QStringList SQLiteTableParts(const QString& Sql) {
  QStringList parts;
  QString current;
  int depth = 0;
  const qsizetype n = Sql.size();
  const QChar* s = Sql.constData();
  // Text inside the brackets is copied in runs, not a character at a time:
  // every table's statement is split on a large read.
  qsizetype run = -1;
  auto flush = [&](qsizetype End) {
    if (run >= 0) current.append(s + run, End - run);
    run = -1;
  };
  auto keep = [&](qsizetype At) {
    if (run < 0) run = At;
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = s[i];
    const QChar next = i + 1 < n ? s[i + 1] : QChar();
    if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
      const QChar close = ch == u'[' ? QChar(u']') : ch;
      qsizetype j = i + 1;
      for (; j < n; ++j)
        if (s[j] == close) {
          // A doubled quote stands for itself.
          if (close != u']' && j + 1 < n && s[j + 1] == close) {
            ++j;
            continue;
          }
          break;
        }
      if (depth > 0) keep(i);
      i = j;
      continue;
    }
    if (ch == u'-' && next == u'-') {
      flush(i);
      while (i < n && s[i] != u'\n')
        ++i;
      continue;
    }
    if (ch == u'/' && next == u'*') {
      flush(i);
      const qsizetype end = Sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 1;
      continue;
    }
    if (ch == u'(' && ++depth == 1) continue;
    if (ch == u')' && --depth == 0) {
      flush(i);
      parts.append(current.trimmed());
      break;
    }
    if (ch == u',' && depth == 1) {
      flush(i);
      parts.append(current.trimmed());
      current.clear();
      continue;
    }
    if (depth > 0) keep(i);
  }
  return parts;
}

namespace {
// The product's own tables (sqlite_sequence, sqlite_stat1, ...) are no part
// of any model.
bool InternalName(const QString& Name) {
  return Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}
} // namespace

void TCatalogSQLite3::GetTableNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral(" SELECT NAME as TABLE_NAME FROM SQLITE_MASTER  WHERE TYPE = 'table'"));
       !q->Eof(); q->Next()) {
    const QString name = q->NameValue(u"TABLE_NAME");
    if (!InternalName(name)) Names.append(name);
  }
}

void TCatalogSQLite3::GetViewNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral(" SELECT NAME AS VIEW_NAME FROM SQLITE_MASTER  WHERE TYPE = 'view'"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"VIEW_NAME"));
}

// The general rowsets are read once for every table and dealt out by name:
// a query per table would cost most of a large read.
void TCatalogSQLite3::ReverseTableColumns() {
  QHash<TCatalogTable*, int> counters;
  auto q = NewDataSet(siColumns, {});
  FKeysFromColumns = q->HasField(u"PRIMARY_KEY_ORDINAL");
  FKeyColumns.clear();
  for (; !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME"))) {
      ReadColumnRow(*q, t, counters[t]);
      if (const int key = FKeysFromColumns ? q->IntegerValue(u"PRIMARY_KEY_ORDINAL") : 0; key > 0)
        FKeyColumns[{t, key}] = q->NameValue(u"COLUMN_NAME");
    }
  FCatalogTables.ForEach([](TCatalogTable* t) {
    t->FColumns.Sort([](const TCatalogColumn& a, const TCatalogColumn& b) {
      return a.FOrdinalPosition < b.FOrdinalPosition;
    });
  });
}

void TCatalogSQLite3::ReverseIndexes() {
  QList<std::pair<TCatalogTable*, TCatalogIndex*>> skipped;
  auto q = NewDataSet(siIndexes, {});
  FUniqueFromIndexes = q->HasField(u"ORIGIN");
  FUniqueIndexes.clear();
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME"));
    const QString name = q->NameValue(u"INDEX_NAME");
    // One row per key column: the first names the constraint.
    if (t && FUniqueFromIndexes && q->NameValue(u"ORIGIN") == u"u" &&
        (FUniqueIndexes.isEmpty() || FUniqueIndexes.last() != std::pair(t, name)))
      FUniqueIndexes.append({t, name});
    // The primary key's own index is the key itself, read with the keys.
    if (!t || name.isEmpty() || q->BooleanValue(u"PRIMARY_KEY") || !AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->BooleanValue(u"UNIQUE");
    }
    const QString column = q->NameValue(u"COLUMN_NAME");
    if (column.isEmpty()) {
      if (!skipped.contains(std::pair(t, i))) skipped.append({t, i});
      continue;
    }
    i->FColumns.append(column);
    i->FKeyOrder.append(q->IntegerValue(u"COLLATION") == 2 ? QStringLiteral("DESC")
                                                           : QStringLiteral("ASC"));
  }
  // A key over an expression has no column to name in the model.
  for (const auto& [t, i] : skipped) {
    FSkipped.append(QStringLiteral("[index] ") + t->Name() + QLatin1Char('.') + i->Name() +
                    QStringLiteral(": its key holds an expression"));
    t->FIndexes.Remove(i);
  }
}

void TCatalogSQLite3::ReversePrimaryKeys() {
  auto add = [](TCatalogTable* t, const QString& Column) {
    TCatalogIndex* i = t->FIndexes.GetIndexKey(QStringLiteral("PRIMARY_KEY"));
    i->SetPrimary(true);
    i->AppendColumn(Column);
  };
  if (FKeysFromColumns) {
    // Ordered by table, then by the column's place in the key.
    for (const auto& [at, column] : FKeyColumns)
      add(at.first, column);
    FKeyColumns.clear();
    return;
  }
  for (auto q = NewDataSet(siPrimaryKeys, {}); !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
      add(t, q->NameValue(u"COLUMN_NAME"));
}

void TCatalogSQLite3::ReverseUniqueConstraints() {
  auto mark = [](TCatalogTable* t, const QString& Name) {
    if (TCatalogIndex* i = t->FIndexes.LocateObject(Name)) {
      i->FUnique = true;
      i->FConstraint = true;
    }
  };
  if (FUniqueFromIndexes) {
    for (const auto& [t, name] : FUniqueIndexes)
      mark(t, name);
    FUniqueIndexes.clear();
    return;
  }
  for (auto q = NewDataSet(siTableConstraints, {}); !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
      if (SameText(q->NameValue(u"CONSTRAINT_TYPE"), u"UNIQUE"))
        mark(t, q->NameValue(u"CONSTRAINT_NAME"));
}

// Check constraints live only in the text of the table's statement: the
// table-level ones are read from there; an unnamed one is named after its
// table.
void TCatalogSQLite3::ReverseCheckConstraints() {
  static const QRegularExpression check(
      QStringLiteral(
          R"(^(?:CONSTRAINT\s+("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|\S+)\s+)?CHECK\s*\((.*)\)$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  for (auto q = NewQuery(QStringLiteral(
           "SELECT NAME AS TABLE_NAME, SQL FROM SQLITE_MASTER WHERE TYPE = 'table'"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME"));
    if (!t) continue;
    const QString sql = q->StringValue(u"SQL");
    if (!sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive)) continue;
    for (const QString& part : SQLiteTableParts(sql)) {
      const QRegularExpressionMatch m = check.match(part);
      if (!m.hasMatch()) continue;
      QString name = m.captured(1);
      if (name.size() > 1 && (name.front() == u'"' || name.front() == u'[' || name.front() == u'`'))
        name = name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
      if (name.isEmpty()) {
        const QString base = QStringLiteral("CK_") + t->Name();
        name = base;
        for (int i = 2; t->FCheckConstraints.LocateObject(name); ++i)
          name = base + QLatin1Char('_') + QString::number(i);
      }
      if (t->FCheckConstraints.LocateObject(name)) continue;
      t->FCheckConstraints.Add(name)->FDefinition = m.captured(2).trimmed();
    }
  }
}

void TCatalogSQLite3::ReverseTableTriggers() {
  for (auto q = NewQuery(QStringLiteral("SELECT NAME AS TRIGGER_NAME, TBL_NAME AS TABLE_NAME, SQL "
                                        "FROM SQLITE_MASTER WHERE TYPE = 'trigger'"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
      t->FTriggers.Add(q->NameValue(u"TRIGGER_NAME"))->SetScript(q->StringValue(u"SQL"));
}

// Keys have no names in this catalogue: each is named after its two tables,
// numbered when a table refers to one parent more than once, so that two keys
// never melt into one. The numbers follow the keys' columns, not the order
// the table declares them in, so that a table made again from its model reads
// back with the same names.
void TCatalogSQLite3::ReverseForeignKeys() {
  struct TKeyRows {
    TCatalogTable* Table = nullptr;
    QString Parent, UpdateRule, DeleteRule;
    QStringList ParentCols, ChildCols;
  };
  QList<TKeyRows> keys;
  QHash<QString, qsizetype> byId;
  for (auto q = NewDataSet(siForeignKeys, {}); !q->Eof(); q->Next()) {
    const QString child = q->NameValue(u"FK_TABLE_NAME");
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString id = child + QLatin1Char('\n') + q->StringValue(u"FK_ID");
    auto at = byId.constFind(id);
    if (at == byId.cend()) {
      TKeyRows k;
      k.Table = t;
      k.Parent = q->NameValue(u"PK_TABLE_NAME");
      k.UpdateRule = q->NameValue(u"UPDATE_RULE");
      k.DeleteRule = q->NameValue(u"DELETE_RULE");
      at = byId.insert(id, keys.size());
      keys.append(k);
    }
    keys[*at].ParentCols.append(q->NameValue(u"PK_COLUMN_NAME"));
    keys[*at].ChildCols.append(q->NameValue(u"FK_COLUMN_NAME"));
  }
  std::stable_sort(keys.begin(), keys.end(), [](const TKeyRows& a, const TKeyRows& b) {
    if (const int c = a.Table->Name().compare(b.Table->Name(), Qt::CaseInsensitive)) return c < 0;
    return a.ChildCols.join(QLatin1Char(','))
               .compare(b.ChildCols.join(QLatin1Char(',')), Qt::CaseInsensitive) < 0;
  });
  for (const TKeyRows& r : keys) {
    const QString child = r.Table->Name();
    const QString base = QStringLiteral("FK_") + r.Parent + QLatin1Char('_') + child;
    QString name = base;
    for (int n = 2; r.Table->FForeignKeys.GetConstraint(name, child); ++n)
      name = base + QLatin1Char('_') + QString::number(n);
    TCatalogForeignKey* k = r.Table->FForeignKeys.Add(name);
    k->FSourceTable = r.Parent;
    k->FTargetTable = child;
    k->FUpdateRule = r.UpdateRule;
    k->FDeleteRule = r.DeleteRule;
    k->FSourceCols = r.ParentCols;
    k->FTargetCols = r.ChildCols;
  }
}

// The parent keys come from the keys already read for the parent tables.
void TCatalogSQLite3::ResolveParentKeys() {
  TKeyTypes keys;
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FIndexes.Count(); ++i) {
      const TCatalogIndex* x = t->FIndexes.Items(i);
      if (x->FUnique || x->FPrimary)
        for (const QString& c : x->FColumns)
          keys.AddColumn(t->Name(), x->Name(), c);
    }
  });
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      const TCatalogTable* parent = GetCatalogTable(k->FSourceTable);
      if (const TKeyType* key = parent ? keys.GetKeyType(parent->Name(), k->FSourceCols) : nullptr)
        k->FParentKey = key->IndexName;
    }
  });
}

void TCatalogSQLite3::ReverseViews() {
  for (auto q = NewQuery(
           QStringLiteral("SELECT NAME AS VIEW_NAME, SQL FROM SQLITE_MASTER  WHERE TYPE = 'view'"));
       !q->Eof(); q->Next())
    if (TCatalogView* v = GetCatalogView(q->NameValue(u"VIEW_NAME"))) {
      v->SetScript(q->StringValue(u"SQL"));
      v->FDescription.clear();
    }
}
