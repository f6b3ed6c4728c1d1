#include "model/InterfaceControl.h"

#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "schema/Schema2.h"

TInterfaceControl::~TInterfaceControl() = default;

bool TInterfaceControl::LocateDomain(const QString&, TDomainInfo&) const {
  return false;
}

QString TInterfaceControl::EncloseIdentifier(const QString& Name) const {
  const TModel* m = Model();
  const TSchema2* s = Schema2();
  if (!m || !s || !m->FUseIdentifierEnclosures || Name.isEmpty()) return Name;
  QString inner = Name;
  if (!s->IdentQuoteEnd().isEmpty())
    inner.replace(s->IdentQuoteEnd(), s->IdentQuoteEnd() + s->IdentQuoteEnd());
  return s->IdentQuoteStart() + inner + s->IdentQuoteEnd();
}

QString TInterfaceControl::FormatObjectName(const QString& Name) const {
  const QString schema = SchemaPartOf(Name);
  const QString object = ObjectPartOf(Name);
  if (schema.trimmed().isEmpty()) return EncloseIdentifier(object);
  return EncloseIdentifier(schema) + QLatin1Char('.') + EncloseIdentifier(object);
}

QString TInterfaceControl::GenerateID() const {
  return NewGuidString();
}

// ---------------------------------------------------------------- TModelHolder

namespace {
constexpr int kModelFileVersion = 24;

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
      FPages(std::make_unique<TDesignPages>(this)) {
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
  if (TDesignPage* main = FPages->MainPage()) main->CountUnique(CheckName, Count);
  // Domains and sequences count here once the model holds them.
  return Count == 1;
}

void TModelHolder::NotifyChanged() {
  if (FListener) FListener->ModelChanged();
}

void TModelHolder::WriteModel(TXMLNode* Root) {
  Root->WriteInteger(QStringLiteral("VERSION"), kModelFileVersion);
  FModel->WriteXML(Root);
  FSchema2->WriteXML(Root);
  FTableList->WriteXML(Root);
  FRelationList->WriteXML(Root);
  FPages->WriteXML(Root);
}

void TModelHolder::ReadModel(TXMLNode* Root) {
  // Pages first: their objects let go of the definitions the lists then replace.
  FPages->Clear();
  FActivePage = nullptr;
  FModel->ReadXML(Root);
  FSchema2->ReadXML(Root);
  FTableList->ReadXML(Root);
  FRelationList->ReadXML(Root);
  FPages->ReadXML(Root);
}

QString TModelHolder::GetModelXML() {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  WriteModel(doc.Root());
  return doc.GetXML();
}

void TModelHolder::SetModelXML(const QString& Text) {
  TXMLDocument doc;
  doc.SetXML(Text);
  ReadModel(doc.Root());
}

void TModelHolder::SaveToFile(const QString& FileName) {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  {
    TStateScope scope(this, dsSaveToFile);
    WriteModel(doc.Root());
  }
  doc.SaveToFile(FileName);
}

void TModelHolder::LoadFromFile(const QString& FileName) {
  TXMLDocument doc;
  doc.LoadFromFile(FileName);
  ReadModel(doc.Root());
}

QString TModelHolder::CopyObjectsXML(const QList<TDesignObject*>& Objects) {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  TStateScope scope(this, dsClipboard);
  for (TDesignObject* o : Objects)
    o->WriteXML(doc.Root());
  return doc.GetXML();
}

void TModelHolder::PasteObjectsXML(const QString& Text, TDesignPage* Page) {
  if (!Page) Page = ActivePage();
  TXMLDocument doc;
  doc.SetXML(Text);
  // Read into a scratch list of this model, then move onto the page.
  TDesignObjectList scratch(this, Page);
  {
    TStateScope scope(this, dsClipboard);
    scratch.ReadXML(doc.Root());
  }
  scratch.ConnectRelationships();
  QList<TDesignObject*> objects;
  for (int i = 0; i < scratch.Count(); ++i)
    objects.append(scratch.Items(i));
  Page->AppendObjects(objects, false);
  FPages->UpdateAll();
}
