#pragma once
// A result grid's rows, appended batch by batch while the statement runs. A
// Null field shows as "(null)" in grey, apart from an empty text.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

class TResultModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TResultModel(QStringList Columns, QObject* Parent = nullptr)
      : QAbstractTableModel(Parent), FColumns(std::move(Columns)) {}

  void AppendRows(const QList<QVariantList>& Rows);

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation,
                      int Role = Qt::DisplayRole) const override;

  // The text a grid shows for a value, "(null)" for Null.
  static QString DisplayText(const QVariant& Value);

private:
  QStringList FColumns;
  QList<QVariantList> FRows;
};
