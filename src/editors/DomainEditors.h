#pragma once
// Editors of the model-wide objects that are not drawn: domains, sequences and
// generators. Each works on a copy and commits one undo step through the
// holder ("Edit Domain", "Edit Sequence", "Edit Generator"; "Create Domain"
// for a new one); cancel leaves the model as it was.

#include "editors/ObjectEditorParts.h"
#include "schema/DataTypeDefs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QsciScintilla;
class QTabWidget;
class QWidget;
class TDomain;
class TModelHolder;
class TPropertyEditor;
class TSequence;

// Edits an existing domain; answers whether it was changed.
bool EditDomain(TModelHolder* Holder, TDomain* Domain, QWidget* Parent);
// Creates a domain through the editor; null when cancelled.
TDomain* CreateDomain(TModelHolder* Holder, QWidget* Parent);
// A sequence or a generator, by its counter type.
bool EditSequence(TModelHolder* Holder, TSequence* Sequence, QWidget* Parent);
// Creates a sequence (aitSequence) or a generator (aitGenerator) through the
// editor under one undo step "Create Sequence" or "Create Generator"; null
// when cancelled, the model then as it was.
TSequence* CreateSequence(TModelHolder* Holder, int CounterType, QWidget* Parent);

// Name, data type with its properties, description, comment and generate
// flag of a domain. The values are kept in the dialog until OK; a rename
// takes the columns that use the domain along.
class TfrmDomainEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  TfrmDomainEditor(TDomain* ADomain, QWidget* Parent);

  QLineEdit* NameEdit() const { return FName; }
  // The definition's types; a type may also be typed with its values.
  QComboBox* DataTypeBox() const { return FDataType; }
  TPropertyEditor* Properties() const { return FProperties; }
  QPlainTextEdit* DescriptionEdit() const { return FDescription; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QCheckBox* GenerateBox() const { return FGenerate; }
  QTabWidget* Tabs() const { return FTabs; }
  QsciScintilla* DDLView() const { return FDDL; }
  // The DDL of the domain as edited so far; the domain itself is untouched.
  void RefreshDDL();

  // A type name from the list or a typed text such as NUMERIC(10,2) or
  // INTEGER[3]. Another type re-bases the values on its properties, then the
  // typed values are applied. A text that names no type is refused with a
  // message; answers whether it was taken.
  bool SetDataTypeText(const QString& Text);
  // The type and values as edited.
  const QString& DataType() const { return FTypeName; }
  const TInputFieldValues& Values() const { return FValues; }
  // The type as it will show: formatted with its values when it is known.
  QString DataTypeDisplay() const;

protected:
  bool ValidateInput() override;
  void Commit() override;

private:
  const TDataTypeDef* TypeDef() const;
  void LoadProperties();
  // The edited values into Target (the domain, or a copy for the DDL).
  void Store(TDomain* Target) const;
  QString BuildDDL() const;

  TDomain* FDomain;
  QString FTypeName;
  TInputFieldValues FValues;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QComboBox* FDataType;
  TPropertyEditor* FProperties;
  QPlainTextEdit* FDescription;
  QPlainTextEdit* FComment;
  QCheckBox* FGenerate;
  QsciScintilla* FDDL;
};

// Name, the target's sequence or generator properties, description, comment
// and generate flag. A rename reaches the auto-increment triggers that use it.
class TfrmSequenceEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  TfrmSequenceEditor(TSequence* ASequence, QWidget* Parent);

  QLineEdit* NameEdit() const { return FName; }
  // "Sequence" or "Generator".
  QLabel* KindLabel() const { return FKind; }
  TPropertyEditor* Properties() const { return FProperties; }
  QPlainTextEdit* DescriptionEdit() const { return FDescription; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QCheckBox* GenerateBox() const { return FGenerate; }
  QTabWidget* Tabs() const { return FTabs; }
  const TInputFieldValues& Values() const { return FValues; }
  QsciScintilla* DDLView() const { return FDDL; }
  // The DDL of the sequence or generator as edited so far; it stays untouched.
  void RefreshDDL();
  // "Sequence" or "Generator", by the counter type.
  static QString KindName(const TSequence* Sequence);

protected:
  bool ValidateInput() override;
  void Commit() override;

private:
  void Store(TSequence* Target) const;
  QString BuildDDL() const;

  TSequence* FSequence;
  TInputFieldValues FValues;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QLabel* FKind;
  TPropertyEditor* FProperties;
  QPlainTextEdit* FDescription;
  QPlainTextEdit* FComment;
  QCheckBox* FGenerate;
  QsciScintilla* FDDL;
};
