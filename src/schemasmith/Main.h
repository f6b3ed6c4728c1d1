#pragma once
// The editor's main window: the command buttons above nine pages, bound to one
// definition document.

#include "foundation/Folders.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QMainWindow>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TfrmAdoTypeEditor;
class TfrmAutoIncrementEditor;
class TfrmDataTypeDefEditor;
class TfrmDataTypeMappingEditor;
class TfrmIndexPropertyEditor;
class TfrmReservedWords;
class TfrmScriptCodeEditor;

class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  // Bases gives the folders (settings, installed data, the user's data).
  TfrmMain(const TFolderBases& Bases, const QStringList& Arguments);
  ~TfrmMain() override;

  TSchemaDocument& Document() { return FDocument; }
  QTabWidget* Pages() const { return FPages; }
  TfrmDataTypeDefEditor* DataTypes() const { return FDataTypeDefs; }
  TfrmAdoTypeEditor* AdoTypes() const { return FAdoTypeEditor; }
  TfrmDataTypeMappingEditor* TypeMapping() const { return FDataTypeMappingEditor; }
  TfrmReservedWords* ReservedWords() const { return FReservedWords; }
  TfrmScriptCodeEditor* Scripts() const { return FScriptCodeEditor; }
  TfrmAutoIncrementEditor* Sequences() const { return FAutoIncrements; }
  TfrmIndexPropertyEditor* Indexes() const { return FIndexPropertyEditor; }
  const QString& InputsFile() const { return FInputsUserFile; }
  QString DtmFile() const;
  QString HelpFile() const;

  // The commands; each answers whether it completed.
  bool Save(const QString& File);
  bool SaveCommand();
  bool SaveAsCommand();
  bool OpenCommand();
  bool ImportCommand();
  void HelpCommand();
  bool RebuildGlobalDtmCommand();

private:
  void BuildGlobals(QWidget* Page);
  void BuildAutoIncrement(QWidget* Page);
  QWidget* BuildScripts();
  void LoadFile(const QString& File);
  // Show step: the document's values into the controls and the pages.
  void ShowDocument();
  void CaptionStep();
  // Controls into the document; false when open descriptor details fail.
  bool CollectDocument();
  void RenameDataType(const QString& OldName, const QString& NewName);
  void RefreshDataTypes();

  TFolder FFolder;
  TSchemaDocument FDocument;
  std::unique_ptr<TDefaultInputs> FInputs;
  QString FInputsUserFile;
  TFolderBases FBases;
  SchemaEdit::TCommandLine FArgs;

  QTabWidget* FPages;
  QPushButton* FOpen;
  QPushButton* FSave;
  QPushButton* FSaveAs;
  QPushButton* FImport;
  QPushButton* FHelp;
  QPushButton* FRebuildDtm;
  TfrmDataTypeDefEditor* FDataTypeDefs;
  TfrmAutoIncrementEditor* FAutoIncrements;
  TfrmScriptCodeEditor* FScriptCodeEditor;
  TfrmAdoTypeEditor* FAdoTypeEditor;
  TfrmIndexPropertyEditor* FIndexPropertyEditor;
  TfrmDataTypeMappingEditor* FDataTypeMappingEditor;
  TfrmReservedWords* FReservedWords;

  // "Globals"
  QLineEdit* FSchemaName;
  QComboBox* FTemplateFile;
  QCheckBox* FUseDomains;
  QCheckBox* FDomainCheck;
  QCheckBox* FDomainDefault;
  QCheckBox* FLiteralBackslash;
  QCheckBox* FUseSchemas;
  QCheckBox* FUseTriggers;
  QCheckBox* FUseCheckConstraints;
  QCheckBox* FUseViews;
  QCheckBox* FUseSequences;
  QCheckBox* FUseGenerators;
  QCheckBox* FUseForeignKeys;
  QPlainTextEdit* FRefIntOnUpdate;
  QPlainTextEdit* FRefIntOnDelete;
  QCheckBox* FUseRoutines;
  QCheckBox* FFunctions;
  QCheckBox* FProcedures;
  QCheckBox* FPackages;
  QLineEdit* FMaxNameLength;
  QComboBox* FDefaultDataType;
  // "Auto-Increment"
  QLineEdit* FAutoIncrementCount;
  QLineEdit* FIdentityCode;
  QPlainTextEdit* FTriggerCode;
  QString FShownTriggerCode;
  // "Scripts"
  QLineEdit* FQuoteStart;
  QLineEdit* FQuoteEnd;
  QLineEdit* FTerm;
  QLineEdit* FCommentBegin;
  QLineEdit* FCommentEnd;
  QPlainTextEdit* FCompareIgnoreTags;
};
