/*
 * Models the objects drawn on design pages, the pages that hold them and the page collection of
 * the designer. A design object binds to a shared definition through RegisterData, and from then
 * on its name comes from and goes to that definition. Sync objects on other pages must have a
 * counterpart with the same identifier on the main page. Adding an object creates that
 * counterpart, and removing invalid objects deletes copies whose counterpart is gone. An update
 * starts on the main page. It removes invalid objects, builds one index of the relationships,
 * updates tables and then relationships, and then updates every other page. The collection also
 * reads and writes pages as XML, names new objects so they do not clash, and finds everything a
 * set of objects reaches.
 */
#include "model/ERObject.h"

#include "foundation/XML.h"
#include "foundation/XmlStream.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/DesignPages.h"
#include "model/InterfaceControl.h"

#include <QHash>

#include <algorithm>
#include <set>

// ---------------------------------------------------------------- draw points

bool TDrawPoint::Clicked(int X, int Y, int ZoomFact) const {
  // The point is scaled to the zoom, and a hit is any click within 3 pixels on both axes. For a
  // point scaled to (100,50), a click at (103,47) hits and one at (104,50) misses.
  const int sx = ScaleToZoom(FX, ZoomFact);
  const int sy = ScaleToZoom(FY, ZoomFact);
  return X >= sx - 3 && X <= sx + 3 && Y >= sy - 3 && Y <= sy + 3;
}

TDrawPoint* TDrawPoints::CreatePoint(QPoint APoint) {
  // TouchGeometry is called before each change to the list of points.
  TouchGeometry();
  FItems.push_back(std::make_unique<TDrawPoint>(APoint));
  return FItems.back().get();
}

void TDrawPoints::CopyList(const TDrawPoints& AList) {
  // Without this check, copying a list into itself would clear the source before copying it.
  if (&AList == this) return;
  TouchGeometry();
  FItems.clear();
  for (const auto& p : AList.FItems)
    FItems.push_back(p->CopyInstance());
}

TDrawPoint* TDrawPoints::Clicked(int X, int Y, int ZoomFact) const {
  // The first point hit, in list order, is returned.
  for (const auto& p : FItems)
    if (p->Clicked(X, Y, ZoomFact)) return p.get();
  return nullptr;
}

int TDrawPoints::VisibleCount() const {
  // Hidden points are not counted.
  return static_cast<int>(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& p) { return p->FVisible; }));
}

// ---------------------------------------------------------------- TDesignObject

TDesignObject::TDesignObject(TDesignObjectList* AOwner, TDesignObjectType AObjectType)
    : TInterfaceObject(AOwner), FObjectType(AObjectType) {}

TDesignObject::~TDesignObject() {
  // The object leaves its page's selection list so the page does not keep a pointer to a destroyed
  // object.
  if (TDesignPage* p = Page()) p->FSelected.removeOne(this);
  UnregisterData();
}

void TDesignObject::InitObject() {
  // The style is set before the object binds to its definition.
  SetDefaultStyle();
  RegisterData();
}

void TDesignObject::RegisterData() {
  TObjectDataList* list = DataList();
  // A pending identifier would tie it to a throw-away definition.
  if (!list || IDPending()) return;
  // The list is remembered so that unregistering later goes to the same list, even if DataList
  // would answer differently by then.
  FRegisteredList = list;
  FObjectData = list->RegisterObject(this);
}

void TDesignObject::UnregisterData() {
  if (FRegisteredList && FObjectData) FRegisteredList->UnregisterObject(this);
  // The binding is dropped whether or not a list was registered.
  FObjectData = nullptr;
}

void TDesignObject::DataDestroyed(TObjectData* AData) {
  // Called when a definition goes away. The binding is cleared only if it is the definition this
  // object holds.
  if (FObjectData == AData) FObjectData = nullptr;
}

QString TDesignObject::Name() const {
  // A bound object shows its definition's name, so every object on the same definition shows the
  // same name.
  if (FObjectData) return FObjectData->Name();
  return TInterfaceObject::Name();
}

void TDesignObject::SetName(const QString& Value) {
  if (FObjectData)
    FObjectData->SetName(Value);
  else
    TInterfaceObject::SetName(Value);
}

void TDesignObject::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  // A clipboard read keeps the fresh identifier and takes the definition from the inline DATA
  // element. A file read takes the stored identifier instead.
  if (InClipboardState()) {
    // The fresh identifier stays; the definition comes inline.
    if (IDPending()) GenerateNewID();
    if (!FObjectData && DataList()) RegisterData();
    if (FObjectData)
      if (TXMLNode* data = Node->Find(u"DATA")) FObjectData->ReadXML(data, false);
    return;
  }
  const QString id = ReadOID(Node);
  if (DataList()) {
    // The object is unbound before its identifier changes and bound again afterwards, so it ends
    // up on the definition that matches the identifier from the file.
    UnregisterData();
    SetObjectID(id);
    RegisterData();
  } else {
    SetObjectID(id);
  }
}

void TDesignObject::WriteXML(TXMLNode* Node) {
  TInterfaceObject::WriteXML(Node);
  // The definition is written inline with the object, except when saving to file.
  if (FObjectData && !InSaveToFileState()) FObjectData->WriteXML(Node);
}

QRect TDesignObject::GetBoundsRect() const {
  // The base object has no extent. Boxes and connectors supply their own.
  return QRect();
}

void TDesignObject::SetBoundsRect(const QRect&) {}

QString TDesignObject::DesignerHint() const {
  // The hint is the name prefixed with "#".
  return QLatin1Char('#') + Name();
}

bool TDesignObject::CompareName(TDesignObject* AObject) const {
  // A null object, or one of another type, never matches. Names are compared through CheckName,
  // ignoring case.
  return AObject && AObject->ObjectType() == FObjectType &&
         SameText(AObject->CheckName(), CheckName());
}

void TDesignObject::Select(bool Value) {
  // Only the state flag changes here. The page's selection list is kept by TDesignPage::Select.
  if (Value)
    FObjectState.Include(dsSelected);
  else
    FObjectState.Exclude(dsSelected);
}

