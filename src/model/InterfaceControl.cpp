#include "model/InterfaceControl.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "foundation/XmlStream.h"
#include "model/Clipboard.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/ModelFile.h"
#include "model/TodoList.h"
#include "model/Undo.h"
#include "schema/Schema2.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TInterfaceControl::~TInterfaceControl() = default;

bool TInterfaceControl::LocateDomain(const QString& Name, TDomainInfo& Info) const {
  TDomains* domains = Domains();
  auto* d = domains ? static_cast<TDomain*>(domains->LocateName(Name)) : nullptr;
  if (!d) return false;
  Info.Name = d->Name();
  Info.DataTypeDef = d->DataTypeDef();
  Info.DataTypeDefObject = d->DataTypeDefObject();
  Info.DataTypeDefValues = &d->DataTypeDefValues();
  return true;
}

bool TInterfaceControl::ForeignKeysInTable() const {
  if (FGenerateOptions.TableFKConstraints()) return true;
  const TSchema2* s = Schema2();
  return s && s->ForeignKeysOnlyInTable();
}

bool TInterfaceControl::UseIdentifierEnclosures() const {
  switch (FGenerateOptions.UseEnclosures()) {
  case TGenerateDatabaseConfig::ueNone:
    return false;
  case TGenerateDatabaseConfig::ueUse:
    return true;
  default: {
    const TModel* m = Model();
    return m && m->FUseIdentifierEnclosures;
  }
  }
}

QString TInterfaceControl::EncloseIdentifier(const QString& Name) const {
  const QString id = Name.trimmed();
  const TSchema2* s = Schema2();
  if (id.isEmpty() || !s || !UseIdentifierEnclosures()) return id;
  QString inner = id;
  if (!s->IdentQuoteEnd().isEmpty())
    inner.replace(s->IdentQuoteEnd(), s->IdentQuoteEnd() + s->IdentQuoteEnd());
  return s->IdentQuoteStart() + inner + s->IdentQuoteEnd();
}

QString TInterfaceControl::EncloseIdentifierStrings(const QStringList& List) const {
  QStringList enclosed;
  EncloseIdentifierStringsCopy(List, enclosed);
  return enclosed.join(QStringLiteral(", "));
}

void TInterfaceControl::EncloseIdentifierStringsCopy(const QStringList& Source,
                                                     QStringList& Target) const {
  Target.clear();
  for (const QString& n : Source)
    Target.append(EncloseIdentifier(n));
}

QString TInterfaceControl::FormatObjectName(const QString& Name) const {
  const TSchema2* s = Schema2();
  const QString object = EncloseIdentifier(ObjectPartOf(Name));
  if (s && !s->UseSchemas()) return object;
  const QString schema = EncloseIdentifier(SchemaPartOf(Name));
  if (schema.trimmed().isEmpty() || object.contains(QLatin1Char('.'))) return object;
  return schema + QLatin1Char('.') + object;
}

QString TInterfaceControl::GenerateID() const {
  return NewGuidString();
}

// ---------------------------------------------------------------- TModelHolder

namespace {

// Sets a designer state flag for a scope, also when an error ends it.
class TStateScope {
public:
  TStateScope(TInterfaceControl* d, TDesignerStateItem item) : FD(d), FItem(item) {
    FWasSet = FD->FDesignerState.Contains(item);
    FD->FDesignerState.Include(item);
  }
  ~TStateScope() {
    if (!FWasSet) FD->FDesignerState.Exclude(FItem);
  }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

private:
  TInterfaceControl* FD;
  TDesignerStateItem FItem;
  bool FWasSet = false;
};
} // namespace

TModelHolder::TModelHolder()
    : FModel(std::make_unique<TModel>()), FSchema2(std::make_unique<TSchema2>()),
      FTableList(std::make_unique<TObjectDataList>(this, &TTableData::Create,
                                                   QStringLiteral("TABLEDATA"))),
      FRelationList(std::make_unique<TObjectDataList>(this, &TRelationshipData::Create,
                                                      QStringLiteral("RELDATA"))),
      FViewList(
          std::make_unique<TObjectDataList>(this, &TViewData::Create, QStringLiteral("VIEWDATA"))),
      FRoutineGroupList(std::make_unique<TObjectDataList>(this, &TRoutineGroupData::Create,
                                                          QStringLiteral("ROUTINEGROUPDATA"))),
      FDomains(std::make_unique<TDomains>(this)), FSequences(std::make_unique<TSequences>(this)),
      FTodoList(std::make_unique<TTodoList>()), FPages(std::make_unique<TDesignPages>(this)) {
  FUndoList = std::make_unique<TUndoList>();
  FRedoList = std::make_unique<TUndoList>();
  FPieceCache = std::make_unique<TUndoPieceCache>();
  FPages->Reset();
}

