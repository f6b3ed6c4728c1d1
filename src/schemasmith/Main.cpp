#include "schemasmith/Main.h"

#include "foundation/Errors.h"
#include "schemasmith/AdoTypeEditor.h"
#include "schemasmith/DataTypeDefEdit.h"
#include "schemasmith/DataTypeMappingEditor.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/InputFieldEditor.h"
#include "schemasmith/Pages.h"
#include "schemasmith/core/EditorLink.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace SchemaEdit;

namespace {

template <typename T> T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(QString::fromLatin1(Name));
  return Widget;
}

QCheckBox* Check(QWidget* Parent, const char* Name, const char* Text) {
  return Named(new QCheckBox(QString::fromLatin1(Text), Parent), Name);
}

QLineEdit* Line(QWidget* Parent, const char* Name) {
  return Named(new QLineEdit(Parent), Name);
}

QLineEdit* Digits(QWidget* Parent, const char* Name) {
  QLineEdit* line = Line(Parent, Name);
  line->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
  return line;
}

QPlainTextEdit* Lines(QWidget* Parent, const char* Name, bool Upper) {
  auto* box = Named(new QPlainTextEdit(Parent), Name);
  if (Upper) TypeUpperCase(box);
  return box;
}

// A text box shows line breaks as LF; the definition keeps what it read.
QString ForDisplay(const QString& Text) {
  QString s = Text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  return s;
}

} // namespace

