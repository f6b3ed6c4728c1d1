#include "script/Templates.h"

#include "foundation/Errors.h"
#include "foundation/FileNames.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kRoot = QStringLiteral("SCRIPT");
const QString kTemplate = QStringLiteral("TEMPLATE");
const QString kDescription = QStringLiteral("DESCRIPTION");
const QString kBody = QStringLiteral("BODY");
} // namespace

// ---------------------------------------------------------------- TTemplate

TTemplate::TTemplate(TTemplateCatalog* ACatalog) : FOwner(ACatalog) {
  FOwner->FTemplates.push_back(std::unique_ptr<TTemplate>(this));
}

void TTemplate::ReadXML(TXMLNode* Node) {
  Description = Node->ReadString(kDescription, QStringLiteral("<no description>"));
  Body = Node->ReadString(kBody, QStringLiteral("<?>"));
}

void TTemplate::WriteXML(TXMLNode* Node) const {
  TXMLNode* e = Node->AddChild(kTemplate);
  e->WriteString(kDescription, Description);
  e->WriteString(kBody, Body);
}

// ---------------------------------------------------------------- TTemplateCatalog

TTemplateCatalog::TTemplateCatalog(TTemplateManager* AManager, const QString& AName)
    : FManager(AManager), FName(AName) {
  FManager->FCatalogs.push_back(std::unique_ptr<TTemplateCatalog>(this));
}

TTemplateCatalog::~TTemplateCatalog() = default;

TTemplate* TTemplateCatalog::AddTemplate(const QString& Description, const QString& Body) {
  auto* t = new TTemplate(this);
  t->Description = Description;
  t->Body = Body;
  return t;
}

void TTemplateCatalog::DeleteTemplate(TTemplate* ATemplate) {
  for (auto it = FTemplates.begin(); it != FTemplates.end(); ++it)
    if (it->get() == ATemplate) {
      FTemplates.erase(it);
      return;
    }
}

void TTemplateCatalog::GetTemplates(QList<QPair<QString, TTemplate*>>& StrList) const {
  for (const auto& t : FTemplates)
    StrList.append({t->Description, t.get()});
}

void TTemplateCatalog::SaveToFile() {
  FManager->SaveToFile();
}

void TTemplateCatalog::ReadXML(TXMLNode* Node) {
  FTemplates.clear();
  for (int i = 0; i < Node->Count(); ++i)
    if (SameText(Node->Items(i)->Name(), kTemplate)) (new TTemplate(this))->ReadXML(Node->Items(i));
}

void TTemplateCatalog::WriteXML(TXMLNode* Root) const {
  TXMLNode* e = Root->Find(FName);
  if (!e)
    e = Root->AddChild(FName);
  else
    e->ClearChildren();
  for (const auto& t : FTemplates)
    t->WriteXML(e);
}

// ---------------------------------------------------------------- TTemplateManager

TTemplateManager::~TTemplateManager() = default;

TTemplateManager& TTemplateManager::Instance() {
  static TTemplateManager manager;
  return manager;
}

void TTemplateManager::ReadCatalogs(const QString& FileName) {
  FCatalogs.clear();
  if (!QFileInfo::exists(FileName)) return;
  TXMLDocument doc;
  doc.LoadFromFile(FileName);
  TXMLNode* root = doc.Root();
  for (int i = 0; i < root->Count(); ++i)
    (new TTemplateCatalog(this, root->Items(i)->Name()))->ReadXML(root->Items(i));
}

void TTemplateManager::LoadFromFile(const QString& FileName) {
  Clear();
  FFileName = FileName;
  ReadCatalogs(FileName);
}

void TTemplateManager::SaveToFile() {
  TXMLDocument doc(kRoot);
  for (const auto& c : FCatalogs)
    c->WriteXML(doc.Root());
  doc.SaveToFile(FFileName);
}

TTemplateCatalog* TTemplateManager::GetCatalog(const QString& CatName) {
  for (const auto& c : FCatalogs)
    if (SameText(c->Name(), CatName)) return c.get();
  return new TTemplateCatalog(this, CatName);
}

void TTemplateManager::ImportFile(const QString& FileName) {
  ReadCatalogs(FileName);
  SaveToFile();
}

void TTemplateManager::Clear() {
  FCatalogs.clear();
  FFileName.clear();
}

TTemplateCatalog* TTemplateManager::OpenCatalog(const QString& TemplateFolder,
                                                const QString& TemplateFile,
                                                const QString& CatName) {
  if (!IsPlainFileName(TemplateFile))
    throw EQvError(QStringLiteral("\"%1\" is not a template file name.").arg(TemplateFile));
  const QString path = TemplateFolder + QDir::separator() + TemplateFile;
  if (path != FFileName) LoadFromFile(path);
  return GetCatalog(CatName);
}