TModelHolder::~TModelHolder() {
  FPages.reset(); // design objects let go of their definitions first
}

TDesignPage* TModelHolder::ActivePage() const {
  if (FActivePage && FPages->IndexOf(FActivePage) >= 0) return FActivePage;
  return FPages->MainPage();
}

bool TModelHolder::NameIsUnique(const QString& CheckName, int& Count) const {
  Count = 0;
  if (CheckName.trimmed().isEmpty()) return true;
  TDesignPage* main = FPages->MainPage();
  if (!main) return false;
  // The objects that may bear the name are found through the name indexes;
  // each then counts it with its own CountUnique, once.
  QList<TInterfaceObject*> counters;
  auto add = [&counters](TInterfaceObject* o) {
    if (o && !counters.contains(o)) counters.append(o);
  };
  auto onMain = [main](TObjectData* d) -> TDesignObject* {
    if (d)
      for (TDesignObject* c : d->Clients())
        if (c->ObjectList() == main->ObjectList()) return c;
    return nullptr;
  };
  QStringList keys{CheckName};
  if (ObjectPartOf(CheckName) != CheckName) keys.append(ObjectPartOf(CheckName));
  for (TObjectDataList* list : {TableList(), RelationList(), ViewList(), RoutineGroupList()})
    if (list)
      for (const QString& k : keys)
        for (TObjectData* d : list->DataByName(k))
          add(onMain(d));
  const bool domains = FSchema2->UseDomains();
  const bool sequences = FSchema2->UseSequences() || FSchema2->UseGenerators();
  const QString key = ObjectPartOf(TLookupIndex<TInterfaceObject>::Fold(CheckName));
  if (const QList<TInterfaceObject*>* items = DataObjectNames().Find(key))
    for (TInterfaceObject* o : *items) {
      TInterfaceCollection* owner = o->Owner();
      if (owner == FDomains.get()) {
        if (domains) add(o);
      } else if (owner == FSequences.get()) {
        if (sequences) add(o);
      } else if (auto* routines = dynamic_cast<TRoutines*>(owner)) {
        add(onMain(routines->GroupData()));
      } else if (auto* parts = dynamic_cast<TTableCollection*>(owner)) {
        if (!dynamic_cast<TColumns*>(parts)) add(onMain(parts->TableData()));
      }
    }
  for (TInterfaceObject* o : counters)
    o->CountUnique(CheckName, Count);
  return Count == 1;
}

void TModelHolder::NotifyChanged() {
  if (FListener) FListener->ModelChanged();
}

void TModelHolder::WriteModel(TXMLNode* Root) {
  Root->WriteInteger(QStringLiteral("VERSION"), kModelFileVersion);
  FModel->WriteXML(Root);
  FSchema2->WriteXML(Root);
  FDomains->WriteXML(Root);
  FSequences->WriteXML(Root);
  FTableList->WriteXML(Root);
  FRelationList->WriteXML(Root);
  FViewList->WriteXML(Root);
  FRoutineGroupList->WriteXML(Root);
  FPages->WriteXML(Root);
  FTodoList->WriteXML(Root);
}

void TModelHolder::ReadModel(TXMLNode* Root, bool Consume) {
  // Every object is made anew: the pieces kept of the old ones do not apply.
  FPieceCache->Invalidate();
  // Pages first: their objects let go of the definitions the lists then replace.
  FPages->Clear();
  FActivePage = nullptr;
  FModel->ReadXML(Root);
  FSchema2->ReadXML(Root);
  // Domains before the tables: columns find their domains by name while read.
  FDomains->ReadXML(Root);
  FSequences->ReadXML(Root);
  // A definition list that has been read is not looked at again: consumed,
  // its elements go before the next list is built.
  for (TObjectDataList* list :
       {FTableList.get(), FRelationList.get(), FViewList.get(), FRoutineGroupList.get()}) {
    list->ReadXML(Root, Consume);
    if (Consume) Root->DeleteNode(list->XMLID());
  }
  FPages->ReadXML(Root);
  FTodoList->ReadXML(Root);
}