TfrmMain::TfrmMain(const TFolderBases& Bases, const QStringList& Arguments)
    : FFolder(Bases), FBases(Bases) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kEditorTitle));
  try {
    FFolder.ReadIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  FDocument.SetSchemaFolder(FFolder.GetSchemaPath());
  // The library ships with the installed data, which may be read-only; what
  // the user adds goes to the user's data folder.
  FInputsUserFile = Bases.UserData + QStringLiteral("/schemasmith.inputs");
  FInputs = std::make_unique<TDefaultInputs>(
      Bases.CommonData + QStringLiteral("/schemasmith.inputs"), FInputsUserFile);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* commands = new QHBoxLayout;
  FOpen = Named(new QPushButton(QStringLiteral("Open..."), central), "btnOpen");
  FSave = Named(new QPushButton(QStringLiteral("Save"), central), "btnSave");
  FSaveAs = Named(new QPushButton(QStringLiteral("Save As..."), central), "btnSaveAs");
  FImport = Named(new QPushButton(QStringLiteral("Import"), central), "btnImport");
  FHelp = Named(new QPushButton(QStringLiteral("Help"), central), "btnHelp");
  FRebuildDtm =
      Named(new QPushButton(QStringLiteral("Rebuild Global DTM"), central), "btnRebuildGlobalDtm");
  FRebuildDtm->setVisible(false);
  for (QPushButton* b : {FOpen, FSave, FSaveAs, FImport, FHelp, FRebuildDtm}) {
    b->setFocusPolicy(Qt::NoFocus);
    commands->addWidget(b);
  }
  commands->addStretch();
  layout->addLayout(commands);

  FPages = Named(new QTabWidget(central), "tabPages");
  layout->addWidget(FPages, 1);
  setCentralWidget(central);

  auto* globals = new QWidget(FPages);
  BuildGlobals(globals);
  FDataTypeDefs = new TfrmDataTypeDefEditor(FPages, *FInputs);
  auto* autoInc = new QWidget(FPages);
  BuildAutoIncrement(autoInc);
  FAutoIncrements = new TfrmAutoIncrementEditor(FPages, *FInputs);
  FIndexPropertyEditor = new TfrmIndexPropertyEditor(FPages, *FInputs);
  QWidget* scripts = BuildScripts();
  FAdoTypeEditor = new TfrmAdoTypeEditor(FPages);
  FDataTypeMappingEditor = new TfrmDataTypeMappingEditor(FPages);
  FReservedWords = new TfrmReservedWords(FPages);
  const QWidget* pages[] = {globals,         FDataTypeDefs,          autoInc,
                            FAutoIncrements, FIndexPropertyEditor,   scripts,
                            FAdoTypeEditor,  FDataTypeMappingEditor, FReservedWords};
  for (int i = 0; i < 9; ++i)
    FPages->addTab(const_cast<QWidget*>(pages[i]), PageCaptions()[i]);
  FPages->setCurrentIndex(pgGlobals);

  connect(FDataTypeDefs, &TfrmDataTypeDefEditor::renameDataType, this, &TfrmMain::RenameDataType);
  connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
    if (Index == pgAdoTypes || Index == pgTypeMapping || Index == pgGlobals) RefreshDataTypes();
  });
  // The shortcuts belong to the window, so they work from any page and field.
  for (const auto& [key, command] : {std::pair{Qt::Key_O, &TfrmMain::OpenCommand},
                                     std::pair{Qt::Key_S, &TfrmMain::SaveCommand}}) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(Qt::CTRL | key));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
  }
  connect(FOpen, &QPushButton::clicked, this, &TfrmMain::OpenCommand);
  connect(FSave, &QPushButton::clicked, this, &TfrmMain::SaveCommand);
  connect(FSaveAs, &QPushButton::clicked, this, &TfrmMain::SaveAsCommand);
  connect(FImport, &QPushButton::clicked, this, &TfrmMain::ImportCommand);
  connect(FHelp, &QPushButton::clicked, this, &TfrmMain::HelpCommand);
  connect(FRebuildDtm, &QPushButton::clicked, this, &TfrmMain::RebuildGlobalDtmCommand);

  // Template files in the order the folder lists them.
  const QStringList templates =
      QDir(FFolder.GetScriptTemplatePath())
          .entryList({QStringLiteral("*.tpl")}, QDir::Files, QDir::Unsorted);
  FTemplateFile->addItems(templates);

  ShowDocument();

  FArgs = TCommandLine::Parse(Arguments);
  FOpen->setEnabled(FArgs.OpenEnabled());
  FSave->setEnabled(FArgs.SaveEnabled());
  FSaveAs->setEnabled(FArgs.SaveAsEnabled());
  const QString server = qEnvironmentVariable(EditorLink::kServerEnv);
  FDocument.SetReply([server](const QString& Token, const QString& Path) {
    return EditorLink::SendPath(server, Token, Path, EditorLink::TimeoutMs());
  });
  const bool exists = !FArgs.Target.isEmpty() && QFileInfo(FArgs.Target).isFile();
  const QString error = FDocument.Start(FArgs);
  if (exists) {
    ShowDocument();
    CaptionStep();
    if (!error.isEmpty()) ReportError(error);
  }
  resize(1000, 740);
}

TfrmMain::~TfrmMain() {
  // The pages point into the document; they go before it does.
  delete takeCentralWidget();
}

