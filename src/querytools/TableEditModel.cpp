/*
 * Presents one database table, page by page, as an editable Qt table model and writes edits back
 * as UPDATE statements. LoadPage fetches a page through SelectSQL and keeps two copies of its
 * rows: FRows, which edits change, and FOriginal, which stays as read. setData records edited row
 * numbers in FChanged. Save turns each recorded row into an UPDATE that sets only the differing
 * cells and finds the row by its loaded key values, then commits them together. A missing or
 * unmatched key fills FReadOnlyReason, and from then on the model refuses edits.
 */
#include "querytools/TableEditModel.h"

#include "foundation/Errors.h"
#include "querytools/ResultModel.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>

// A page size below 1 is raised to 1, so every page asks for at least one row.
TTableEditModel::TTableEditModel(TDbProvider* Db, TTableEditSource Source, int PageSize,
                                 QObject* Parent)
    : QAbstractTableModel(Parent), FDb(Db), FSource(std::move(Source)),
      FPageSize(qMax(1, PageSize)) {}

// Firebird and InterBase get a ROWS clause instead of LIMIT and OFFSET.
bool TTableEditModel::IsFirebird() const {
  const QString p = FDb ? FDb->ProviderName() : QString();
  return p.compare(QLatin1String("Firebird"), Qt::CaseInsensitive) == 0 ||
         p.compare(QLatin1String("InterBase"), Qt::CaseInsensitive) == 0;
}

QString TTableEditModel::QuoteName(const QString& Name) const {
  QString inner = Name.trimmed();
  // An end quote inside the name is doubled: with '"', the name a"b becomes "a""b".
  if (!FSource.EQuote.isEmpty()) inner.replace(FSource.EQuote, FSource.EQuote + FSource.EQuote);
  return FSource.BQuote + inner + FSource.EQuote;
}

QString TTableEditModel::TableReference() const {
  // Only the first dot splits the name: "sales.orders" becomes "sales"."orders".
  const qsizetype dot = FSource.TableName.indexOf(QLatin1Char('.'));
  if (dot < 0) return QuoteName(FSource.TableName);
  return QuoteName(FSource.TableName.left(dot)) + QLatin1Char('.') +
         QuoteName(FSource.TableName.mid(dot + 1));
}

QString TTableEditModel::SelectSQL(int Page) const {
  QString sql = QStringLiteral("SELECT * FROM ") + TableReference();
  // Ordering by the key gives the rows a fixed order, so page 1 goes on where page 0 stopped.
  if (!FSource.KeyColumns.isEmpty()) {
    QStringList order;
    for (const QString& k : FSource.KeyColumns)
      order << QuoteName(k);
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  }
  // One row more than a page tells whether another page follows.
  const qint64 first = qint64(Page) * FPageSize;
  // For page 2 with 100 rows per page, first is 200. Firebird reads ROWS 201 TO 301 and the others
  // LIMIT 101 OFFSET 200; both fetch 101 rows.
  if (IsFirebird())
    sql += QStringLiteral(" ROWS %1 TO %2").arg(first + 1).arg(first + FPageSize + 1);
  else
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(FPageSize + 1).arg(first);
  return sql;
}

void TTableEditModel::LoadPage(int Page) {
  if (!FDb) throw EQvError(QStringLiteral("Not connected to any database."));
  const int page = qMax(0, Page);
  // The query runs before the reset begins, so if it raises EQvError the model and its unsaved
  // edits stay as they were.
  std::unique_ptr<TDbRowset> rows = FDb->Query(SelectSQL(page));
  beginResetModel();
  FPage = page;
  FColumns = rows->Fields();
  FRows.clear();
  FChanged.clear();
  FKeyIndexes.clear();
  FReadOnlyReason.clear();
  for (; !rows->Eof(); rows->Next()) {
    QVariantList row;
    for (int i = 0; i < rows->FieldCount(); ++i)
      row << rows->Value(i);
    FRows << row;
  }
  // The extra row only signals that a next page exists, so it is dropped.
  FHasNext = FRows.size() > FPageSize;
  if (FHasNext) FRows.resize(FPageSize);
  // This unedited copy is what UpdateSQL compares against and what Revert restores.
  FOriginal = FRows;
  if (FSource.KeyColumns.isEmpty()) {
    FReadOnlyReason = QStringLiteral("The table has no primary key, so its rows cannot be told "
                                     "apart: they are shown read-only.");
  } else {
    for (const QString& k : FSource.KeyColumns) {
      // Key columns are matched to field positions in the rowset. A single missing key clears the
      // whole list and makes the page read-only.
      const int i = rows->FindField(k);
      if (i < 0) {
        FReadOnlyReason =
            QStringLiteral("The key column \"%1\" is missing in the database table: the rows "
                           "are shown read-only.")
                .arg(k);
        FKeyIndexes.clear();
        break;
      }
      FKeyIndexes << i;
    }
  }
  endResetModel();
}

QString TTableEditModel::Literal(const QVariant& Value) const {
  if (Value.isNull()) return QStringLiteral("NULL");
  const QString p = FDb ? FDb->ProviderName() : QString();
  // For MySQL and MariaDB, SqlQuote is also told to escape backslashes inside quoted text.
  const bool backslashes = p.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0 ||
                           p.compare(QLatin1String("MariaDB"), Qt::CaseInsensitive) == 0;
  // Datetimes get an explicit text with milliseconds. Every other value, numbers included, is
  // quoted as its toString text.
  QString text = Value.typeId() == QMetaType::QDateTime
                     ? Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                     : Value.toString();
  return SqlQuote(text, backslashes);
}

