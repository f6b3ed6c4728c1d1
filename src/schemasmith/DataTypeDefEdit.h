#pragma once
// The page "Data Types": the definition's types with their row fields and
// property descriptors, edited in place.

#include "schema/SchemaDefs.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TDefaultInputs;
class TfrmInputFieldEditor;

class TfrmDataTypeDefEditor : public QWidget {
  Q_OBJECT
public:
  TfrmDataTypeDefEditor(QWidget* Parent, TDefaultInputs& Library);

  void SetSchema(TSchema* ASchema);
  void GetDataTypeNames(QStringList& Strings) const;
  // Takes what is typed in the fields that are still open (name included) and
  // in the descriptor details; false when the details cannot be taken.
  bool CommitEdits();

  TDataTypeDef* Current() const { return FCurrent; }
  void SelectType(TDataTypeDef* Def);
  // Follows a rename in the other types' references and in the open fields.
  void ChangeDataType(const QString& OldName, const QString& NewName);
  QListWidget* List() const { return FList; }
  TfrmInputFieldEditor* InputFieldEditor() const { return FInputFieldEditor; }

  void InsertType();
  void CopyType();
  void DeleteType();
  void TestType();

signals:
  void renameDataType(const QString& OldName, const QString& NewName);

private:
  void Rebuild(TDataTypeDef* Selected);
  void ShowCurrent();
  void NameEdited();
  void NameLeft();
  void FieldsEdited();

  TSchema* FSchema = nullptr;
  TDataTypeDef* FCurrent = nullptr;
  QString FCurrentDataType;
  TfrmInputFieldEditor* FInputFieldEditor;
  QListWidget* FList;
  QPushButton* FTest;
  QPushButton* FInsert;
  QPushButton* FDelete;
  QPushButton* FCopy;
  QWidget* FFields;
  QLineEdit* FDataType;
  QLineEdit* FTemplate;
  QLineEdit* FOptions;
  QComboBox* FForeignKeyType;
  QComboBox* FAutoIncrementType;
  bool FShowing = false;
};