void TfrmMain::BuildGlobals(QWidget* Page) {
  auto* grid = new QGridLayout(Page);
  auto* top = new QFormLayout;
  FSchemaName = Line(Page, "edtSchemaName");
  FTemplateFile = Named(new QComboBox(Page), "cbTemplateFile");
  FTemplateFile->setEditable(true);
  FTemplateFile->setInsertPolicy(QComboBox::NoInsert);
  // What is typed stays as typed; the list is there to pick from.
  FTemplateFile->setCompleter(nullptr);
  connect(FTemplateFile->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    FTemplateFile->setEditText(TemplateFileOnLeave(FTemplateFile->currentText()));
  });
  top->addRow(QStringLiteral("Schema name"), FSchemaName);
  top->addRow(QStringLiteral("Template File"), FTemplateFile);
  grid->addLayout(top, 0, 0, 1, 2);

  auto* domains = new QGroupBox(QStringLiteral("Domains"), Page);
  auto* dl = new QVBoxLayout(domains);
  dl->addWidget(FUseDomains = Check(domains, "chkUseDomains", "Use domains"));
  dl->addWidget(FDomainCheck = Check(domains, "chkDomainCheck", "Enable domain check constraints"));
  dl->addWidget(FDomainDefault =
                    Check(domains, "chkDomainDefault", "Enable domain default constraints"));
  grid->addWidget(domains, 1, 0);

  auto* elements = new QGroupBox(QStringLiteral("Elements"), Page);
  auto* el = new QVBoxLayout(elements);
  el->addWidget(FUseSchemas = Check(elements, "chkUseSchemas", "Use schemata"));
  el->addWidget(FUseTriggers = Check(elements, "chkUseTriggers", "Use table triggers"));
  el->addWidget(FUseCheckConstraints =
                    Check(elements, "chkUseCheckConstraints", "Use table check constraints"));
  el->addWidget(FUseViews = Check(elements, "chkUseViews", "Use views"));
  el->addWidget(FUseSequences = Check(elements, "chkUseSequences", "Use sequences"));
  el->addWidget(FUseGenerators = Check(elements, "chkUseGenerators", "Use generators"));
  grid->addWidget(elements, 2, 0);

  auto* keys = new QGroupBox(QStringLiteral("Foreign keys"), Page);
  auto* kl = new QFormLayout(keys);
  kl->addRow(FUseForeignKeys = Check(keys, "chkUseForeignKeys", "Use foreign key constraints"));
  kl->addRow(QStringLiteral("Referential integrity on update"),
             FRefIntOnUpdate = Lines(keys, "memRefIntOnUpdate", true));
  kl->addRow(QStringLiteral("Referential integrity on delete"),
             FRefIntOnDelete = Lines(keys, "memRefIntOnDelete", true));
  grid->addWidget(keys, 1, 1);

  auto* routines = new QGroupBox(QStringLiteral("Routine Types"), Page);
  auto* rl = new QVBoxLayout(routines);
  rl->addWidget(FUseRoutines = Check(routines, "chkUseRoutines", "Use routines"));
  rl->addWidget(FFunctions = Check(routines, "chkFunctions", "Functions"));
  rl->addWidget(FProcedures = Check(routines, "chkProcedures", "Procedures"));
  rl->addWidget(FPackages = Check(routines, "chkPackages", "Packages"));
  grid->addWidget(routines, 2, 1);

  auto* other = new QGroupBox(QStringLiteral("Other"), Page);
  auto* ol = new QFormLayout(other);
  ol->addRow(QStringLiteral("Max. object name length"),
             FMaxNameLength = Digits(other, "edtMaxNameLength"));
  FDefaultDataType = Named(new QComboBox(other), "cbDefaultDataType");
  FDefaultDataType->setEditable(true);
  FDefaultDataType->setInsertPolicy(QComboBox::NoInsert);
  TypeUpperCase(FDefaultDataType);
  ol->addRow(QStringLiteral("Default data type"), FDefaultDataType);
  // Three states: the third leaves the key out of the file (older files).
  FLiteralBackslash = Check(other, "chkLiteralBackslash", "Backslash escapes in string literals");
  FLiteralBackslash->setTristate(true);
  FLiteralBackslash->setToolTip(
      QStringLiteral("Whether the target reads a backslash inside a quoted literal as an escape "
                     "character, so generated scripts double it. Partly checked: not set in the "
                     "file."));
  ol->addRow(FLiteralBackslash);
  grid->addWidget(other, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
}

void TfrmMain::BuildAutoIncrement(QWidget* Page) {
  auto* form = new QFormLayout(Page);
  form->addRow(QStringLiteral("Maximum number of auto-increments per table"),
               FAutoIncrementCount = Digits(Page, "edtAutoIncrementCount"));
  form->addRow(QStringLiteral("Auto-increment identity code"),
               FIdentityCode = Line(Page, "edtAutoIncrementIdentityCode"));
  FTriggerCode = Lines(Page, "memAutoIncrementTriggerCode", false);
  MakeFixedPitch(FTriggerCode);
  form->addRow(QStringLiteral("Auto-increment trigger code"), FTriggerCode);
}

