#include "shell/TemplateList.h"

#include "foundation/Errors.h"
#include "foundation/FileNames.h"
#include "foundation/UnitConfig.h"
#include "schema/Schema2.h"
#include "schema/SchemaDefs.h"
#include "script/Templates.h"
#include "shell/Prompts.h"
#include "shell/ScriptEditor.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
const QString kNewTemplate = QStringLiteral("New Template");
constexpr int kTemplateRole = Qt::UserRole;
constexpr int kCatalogRole = Qt::UserRole + 1;

QVariant TemplateData(TTemplate* ATemplate) {
  return QVariant::fromValue(reinterpret_cast<quintptr>(ATemplate));
}
TTemplate* TemplateOf(const QVariant& Data) {
  return reinterpret_cast<TTemplate*>(Data.value<quintptr>());
}

QAction* NewAction(QWidget* Owner, const QString& Name, const QString& Text) {
  auto* action = new QAction(Text, Owner);
  action->setObjectName(Name);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  Owner->addAction(action);
  return action;
}

// Runs a command of a window: no exception leaves a slot.
template <typename F> bool Guarded(F&& Work) {
  try {
    return Work();
  } catch (const EAbort&) {
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
  }
  return false;
}
} // namespace

QString TemplateFilePath(const TConfig& Config, const TSchema2* Schema) {
  if (!Schema || Schema->TemplateFile().trimmed().isEmpty() ||
      !IsPlainFileName(Schema->TemplateFile()))
    return QString();
  return Config.FFolder.GetScriptTemplatePath() + QDir::separator() + Schema->TemplateFile();
}

// ---------------------------------------------------------------- template editor

