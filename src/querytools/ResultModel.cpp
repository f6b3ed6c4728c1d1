/*
 * Holds a result's column names and rows for a Qt view. AppendRows grows the row list batch by
 * batch, and DisplayText shapes the text the grid shows for each value.
 */
#include "querytools/ResultModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

// The new range is announced before appending, so attached views add only the new rows. An empty
// batch would give an invalid range, so it is ignored.
void TResultModel::AppendRows(const QList<QVariantList>& Rows) {
  if (Rows.isEmpty()) return;
  const int first = static_cast<int>(FRows.size());
  beginInsertRows({}, first, first + static_cast<int>(Rows.size()) - 1);
  FRows.append(Rows);
  endInsertRows();
}

int TResultModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TResultModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

// A byte array shows only its size, for example "(12 bytes)".
QString TResultModel::DisplayText(const QVariant& Value) {
  if (Value.isNull()) return QStringLiteral("(null)");
  if (Value.typeId() == QMetaType::QByteArray)
    return QStringLiteral("(%1 bytes)").arg(Value.toByteArray().size());
  return Value.toString();
}

// Cells past the end of a short row read as Null. UserRole returns the raw value instead of the
// display text.
QVariant TResultModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= FRows.size()) return {};
  const QVariantList& row = FRows[Index.row()];
  const QVariant value = Index.column() < row.size() ? row[Index.column()] : QVariant();
  switch (Role) {
  case Qt::DisplayRole:
    return DisplayText(value);
  case Qt::ForegroundRole:
    return value.isNull() ? QVariant(QBrush(QColor(Qt::gray))) : QVariant();
  case Qt::UserRole:
    return value;
  default:
    return {};
  }
}

// The vertical header numbers rows from 1.
QVariant TResultModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Role != Qt::DisplayRole) return {};
  if (Orientation == Qt::Horizontal)
    return Section < FColumns.size() ? FColumns[Section] : QString();
  return Section + 1;
}
