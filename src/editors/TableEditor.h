#pragma once
// The table editor: name and comment, the columns grid with the type
// properties of the selected column, keys and indexes, check constraints,
// triggers, the before/after scripts, storage, table variables and the DDL of
// the table. Columns, keys, triggers and check constraints are edited in
// place; a cancelled editor puts the table back as it was when it opened.

#include "editors/EditorSupport.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QsciScintilla;
class TColumn;
class TDbRelation;
class TDbTable;
class TIndexKey;
class TPropertyEditor;
class TTableData;
class TTemplateList;
class TTrigger;
class TCheckConstraint;

// Runs the table editor modally; answers whether the changes were confirmed.
// The caller records the undo step and puts the model back when it is not.
bool EditTable(TDbTable* Table, int Format, QWidget* Parent);

// Format value that opens the editor on its appearance page.
inline constexpr int kTableAppearanceFormat = 1;

class TfrmTableEditor : public QDialog {
  Q_OBJECT
public:
  // Columns of the columns grid.
  enum TColumnField {
    cfName,
    cfDataType,
    cfPrimaryKey,
    cfRequired,
    cfAutoIncrement,
    cfDefault,
    cfCheck,
    cfDescription,
    cfCount
  };
  // Columns of the key columns grid.
  enum TKeyColumnField { kcName, kcOrder, kcLength };

  TfrmTableEditor(TDbTable* Table, QWidget* Parent = nullptr, int Format = 0);
  // Closed without accept or reject (done() called directly), the table is
  // put back as for a cancel.
  ~TfrmTableEditor() override;

  // Commits on confirmation, exactly once; a failure is reported and the
  // editor closes as cancelled.
  void accept() override;
  // Puts the table back as it was when the editor opened.
  void reject() override;
  // Whether anything was changed in the editor so far.
  bool Changed() const;