bool TDesignObject::Clicked(int, int, int) {
  // The base object is never hit. HandleClicked tests the draw points instead.
  return false;
}

bool TDesignObject::HandleClicked(int X, int Y, int ZoomFact) {
  return FDrawPoints.Clicked(X, Y, ZoomFact) != nullptr;
}

void TDesignObject::WriteFormatXML(TXMLNode* Node) {
  Node->WriteString(QStringLiteral("FONTDATA"), FFontData);
}

void TDesignObject::ReadFormatXML(TXMLNode* Node) {
  // A missing FONTDATA clears the font, unlike the header box reader, which keeps the current
  // value.
  FFontData = Node->ReadString(u"FONTDATA", QString());
}

void THeaderBoxObject::WriteFormatXML(TXMLNode* Node) {
  // The base writes FONTDATA, then the header box adds its fill, text and caption colours and
  // caption style.
  TDesignObject::WriteFormatXML(Node);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FFillColor);
  Node->WriteColor(QStringLiteral("TEXTCOLOR"), FTextColor);
  Node->WriteColor(QStringLiteral("CAPTEXTCOLOR"), FHdrTextColor);
  Node->WriteColor(QStringLiteral("CAPBACKCOLOR"), FHdrFillColor);
  Node->WriteInteger(QStringLiteral("CAPGRADIENT"), FHdrGradient);
  Node->WriteString(QStringLiteral("CAPTEXTSTYLE"), FHdrTextStyle);
  Node->WriteColor(QStringLiteral("CAPGRADIENTCOLOR"), FHdrGradientColor);
}

void THeaderBoxObject::ReadFormatXML(TXMLNode* Node) {
  // The base reader is not called, so that each missing key keeps its current value, FONTDATA
  // included.
  FFontData = Node->ReadString(u"FONTDATA", FFontData);
  FFillColor = Node->ReadColor(u"BACKCOLOR", FFillColor);
  FTextColor = Node->ReadColor(u"TEXTCOLOR", FTextColor);
  FHdrTextColor = Node->ReadColor(u"CAPTEXTCOLOR", FHdrTextColor);
  FHdrFillColor = Node->ReadColor(u"CAPBACKCOLOR", FHdrFillColor);
  FHdrGradient = Node->ReadInteger(u"CAPGRADIENT", FHdrGradient);
  FHdrTextStyle = Node->ReadString(u"CAPTEXTSTYLE", FHdrTextStyle);
  FHdrGradientColor = Node->ReadColor(u"CAPGRADIENTCOLOR", FHdrGradientColor);
}

TModel* TDesignObject::DesignerOptions() const {
  TInterfaceControl* d = Designer();
  // Returns null when the object has no designer.
  return d ? d->Model() : nullptr;
}

TDesignObjectList* TDesignObject::ObjectList() const {
  // The owner is cast unchecked, so a design object must always be owned by a TDesignObjectList.
  return static_cast<TDesignObjectList*>(Owner());
}

TDesignPage* TDesignObject::Page() const {
  return ObjectList() ? ObjectList()->Page() : nullptr;
}

QString TDesignObject::GetFormatXML() {
  // The format is wrapped in a FORMAT root. SetFormatXML reads whatever root the text has.
  return WriteXMLText([this](TXMLNode* Root) { WriteFormatXML(Root); }, QStringLiteral("FORMAT"));
}

void TDesignObject::SetFormatXML(const QString& Text) {
  TXMLDocument doc;
  doc.SetXML(Text);
  ReadFormatXML(doc.Root());
}

// ---------------------------------------------------------------- TBoxObject

TBoxObject::TBoxObject(TDesignObjectList* AOwner, TDesignObjectType AObjectType)
    : TDesignObject(AOwner, AObjectType) {
  // The four corners are created in the order top-left, bottom-right, top-right, bottom-left.
  // Every move shifts all four.
  FTopLeft = FDrawPoints.CreatePoint({});
  FBottomRight = FDrawPoints.CreatePoint({});
  FTopRight = FDrawPoints.CreatePoint({});
  FBottomLeft = FDrawPoints.CreatePoint({});
}

QRect TBoxObject::GetBoundsRect() const {
  return QRect(FTopLeft->XY(), FBottomRight->XY());
}

void TBoxObject::SetBoundsRect(const QRect& Value) {
  // The old size is captured before the move, so FResized is set only when the size changes, never
  // by a plain move.
  const int w = Width(), h = Height();
  FTopLeft->Assign(Value.topLeft());
  // The bottom-right point lies at left plus width and top plus height. QRect(10,20,100,50) gives
  // top-left (10,20), bottom-right (110,70), top-right (110,20) and bottom-left (10,70).
  FBottomRight->Assign(QPoint(Value.left() + Value.width(), Value.top() + Value.height()));
  FTopRight->Assign(QPoint(FBottomRight->X(), FTopLeft->Y()));
  FBottomLeft->Assign(QPoint(FTopLeft->X(), FBottomRight->Y()));
  if (w != Width() || h != Height()) FResized = true;
}

void TBoxObject::MoveDelta(int DeltaX, int DeltaY) {
  // Every draw point shifts by the same delta.
  for (int i = 0; i < FDrawPoints.Count(); ++i)
    FDrawPoints.Items(i)->MoveDelta(DeltaX, DeltaY);
}

// For a box, an offset is the same as a delta.
void TBoxObject::MoveOffset(int X, int Y) {
  MoveDelta(X, Y);
}

bool TBoxObject::Intersect(const QRect& R) {
  return QRect(FTopLeft->XY(), FBottomRight->XY()).intersects(R);
}

void TBoxObject::WriteXML(TXMLNode* Node) {
  TDesignObject::WriteXML(Node);
  Node->WriteInteger(QStringLiteral("X"), Left());
  Node->WriteInteger(QStringLiteral("Y"), Top());
  Node->WriteInteger(QStringLiteral("WIDTH"), Width());
  Node->WriteInteger(QStringLiteral("HEIGHT"), Height());
}

