#include "model/DesignPages.h"

#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"

#include <algorithm>

namespace {
TPageLayoutHook& LayoutHook() {
  static TPageLayoutHook h;
  return h;
}

TModel* ModelOf(const TDesignPages* Pages) {
  return Pages && Pages->Designer() ? Pages->Designer()->Model() : nullptr;
}

// The page's routine groups in ascending export index, list order for ties.
QList<TDbRoutineGroup*> GroupsByExportIndex(const TDesignObjectList* List) {
  QList<TDbRoutineGroup*> groups;
  for (int i = 0; i < List->Count(); ++i)
    if (List->Items(i)->ObjectType() == dotRoutineGroup)
      groups.append(static_cast<TDbRoutineGroup*>(List->Items(i)));
  std::stable_sort(groups.begin(), groups.end(), [](TDbRoutineGroup* a, TDbRoutineGroup* b) {
    const int ia = a->GroupData() ? a->GroupData()->FExportIndex : 0;
    const int ib = b->GroupData() ? b->GroupData()->FExportIndex : 0;
    return ia < ib;
  });
  return groups;
}

QRect UnionOfBounds(const QList<TDesignObject*>& Objects) {
  QRect r;
  for (TDesignObject* o : Objects)
    r = r.united(o->GetBoundsRect());
  return r;
}
} // namespace

TPageSettings& PageSettings() {
  static TPageSettings s;
  return s;
}

void SetPageLayoutHook(TPageLayoutHook Hook) {
  LayoutHook() = std::move(Hook);
}

// ---------------------------------------------------------------- TDesignPage

bool TDesignPage::IsDefaultPage() const {
  const TModel* m = ModelOf(Pages());
  return m && FPageID == m->FDefaultPageID;
}

void TDesignPage::CopyFromList(const QList<TDesignObject*>& List, int& ObjectCount) {
  // Copies go to a list of their own first, so that the bounds below are
  // those of the objects already on the page.
  TDesignObjectList copies(FObjectList->Designer(), this);
  for (TDesignObject* o : List) {
    if (!o || !o->SyncObject() || FObjectList->ContainsObjectID(o->ObjectID()) ||
        copies.ContainsObjectID(o->ObjectID()))
      continue;
    o->CopyInstance(&copies);
  }
  const QRect bounds = GetObjectOrigin();
  QList<TDesignObject*> placed;
  while (copies.Count() > 0) {
    TDesignObject* o = copies.Items(0);
    o->SetOwner(FObjectList.get());
    ++ObjectCount;
    if (o->ObjectType() != dotRelationship) placed.append(o);
  }
  Update();
  // Update may have freed some of them (never boxes, but stay safe).
  placed.removeIf([this](TDesignObject* o) { return FObjectList->IndexOf(o) < 0; });
  const TPageSettings& s = PageSettings();
  if (s.AutoLayoutOnPageCompletion && LayoutHook() && !placed.isEmpty()) {
    const int top = bounds.isNull() ? 0 : bounds.bottom();
    LayoutHook()(this, placed, QPoint(50, top + s.AutoLayoutOffset), s.AutoLayoutOffset);
  }
}

void TDesignPage::CopyFromPage(TDesignPage* Source, int& ObjectCount) {
  if (!Source || Source == this) return;
  CopyFromList(Source->SelectedObjects(), ObjectCount);
}

TDesignObject* TDesignPage::GetSelectedObject() const {
  return FSelected.isEmpty() ? nullptr : FSelected.last();
}

bool TDesignPage::ObjectTypeSelected(TDesignObjectType Type) const {
  for (TDesignObject* o : FSelected)
    if (o->ObjectType() == Type) return true;
  return false;
}

TDesignObject* TDesignPage::GetObject(int X, int Y, int ZoomFact) const {
  if (FSelected.size() == 1 && FSelected.first()->HandleClicked(X, Y, ZoomFact))
    return FSelected.first();
  for (int level : {1, 0})
    for (int i = FObjectList->Count() - 1; i >= 0; --i) {
      TDesignObject* o = FObjectList->Items(i);
      if (o->Level() == level && o->Clicked(X, Y, ZoomFact)) return o;
    }
  return nullptr;
}

void TDesignPage::BringToFront(TDesignObject* AObject) {
  const int i = FObjectList->IndexOf(AObject);
  if (i >= 0) FObjectList->Move(i, FObjectList->Count() - 1);
}

void TDesignPage::SendToBack(TDesignObject* AObject) {
  const int i = FObjectList->IndexOf(AObject);
  if (i >= 0) FObjectList->Move(i, 0);
}

void TDesignPage::SelectToFront() {
  for (TDesignObject* o : QList<TDesignObject*>(FSelected))
    BringToFront(o);
}

void TDesignPage::SelectToBack() {
  for (TDesignObject* o : QList<TDesignObject*>(FSelected))
    SendToBack(o);
}

void TDesignPage::SelectDelete(bool RemoveAll) {
  TDesignPages* pages = Pages();
  // Objects leave FSelected (theirs and every other page's) as they are freed,
  // so the live list is walked rather than a copy of it.
  while (!FSelected.isEmpty()) {
    TDesignObject* o = FSelected.takeFirst();
    if (FObjectList->IndexOf(o) < 0) continue;
    if (o->SyncObject() && pages && (IsMainPage() || RemoveAll)) {
      const QString id = o->ObjectID();
      for (int p = 0; p < pages->Count(); ++p) {
        TDesignObjectList* list = pages->Items(p)->ObjectList();
        for (int i = list->Count() - 1; i >= 0; --i)
          if (i < list->Count() && list->Items(i) != o && list->Items(i)->ObjectID() == id)
            delete list->Items(i);
      }
    }
    delete o;
  }
}