  TDbTable* Table() const { return FTable; }
  QLineEdit* SchemaEdit() const { return FSchema; }
  QLineEdit* NameEdit() const { return FName; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QTabWidget* Tabs() const { return FTabs; }

  // Columns page. Entries typed into a cell go through the same checks as
  // in-place editing and answer whether they were taken; a refused entry
  // leaves the cell as it was. Taken entries show as the model keeps them
  // (a type as DECIMAL(10,2), a domain with its exact name).
  QTableWidget* ColumnGrid() const { return FColumnGrid; }
  TPropertyEditor* ColumnProperties() const { return FColumnProps; }
  TColumn* ColumnAt(int Row) const;
  bool SetColumnText(int Row, TColumnField Field, const QString& Text);
  void SetColumnCheck(int Row, TColumnField Field, bool Value);
  void SelectColumn(int Row);
  TColumn* AddColumn();
  // Adds a column and opens its name cell for typing (the Add button, Insert).
  void AddColumnAndEdit();
  void DeleteColumn(int Row);
  void MoveColumn(int Row, int Delta);
  // Copies the given rows to the program-wide column store; pasting inserts
  // new columns (new identifiers, unique names) after the current row.
  void CopyColumns(const QList<int>& Rows);
  void PasteColumns();
  static bool CanPasteColumns();

  // Keys page.
  QListWidget* KeyList() const { return FKeyList; }
  QTableWidget* KeyColumnGrid() const { return FKeyColumns; }
  TPropertyEditor* IndexProperties() const { return FIndexProps; }
  QComboBox* IndexTypeBox() const { return FIndexType; }
  TIndexKey* CurrentKey() const;
  void SelectKey(int Row);
  TIndexKey* AddIndex();
  TIndexKey* AddUniqueConstraint();
  void DeleteKey(int Row);
  void SetKeyMask(const QString& Mask);
  bool AddKeyColumn(const QString& Name);
  void RemoveKeyColumn(int Row);
  bool SetKeyColumnText(int Row, TKeyColumnField Field, const QString& Text);

  // Check constraints page.
  QListWidget* CheckList() const { return FCheckList; }
  TCheckConstraint* AddCheck();
  void SelectCheck(int Row);
  QPlainTextEdit* CheckConditionEdit() const { return FCheckCondition; }

  // Triggers page.
  QListWidget* TriggerList() const { return FTriggerList; }
  TTrigger* AddTrigger();
  void SelectTrigger(int Row);
  QsciScintilla* TriggerCodeEdit() const { return FTriggerCode; }
  TTemplateList* TriggerTemplates() const { return FTriggerTemplates; }

  // Scripts, storage, variables and DDL.
  QsciScintilla* BeforeScriptEdit() const { return FBefore; }
  QsciScintilla* AfterScriptEdit() const { return FAfter; }
  QsciScintilla* StorageEdit() const { return FStorage; }
  QTableWidget* VariableGrid() const { return FVariables; }
  QsciScintilla* DDLView() const { return FDDL; }
  void RefreshDDL();

  // Appearance page (the drawing of this table on its page), opened first
  // when the editor is asked for the format. Colours by their place in
  // AppearanceColorNames().
  QWidget* AppearancePage() const { return FAppearance; }
  static QStringList AppearanceColorNames();
  void SetAppearanceColor(int Index, const QColor& Color);
  QColor AppearanceColor(int Index) const;

protected:
  // Escape leaves a cell without a thought; when it would throw away a table
  // typed so far, it asks first.
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void BuildColumnsPage();
  void BuildKeysPage();
  void BuildChecksPage();
  void BuildTriggersPage();
  void BuildScriptsPages();
  void BuildVariablesPage();
  void BuildAppearancePage();

  TTableData* Data() const;
  void LoadColumns();
  void LoadColumnRow(int Row);
  void LoadColumnProperties();
  void ColumnItemChanged(QTableWidgetItem* Item);
  bool ApplyColumnName(TColumn* Column, const QString& Text);
  bool ApplyDataType(TColumn* Column, const QString& Text);
  void ColumnPropertyChanged();

  void LoadKeys();
  void LoadKeyDetails();
  // The "Name" row shows the name a mask gives; the mask is edited below it.
  QLabel* AddMaskRows(QFormLayout* Form, QLineEdit* Mask, const QString& NameObject);
  void KeyColumnsChanged(TIndexKey* Key);
  void SwapKeyColumns(int Row, int Other);

  void LoadChecks();
  void LoadCheckDetails();
  void LoadTriggers();
  void LoadTriggerDetails();
  static QString TriggerText(const TTrigger* Trigger);

  void RenameScriptReferences(const QString& OldName, const QString& NewName);
  void RemoveScriptReferences(const QString& Name);
  // Name, scripts, storage, comment and variables into the table.
  void StoreFields();
  void Commit();
  void Restore();
  QList<TDbRelation*> AttachedRelations() const;

  TDbTable* FTable;
  TObjectSnapshot FSnapshot;
  QHash<QString, int> FForeignKeyCounts; // by column identifier
  QString FFormatXML;                    // the drawing's appearance when opened
  bool FGenerateDB = true;
  QString FOpenName;
  bool FUpdating = false;
  bool FDone = false;
  bool FLastAccepted = true; // the last in-place entry of the columns grid

  QLineEdit* FSchema;
  QLineEdit* FName;
  QTabWidget* FTabs;
  QPlainTextEdit* FComment;

  QTableWidget* FColumnGrid;
  TPropertyEditor* FColumnProps;

  QListWidget* FKeyList;
  QLineEdit* FKeyMask;
  QLabel* FKeyName;
  QLabel* FKeyType;
  QCheckBox* FKeyUnique;
  QComboBox* FIndexType;
  QTableWidget* FKeyColumns;
  QComboBox* FKeyColumnChoice;
  TPropertyEditor* FIndexProps;
  QPlainTextEdit* FKeyStorage;
  QLineEdit* FKeyComment;

  QListWidget* FCheckList;
  QLineEdit* FCheckMask;
  QLabel* FCheckName;
  QPlainTextEdit* FCheckCondition;
  QLineEdit* FCheckDesc;
  QLineEdit* FCheckComments;

  QListWidget* FTriggerList;
  QLineEdit* FTriggerMask;
  QLabel* FTriggerName;
  QLineEdit* FTriggerDesc;
  QCheckBox* FTriggerExport;
  QCheckBox* FTriggerUserDefined;
  QsciScintilla* FTriggerCode;
  TTemplateList* FTriggerTemplates;

  QsciScintilla* FBefore;
  QsciScintilla* FAfter;
  QsciScintilla* FStorage;
  QTableWidget* FVariables;
  QsciScintilla* FDDL;
  QWidget* FAppearance;
  QList<QPushButton*> FColorButtons;
};