void TBoxObject::ReadXML(TXMLNode* Node) {
  TDesignObject::ReadXML(Node);
  // Each missing value reads as 0.
  const int x = Node->ReadInteger(u"X", 0);
  const int y = Node->ReadInteger(u"Y", 0);
  const int w = Node->ReadInteger(u"WIDTH", 0);
  const int h = Node->ReadInteger(u"HEIGHT", 0);
  // Reading a size that differs from the current one also sets FResized.
  SetBoundsRect(QRect(x, y, w, h));
}

QList<TDbConnector*> TBoxObject::GetRelations(TGetRelationsMode AMode) const {
  QList<TDbConnector*> list;
  TInterfaceControl* d = Designer();
  if (!d) return list;
  // grALL looks on the main page, any other mode on the active page. Either way the search is by
  // this box's identifier.
  TDesignPage* page = AMode == grALL ? d->Pages()->MainPage() : d->ActivePage();
  if (page) page->ObjectList()->GetRelationships(ObjectID(), list);
  return list;
}

// ---------------------------------------------------------------- TDbConnector

TDbConnector::TDbConnector(TDesignObjectList* AOwner, TDesignObjectType AObjectType)
    : TDesignObject(AOwner, AObjectType) {}

void TDbConnector::Link(TBoxObject* ASource, TBoxObject* ATarget) {
  // A null end clears that end's identifier.
  SetSourceID(ASource ? ASource->ObjectID() : QString());
  SetTargetID(ATarget ? ATarget->ObjectID() : QString());
  // Relink marks the connector for the designer, which routes the line again.
  FDrawPoints.Clear(); // the designer routes the line again
  Relink = true;
}

static TBoxObject* ResolveBox(const TDesignObjectList* list, const QString& id) {
  if (!list || id.isEmpty()) return nullptr;
  TDesignObject* o = list->GetObjectID(id);
  // An identifier that names a non-box object resolves to null.
  return dynamic_cast<TBoxObject*>(o);
}

TBoxObject* TDbConnector::Source() const {
  // The end is looked up in the connector's own list on every call and never cached.
  return ResolveBox(ObjectList(), SourceID());
}

TBoxObject* TDbConnector::Target() const {
  return ResolveBox(ObjectList(), TargetID());
}

void TDbConnector::MoveDelta(int DeltaX, int DeltaY) {
  for (int i = 0; i < FDrawPoints.Count(); ++i)
    FDrawPoints.Items(i)->MoveDelta(DeltaX, DeltaY);
}

void TDbConnector::MoveOffset(int X, int Y) {
  MoveDelta(X, Y);
}

QRect TDbConnector::GetBoundsRect() const {
  // QRect::united ignores a null rectangle, so the first point starts the union. A connector with
  // no points gives a null rectangle.
  QRect r;
  for (int i = 0; i < FDrawPoints.Count(); ++i)
    r = r.united(FDrawPoints.Items(i)->GetBoundsRect());
  return r;
}

bool TDbConnector::Intersect(const QRect& R) {
  return GetBoundsRect().intersects(R);
}

// ---------------------------------------------------------------- object list

namespace {
QHash<QString, TDesignObjectFactory>& Factories() {
  // The table is created on first use. Keys are upper-case element names, and each factory creates
  // a design object in the given list.
  static QHash<QString, TDesignObjectFactory> f{
      {QStringLiteral("TABLE"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbTable(o); }},
      {QStringLiteral("RELATION"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbRelation(o); }},
      {QStringLiteral("VIEW"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbView(o); }},
      {QStringLiteral("ROUTINEGROUP"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbRoutineGroup(o); }},
      {QStringLiteral("NOTE"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbNote(o); }},
      {QStringLiteral("GROUPBOX"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbGroupBox(o); }},
      {QStringLiteral("STAMP"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbStamp(o); }},
      {QStringLiteral("IMAGE"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbImage(o); }},
      {QStringLiteral("SHAPE"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbShape(o); }},
      {QStringLiteral("BEZIERLINE"),
       [](TDesignObjectList* o) -> TDesignObject* { return new TDbBezierLine(o); }},
  };
  return f;
}
} // namespace

void RegisterDesignObjectClass(const QString& ElementName, TDesignObjectFactory Factory) {
  // The name is upper-cased to match the lookup. A second registration under the same name
  // replaces the first.
  Factories().insert(UpperCase(ElementName), Factory);
}

TDesignObjectList::TDesignObjectList(TInterfaceControl* ADesigner, TDesignPage* APage)
    : TInterfaceCollection(ADesigner), FPage(APage) {}

void TDesignObjectList::ReadXML(TXMLNode* Node) {
  // The list is emptied first. Children that no factory matches create nothing.
  Clear();
  if (!Node) return;
  for (int i = 0; i < Node->Count(); ++i)
    ReadObjectXML(Node->Items(i));
}