QString TTableEditModel::UpdateSQL(int Row) const {
  const QVariantList& now = FRows[Row];
  const QVariantList& was = FOriginal[Row];
  QStringList sets;
  for (int i = 0; i < FColumns.size(); ++i) {
    // Cells compare by null-ness and by text. An edit that restores the original text therefore
    // counts as unchanged and adds no SET item.
    const bool same = now[i].isNull() == was[i].isNull() && now[i].toString() == was[i].toString();
    if (!same) sets << QuoteName(FColumns[i]) + QStringLiteral(" = ") + Literal(now[i]);
  }
  // An empty string tells Save to skip this row.
  if (sets.isEmpty()) return {};
  QStringList where;
  // The WHERE clause uses the key values as loaded, so a row whose key was itself edited is still
  // found. A Null key is matched with IS NULL.
  for (int k : FKeyIndexes)
    where << (was[k].isNull() ? QuoteName(FColumns[k]) + QStringLiteral(" IS NULL")
                              : QuoteName(FColumns[k]) + QStringLiteral(" = ") + Literal(was[k]));
  return QStringLiteral("UPDATE ") + TableReference() + QStringLiteral(" SET ") +
         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
         where.join(QStringLiteral(" AND "));
}

void TTableEditModel::Save() {
  // With nothing changed, no transaction is opened and no read-only check is made.
  if (FChanged.empty()) return;
  if (ReadOnly()) throw EQvError(FReadOnlyReason);
  FDb->BeginTrans();
  try {
    for (int row : FChanged) {
      const QString sql = UpdateSQL(row);
      if (!sql.isEmpty()) FDb->ExecSQL(sql);
    }
    FDb->CommitTrans();
  } catch (const EQvError& e) {
    try {
      // A rollback is tried only while a transaction is open, and a failure of the rollback itself
      // is swallowed.
      if (FDb->InTransaction()) FDb->RollbackTrans();
    } catch (const EQvError&) {
      // The first error is the one to report.
    }
    // FRows and FChanged are left untouched, so the same edits can be saved again.
    throw EQvError(QStringLiteral("The changes were not saved and have been rolled back: %1")
                       .arg(e.Message()));
  }
  FOriginal = FRows;
  FChanged.clear();
  // Every cell is announced, so the bold marks of the saved cells disappear.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TTableEditModel::Revert() {
  beginResetModel();
  // The page is restored as loaded without running a new query.
  FRows = FOriginal;
  FChanged.clear();
  endResetModel();
}

void TTableEditModel::SetNull(const QModelIndex& Index) {
  // A null QVariant is the only input that setData stores as Null.
  setData(Index, QVariant(), Qt::EditRole);
}

int TTableEditModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TTableEditModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TTableEditModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  const QVariant& value = FRows[Index.row()][Index.column()];
  switch (Role) {
  case Qt::DisplayRole:
    // Display text comes from TResultModel::DisplayText.
    return TResultModel::DisplayText(value);
  case Qt::EditRole:
    // A Null cell edits as empty text; the grey foreground and the UserRole value are what tell it
    // apart from one.
    return value.isNull() ? QString() : value.toString();
  case Qt::ForegroundRole:
    return value.isNull() ? QVariant(QBrush(QColor(Qt::gray))) : QVariant();
  case Qt::FontRole:
    // A cell is bold only while its row is unsaved and its value differs from the loaded one.
    if (FChanged.count(Index.row())) {
      const QVariant& was = FOriginal[Index.row()][Index.column()];
      if (was.isNull() != value.isNull() || was.toString() != value.toString()) {
        QFont f;
        f.setBold(true);
        return f;
      }
    }
    return {};
  case Qt::UserRole:
    // UserRole gives the raw value, Null included.
    return value;
  default:
    return {};
  }
}

bool TTableEditModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid() || Role != Qt::EditRole || ReadOnly()) return false;
  // An edited cell holds text (empty text stays empty text); only SetNull
  // gives Null.
  QString text = Value.toString();
  // A null string is replaced by an empty one, so a non-null input never becomes Null.
  if (text.isNull()) text = QStringLiteral("");
  const QVariant v = Value.isNull() ? QVariant() : QVariant(text);
  QVariant& cell = FRows[Index.row()][Index.column()];
  // A value equal to the cell's current one is accepted without marking the row.
  if (cell.isNull() == v.isNull() && cell.toString() == v.toString()) return true;
  cell = v;
  FChanged.insert(Index.row());
  emit dataChanged(Index, Index);
  return true;
}

Qt::ItemFlags TTableEditModel::flags(const QModelIndex& Index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(Index);
  if (!ReadOnly()) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TTableEditModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole) return {};
  if (Orientation == Qt::Horizontal)
    return Section < FColumns.size() ? FColumns[Section] : QString();
  // Rows are numbered across pages: with 100 rows per page, row 0 of page 2 shows 201.
  return qint64(FPage) * FPageSize + Section + 1;
}
