#pragma once
// The page "ADO Types": the fixed ADO type names with the data type each maps
// to; and the drop-down of data type names that both grid pages use.

#include "schemasmith/core/SchemaEditCore.h"

#include <QStyledItemDelegate>
#include <QWidget>

class QTableWidget;

// An editable drop-down of the current data type names; free text is kept too.
class TPickListDelegate : public QStyledItemDelegate {
public:
  TPickListDelegate(QObject* Parent, const QStringList* PickList)
      : QStyledItemDelegate(Parent), FPickList(PickList) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model,
                    const QModelIndex& Index) const override;

private:
  const QStringList* FPickList;
};

// Rows of a two-column grid of key and value.
std::vector<TGridRow> GridRows(const QTableWidget* Grid);
void FillGrid(QTableWidget* Grid, const std::vector<TGridRow>& Rows);
QTableWidget* CreateGrid(QWidget* Parent, const char* Name, const QStringList& Titles);

class TfrmAdoTypeEditor : public QWidget {
  Q_OBJECT
public:
  explicit TfrmAdoTypeEditor(QWidget* Parent);
  void SetSchema(TSchema* ASchema);
  void SetDataTypes(const QStringList& Strings);
  std::optional<QString> Validate() const;
  void CommitChanges();
  void ChangeDataType(const QString& OldName, const QString& NewName);

  std::vector<TGridRow> Rows() const { return GridRows(FGrid); }
  void SetRows(const std::vector<TGridRow>& Rows);
  QTableWidget* Grid() const { return FGrid; }

private:
  void Paint();
  TSchema* FSchema = nullptr;
  QStringList FPickList;
  QTableWidget* FGrid;
};