TfrmTemplateEditor::TfrmTemplateEditor(QWidget* Parent, const TConfig& Config, TTemplate* ATemplate)
    : QDialog(Parent), FTemplate(ATemplate) {
  setObjectName(QStringLiteral("frmTemplateEditor"));
  setWindowTitle(QStringLiteral("Template Editor"));
  setSizeGripEnabled(true);
  resize(560, 400);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FDescription = new QLineEdit(ATemplate->Description, this);
  FDescription->setObjectName(QStringLiteral("edDescription"));
  form->addRow(QStringLiteral("Description:"), FDescription);
  layout->addLayout(form);
  FBody = MakeScriptEditor(this, Config, false);
  FBody->setObjectName(QStringLiteral("edBody"));
  FBody->setText(SchemaText::DecodeLineBreaks(ATemplate->Body));
  layout->addWidget(FBody, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TfrmTemplateEditor::accept() {
  if (FDescription->text().trimmed().isEmpty()) {
    ReportError(QStringLiteral("A valid description is a required."));
    FDescription->setFocus();
    return;
  }
  FTemplate->Description = FDescription->text();
  // Template files keep each body on one line.
  FTemplate->Body = SchemaText::EncodeLineBreaks(FBody->text());
  QDialog::accept();
}

// ---------------------------------------------------------------- template list

TScriptTemplateList::TScriptTemplateList(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                         const QString& CatalogName, TTemplateManager* Manager)
    : QWidget(Parent), FConfig(Config), FPrompts(Prompts),
      FManager(Manager ? *Manager : TTemplateManager::Instance()), FCatalogName(CatalogName) {
  setObjectName(QStringLiteral("lstTemplates"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbTemplates"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lvTemplates"));
  layout->addWidget(FList, 1);

  const std::pair<const char*, const char*> commands[] = {{"actNewTemplate", "New Template"},
                                                          {"actEditTemplate", "Edit Template"},
                                                          {"actDeleteTemplate", "Delete Template"}};
  for (const auto& [name, text] : commands)
    toolbar->addAction(NewAction(this, QString::fromLatin1(name), QString::fromLatin1(text)));
  // The editor's command: the host window shows it with its own commands.
  NewAction(this, QStringLiteral("actSaveAsTemplate"), QStringLiteral("Save as Template"));
  connect(Action(QStringLiteral("actNewTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return NewTemplate(); }); });
  connect(Action(QStringLiteral("actEditTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return EditTemplate(); }); });
  connect(Action(QStringLiteral("actDeleteTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return DeleteTemplate(); }); });
  connect(Action(QStringLiteral("actSaveAsTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return SaveAsTemplate(); }); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    Guarded([this, Item] { return InsertTemplate(FList->row(Item)); });
  });
  connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
  UpdateActions();
}

QAction* TScriptTemplateList::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

void TScriptTemplateList::Open(const QString& FileName) {
  FReadable = false;
  FFileName = FileName;
  if (!FileName.isEmpty()) {
    FReadable = Guarded([&] {
      if (FManager.FileName() != FileName) FManager.LoadFromFile(FileName);
      return true;
    });
    // A file that could not be read must not be overwritten by the next save.
    if (!FReadable) FManager.Clear();
  }
  Fill();
}

TTemplateCatalog* TScriptTemplateList::Catalog() const {
  // The one manager may have been given another file by another window since.
  const bool held = FReadable && !FFileName.isEmpty() && FManager.FileName() == FFileName;
  return held ? FManager.GetCatalog(FCatalogName) : nullptr;
}

TTemplate* TScriptTemplateList::TemplateAt(int Row) const {
  const QListWidgetItem* item = FList->item(Row);
  TTemplate* t = item ? TemplateOf(item->data(kTemplateRole)) : nullptr;
  // Only a template the catalogue still owns is used.
  if (const TTemplateCatalog* catalog = t ? Catalog() : nullptr)
    for (int i = 0; i < catalog->Count(); ++i)
      if (catalog->Items(i) == t) return t;
  return nullptr;
}

TTemplate* TScriptTemplateList::Selected() const {
  return TemplateAt(FList->currentRow());
}

void TScriptTemplateList::Fill(TTemplate* Current) {
  FList->clear();
  if (TTemplateCatalog* catalog = Catalog())
    for (int i = 0; i < catalog->Count(); ++i) {
      auto* item = new QListWidgetItem(catalog->Items(i)->Description, FList);
      item->setData(kTemplateRole, TemplateData(catalog->Items(i)));
      if (catalog->Items(i) == Current) FList->setCurrentItem(item);
    }
  UpdateActions();
}

void TScriptTemplateList::UpdateActions() {
  const bool open = Catalog() != nullptr;
  const bool selected = open && Selected() != nullptr;
  Action(QStringLiteral("actNewTemplate"))->setEnabled(open);
  Action(QStringLiteral("actEditTemplate"))->setEnabled(selected);
  Action(QStringLiteral("actDeleteTemplate"))->setEnabled(selected);
  Action(QStringLiteral("actSaveAsTemplate"))->setEnabled(open);
}

bool TScriptTemplateList::SaveFile() {
  const QString file = FManager.FileName();
  try {
    FManager.SaveToFile();
    return true;
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  // What the file holds is what the list shows.
  FManager.Clear();
  Open(file);
  return false;
}

bool TScriptTemplateList::InsertTemplate(int Row) {
  const TTemplate* t = TemplateAt(Row);
  if (!t || !FEditor || FEditor->isReadOnly()) return false;
  FEditor->replaceSelectedText(SchemaText::DecodeLineBreaks(t->Body));
  FEditor->setFocus();
  return true;
}

bool TScriptTemplateList::EditNew(TTemplate* ATemplate) {
  TfrmTemplateEditor editor(this, FConfig, ATemplate);
  if (editor.exec() != QDialog::Accepted) {
    ATemplate->Owner()->DeleteTemplate(ATemplate);
    Fill();
    return false;
  }
  const bool saved = SaveFile();
  if (saved) Fill(ATemplate);
  return saved;
}

bool TScriptTemplateList::NewTemplate() {
  TTemplateCatalog* catalog = Catalog();
  if (!catalog) return false;
  return EditNew(catalog->AddTemplate(kNewTemplate, QString()));
}

bool TScriptTemplateList::EditTemplate() {
  TTemplate* t = Selected();
  if (!t) return false;
  TfrmTemplateEditor editor(this, FConfig, t);
  if (editor.exec() != QDialog::Accepted) return false;
  const bool saved = SaveFile();
  if (saved) Fill(t);
  return saved;
}

bool TScriptTemplateList::DeleteTemplate() {
  TTemplate* t = Selected();
  if (!t) return false;
  if (FPrompts.Ask(this, QStringLiteral("Delete template: ") + t->Description + QLatin1Char('?'),
                   false) != TShellPrompts::Yes)
    return false;
  t->Owner()->DeleteTemplate(t);
  const bool saved = SaveFile();
  if (saved) Fill();
  return saved;
}

bool TScriptTemplateList::SaveAsTemplate() {
  TTemplateCatalog* catalog = Catalog();
  if (!catalog || !FEditor) return false;
  return EditNew(catalog->AddTemplate(kNewTemplate, SchemaText::EncodeLineBreaks(FEditor->text())));
}

// ---------------------------------------------------------------- template explorer

const QStringList& TfrmTemplateExplorer::CatalogNames() {
  static const QStringList names = {
      QStringLiteral("INDEX_STORAGE"), QStringLiteral("MODEL_SCRIPT"),
      QStringLiteral("TABLE_SCRIPT"),  QStringLiteral("TABLE_STORAGE"),
      QStringLiteral("TRIGGERS"),      QStringLiteral("ROUTINES"),
      QStringLiteral("VIEWS")};
  return names;
}

TfrmTemplateExplorer::TfrmTemplateExplorer(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                           const QString& ModelTemplateFile,
                                           TTemplateManager* Manager)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts),
      FManager(Manager ? *Manager : TTemplateManager::Instance()) {
  setObjectName(QStringLiteral("frmTemplateExplorer"));
  setWindowTitle(QStringLiteral("Script Templates"));
  setSizeGripEnabled(true);
  resize(820, 560);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbTemplateExplorer"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  FFiles = new QComboBox(left);
  FFiles->setObjectName(QStringLiteral("cbFiles"));
  leftLayout->addWidget(FFiles);
  FTree = new QTreeWidget(left);
  FTree->setObjectName(QStringLiteral("tvTemplates"));
  FTree->setHeaderHidden(true);
  leftLayout->addWidget(FTree, 1);
  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  auto* form = new QFormLayout;
  FDescription = new QLineEdit(right);
  FDescription->setObjectName(QStringLiteral("edDescription"));
  form->addRow(QStringLiteral("Description:"), FDescription);
  rightLayout->addLayout(form);
  FBody = MakeScriptEditor(right, Config, false);
  FBody->setObjectName(QStringLiteral("edBody"));
  rightLayout->addWidget(FBody, 1);
  splitter->setStretchFactor(1, 1);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FStatus = new QLabel(status);
  FStatus->setObjectName(QStringLiteral("lblFolder"));
  status->addWidget(FStatus, 1);
  layout->addWidget(status);

  toolbar->addAction(AddCommand(QStringLiteral("actSave"), QStringLiteral("Save"),
                                QKeySequence(Qt::CTRL | Qt::Key_S)));
  toolbar->addSeparator();
  toolbar->addAction(
      AddCommand(QStringLiteral("actNewTemplate"), QStringLiteral("New Template"), QKeySequence()));
  toolbar->addAction(AddCommand(QStringLiteral("actDeleteTemplate"),
                                QStringLiteral("Delete Template"), QKeySequence()));
  toolbar->addSeparator();
  toolbar->addAction(AddCommand(QStringLiteral("actImportTemplateFile"),
                                QStringLiteral("Import Template File..."), QKeySequence()));
  connect(Action(QStringLiteral("actSave")), &QAction::triggered, this,
          [this] { Guarded([this] { return Save(); }); });
  connect(Action(QStringLiteral("actNewTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return NewTemplate(); }); });
  connect(Action(QStringLiteral("actDeleteTemplate")), &QAction::triggered, this,
          [this] { Guarded([this] { return DeleteTemplate(); }); });
  connect(Action(QStringLiteral("actImportTemplateFile")), &QAction::triggered, this,
          [this] { Guarded([this] { return ImportTemplateFile(); }); });

  const QString folder = FConfig.FFolder.GetScriptTemplatePath();
  FStatus->setText(QDir::toNativeSeparators(folder));
  QStringList files =
      QDir(folder).entryList({QStringLiteral("*.tpl")}, QDir::Files | QDir::Readable, QDir::Name);
  if (!ModelTemplateFile.trimmed().isEmpty() && IsPlainFileName(ModelTemplateFile) &&
      !files.contains(ModelTemplateFile))
    files.append(ModelTemplateFile);
  FFiles->addItems(files);
  const qsizetype preselected = files.indexOf(ModelTemplateFile);
  FFiles->setCurrentIndex(preselected >= 0 ? static_cast<int>(preselected) : 0);
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { ShowSelected(); });
  connect(FFiles, &QComboBox::currentIndexChanged, this, [this] { LoadFile(); });
  LoadFile();
}

QAction* TfrmTemplateExplorer::AddCommand(const QString& Name, const QString& Text,
                                          const QKeySequence& Shortcut) {
  return AddWindowCommand(this, Name, Text, Shortcut);
}

QAction* TfrmTemplateExplorer::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

QString TfrmTemplateExplorer::StatusText() const {
  return FStatus->text();
}

QString TfrmTemplateExplorer::FileName() const {
  if (FFiles->currentIndex() < 0) return QString();
  return FConfig.FFolder.GetScriptTemplatePath() + QDir::separator() + FFiles->currentText();
}

void TfrmTemplateExplorer::LoadFile() {
  const QString file = FileName();
  FReadable = !file.isEmpty() && Guarded([&] {
    FManager.LoadFromFile(file);
    for (const QString& name : CatalogNames())
      FManager.GetCatalog(name);
    return true;
  });
  // A file that could not be read must not be overwritten by a save.
  if (!FReadable) FManager.Clear();
  FillTree();
}

void TfrmTemplateExplorer::FillTree(TTemplate* Current) {
  FTree->clear();
  QTreeWidgetItem* current = nullptr;
  if (FReadable)
    for (const QString& name : CatalogNames()) {
      TTemplateCatalog* catalog = FManager.GetCatalog(name);
      auto* node = new QTreeWidgetItem(FTree, {name});
      node->setData(0, kCatalogRole, name);
      for (int i = 0; i < catalog->Count(); ++i) {
        TTemplate* t = catalog->Items(i);
        auto* item = new QTreeWidgetItem(node, {t->Description});
        item->setData(0, kCatalogRole, name);
        item->setData(0, kTemplateRole, TemplateData(t));
        if (t == Current) current = item;
      }
    }
  FTree->expandAll();
  FTree->setCurrentItem(current ? current : FTree->topLevelItem(0));
  ShowSelected();
  Action(QStringLiteral("actNewTemplate"))->setEnabled(FReadable);
  Action(QStringLiteral("actImportTemplateFile"))->setEnabled(FReadable);
}

TTemplate* TfrmTemplateExplorer::Selected() const {
  const QTreeWidgetItem* item = FTree->currentItem();
  return item ? TemplateOf(item->data(0, kTemplateRole)) : nullptr;
}

TTemplateCatalog* TfrmTemplateExplorer::SelectedCatalog() const {
  const QTreeWidgetItem* item = FTree->currentItem();
  if (!FReadable || !item) return nullptr;
  return FManager.GetCatalog(item->data(0, kCatalogRole).toString());
}

void TfrmTemplateExplorer::Select(TTemplate* ATemplate) {
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if (TemplateOf((*it)->data(0, kTemplateRole)) == ATemplate) {
      FTree->setCurrentItem(*it);
      return;
    }
}

void TfrmTemplateExplorer::ShowSelected() {
  const TTemplate* t = Selected();
  FDescription->setText(t ? t->Description : QString());
  FBody->setText(t ? SchemaText::DecodeLineBreaks(t->Body) : QString());
  FDescription->setEnabled(t != nullptr);
  FBody->setReadOnly(t == nullptr);
  Action(QStringLiteral("actSave"))->setEnabled(t != nullptr);
  Action(QStringLiteral("actDeleteTemplate"))->setEnabled(t != nullptr);
}

bool TfrmTemplateExplorer::SaveFile() {
  try {
    FManager.SaveToFile();
    return true;
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  // What the file holds is what the window shows.
  LoadFile();
  return false;
}

bool TfrmTemplateExplorer::Save() {
  TTemplate* t = Selected();
  if (!t) return false;
  if (FDescription->text().trimmed().isEmpty()) {
    ReportError(QStringLiteral("Invalid template description."));
    return false;
  }
  t->Description = FDescription->text();
  t->Body = SchemaText::EncodeLineBreaks(FBody->text());
  if (!SaveFile()) return false;
  FTree->currentItem()->setText(0, t->Description);
  return true;
}

bool TfrmTemplateExplorer::NewTemplate() {
  TTemplateCatalog* catalog = SelectedCatalog();
  if (!catalog) return false;
  TTemplate* t = catalog->AddTemplate(kNewTemplate, QString());
  if (!SaveFile()) return false;
  FillTree(t);
  return true;
}

bool TfrmTemplateExplorer::DeleteTemplate() {
  TTemplate* t = Selected();
  if (!t) return false;
  if (FPrompts.Ask(this, QStringLiteral("Delete template \"%1\"?").arg(t->Description), false) !=
      TShellPrompts::Yes)
    return false;
  t->Owner()->DeleteTemplate(t);
  if (!SaveFile()) return false;
  FillTree();
  return true;
}

bool TfrmTemplateExplorer::ImportTemplateFile() {
  if (!FReadable) return false;
  const QString source = FPrompts.OpenFileName(this, FConfig.FFolder.GetScriptTemplatePath(),
                                               QStringLiteral("Template Files (*.tpl)"));
  if (source.isEmpty()) return false;
  if (FPrompts.Ask(this,
                   QStringLiteral("Overwrite existing templates \"%1\"?")
                       .arg(QFileInfo(FileName()).fileName()),
                   false) != TShellPrompts::Yes)
    return false;
  try {
    FManager.ImportFile(source);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    // The catalogues may be half replaced; show the file as it still is.
    LoadFile();
    return false;
  }
  for (const QString& name : CatalogNames())
    FManager.GetCatalog(name);
  FillTree();
  return true;
}
