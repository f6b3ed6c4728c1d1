#include "editors/EditorSupport.h"

#include "editors/AnnotationEditors.h"
#include "editors/DomainEditors.h"
#include "editors/TableEditor.h"
#include "foundation/XML.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/ObjectData.h"
#include "schema/SchemaDefs.h"
#include "script/Templates.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {
TDialogDriver& Driver() {
  static TDialogDriver driver;
  return driver;
}
QString& TemplateFolder() {
  static QString folder;
  return folder;
}
} // namespace

void SetDialogDriver(TDialogDriver Driver_) {
  Driver() = std::move(Driver_);
}

bool RunEditorDialog(QDialog* Dialog) {
  if (Driver()) {
    Driver()(Dialog);
    return Dialog->result() == QDialog::Accepted;
  }
  return Dialog->exec() == QDialog::Accepted;
}

void SetScriptTemplateFolder(const QString& Folder) {
  TemplateFolder() = Folder;
}

QString ScriptTemplateFolder() {
  return TemplateFolder();
}

namespace {
// The named parts of a table definition, the ones whose names come from masks.
QList<TTableCollection*> MaskedParts(TObjectData* Data) {
  auto* t = dynamic_cast<TTableData*>(Data);
  if (!t) return {};
  return {t->IndexKeys(), t->Triggers(), t->CheckConstraints()};
}
} // namespace

TObjectSnapshot::TObjectSnapshot(TDesignObject* AObject)
    : FObject(AObject), FXML(AObject->GetObjectXML()) {
  for (TTableCollection* parts : MaskedParts(AObject->Data()))
    for (int i = 0; i < parts->Count(); ++i)
      FPartNames.insert(parts->Items(i)->ObjectID(), parts->Items(i)->Name());
}

bool TObjectSnapshot::Changed() const {
  return FObject->GetObjectXML() != FXML;
}

void TObjectSnapshot::Restore() {
  // The editors change the shared definition only. Reading the design object
  // itself back would let go of its definition (freed with its last client)
  // and register a new one at the end of the list, so the definition is read
  // back in place, keeping its identifier.
  TXMLDocument doc;
  doc.SetXML(FXML);
  if (doc.Root()->Count() == 0 || !FObject->Data()) return;
  if (TXMLNode* data = doc.Root()->Items(0)->Find(u"DATA")) FObject->Data()->ReadXML(data, false);
  for (TTableCollection* parts : MaskedParts(FObject->Data()))
    for (int i = 0; i < parts->Count(); ++i) {
      TTableObject* part = parts->Items(i);
      const auto name = FPartNames.constFind(part->ObjectID());
      if (name != FPartNames.constEnd() && *name != part->Name()) part->SetName(*name);
    }
}

QsciScintilla* CreateCodeEditor(QWidget* Parent, bool ReadOnly) {
  auto* editor = new QsciScintilla(Parent);
  const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto* lexer = new QsciLexerSQL(editor);
  lexer->setDefaultFont(font);
  lexer->setFont(font, -1);
  editor->setLexer(lexer);
  editor->setUtf8(true);
  editor->setEolMode(QsciScintilla::EolWindows);
  editor->setMarginWidth(0, QFontMetrics(font).horizontalAdvance(QStringLiteral("00000")));
  editor->setMarginLineNumbers(0, true);
  editor->setReadOnly(ReadOnly);
  return editor;
}

TTemplateList::TTemplateList(QWidget* Parent, const QString& TemplateFile,
                             const QString& CatalogName, QsciScintilla* Target)
    : QWidget(Parent), FTarget(Target) {
  setObjectName(QStringLiteral("tpl") + CatalogName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lstTemplates"));
  layout->addWidget(FList);
  auto* insert = new QPushButton(QStringLiteral("Insert"), this);
  insert->setObjectName(QStringLiteral("btnInsertTemplate"));
  layout->addWidget(insert);
  if (!TemplateFile.isEmpty() && !ScriptTemplateFolder().isEmpty()) {
    TTemplateCatalog* cat =
        TTemplateManager::Instance().OpenCatalog(ScriptTemplateFolder(), TemplateFile, CatalogName);
    for (int i = 0; cat && i < cat->Count(); ++i) {
      FList->addItem(cat->Items(i)->Description);
      FBodies.append(cat->Items(i)->Body);
    }
  }
  connect(FList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Item) { InsertTemplate(FList->row(Item)); });
  connect(insert, &QPushButton::clicked, this, [this] { InsertTemplate(FList->currentRow()); });
}

bool TTemplateList::InsertTemplate(int Row) {
  if (!FTarget || Row < 0 || Row >= FBodies.size() || FTarget->isReadOnly()) return false;
  // Bodies keep their line breaks as codes.
  FTarget->insert(SchemaText::DecodeLineBreaks(FBodies.at(Row)));
  return true;
}

void InstallObjectEditors() {
  SetEditHook([](TInterfaceObject* Object, int Format) {
    if (auto* table = dynamic_cast<TDbTable*>(Object))
      return EditTable(table, Format, QApplication::activeWindow());
    // Domains and sequences record their own undo step on the model's holder.
    auto* holder = dynamic_cast<TModelHolder*>(Object->Designer());
    if (auto* domain = dynamic_cast<TDomain*>(Object))
      return EditDomain(holder, domain, QApplication::activeWindow());
    if (auto* sequence = dynamic_cast<TSequence*>(Object))
      return EditSequence(holder, sequence, QApplication::activeWindow());
    bool handled = false;
    return EditOtherObject(Object, Format, QApplication::activeWindow(), handled);
  });
}