TDesignObject* TDesignObjectList::ReadObjectXML(TXMLNode* Node) {
  const auto& f = Factories();
  auto it = f.constFind(UpperCase(Node->Name()));
  if (it == f.constEnd()) return nullptr; // PAGEINFO and kinds not known here
  // The factory creates the object through NewItemForRead.
  TDesignObject* o = NewItemForRead([&] { return (*it)(this); });
  // Not read (a kind that reads no identifier, or a failure): a new one, and
  // the definition it then stands for.
  const auto finish = [o] {
    if (!o->IDPending()) return;
    o->GenerateNewID();
    o->RegisterData();
  };
  // The finishing step runs both after a successful read and before an exception is rethrown, so
  // an object left in the list by a failed read still receives an identifier and a definition.
  try {
    o->ReadXML(Node);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return o;
}

void TDesignObjectList::GetObjectType(QList<TDesignObject*>& List, TDesignObjectTypes Types) const {
  for (int i = 0; i < Count(); ++i)
    if (Types & TypeBit(Items(i)->ObjectType())) List.append(Items(i));
}

void TDesignObjectList::GetObjectStrList(TStringObjects& Strings, TDesignObjectTypes Types) const {
  for (int i = 0; i < Count(); ++i)
    if (Types & TypeBit(Items(i)->ObjectType())) Strings.append({Items(i)->Name(), Items(i)});
}

TDesignObjectList::TRelationIndexScope::TRelationIndexScope(TDesignObjectList* AList,
                                                            const QSet<QString>* Only)
    : FList(AList) {
  // An index built by an outer scope is reused. FBuilt stays false, so this scope's destructor
  // leaves that index in place.
  if (!FList || FList->FRelationIndex) return; // an outer scope already built it
  auto index = std::make_unique<QHash<QString, QList<TDbConnector*>>>();
  for (int i = 0; i < FList->Count(); ++i) {
    if (FList->Items(i)->ObjectType() != dotRelationship) continue;
    auto* relation = static_cast<TDbRelation*>(FList->Items(i));
    const TRelationshipData* data = relation->RelationData();
    // The identifiers stored in the relationship data are preferred, and the connector's own are
    // used only when it has no data.
    const QString source = data ? data->FSourceID : relation->SourceID();
    const QString target = data ? data->FTargetID : relation->TargetID();
    // Each relationship is filed under both ends, and a relationship to itself is filed once. With
    // Only = {A}, a relationship from A to B is filed under A alone.
    if (!Only || Only->contains(source)) (*index)[source].append(relation);
    if (target != source && (!Only || Only->contains(target))) (*index)[target].append(relation);
  }
  FList->FRelationIndex = std::move(index);
  FList->FRelationIndexOnly = Only;
  FBuilt = true;
}

TDesignObjectList::TRelationIndexScope::~TRelationIndexScope() {
  // Only the scope that built the index removes it.
  if (!FBuilt) return;
  FList->FRelationIndex.reset();
  FList->FRelationIndexOnly = nullptr;
}

void TDesignObjectList::GetRelationships(const QString& ID, QList<TDbConnector*>& List) const {
  // The index serves an identifier only if it covers it. Any other identifier falls back to the
  // scan, since the index would wrongly give it an empty list.
  if (FRelationIndex && (!FRelationIndexOnly || FRelationIndexOnly->contains(ID))) {
    List.append(FRelationIndex->value(ID));
    return;
  }
  // Runs for every table on every update: compare the stored identifiers in
  // place instead of copying them through the virtual accessors.
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->ObjectType() != dotRelationship) continue;
    auto* relation = static_cast<TDbRelation*>(Items(i));
    const TRelationshipData* data = relation->RelationData();
    if (data != nullptr ? (data->FSourceID == ID || data->FTargetID == ID)
                        : (relation->SourceID() == ID || relation->TargetID() == ID))
      List.append(relation);
  }
}

void TDesignObjectList::ConnectRelationships() {
  // Blank names never match. Otherwise the first table in the list whose name matches, ignoring
  // case, is taken.
  auto findTable = [this](const QString& name) -> TDesignObject* {
    if (name.trimmed().isEmpty()) return nullptr;
    for (int i = 0; i < Count(); ++i)
      if (Items(i)->ObjectType() == dotTable && SameText(Items(i)->Name(), name)) return Items(i);
    return nullptr;
  };
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->ObjectType() != dotRelationship) continue;
    auto* c = static_cast<TDbConnector*>(Items(i));
    // Connectors whose ends both resolve already are left alone.
    if (c->Source() && c->Target()) continue;
    bool changed = false;
    if (!c->Source())
      if (TDesignObject* t = findTable(c->SourceName)) {
        c->SetSourceID(t->ObjectID());
        changed = true;
      }
    if (!c->Target())
      if (TDesignObject* t = findTable(c->TargetName)) {
        c->SetTargetID(t->ObjectID());
        changed = true;
      }
    // Reattached is called only when at least one end was filled in.
    if (changed) c->Reattached();
  }
}

void TDesignObjectList::RemoveInvalidObjects(TDesignPage* APage, const QSet<QString>* Only) {
  TDesignObjectList* main = nullptr;
  // The main page's list is used only when cleaning a page other than the main page. Only such
  // pages can hold copies that need a counterpart on the main page.
  if (APage && !APage->IsMainPage() && APage->Pages())
    if (TDesignPage* m = APage->Pages()->MainPage()) main = m->ObjectList();
  if (Only) {
    // Only these identifiers can have lost an end or their main-page object;
    // a page holds each identifier once.
    for (const QString& id : *Only)
      while (TDesignObject* o = GetObjectID(id)) {
        // The object is kept when it is valid and either it is not a sync object or its identifier
        // is still on the main page.
        if (o->Valid() && !(main && o->SyncObject() && !main->ContainsObjectID(id))) break;
        delete o;
      }
    return;
  }
  // The scan restarts after each deletion because the list has changed. It stops only when a full
  // pass finds nothing invalid.
  for (;;) {
    TDesignObject* bad = nullptr;
    for (int i = 0; i < Count() && !bad; ++i)
      if (!Items(i)->Valid()) bad = Items(i);
    if (!bad) break;
    delete bad;
  }
  if (!main) return;
  // Walking backwards keeps the indexes below the deleted item valid. The guard skips indexes past
  // the end when one deletion removed more than a single item.
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) continue;
    TDesignObject* o = Items(i);
    if (o->SyncObject() && !main->ContainsObjectID(o->ObjectID())) delete o;
  }
}

// ---------------------------------------------------------------- TDesignPage

TDesignPage::TDesignPage(TDesignPages* AOwner, int APageID, const QString& AName)
    : TBaseObject(AOwner), FPageID(APageID), FName(AName),
      FObjectList(std::make_unique<TDesignObjectList>(AOwner->Designer(), this)) {}

TDesignPage::~TDesignPage() {
  // The selection is cleared first, so each object's own removal from it finds nothing.
  FSelected.clear();
  FObjectList.reset(); // objects reach the page while they go
}

TDesignPages* TDesignPage::Pages() const {
  return static_cast<TDesignPages*>(Owner());
}

void TDesignPage::Clear() {
  // The defaults are a 6000 by 4500 page with zoom index 8.
  FPageWidth = 6000;
  FPageHeight = 4500;
  FZoomIndex = 8;
  FSelected.clear();
  FObjectList->Clear();
}

