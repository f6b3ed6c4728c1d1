#pragma once
// The relationship editor: name, caption, cardinality, parent key and the
// column pairs, the foreign-key index, roles, referential actions, comment
// and the line's appearance.

#include "editors/ObjectEditorParts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class TDbRelation;

class TfrmRelationEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  // Format is the tab shown first.
  TfrmRelationEditor(TDbRelation* ARelation, int Format, QWidget* Parent);

  static QString UndefinedKey() { return QStringLiteral("-- UNDEFINED --"); }
  static QString NoRule() { return QStringLiteral("-- NONE --"); }
  static QString GenerateColumn() { return QStringLiteral("-- GENERATE --"); }

  QLineEdit* NameEdit() const { return FName; }
  QLineEdit* CaptionEdit() const { return FCaption; }
  QComboBox* CardinalityBox() const { return FCardinality; }
  QCheckBox* MandatoryBox() const { return FMandatory; }
  QLabel* IdentifyingLabel() const { return FIdentifying; }
  QComboBox* ParentKeyBox() const { return FParentKey; }
  QTableWidget* PairGrid() const { return FPairs; }
  // The child column chosen in a row of the pair grid.
  QComboBox* ChildColumnBox(int Row) const;
  QCheckBox* FKIndexBox() const { return FFKIndex; }
  QLineEdit* ParentRoleEdit() const { return FParentRole; }
  QLineEdit* ChildRoleEdit() const { return FChildRole; }
  QComboBox* UpdateRuleBox() const { return FUpdateRule; }
  QComboBox* DeleteRuleBox() const { return FDeleteRule; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QCheckBox* GenerateBox() const { return FGenerate; }
  TFontButton* FontButton() const { return FFont; }
  TColorButton* TextColorButton() const { return FTextColor; }
  TColorButton* LineColorButton() const { return FLineColor; }
  QCheckBox* ResetLabelsBox() const { return FResetLabels; }
  QTabWidget* Tabs() const { return FTabs; }

protected:
  void Commit() override;

private:
  void FillRules(QComboBox* Box, const QStringList& Rules, const QString& Current);
  // Rows for the parent key's columns; child columns already chosen for a
  // parent column stay chosen.
  void LoadPairs(const QStringList& ParentColumns, const QStringList& ChildColumns);
  void ParentKeyChanged();
  // "Identifying" or "Non-identifying" for the child columns chosen.
  void UpdateIdentifying();

  TDbRelation* FRelation;
  QStringList FChildColumnNames;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QLineEdit* FCaption;
  QComboBox* FCardinality;
  QCheckBox* FMandatory;
  QLabel* FIdentifying;
  QComboBox* FParentKey;
  QTableWidget* FPairs;
  QCheckBox* FFKIndex;
  QLineEdit* FParentRole;
  QLineEdit* FChildRole;
  QComboBox* FUpdateRule;
  QComboBox* FDeleteRule;
  QPlainTextEdit* FComment;
  QCheckBox* FGenerate;
  TFontButton* FFont;
  TColorButton* FTextColor;
  TColorButton* FLineColor;
  QCheckBox* FResetLabels;
};

// Runs the editor modally; the relationship changes only when it is confirmed.
bool EditRelation(TDbRelation* ARelation, int Format, QWidget* Parent);