QString TModelHolder::GetModelXML() {
  return WriteXMLText([this](TXMLNode* Root) { WriteModel(Root); }, QStringLiteral("QUORVANE"));
}

void TModelHolder::WriteModelFile(TXMLNode* Root) {
  TStateScope scope(this, dsSaveToFile);
  WriteModel(Root);
}

QByteArray TModelHolder::ModelFileBytes() {
  return WriteXMLFileBytes([this](TXMLNode* Root) { WriteModelFile(Root); },
                           QStringLiteral("QUORVANE"));
}

void TModelHolder::SetModelXML(const QString& Text) {
  TXMLDocument doc;
  doc.SetXML(Text);
  ReadModel(doc.Root());
}

void TModelHolder::SaveToFile(const QString& FileName) {
  const QByteArray bytes = ModelFileBytes();
  // An older-format file saved under its own name is kept as a backup. The
  // same file means the same canonical path, compared exactly.
  QString backup;
  if (FCurrentVersion < kModelFileVersion && QFileInfo::exists(FileName) &&
      SameModelFile(FileName, FFileName))
    backup = BackupOlderModelFile(FileName);
  try {
    SaveXMLFileBytes(FileName, bytes);
  } catch (...) {
    // Nothing was written: the original takes its name back.
    if (!backup.isEmpty() && !QFileInfo::exists(FileName)) QFile::rename(backup, FileName);
    throw;
  }
  FCurrentVersion = kModelFileVersion;
  ClearUndoList();
  NotifyChanged();
}

void TModelHolder::QuickSave(const QString& FileName) {
  SaveXMLFileBytes(FileName, ModelFileBytes());
}

void TModelHolder::LoadFromFile(const QString& FileName) {
  TXMLDocument doc;
  doc.LoadFromFile(FileName);
  // Checked before anything of the model changes.
  const int version = ModelFileVersion(doc.Root());
  if (version > kModelFileVersion) throw EQvError(NewerModelVersionMessage());
  if (version < kModelFileVersion) UpdateVersion(FileName, doc, version);
  ClearUndoList();
  DesignObjectClipboard().Clear();
  ReadModel(doc.Root(), true);
  // The old number stays until the model is saved: the first save under the
  // same name then keeps the original as a backup.
  FCurrentVersion = version;
  if (version < kModelFileVersion) FModified = true;
  FPages->SetZoomToFit();
  SetActivePage(FPages->GetStartupPage(FModel->FDefaultPageID));
  // Every later change records a step first: the base snapshot may be written
  // ahead, in idle time.
  FPieceCache->Arm();
  NotifyChanged();
}

void TModelHolder::UpdateVersion(const QString& FileName, TXMLDocument& Document,
                                 int CurrentVersion) {
  // A private folder: a fixed name in the shared temporary folder could be
  // planted or clobbered by someone else.
  QTemporaryDir dir;
  if (!dir.isValid())
    throw EQvError(QStringLiteral("Cannot create a temporary folder for the model upgrade: ") +
                   dir.errorString());
  const QString temp = dir.filePath(kUpgradeFileName);
  UpgradeModelFile(FileName, temp, CurrentVersion);
  Document.LoadFromFile(temp);
}

void TModelHolder::RestoreVersion(const QString& TempFile) {
  LoadFromFile(TempFile);
  FCurrentVersion = kModelFileVersion;
  FModified = true;
}

void TModelHolder::UpdateTableVariables(const QStringList& VarLog) {
  for (int i = 0; i < FTableList->Count(); ++i)
    if (auto* table = dynamic_cast<TTableData*>(FTableList->Items(i)))
      table->UpdateVariables(VarLog);
}

void TModelHolder::LoadTableVariables(QStringList& Strings) const {
  for (int i = 0; i < FTableList->Count(); ++i)
    if (auto* table = dynamic_cast<const TTableData*>(FTableList->Items(i)))
      table->ListVariables(Strings);
}