void TDesignPage::RegisterObject(TDesignObject* AObject) {
  if (!AObject || !Pages()) return;
  // The name is made unique before any copy is made for the main page.
  Pages()->GenerateObjectName(AObject);
  // A sync object placed on another page gets a copy on the main page when the main page lacks its
  // identifier. Without that copy, RemoveInvalidObjects would delete it.
  if (AObject->SyncObject() && !IsMainPage())
    if (TDesignPage* main = Pages()->MainPage())
      if (!main->ObjectList()->ContainsObjectID(AObject->ObjectID()))
        AObject->CopyInstance(main->ObjectList());
}

void TDesignPage::AppendObjects(QList<TDesignObject*> List, bool DoUpdate) {
  TDesignPage* main = Pages() ? Pages()->MainPage() : nullptr;
  for (TDesignObject* o : List) {
    // The objects are moved into this page's list before their counterparts are created on the
    // main page.
    o->SetOwner(FObjectList.get());
    if (!IsMainPage() && main && o->SyncObject() &&
        !main->ObjectList()->ContainsObjectID(o->ObjectID()))
      o->CopyInstance(main->ObjectList());
  }
  // Relationships are connected on the main page and, for any other page, on this page too. Names
  // are generated only after that.
  if (main) main->ObjectList()->ConnectRelationships();
  if (!IsMainPage()) FObjectList->ConnectRelationships();
  for (TDesignObject* o : List)
    if (Pages()) Pages()->GenerateObjectName(o);
  if (DoUpdate) Update();
}

void TDesignPage::Update() {
  Update(nullptr);
}

void TDesignPage::Update(const QSet<QString>* Only) {
  // Invalid objects are removed before the update, so the update never reaches them.
  FObjectList->RemoveInvalidObjects(this, Only);
  UpdateObjects(Only);
}

void TDesignPage::UpdateObjects(const QSet<QString>* Only) {
  const auto wanted = [Only](TDesignObject* o, TDesignObjectType Type) {
    // A null Only updates every object of the type. Otherwise only the listed identifiers are
    // updated.
    return o->ObjectType() == Type && (!Only || Only->contains(o->ObjectID()));
  };
  {
    // Tables look up their relationships on the main page.
    TDesignPage* main = Pages() ? Pages()->MainPage() : nullptr;
    // With no main page the scope gets a null list and builds nothing. The index lives only while
    // the tables update.
    TDesignObjectList::TRelationIndexScope onMain(main ? main->ObjectList() : nullptr, Only);
    for (int i = 0; i < FObjectList->Count(); ++i)
      if (wanted(FObjectList->Items(i), dotTable)) FObjectList->Items(i)->Update();
  }
  // Relationships are updated after all tables.
  for (int i = 0; i < FObjectList->Count(); ++i)
    if (wanted(FObjectList->Items(i), dotRelationship)) FObjectList->Items(i)->Update();
}

void TDesignPage::Select(TDesignObject* AObject, bool State) {
  // Objects of another page are ignored.
  if (AObject && AObject->Page() != this) return;
  if (State) {
    if (!AObject) {
      for (int i = 0; i < FObjectList->Count(); ++i)
        Select(FObjectList->Items(i), true);
      return;
    }
    // Selecting again moves the object to the end, so the list is in order of last selection.
    // Selecting A, then B, then A gives [B, A].
    FSelected.removeOne(AObject);
    FSelected.append(AObject);
    AObject->Select(true);
  } else if (AObject) {
    FSelected.removeOne(AObject);
    AObject->Select(false);
  } else {
    for (TDesignObject* o : FSelected)
      o->Select(false);
    FSelected.clear();
  }
}

TDesignObject* TDesignPage::LocateObject(TDesignObject* AObject) const {
  // Finds this page's object with the same identifier, such as the counterpart of an object shown
  // on another page.
  return AObject ? FObjectList->GetObjectID(AObject->ObjectID()) : nullptr;
}

TDesignObject* TDesignPage::GetObjectByName(const QString& Name, TDesignObjectType Type) const {
  for (int i = 0; i < FObjectList->Count(); ++i) {
    TDesignObject* o = FObjectList->Items(i);
    if (o->ObjectType() == Type && SameText(o->Name(), Name)) return o;
  }
  return nullptr;
}

TDbTable* TDesignPage::GetTableByName(const QString& Name) const {
  // Through the name index of the shared definitions: a page shows each once.
  TInterfaceControl* d = FObjectList->Designer();
  TObjectDataList* tables = d ? d->TableList() : nullptr;
  // Without a table list, the page falls back to scanning by name.
  if (!tables) return static_cast<TDbTable*>(GetObjectByName(Name, dotTable));
  QList<TDesignObject*> found;
  for (TObjectData* data : tables->DataByName(Name))
    for (TDesignObject* c : data->Clients())
      if (c->ObjectList() == FObjectList.get() && c->ObjectType() == dotTable) found.append(c);
  // When several tables match, the one earliest in the list wins, the same one a scan by name
  // would find first.
  if (found.size() <= 1) return found.isEmpty() ? nullptr : static_cast<TDbTable*>(found.first());
  TDesignObject* best = nullptr;
  int bestIndex = -1;
  for (TDesignObject* c : found) {
    const int i = FObjectList->IndexOf(c);
    if (bestIndex < 0 || i < bestIndex) {
      best = c;
      bestIndex = i;
    }
  }
  return static_cast<TDbTable*>(best);
}

TDbRelation* TDesignPage::GetForeignKeyConstraint(const QString& FKName,
                                                  const QString& FKTable) const {
  for (int i = 0; i < FObjectList->Count(); ++i) {
    TDesignObject* o = FObjectList->Items(i);
    if (o->ObjectType() != dotRelationship || !SameText(o->Name(), FKName)) continue;
    auto* r = static_cast<TDbRelation*>(o);
    // The relationship must have the given name, and its target table must carry FKTable as its
    // name.
    const TDesignObject* child = r->TargetTable();
    if (child && SameText(child->Name(), FKTable)) return r;
  }
  return nullptr;
}

