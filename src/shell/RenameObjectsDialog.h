#pragma once
// "Rename Objects...": the kind, the search text, the new value and the action;
// "Search" lists the matching objects with their proposed names, OK renames the
// ticked ones. The rules live in model/RenameObjects.

#include "model/RenameObjects.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TModelHolder;
class TShellPrompts;

class TfrmRenameObjects : public QDialog {
  Q_OBJECT

public:
  TfrmRenameObjects(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder);

  QComboBox* KindList() const { return FKind; }
  QLineEdit* ContainsEdit() const { return FContains; }
  QLineEdit* NewValueEdit() const { return FNewValue; }
  QRadioButton* ActionButton(TRenameAction Action) const;
  QCheckBox* CaseSensitive() const { return FCaseSensitive; }
  QTableWidget* Results() const { return FResults; }
  QPushButton* SearchButton() const { return FSearchButton; }

  const QList<TRenameRow>& Rows() const { return FRows; }
  // "Search": refuses a blank search text; answers whether it listed.
  bool Search();
  void SetAllChecked(bool Value);
  // OK: checks the ticked rows, asks "Apply changes?" and renames; answers
  // whether it did.
  bool Apply();

private:
  TRenameRule Rule() const;

  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QComboBox* FKind = nullptr;
  QLineEdit* FContains = nullptr;
  QLineEdit* FNewValue = nullptr;
  QRadioButton* FReplace = nullptr;
  QRadioButton* FPrefix = nullptr;
  QRadioButton* FAppend = nullptr;
  QCheckBox* FCaseSensitive = nullptr;
  QTableWidget* FResults = nullptr;
  QPushButton* FSearchButton = nullptr;
  QList<TRenameRow> FRows;
  TRenameKind FListedKind = TRenameKind::Domain;
};
