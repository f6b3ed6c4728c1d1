#pragma once
// The rows of one table for the table data editor: fetched a page at a time
// over an open connection and written back in one transaction, each row found
// by its primary key. A table without one is shown read-only. Null stays apart
// from an empty text.

#include "dbaccess/DbAccess.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <set>

struct TTableEditSource {
  QString TableName;      // "table" or "schema.table"
  QStringList KeyColumns; // the primary key; empty leaves the rows read-only
  QString BQuote = QStringLiteral("\"");
  QString EQuote = QStringLiteral("\"");
};

class TTableEditModel : public QAbstractTableModel {
  Q_OBJECT

public:
  TTableEditModel(TDbProvider* Db, TTableEditSource Source, int PageSize = 100,
                  QObject* Parent = nullptr);

  // Reads page Page (from 0); unsaved edits are dropped. Raises EQvError.
  void LoadPage(int Page);
  int Page() const { return FPage; }
  bool HasNextPage() const { return FHasNext; }
  int PageSize() const { return FPageSize; }

  bool ReadOnly() const { return !FReadOnlyReason.isEmpty(); }
  QString ReadOnlyReason() const { return FReadOnlyReason; }
  bool Modified() const { return !FChanged.empty(); }
  void SetNull(const QModelIndex& Index);
  // Writes every changed row in one transaction. On failure it is rolled
  // back, the edits stay for another try and the error passes on.
  void Save();
  void Revert();

  QString SelectSQL(int Page) const;
  QString UpdateSQL(int Row) const;
  QString QuoteName(const QString& Name) const;

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

private:
  QString Literal(const QVariant& Value) const;
  QString TableReference() const;
  bool IsFirebird() const;

  TDbProvider* FDb;
  TTableEditSource FSource;
  int FPageSize;
  int FPage = 0;
  bool FHasNext = false;
  QString FReadOnlyReason;
  QStringList FColumns;
  QList<int> FKeyIndexes;
  QList<QVariantList> FRows;
  QList<QVariantList> FOriginal;
  std::set<int> FChanged;
};