void TDesignPage::GetTables(TStringObjects& Strings, bool CheckExport) const {
  for (int i = 0; i < FObjectList->Count(); ++i) {
    TDesignObject* o = FObjectList->Items(i);
    if (o->ObjectType() != dotTable) continue;
    // With CheckExport, tables that are not generated into the database are skipped.
    if (CheckExport && !static_cast<TDbTable*>(o)->GenerateDB()) continue;
    Strings.append({o->Name(), o});
  }
}

void TDesignPage::CountUnique(const QString& Name, int& Count) const {
  for (int i = 0; i < FObjectList->Count(); ++i) {
    TDesignObject* o = FObjectList->Items(i);
    // Only objects of the kinds in kDefinitionTypes are asked to count.
    if (kDefinitionTypes & TypeBit(o->ObjectType())) o->CountUnique(Name, Count);
  }
}

void TDesignPage::ArrangeTableColumns() {
  // Each table on this page with data has its primary key columns ordered.
  for (int i = 0; i < FObjectList->Count(); ++i)
    if (FObjectList->Items(i)->ObjectType() == dotTable)
      if (TTableData* d = static_cast<TDbTable*>(FObjectList->Items(i))->TableData())
        d->Columns()->OrderPrimaryKeys();
}

void TDesignPage::WriteXML(TXMLNode* Node) {
  TXMLNode* page = Node->AddChild(QStringLiteral("PAGE"));
  // PAGEINFO is written as the first child, ahead of the objects. The object reader skips it
  // because no factory matches it.
  WriteInfoXML(page);
  for (int i = 0; i < FObjectList->Count(); ++i)
    FObjectList->Items(i)->WriteXML(page);
}

void TDesignPage::WriteInfoXML(TXMLNode* Node) {
  TXMLNode* info = Node->AddChild(QStringLiteral("PAGEINFO"));
  info->WriteString(QStringLiteral("PNAME"), FName);
  info->WriteInteger(QStringLiteral("PID"), FPageID);
  info->WriteString(QStringLiteral("COMMENT"), FComment);
  info->WriteString(QStringLiteral("FONTDATA"), FFontData);
  info->WriteColor(QStringLiteral("PAGECOLOR"), FPageColor);
  info->WriteBoolean(QStringLiteral("OBJECTSHADOW"), FObjectShadow);
  info->WriteColor(QStringLiteral("OBJECTSHADOWCOLOR"), FObjectShadowColor);
  info->WriteFloat(QStringLiteral("PRINTSCALE"), FPrintScale);
  info->WriteInteger(QStringLiteral("PRINTORIENTATION"), FPrintOrientation);
}

void TDesignPage::ReadXML(TXMLNode* Node) {
  // Clear resets the size, zoom, selection and objects before the stored values are read.
  Clear();
  if (!Node) return;
  if (TXMLNode* info = Node->Find(u"PAGEINFO")) {
    FName = info->ReadString(u"PNAME", FName);
    // The stored PID replaces any identifier the page was created with.
    FPageID = info->ReadInteger(u"PID", FPageID);
    FComment = info->ReadString(u"COMMENT", FComment);
    FFontData = info->ReadString(u"FONTDATA", FFontData);
    FPageColor = info->ReadColor(u"PAGECOLOR", FPageColor);
    FObjectShadow = info->ReadBoolean(u"OBJECTSHADOW", FObjectShadow);
    FObjectShadowColor = info->ReadColor(u"OBJECTSHADOWCOLOR", FObjectShadowColor);
    FPrintScale = info->ReadFloat(u"PRINTSCALE", 1.0);
    // PRINTSCALE falls back to 1.0, not to the current value, and so does anything outside (0,
    // PrintScaleMax]. With the default limit of 20, a stored 25 becomes 1.0.
    if (FPrintScale <= 0 || FPrintScale > PageSettings().PrintScaleMax) FPrintScale = 1.0;
    // Any orientation other than 1 becomes 0.
    FPrintOrientation = info->ReadInteger(u"PRINTORIENTATION", FPrintOrientation) == 1 ? 1 : 0;
  }
  FObjectList->ReadXML(Node);
}

// ---------------------------------------------------------------- TDesignPages

TDesignPages::TDesignPages(TInterfaceControl* ADesigner) : FDesigner(ADesigner) {}

TDesignPages::~TDesignPages() {
  Clear();
}

void TDesignPages::Clear() {
  // Pages other than the main one first: their sync objects never outlive it.
  for (int i = Count() - 1; i >= 0; --i)
    if (!Items(i)->IsMainPage()) delete Items(i);
  TBaseList::Clear();
}

void TDesignPages::Reset() {
  // After Reset there is a single main page, with identifier 0.
  Clear();
  new TDesignPage(this, 0, QStringLiteral("Main Page"));
}

TDesignPage* TDesignPages::CreatePage() {
  std::set<int> used;
  for (int i = 0; i < Count(); ++i)
    used.insert(Items(i)->PageID());
  int id = 1;
  // The smallest positive identifier not in use is chosen. With 0, 1 and 3 used, the new page gets
  // 2 and is named "New page 2".
  while (used.count(id))
    ++id;
  auto* page = new TDesignPage(this, id, QStringLiteral("New page ") + QString::number(id));
  SetDefaultStyle(page);
  return page;
}

TDesignPage* TDesignPages::GetPage(int ID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->PageID() == ID) return Items(i);
  return nullptr;
}

TDesignPage* TDesignPages::GetObjectPage(TDesignObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ObjectList()->IndexOf(AObject) >= 0) return Items(i);
  return nullptr;
}

TDesignObject* TDesignPages::GetObjectByID(const QString& ID) const {
  // An identifier held on several pages gives the object on the earliest page in list order.
  for (int i = 0; i < Count(); ++i)
    if (TDesignObject* o = Items(i)->ObjectList()->GetObjectID(ID)) return o;
  return nullptr;
}

