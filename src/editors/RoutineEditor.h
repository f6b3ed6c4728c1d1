#pragma once
// The routine group editor (name, comment, generate flag, its routines in
// script order) and the routine editor (name, kind from the target's routine
// types, code with the ROUTINES templates, scope, export flag, description,
// comment and DDL).

#include "editors/ObjectEditorParts.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QsciScintilla;
class TDbRoutineGroup;
class TRoutine;
class TRoutines;
class TTemplateList;

class TfrmRoutineEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  // Whether another routine than the edited one bears a name.
  using TNameTaken = std::function<bool(const QString& Name)>;
  // Format is the tab shown first.
  TfrmRoutineEditor(TRoutine* ARoutine, int Format, QWidget* Parent, TNameTaken NameTaken);

  QLineEdit* NameEdit() const { return FName; }
  QComboBox* TypeBox() const { return FType; }
  QComboBox* ScopeBox() const { return FScope; }
  QCheckBox* ExportBox() const { return FExport; }
  QsciScintilla* CodeEdit() const { return FCode; }
  TTemplateList* Templates() const { return FTemplates; }
  QPlainTextEdit* DescriptionEdit() const { return FDescription; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QsciScintilla* DDLView() const { return FDDL; }
  QTabWidget* Tabs() const { return FTabs; }
  // The routine's create statement as edited, model variables replaced.
  void RefreshDDL();

protected:
  bool ValidateInput() override;
  void Commit() override;

private:
  // The edited values written into Routine.
  void Store(TRoutine* Routine) const;

  TRoutine* FRoutine;
  TNameTaken FNameTaken;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QComboBox* FType;
  QComboBox* FScope;
  QCheckBox* FExport;
  QsciScintilla* FCode;
  TTemplateList* FTemplates;
  QPlainTextEdit* FDescription;
  QPlainTextEdit* FComment;
  QsciScintilla* FDDL;
};

class TfrmRoutineGroupEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  TfrmRoutineGroupEditor(TDbRoutineGroup* AGroup, int Format, QWidget* Parent);
  ~TfrmRoutineGroupEditor() override;

  QLineEdit* NameEdit() const { return FName; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QCheckBox* GenerateBox() const { return FGenerate; }
  QCheckBox* CollapsedBox() const { return FCollapsed; }
  // The group's place in script export order.
  QSpinBox* ExportIndexBox() const { return FExportIndex; }
  QListWidget* RoutineList() const { return FList; }
  // The routines as edited; the group receives them on commit.
  TRoutines* Routines() const { return FRoutines.get(); }

  // The list commands; each works on the edited copy of the routines.
  // A new routine is named from the model's template and opens its editor;
  // cancelling that editor drops it again. Answers the routine kept.
  TRoutine* NewRoutine();
  bool EditRoutine(int Row);
  void DeleteRoutine(int Row);
  void MoveRoutine(int Row, int Delta);
  // Whether a routine other than Except, in this copy or in another group of
  // the model, bears Name.
  bool RoutineNameTaken(const TRoutine* Except, const QString& Name) const;

protected:
  void Commit() override;

private:
  void LoadList(int CurrentRow);

  TDbRoutineGroup* FGroup;
  std::unique_ptr<TRoutines> FRoutines;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QPlainTextEdit* FComment;
  QCheckBox* FGenerate;
  QCheckBox* FCollapsed;
  QSpinBox* FExportIndex;
  QListWidget* FList;
};

// Run the editors modally; the object changes only when confirmed.
bool EditRoutineGroup(TDbRoutineGroup* AGroup, int Format, QWidget* Parent);
// A routine of the model: its name must not be borne by another routine.
bool EditRoutine(TRoutine* ARoutine, int Format, QWidget* Parent);