void TDesignPage::SelectResetLabels() {
  for (TDesignObject* o : FSelected)
    if (o->ObjectType() == dotRelationship) static_cast<TDbRelation*>(o)->ResetLabels();
}

TDesignObject* TDesignPage::GetViewByName(const QString& Name) const {
  return GetObjectByName(Name, dotView);
}

void TDesignPage::GetViews(TStringObjects& Strings, bool CheckExport) const {
  for (int i = 0; i < FObjectList->Count(); ++i) {
    TDesignObject* o = FObjectList->Items(i);
    if (o->ObjectType() != dotView) continue;
    if (CheckExport && !static_cast<TDbView*>(o)->FGenerateDB) continue;
    Strings.append({o->Name(), o});
  }
}

void TDesignPage::GetRoutines(TStringObjects& Strings, bool CheckExport) const {
  for (TDbRoutineGroup* g : GroupsByExportIndex(FObjectList.get())) {
    TRoutines* routines = g->Routines();
    if (!routines || (CheckExport && !g->FGenerateDB)) continue;
    for (int i = 0; i < routines->Count(); ++i) {
      TRoutine* r = routines->Items(i);
      if (!CheckExport || r->FExportScript) Strings.append({r->Name(), r});
    }
  }
}

void TDesignPage::GetRoutineList(QList<TRoutine*>& List) const {
  TStringObjects all;
  GetRoutines(all, false);
  for (const TStringObject& s : all)
    List.append(static_cast<TRoutine*>(s.Object));
}

int TDesignPage::GenerateRoutineGroupIndex() const {
  return TDbRoutineGroup::NextExportIndex(FObjectList->Designer(), nullptr);
}

void TDesignPage::GetSchemata(QStringList& Strings) const {
  auto add = [&Strings](const QString& Name) {
    const QString schema = SchemaPartOf(Name);
    if (schema.trimmed().isEmpty()) return;
    if (!std::any_of(Strings.cbegin(), Strings.cend(),
                     [&](const QString& s) { return SameText(s, schema); }))
      Strings.append(schema);
  };
  for (TDesignObjectType type : {dotTable, dotView})
    for (int i = 0; i < FObjectList->Count(); ++i)
      if (FObjectList->Items(i)->ObjectType() == type) add(FObjectList->Items(i)->Name());
  TStringObjects routines;
  GetRoutines(routines, false);
  for (const TStringObject& r : routines)
    add(r.Name);
}

QRect TDesignPage::GetObjectOrigin() const {
  QList<TDesignObject*> all;
  for (int i = 0; i < FObjectList->Count(); ++i)
    all.append(FObjectList->Items(i));
  return UnionOfBounds(all);
}

QRect TDesignPage::GetSelectedOrigin() const {
  return UnionOfBounds(FSelected);
}

void TDesignPage::StoreViewInfo(int X, int Y, int ZoomIndex) {
  FTopLeft = QPoint(X, Y);
  FZoomIndex = ZoomIndex;
}

void TDesignPage::WritePageInfoXML(TXMLNode* Node) {
  TXMLNode* n = Node->AddChild(QString::number(FPageID));
  n->WriteInteger(QStringLiteral("X"), FTopLeft.x());
  n->WriteInteger(QStringLiteral("Y"), FTopLeft.y());
  n->WriteInteger(QStringLiteral("ZI"), FZoomIndex);
}

void TDesignPage::ReadPageInfoXML(TXMLNode* Node) {
  TXMLNode* n = Node ? Node->Find(QString::number(FPageID)) : nullptr;
  if (!n) return;
  FTopLeft = QPoint(n->ReadInteger(u"X", FTopLeft.x()), n->ReadInteger(u"Y", FTopLeft.y()));
  FZoomIndex = n->ReadInteger(u"ZI", FZoomIndex);
}

void TDesignPage::WriteSelectXML(TXMLNode* Node) {
  // Drawing order, so that pasted objects stack as they did.
  for (int i = 0; i < FObjectList->Count(); ++i)
    if (FSelected.contains(FObjectList->Items(i))) FObjectList->Items(i)->WriteXML(Node);
}

// ---------------------------------------------------------------- TDesignPages

TDesignPage* TDesignPages::GetStartupPage(int ID) const {
  if (TDesignPage* p = GetPage(ID)) return p;
  return MainPage();
}

void TDesignPages::SetDefaultPage(int ID) {
  if (TModel* m = ModelOf(this)) m->FDefaultPageID = ID;
}

void TDesignPages::SetDefaultStyle(TDesignPage* Page) {
  const TModel* m = ModelOf(this);
  if (!Page || !m) return;
  Page->FFontData = m->FFontData;
  Page->FPageColor = m->FPageColor;
  Page->FObjectShadow = m->FObjectShadow;
  Page->FObjectShadowColor = m->FObjectShadowColor;
}

void TDesignPages::SetZoomToFit() {
  for (int i = 0; i < Count(); ++i)
    Items(i)->ZoomToFit = true;
}