QWidget* TfrmMain::BuildScripts() {
  auto* page = new QWidget(FPages);
  auto* layout = new QVBoxLayout(page);
  auto* control = new QGroupBox(QStringLiteral("Control"), page);
  auto* row = new QHBoxLayout(control);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Identifier Quote Start"),
               FQuoteStart = Line(control, "edtIdentQuoteStart"));
  form->addRow(QStringLiteral("Identifier Quote End"),
               FQuoteEnd = Line(control, "edtIdentQuoteEnd"));
  form->addRow(QStringLiteral("Statement Terminator"), FTerm = Line(control, "edtTerm"));
  form->addRow(QStringLiteral("Comment Begin"), FCommentBegin = Line(control, "edtCommentBegin"));
  form->addRow(QStringLiteral("Comment End"), FCommentEnd = Line(control, "edtCommentEnd"));
  row->addLayout(form);
  auto* tags = new QFormLayout;
  FCompareIgnoreTags = Lines(control, "memCompareIgnoreTags", false);
  MakeFixedPitch(FCompareIgnoreTags);
  // The script rows below get the room.
  FCompareIgnoreTags->setMaximumHeight(120);
  tags->addRow(QStringLiteral("Compare ignore tags"), FCompareIgnoreTags);
  row->addLayout(tags, 1);
  layout->addWidget(control);
  FScriptCodeEditor = new TfrmScriptCodeEditor(page);
  layout->addWidget(FScriptCodeEditor, 1);
  return page;
}

void TfrmMain::ShowDocument() {
  const TGlobalsValues& g = FDocument.Globals;
  FSchemaName->setText(g.SchemaName);
  FTemplateFile->setEditText(g.TemplateFile);
  FUseDomains->setChecked(g.UseDomains);
  FDomainCheck->setChecked(g.DomainCheckConstraint);
  FDomainDefault->setChecked(g.DomainDefaultConstraint);
  FLiteralBackslash->setCheckState(!g.LiteralBackslashEscape.has_value() ? Qt::PartiallyChecked
                                   : *g.LiteralBackslashEscape           ? Qt::Checked
                                                                         : Qt::Unchecked);
  FUseSchemas->setChecked(g.UseSchemas);
  FUseTriggers->setChecked(g.UseTriggers);
  FUseCheckConstraints->setChecked(g.UseCheckConstraints);
  FUseViews->setChecked(g.UseViews);
  FUseSequences->setChecked(g.UseSequences);
  FUseGenerators->setChecked(g.UseGenerators);
  FUseForeignKeys->setChecked(g.UseForeignKeys);
  FRefIntOnUpdate->setPlainText(g.RefIntOnUpdate);
  FRefIntOnDelete->setPlainText(g.RefIntOnDelete);
  FUseRoutines->setChecked(g.UseRoutines);
  FFunctions->setChecked(g.Functions);
  FProcedures->setChecked(g.Procedures);
  FPackages->setChecked(g.Packages);
  FMaxNameLength->setText(g.MaxNameLength);
  FDefaultDataType->setEditText(g.DefaultDataType);
  FAutoIncrementCount->setText(g.AutoIncrementCount);
  FIdentityCode->setText(g.AutoIncrementIdentityCode);
  FShownTriggerCode = ForDisplay(g.AutoIncrementTriggerCode);
  FTriggerCode->setPlainText(FShownTriggerCode);
  FQuoteStart->setText(g.IdentQuoteStart);
  FQuoteEnd->setText(g.IdentQuoteEnd);
  FTerm->setText(g.Term);
  FCommentBegin->setText(g.CommentBegin);
  FCommentEnd->setText(g.CommentEnd);
  FCompareIgnoreTags->setPlainText(g.CompareIgnoreTags);

  TSchema* schema = &FDocument.Schema();
  FDataTypeDefs->SetSchema(schema);
  FAutoIncrements->SetSchema(schema);
  FIndexPropertyEditor->SetSchema(schema);
  FIndexPropertyEditor->ShowValues(FDocument.Index);
  FScriptCodeEditor->ShowRows(FDocument.ScriptRows);
  FAdoTypeEditor->SetSchema(schema);
  FDataTypeMappingEditor->SetSchema(schema);
  FDataTypeMappingEditor->SetTemplateFolder(FDocument.SchemaFolder());
  FReservedWords->ShowText(FDocument.Words);
  RefreshDataTypes();
}

