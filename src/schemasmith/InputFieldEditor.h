#pragma once
// The property descriptor editor: the descriptors of one list (a data type's,
// the sequence or generator descriptors, the index properties) with their
// detail fields, and the default-descriptor library.

#include "schema/DataTypeDefs.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDefaultInputs;

class TfrmInputFieldEditor : public QGroupBox {
  Q_OBJECT
public:
  TfrmInputFieldEditor(QWidget* Parent, TDefaultInputs& Library);

  // No descriptor selected; the list shows AFields (none: empty and disabled).
  void SetFields(TInputFields* AFields);
  TInputFields* Fields() const { return FFields; }
  TInputField* Current() const { return FCurrent; }
  void Select(TInputField* Field);
  // The leaving step of the detail fields: false, after the message, when they
  // cannot be taken; the descriptor then keeps its values.
  bool ApplyDetails();

  QTreeWidget* List() const { return FList; }
  void Insert();
  void Delete();
  void AsDefault();
  void SelectDefaults();

private:
  void Rebuild();
  void ShowDetails();
  void UpdateStates();
  bool DetailsHaveFocus() const;

  TInputField* FCurrent = nullptr;
  TInputFields* FFields = nullptr;
  TDefaultInputs& FLibrary;
  QTreeWidget* FList;
  QPushButton* FInsert;
  QPushButton* FDelete;
  QPushButton* FAsDefault;
  QPushButton* FSelect;
  QWidget* FDetails;
  QLineEdit* FName;
  QComboBox* FInputType;
  QCheckBox* FRequired;
  QCheckBox* FReadOnly;
  QPlainTextEdit* FPickList;
  QLineEdit* FDefaultValue;
  bool FShowing = false;
  bool FDirty = false;
  bool FApplying = false;
};
