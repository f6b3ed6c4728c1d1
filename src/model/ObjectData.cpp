#include "model/ObjectData.h"

#include "foundation/XML.h"
#include "model/ERObject.h"

#include <algorithm>

// ---------------------------------------------------------------- TBaseObject / TBaseList

TBaseObject::TBaseObject(TBaseList* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FItems.push_back(this);
}

void TBaseObject::AttachedToOwner() {
  if (FOwner) FOwner->ItemAdded(this);
}

TBaseObject::~TBaseObject() {
  DetachFromOwner();
}

void TBaseObject::DetachFromOwner() {
  if (!FOwner) return;
  TBaseList* owner = FOwner;
  FOwner = nullptr;
  std::vector<TBaseObject*>& items = owner->FItems;
  if (!items.empty() && items.back() == this) {
    items.pop_back(); // a list being freed
  } else {
    const int i = owner->IndexOf(this);
    if (i >= 0) items.erase(items.begin() + i);
  }
  owner->ItemRemoved(this);
}

// Freed front first, as the items were made, but each taken off the end: the
// list is turned round first, so freeing thousands of items moves none of the
// others. An item that frees others takes them out wherever they are.
TBaseList::~TBaseList() {
  std::reverse(FItems.begin(), FItems.end());
  while (!FItems.empty())
    delete FItems.back();
}

int TBaseList::IndexOf(const TBaseObject* AObject) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AObject) return static_cast<int>(i);
  return -1;
}

void TBaseList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex || CurIndex < 0 || NewIndex < 0 || CurIndex >= Count() ||
      NewIndex >= Count())
    return;
  TBaseObject* o = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, o);
}

void TBaseList::Clear() {
  std::reverse(FItems.begin(), FItems.end());
  while (!FItems.empty())
    delete FItems.back();
}

// ---------------------------------------------------------------- TObjectData

TObjectData::TObjectData(TObjectDataList* AOwner) : TBaseObject(AOwner) {
  AttachedToOwner(); // now that the indexed fields exist
}

TObjectData::~TObjectData() {
  DetachFromOwner();
  // Design objects still pointing here (a list cleared under them) lose their data.
  for (TDesignObject* c : FClients)
    c->DataDestroyed(this);
  FClients.clear();
}

TObjectDataList* TObjectData::DataList() const {
  return static_cast<TObjectDataList*>(Owner());
}

TInterfaceControl* TObjectData::Designer() const {
  return DataList() ? DataList()->Designer() : nullptr;
}

void TObjectData::SetName(const QString& Value) {
  if (Value == FName) return;
  FName = Value;
  if (DataList()) DataList()->DataNameChanged(this);
}

void TObjectData::SetID(const QString& Value) {
  if (Value == FID) return;
  const QString old = FID;
  FID = Value;
  if (DataList()) DataList()->DataIDChanged(this, old);
}

void TObjectData::ReadXML(TXMLNode* Node, bool ReadID) {
  if (!Node) return;
  SetName(Node->ReadString(u"NAME", FName));
  FComment = Node->ReadString(u"COMMENT", FComment);
  if (ReadID) SetID(Node->ReadString(u"ID", QString()));
}

void TObjectData::WriteXML(TXMLNode* Node) {
  Node->WriteString(QStringLiteral("ID"), FID);
  Node->WriteString(QStringLiteral("NAME"), FName);
  Node->WriteString(QStringLiteral("COMMENT"), FComment);
}

void TObjectData::CopyFrom(TObjectData* Source) {
  if (!Source || Source == this) return;
  TXMLDocument doc(QStringLiteral("OBJECT_DATA"));
  Source->WriteXML(doc.Root());
  if (doc.Root()->Count() > 0) ReadXML(doc.Root()->Items(0), false);
}

// ---------------------------------------------------------------- TObjectDataList

TObjectDataList::TObjectDataList(TInterfaceControl* ADesigner, TObjectDataClass ADataClassType,
                                 const QString& AXMLID)
    : FXMLID(AXMLID), FDesigner(ADesigner), FDataClassType(ADataClassType) {}

TObjectDataList::~TObjectDataList() {
  Clear(); // while the indexes still exist
}

void TObjectDataList::ItemAdded(TBaseObject* AObject) {
  if (FIndexSuspended) return;
  auto* d = static_cast<TObjectData*>(AObject);
  FIDIndex.Add(d->FID, d);
  const QString key = TLookupIndex<TObjectData>::Fold(d->FName);
  FNameKeys.insert(d, key);
  FNameIndex.Add(key, d);
}

void TObjectDataList::ItemRemoved(TBaseObject* AObject) {
  if (FIndexSuspended) return;
  auto* d = static_cast<TObjectData*>(AObject);
  FIDIndex.Remove(d->FID, d);
  FNameIndex.Remove(FNameKeys.take(d), d);
}