void TfrmMain::RefreshDataTypes() {
  const QStringList names = FDocument.DataTypeNames();
  FAdoTypeEditor->SetDataTypes(names);
  FDataTypeMappingEditor->SetDataTypes(names);
  const QString text = FDefaultDataType->currentText();
  const QSignalBlocker block(FDefaultDataType);
  FDefaultDataType->clear();
  FDefaultDataType->addItems(names);
  FDefaultDataType->setEditText(text);
}

bool TfrmMain::CollectDocument() {
  // What is typed is taken even when the focus never left its field (a
  // shortcut does not move it).
  if (!FDataTypeDefs->CommitEdits()) return false;
  if (!FAutoIncrements->InputFieldEditor()->ApplyDetails()) return false;
  if (!FIndexPropertyEditor->InputFieldEditor()->ApplyDetails()) return false;
  if (FTemplateFile->lineEdit()->hasFocus())
    FTemplateFile->setEditText(TemplateFileOnLeave(FTemplateFile->currentText()));

  TGlobalsValues& g = FDocument.Globals;
  g.SchemaName = FSchemaName->text();
  g.TemplateFile = FTemplateFile->currentText();
  g.UseDomains = FUseDomains->isChecked();
  g.DomainCheckConstraint = FDomainCheck->isChecked();
  g.DomainDefaultConstraint = FDomainDefault->isChecked();
  if (FLiteralBackslash->checkState() == Qt::PartiallyChecked)
    g.LiteralBackslashEscape.reset();
  else
    g.LiteralBackslashEscape = FLiteralBackslash->checkState() == Qt::Checked;
  g.UseSchemas = FUseSchemas->isChecked();
  g.UseTriggers = FUseTriggers->isChecked();
  g.UseCheckConstraints = FUseCheckConstraints->isChecked();
  g.UseViews = FUseViews->isChecked();
  g.UseSequences = FUseSequences->isChecked();
  g.UseGenerators = FUseGenerators->isChecked();
  g.UseForeignKeys = FUseForeignKeys->isChecked();
  g.RefIntOnUpdate = FRefIntOnUpdate->toPlainText();
  g.RefIntOnDelete = FRefIntOnDelete->toPlainText();
  g.UseRoutines = FUseRoutines->isChecked();
  g.Functions = FFunctions->isChecked();
  g.Procedures = FProcedures->isChecked();
  g.Packages = FPackages->isChecked();
  g.MaxNameLength = FMaxNameLength->text();
  g.DefaultDataType = FDefaultDataType->currentText();
  g.AutoIncrementCount = FAutoIncrementCount->text();
  g.AutoIncrementIdentityCode = FIdentityCode->text();
  if (FTriggerCode->toPlainText() != FShownTriggerCode) {
    QString code = FTriggerCode->toPlainText();
    code.replace(u'\n', QStringLiteral("\r\n"));
    g.AutoIncrementTriggerCode = code;
  }
  g.IdentQuoteStart = FQuoteStart->text();
  g.IdentQuoteEnd = FQuoteEnd->text();
  g.Term = FTerm->text();
  g.CommentBegin = FCommentBegin->text();
  g.CommentEnd = FCommentEnd->text();
  g.CompareIgnoreTags = FCompareIgnoreTags->toPlainText();
  FDocument.Index = FIndexPropertyEditor->Values();
  FDocument.ScriptRows = FScriptCodeEditor->Rows();
  FDocument.AdoRows = FAdoTypeEditor->Rows();
  FDocument.MappingRows = FDataTypeMappingEditor->Rows();
  FDocument.Words = FReservedWords->Text();
  RefreshDataTypes();
  return true;
}

