#pragma once
// The page "Type Mapping": the global type names and the definition's own
// keys, each with the data type it maps to.

#include "schemasmith/core/SchemaEditCore.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

class TfrmDataTypeMappingEditor : public QWidget {
  Q_OBJECT
public:
  explicit TfrmDataTypeMappingEditor(QWidget* Parent);
  void SetSchema(TSchema* ASchema);
  void SetDataTypes(const QStringList& Strings);
  void SetTemplateFolder(const QString& Folder) { FTemplateFolder = Folder; }
  std::optional<QString> Validate() const;
  void CommitChanges();
  void ChangeDataType(const QString& OldName, const QString& NewName);

  std::vector<TGridRow> Rows() const;
  void SetRows(const std::vector<TGridRow>& Rows);
  QTableWidget* Grid() const { return FGrid; }
  QPushButton* DeleteButton() const { return FDelete; }

  void NewMapping();
  void DeleteMapping();
  void TestMapping();

private:
  void Paint();
  TSchema* FSchema = nullptr;
  QStringList FPickList;
  QStringList FGlobals;
  QString FTemplateFolder;
  QTableWidget* FGrid;
  QPushButton* FNew;
  QPushButton* FDelete;
  QPushButton* FTest;
};