void TObjectDataList::DataIDChanged(TObjectData* AData, const QString& OldID) {
  if (FIndexSuspended) return;
  FIDIndex.Remove(OldID, AData);
  FIDIndex.Add(AData->FID, AData);
}

void TObjectDataList::DataNameChanged(TObjectData* AData) {
  if (FIndexSuspended) return;
  FNameIndex.Remove(FNameKeys.value(AData), AData);
  const QString key = TLookupIndex<TObjectData>::Fold(AData->FName);
  FNameKeys.insert(AData, key);
  FNameIndex.Add(key, AData);
}

TObjectData* TObjectDataList::FirstInOrder(const QList<TObjectData*>& C) const {
  if (C.isEmpty()) return nullptr;
  if (C.size() == 1) return C.first();
  TObjectData* best = nullptr;
  int bestIndex = -1;
  for (TObjectData* d : C) {
    const int i = IndexOf(d);
    if (i >= 0 && (bestIndex < 0 || i < bestIndex)) {
      bestIndex = i;
      best = d;
    }
  }
  return best;
}

void TObjectDataList::SuspendIndex() {
  FIndexSuspended = true;
  FIDIndex.Clear();
  FNameIndex.Clear();
  FNameKeys.clear();
}

void TObjectDataList::RebuildIndex() {
  FIndexSuspended = false;
  FIDIndex.Clear();
  FNameIndex.Clear();
  FNameKeys.clear();
  FNameKeys.reserve(Count());
  for (int i = 0; i < Count(); ++i)
    ItemAdded(Items(i));
}

TObjectData* TObjectDataList::LocateID(const QString& ID) const {
  if (FIndexSuspended) {
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->FID == ID) return Items(i);
    return nullptr;
  }
  const auto* c = FIDIndex.Find(ID);
  return c ? FirstInOrder(*c) : nullptr;
}

QList<TObjectData*> TObjectDataList::DataByName(const QString& Name) const {
  QList<TObjectData*> same;
  if (FIndexSuspended) {
    for (int i = 0; i < Count(); ++i)
      if (SameText(Items(i)->Name(), Name)) same.append(Items(i));
    return same;
  }
  if (const auto* c = FNameIndex.Find(TLookupIndex<TObjectData>::Fold(Name)))
    for (TObjectData* d : *c)
      if (SameText(d->Name(), Name)) same.append(d);
  return same;
}

TObjectData* TObjectDataList::LocateByName(const QString& Name) const {
  return FirstInOrder(DataByName(Name));
}

TObjectData* TObjectDataList::RegisterObject(TDesignObject* AObject) {
  TObjectData* d = LocateID(AObject->ObjectID());
  if (!d) {
    d = NewData();
    d->SetID(AObject->ObjectID());
  }
  if (!d->FClients.contains(AObject)) d->FClients.append(AObject);
  return d;
}

void TObjectDataList::UnregisterObject(TDesignObject* AObject) {
  TObjectData* d = LocateID(AObject->ObjectID());
  if (!d || !d->FClients.contains(AObject)) {
    d = nullptr;
    for (int i = 0; i < Count() && !d; ++i)
      if (Items(i)->FClients.contains(AObject)) d = Items(i);
  }
  if (!d) return;
  d->FClients.removeOne(AObject);
  if (d->FClients.isEmpty()) delete d;
}

void TObjectDataList::ReadXML(TXMLNode* Node, bool Consume) {
  Clear();
  TXMLNode* list = Node ? Node->Find(FXMLID) : nullptr;
  if (!list) return;
  SuspendIndex();
  try {
    ReadItems(list, Consume);
  } catch (...) {
    RebuildIndex();
    throw;
  }
  RebuildIndex();
}

void TObjectDataList::ReadItems(TXMLNode* List, bool Consume) {
  for (int i = 0; i < List->Count(); ++i) {
    FReadingItems = true;
    TObjectData* data = nullptr;
    try {
      data = NewData();
    } catch (...) {
      FReadingItems = false;
      throw;
    }
    FReadingItems = false;
    data->ReadXML(List->Items(i), true);
    // The memory of the element read is taken up by the definitions that follow.
    if (Consume) List->Items(i)->Clear();
  }
}

void TObjectDataList::WriteXML(TXMLNode* Node) {
  bool any = false;
  for (int i = 0; i < Count() && !any; ++i)
    any = !Items(i)->Clients().isEmpty();
  if (!any) return;
  TXMLNode* list = Node->AddChild(FXMLID);
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->Clients().isEmpty()) Items(i)->WriteXML(list);
}