void TfrmMain::RenameDataType(const QString& OldName, const QString& NewName) {
  FDocument.Globals.DefaultDataType = FDefaultDataType->currentText();
  FDocument.AdoRows = FAdoTypeEditor->Rows();
  FDocument.MappingRows = FDataTypeMappingEditor->Rows();
  FDocument.RenameDataType(OldName, NewName);
  FDefaultDataType->setEditText(FDocument.Globals.DefaultDataType);
  FDataTypeDefs->ChangeDataType(OldName, NewName);
  FAdoTypeEditor->SetRows(FDocument.AdoRows);
  FDataTypeMappingEditor->SetRows(FDocument.MappingRows);
  RefreshDataTypes();
}

void TfrmMain::CaptionStep() {
  setWindowTitle(FDocument.Caption());
}

void TfrmMain::LoadFile(const QString& File) {
  const QString error = FDocument.Load(File);
  ShowDocument();
  CaptionStep();
  if (!error.isEmpty()) ReportError(error);
}

bool TfrmMain::Save(const QString& File) {
  if (!CollectDocument()) return false;
  if (const auto failure = FDocument.Check()) {
    FPages->setCurrentIndex(failure->Page);
    if (auto* control = findChild<QWidget*>(failure->Control)) control->setFocus();
    ReportError(failure->Message);
    return false;
  }
  QString file = File;
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    file =
        EditorPrompts().SaveFile(this, FDocument.SchemaFolder(), QString::fromLatin1(kIniFilter));
    if (file.isEmpty()) return false;
    FDocument.EndLinkedMode();
  }
  try {
    FDocument.SaveTo(file);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  CaptionStep();
  return true;
}

bool TfrmMain::SaveCommand() {
  return FSave->isEnabled() && Save(FDocument.FileName());
}

bool TfrmMain::SaveAsCommand() {
  return FSaveAs->isEnabled() && Save(QString());
}

bool TfrmMain::OpenCommand() {
  if (!FOpen->isEnabled()) return false;
  const QString file =
      EditorPrompts().OpenFile(this, FDocument.SchemaFolder(), QString::fromLatin1(kIniFilter));
  if (file.isEmpty()) return false;
  FDocument.EndLinkedMode();
  LoadFile(file);
  return true;
}

bool TfrmMain::ImportCommand() {
  const QString file =
      EditorPrompts().OpenFile(this, FDocument.SchemaFolder(), QString::fromLatin1(kIniFilter));
  if (file.isEmpty()) return false;
  if (!EditorPrompts().Confirm(
          this, QStringLiteral("This will overwrite your existing schema settings. Continue?")))
    return false;
  try {
    FDocument.Import(file);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  ShowDocument();
  CaptionStep();
  if (FDocument.Linked()) return Save(FDocument.FileName());
  return true;
}

QString TfrmMain::HelpFile() const {
  return FBases.CommonData + QStringLiteral("/help/schemasmith.html");
}

QString TfrmMain::DtmFile() const {
  return FBases.UserData + QStringLiteral("/schemasmith.dtm");
}

void TfrmMain::HelpCommand() {
  if (QFileInfo(HelpFile()).isFile()) EditorPrompts().OpenDocument(HelpFile());
}

bool TfrmMain::RebuildGlobalDtmCommand() {
  const QString folder =
      EditorPrompts().Folder(this, QStringLiteral("Schema Folder"), FDocument.SchemaFolder());
  if (folder.isEmpty()) return false;
  try {
    RebuildGlobalDtm(folder, DtmFile());
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  return true;
}