void TDesignPages::SortPages() {
  auto& items = ItemList();
  // The sort is stable: the main page comes first, then the rest by name, and pages with equal
  // names keep their order.
  std::stable_sort(items.begin(), items.end(), [](TBaseObject* a, TBaseObject* b) {
    auto* pa = static_cast<TDesignPage*>(a);
    auto* pb = static_cast<TDesignPage*>(b);
    if (pa->IsMainPage() != pb->IsMainPage()) return pa->IsMainPage();
    return CompareNames(pa->Name(), pb->Name()) < 0;
  });
}

void TDesignPages::ConnectRelationships() {
  if (TDesignPage* main = MainPage()) main->ObjectList()->ConnectRelationships();
}

void TDesignPages::UpdateAll() {
  UpdateOnly(nullptr);
}

void TDesignPages::UpdateObjects(const QSet<QString>& IDs) {
  UpdateOnly(&IDs);
}

void TDesignPages::UpdateOnly(const QSet<QString>* IDs) {
  TDesignPage* main = MainPage();
  if (!main) return;
  TDesignObjectList* list = main->ObjectList();
  // A null IDs means every object. With no main page, nothing at all is updated.
  list->RemoveInvalidObjects(main, IDs);
  // One index of the main page's relationships serves every page: an update
  // neither adds nor removes objects there once the invalid ones are gone.
  TDesignObjectList::TRelationIndexScope index(list, IDs);
  main->UpdateObjects(IDs);
  // The main page is updated again below only when the relationships changed
  // something it reads (their keys, flags and columns, or a child's columns);
  // otherwise that second update would find everything as the first left it.
  bool changed = false;
  for (int i = 0; i < list->Count(); ++i) {
    if (list->Items(i)->ObjectType() != dotRelationship) continue;
    if (IDs && !IDs->contains(list->Items(i)->ObjectID())) continue;
    auto* r = static_cast<TDbRelation*>(list->Items(i));
    const TRelationshipData* d = r->RelationData();
    // Once something has changed, or when a relationship has no data, the rest are updated without
    // taking a snapshot.
    if (changed || !d) {
      r->UpdateMandatoryFlag();
      r->SynchronizeParentKey();
      continue;
    }
    // The keys, the mandatory flag, the columns and the child's column count are captured before
    // the update and compared after it. This shows whether the relationship's update touched
    // anything the main page reads.
    const bool mandatory = d->FParentMandatory;
    const QString parentKey = d->FParentKey;
    const QStringList sourceColumns = d->FSourceColumns, targetColumns = d->FTargetColumns;
    const TDbTable* child = r->TargetTable();
    const TColumns* columns = child ? child->Columns() : nullptr;
    const int columnCount = columns ? columns->Count() : 0;
    r->UpdateMandatoryFlag();
    r->SynchronizeParentKey();
    changed = r->RelationData() != d || d->FParentMandatory != mandatory ||
              d->FParentKey != parentKey || d->FSourceColumns != sourceColumns ||
              d->FTargetColumns != targetColumns || (columns ? columns->Count() : 0) != columnCount;
  }
  // Every other page is always updated. The main page is updated a second time only when something
  // changed.
  for (int i = 0; i < Count(); ++i)
    if (Items(i) != main)
      Items(i)->Update(IDs);
    else if (changed)
      main->UpdateObjects(IDs);
}

QSet<QString> TDesignPages::Reached(const QList<TDesignObject*>& Objects) const {
  QSet<QString> below;
  // The walk starts from the given objects. Their relationships are then followed from source to
  // target until nothing new is added.
  for (TDesignObject* o : Objects)
    below.insert(o->ObjectID());
  TDesignPage* main = MainPage();
  if (!main) return below;
  // Keys pass from the source of a relationship to its target: the targets
  // are followed further, a source only takes its own update. Identifiers
  // are hashed once; each round then tests a bit per identifier, and a set
  // look-up follows only where the bit is set.
  struct TEnds {
    const QString* ID;
    const QString* Source;
    const QString* Target;
    size_t IDHash;
    size_t SourceHash;
    size_t TargetHash;
  };
  static const QString kNone;
  std::vector<TEnds> open, rest;
  TDesignObjectList* list = main->ObjectList();
  // Relationships without data get the shared empty string for both ends, so only their own
  // identifier can match.
  for (int i = 0; i < list->Count(); ++i) {
    if (list->Items(i)->ObjectType() != dotRelationship) continue;
    auto* r = static_cast<TDbRelation*>(list->Items(i));
    const TRelationshipData* d = r->RelationData();
    const QString* source = d ? &d->FSourceID : &kNone;
    const QString* target = d ? &d->FTargetID : &kNone;
    open.push_back(
        {&r->ObjectID(), source, target, qHash(r->ObjectID()), qHash(*source), qHash(*target)});
  }
  // The filter is 65536 bits in 1024 words. A hash selects word (h % 65536) / 64 and bit h % 64 in
  // it. A clear bit proves the identifier is absent, while a set bit still needs the set lookup.
  constexpr size_t kBits = size_t(1) << 16;
  std::vector<uint64_t> filter(kBits / 64);
  const auto bit = [](size_t h) { return uint64_t(1) << (h % 64); };
  const auto in = [&](const QString& id, size_t h) {
    return (filter[(h % kBits) / 64] & bit(h)) && below.contains(id);
  };
  const auto add = [&](const QString& id, size_t h) {
    filter[(h % kBits) / 64] |= bit(h);
    below.insert(id);
  };
  // The filter is seeded with the starting identifiers.
  for (const QString& id : std::as_const(below))
    filter[(qHash(id) % kBits) / 64] |= bit(qHash(id));
  QSet<QString> sources;
  rest.reserve(open.size());
  for (bool grown = true; grown;) {
    grown = false;
    // Objects {A} and relationships R1 A→B, R2 B→C, R3 D→A, taken in that order, are all taken in
    // the first round, because each addition is seen by later entries of the same round. The
    // result is {A, B, C, R1, R2, R3} plus the sources, which adds D. Relationships that start
    // from D are not followed.
    for (const TEnds& e : open) {
      if (!in(*e.ID, e.IDHash) && !in(*e.Source, e.SourceHash) && !in(*e.Target, e.TargetHash)) {
        rest.push_back(e);
        continue;
      }
      // Taken once: a later round would find it as it leaves it now.
      sources.insert(*e.Source);
      add(*e.ID, e.IDHash);
      add(*e.Target, e.TargetHash);
      grown = true;
    }
    // Entries not yet taken carry over to the next round. The loop ends after a round that takes
    // nothing.
    open.swap(rest);
    rest.clear();
  }
  // Sources join the result only at the end, so they never extend the walk.
  return below.unite(sources);
}

void TDesignPages::GenerateObjectName(TDesignObject* AObject) {
  // Nameless objects are skipped.
  if (!AObject || AObject->ObjectStyle().Contains(osNameless)) return;
  const QString base = AObject->Name();
  auto clashWith = [&](TDesignObject* o) {
    TDesignPage* p = o->Page();
    // Objects with the same identifier, such as a sync object's counterpart, never clash. A clash
    // counts only for an object sitting in its own page's list on a page of this collection.
    return o != AObject && o->ObjectID() != AObject->ObjectID() && p &&
           p->ObjectList() == o->ObjectList() && p->Pages() == this && AObject->CompareName(o);
  };
  if (AObject->DataList() && FDesigner) {
    // Kinds with definitions clash with definitions of the same or a related
    // name: found through the lists' name indexes rather than by a scan of
    // every page, which large models cannot afford per new object. A routine
    // group's clash through its routines' names does not depend on its own
    // name: renaming could never end it, so only groups of its name count
    // here and such clashes are left to the uniqueness check.
    const TObjectDataList* lists[] = {FDesigner->TableList(), FDesigner->RelationList(),
                                      FDesigner->ViewList(), FDesigner->RoutineGroupList()};
    auto indexedClash = [&]() {
      const QString n = AObject->CheckName();
      QStringList keys{n};
      // The definitions are also searched under ObjectPartOf of the name whenever that differs
      // from the full name.
      if (ObjectPartOf(n) != n) keys.append(ObjectPartOf(n));
      for (const TObjectDataList* list : lists)
        if (list)
          for (const QString& k : keys)
            for (TObjectData* d : list->DataByName(k))
              for (TDesignObject* c : d->Clients())
                if (clashWith(c) && SameText(c->CheckName(), n) &&
                    (AObject->ObjectType() != dotRoutineGroup ||
                     c->ObjectType() == dotRoutineGroup))
                  return true;
      return false;
    };
    int n = 2;
    // The number starts at 2 and counts up from the original name until nothing clashes. "Table"
    // becomes "Table2", then "Table3".
    while (indexedClash())
      AObject->SetName(base + QString::number(n++));
    return;
  }
  // Kinds without definitions are compared against every object on every page.
  auto clashes = [&]() {
    for (int p = 0; p < Count(); ++p) {
      TDesignObjectList* list = Items(p)->ObjectList();
      for (int i = 0; i < list->Count(); ++i) {
        TDesignObject* o = list->Items(i);
        if (o == AObject || o->ObjectID() == AObject->ObjectID()) continue;
        if (AObject->CompareName(o)) return true;
      }
    }
    return false;
  };
  int n = 2;
  while (clashes())
    AObject->SetName(base + QString::number(n++));
}

void TDesignPages::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (TDesignPage* main = MainPage()) {
    TDesignObjectList* list = main->ObjectList();
    // Only main-page objects are translated. UpdateAll then brings every page up to date.
    for (int i = 0; i < list->Count(); ++i)
      list->Items(i)->Translate(Dest, Writer);
  }
  UpdateAll();
}

void TDesignPages::WriteXML(TXMLNode* Node) {
  TXMLNode* pages = Node->AddChild(QStringLiteral("PAGES"));
  for (int i = 0; i < Count(); ++i)
    Items(i)->WriteXML(pages);
}

void TDesignPages::ReadXML(TXMLNode* Node) {
  try {
    // Each PAGE child creates a page that reads its stored identifier. A main page is added when
    // none was read, then the pages are sorted and updated.
    Clear();
    if (TXMLNode* pages = Node ? Node->Find(u"PAGES") : nullptr)
      for (int i = 0; i < pages->Count(); ++i)
        CreatePage()->ReadXML(pages->Items(i));
    if (!MainPage()) new TDesignPage(this, 0, QStringLiteral("Main Page"));
    SortPages();
    UpdateAll();
  } catch (...) {
    // On failure the collection is reset to a single empty main page before the exception goes on.
    Reset();
    throw;
  }
}

void TDesignPages::SavePageInfo() {
  TXMLDocument doc(QStringLiteral("root"));
  for (int i = 0; i < Count(); ++i) {
    TDesignPage* p = Items(i);
    // Each page's scroll position and zoom is kept under an element named by its page identifier.
    // The result is held only in memory.
    TXMLNode* n = doc.Root()->AddChild(QString::number(p->PageID()));
    n->WriteInteger(QStringLiteral("X"), p->FTopLeft.x());
    n->WriteInteger(QStringLiteral("Y"), p->FTopLeft.y());
    n->WriteInteger(QStringLiteral("ZI"), p->FZoomIndex);
  }
  FPageInfoXML = doc.GetXML();
}

void TDesignPages::RestorePageInfo() {
  if (FPageInfoXML.isEmpty()) return;
  TXMLDocument doc;
  doc.SetXML(FPageInfoXML);
  for (int i = 0; i < Count(); ++i) {
    TDesignPage* p = Items(i);
    TXMLNode* n = doc.Root()->Find(QString::number(p->PageID()));
    // A page missing from the saved state, or a missing value, keeps its current position and
    // zoom.
    if (!n) continue;
    p->FTopLeft =
        QPoint(n->ReadInteger(u"X", p->FTopLeft.x()), n->ReadInteger(u"Y", p->FTopLeft.y()));
    p->FZoomIndex = n->ReadInteger(u"ZI", p->FZoomIndex);
  }
}
