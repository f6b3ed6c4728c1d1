/*
 * Routines live in a TRoutines collection owned by a TRoutineGroupData, and TDbRoutineGroup is the
 * box that shows one group on a page, reaching it through FObjectData. Naming goes through
 * TRoutineCache, which gathers the routines of every routine group on the main page, so a new or
 * validated name is unique across the model, not only within its group. Each group carries an
 * export index, and NextExportIndex gives a new group one past the largest in use. Translate
 * converts a group's routines to a destination schema and empties the group when that schema has
 * no routines.
 */
#include "model/DbRoutine.h"

#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

#include <algorithm>

QV_DEFINE_INTERFACE_CLASS(TRoutine, TInterfaceCollection)
QV_DEFINE_INTERFACE_CLASS(TDbRoutineGroup, TDesignObjectList)

// ---------------------------------------------------------------- TRoutine

int TRoutine::Position() const {
  // -1 when the routine has no owning collection.
  return Owner() ? Owner()->IndexOf(this) : -1;
}

void TRoutine::SetPosition(int Value) {
  // A target outside 0..Count-1 is ignored. With 3 routines, SetPosition(3) does nothing, and
  // SetPosition(0) moves this routine to the front.
  if (!Owner() || Value < 0 || Value >= Owner()->Count()) return;
  Owner()->Move(Position(), Value);
}

QString TRoutine::ScriptValue(const QString& Tag) {
  if (TagIs(Tag, u"ROUTINE_NAME")) return ScriptName();
  if (TagIs(Tag, u"ROUTINE_TYPE")) return FRoutineType;
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComments);
  // Trailing line breaks are dropped before the markers are replaced, so the code ends where the
  // template puts its terminator.
  if (TagIs(Tag, u"ROUTINE_CODE"))
    return ReplaceCodeMarkers(TrimTrailingLineBreaks(FCreateScript),
                              {{QStringLiteral("%ROUTINE_NAME%"), ScriptName()},
                               {QStringLiteral("%ROUTINE_NP%"), ScriptObjectName()},
                               {QStringLiteral("%ROUTINE_SP%"), ScriptSchemaName()},
                               {QStringLiteral("%TERM%"), ScriptTermChar()}});
  // Any other tag falls to the data-object base, which answers the tags shared by all data
  // objects.
  return TDataObject::ScriptValue(Tag);
}

TInterfaceObject* TRoutine::CopyInstance(TInterfaceCollection* AOwner) {
  auto* r = new TRoutine(AOwner);
  r->Assign(this);
  return r;
}

void TRoutine::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("ROUTINE"));
  TDataObject::WriteXML(e);
  e->WriteString(QStringLiteral("DESC"), FDescription);
  e->WriteString(QStringLiteral("CODE"), FCreateScript);
  e->WriteString(QStringLiteral("ROUTINETYPE"), FRoutineType);
  e->WriteInteger(QStringLiteral("ROUTINESCOPE"), FScope);
  e->WriteString(QStringLiteral("COMMENTS"), FComments);
  e->WriteBoolean(QStringLiteral("EXPORT"), FExportScript);
}

void TRoutine::ReadXML(TXMLNode* Node) {
  TDataObject::ReadXML(Node);
  // Each value keeps its current one when its element is missing.
  FDescription = Node->ReadString(u"DESC", FDescription);
  FCreateScript = Node->ReadString(u"CODE", FCreateScript);
  FRoutineType = Node->ReadString(u"ROUTINETYPE", FRoutineType);
  // Only the stored value of rsGlobal reads as global. Any other number, such as 5 or a missing
  // element, gives rsDefault.
  FScope = Node->ReadInteger(u"ROUTINESCOPE", 0) == rsGlobal ? rsGlobal : rsDefault;
  FComments = Node->ReadString(u"COMMENTS", FComments);
  FExportScript = Node->ReadBoolean(u"EXPORT", FExportScript);
}

// ---------------------------------------------------------------- TRoutineGroupData

TRoutineGroupData::TRoutineGroupData(TObjectDataList* AOwner)
    : TObjectData(AOwner), FRoutines(std::make_unique<TRoutines>(AOwner->Designer(), this)) {
  // The base SetName gives the new group a fixed default name.
  TObjectData::SetName(QStringLiteral("ROUTINEGROUP"));
}

TRoutineGroupData::~TRoutineGroupData() {
  // Runs before the FRoutines member is destroyed, since members are destroyed only after the
  // destructor body.
  DetachFromOwner();
}

TRoutine* TRoutineGroupData::CreateRoutine() {
  TInterfaceControl* d = Designer();
  TModel* m = d ? d->Model() : nullptr;
  // The prefix is the model's routine-name template joined with its default schema. "NEW_ROUTINE"
  // is used only when there is no model.
  const QString prefix =
      m ? JoinSchemaName(m->FDefaultSchema, m->FRoutineNameTPL) : QStringLiteral("NEW_ROUTINE");
  // With a designer, the name must be free across the whole model plus this group. Without one,
  // only this group's own names count. Starting at 1 means prefix "P" with P1 taken yields P2.
  const QString name =
      d ? TRoutineCache(d, this).GenerateName(prefix, 1) : FRoutines->GenerateName(prefix, 1);
  // The name is generated before the new item exists, so the new routine's own name is not among
  // those checked.
  auto* r = static_cast<TRoutine*>(FRoutines->NewItem());
  r->SetName(name);
  return r;
}

void TRoutineGroupData::ValidateRoutineNames() {
  TInterfaceControl* d = Designer();
  if (!d) return;
  for (int i = 0; i < FRoutines->Count(); ++i) {
    TRoutine* r = FRoutines->Items(i);
    // Built again for each routine: an earlier rename changed the names.
    TRoutineCache cache(d, this);
    // Starting at 2 turns a clash on "X" into "X2", or "X3" if X2 is taken. Of two routines named
    // X in this group, the first one met is renamed, and the second is then unique and keeps X.
    if (!cache.ValidateName(r, r->Name())) r->SetName(cache.GenerateName(r->Name(), 2));
  }
}

void TRoutineGroupData::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DATA"));
  TObjectData::WriteXML(e);
  // The export index is written before the routines, inside the same DATA element.
  e->WriteInteger(QStringLiteral("EXPINDEX"), FExportIndex);
  FRoutines->WriteXML(e);
}

void TRoutineGroupData::ReadXML(TXMLNode* Node, bool ReadID) {
  // A missing node leaves the group unchanged.
  if (!Node) return;
  TObjectData::ReadXML(Node, ReadID);
  FExportIndex = Node->ReadInteger(u"EXPINDEX", 0);
  FRoutines->ReadXML(Node);
}

// ---------------------------------------------------------------- TRoutineCache

TRoutineCache::TRoutineCache(TInterfaceControl* ADesigner, TRoutineGroupData* Extra) {
  // Skips routines already gathered, so an Extra group that is also on the main page is not
  // counted twice.
  auto addGroup = [this](TRoutineGroupData* g) {
    for (int i = 0; i < g->Routines()->Count(); ++i)
      if (!FRoutines.contains(g->Routines()->Items(i))) FRoutines.append(g->Routines()->Items(i));
  };
  TDesignPages* pages = ADesigner ? ADesigner->Pages() : nullptr;
  TDesignPage* main = pages ? pages->MainPage() : nullptr;
  if (main) {
    TDesignObjectList* list = main->ObjectList();
    // Only the main page's routine-group boxes are read. A group whose box lacks data is passed
    // over.
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items(i)->ObjectType() == dotRoutineGroup)
        if (auto* g = static_cast<TDbRoutineGroup*>(list->Items(i))->GroupData()) addGroup(g);
  }
  if (Extra) addGroup(Extra);
}

bool TRoutineCache::Exists(const QString& Name) const {
  return std::any_of(FRoutines.begin(), FRoutines.end(),
                     [&](const TRoutine* r) { return SameText(r->Name(), Name); });
}

// Never gives up: it ends at the first free name, which exists because the list is finite. Prefix
// "R" with Index 1, where R1 and R2 exist, gives R3. Index 0 tries "R" itself first.
QString TRoutineCache::GenerateName(const QString& Prefix, int Index) const {
  for (;;) {
    const QString candidate = Index == 0 ? Prefix : Prefix + QString::number(Index);
    if (!Exists(candidate)) return candidate;
    ++Index;
  }
}

// Source is excluded by pointer, so a routine may keep its own name. Names are compared ignoring
// case.
bool TRoutineCache::ValidateName(const TRoutine* Source, const QString& AName) const {
  return std::none_of(FRoutines.begin(), FRoutines.end(),
                      [&](const TRoutine* r) { return r != Source && SameText(r->Name(), AName); });
}

// IDs are compared exactly, unlike names. The first match in gathering order is returned.
TRoutine* TRoutineCache::GetObjectByID(const QString& ID) const {
  for (TRoutine* r : FRoutines)
    if (r->ObjectID() == ID) return r;
  return nullptr;
}

// ---------------------------------------------------------------- TDbRoutineGroup

TDbRoutineGroup::TDbRoutineGroup(TDesignObjectList* AOwner)
    : THeaderBoxObject(AOwner, dotRoutineGroup) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osSyncObject};
  SetBoundsRect(QRect(0, 0, 100, 20));
  FResized = false;
  InitObject();
}

TObjectDataList* TDbRoutineGroup::DataList() const {
  TInterfaceControl* d = Designer();
  return d ? d->RoutineGroupList() : nullptr;
}

void TDbRoutineGroup::SetDefaultStyle() {
  FFontData.clear();
  FTextColor = RGBColor(0, 0, 0);
  FFillColor = RGBColor(255, 255, 255);
  FBorderColor = RGBColor(128, 128, 128);
  FHdrTextColor = RGBColor(128, 128, 128);
  FHdrFillColor = RGBColor(255, 255, 255);
  FHdrGradient = 0;
  FHdrGradientColor = RGBColor(255, 255, 255);
  FHdrTextStyle = QStringLiteral("B");
  FFooterTextColor = RGBColor(128, 128, 128);
  FFooterFillColor = RGBColor(255, 255, 255);
}

QString TDbRoutineGroup::BrowserText() const {
  // For example "Group1: 2". The number reads 0 when the box has no data.
  return Name() + QStringLiteral(": ") +
         QString::number(GroupData() ? GroupData()->FExportIndex : 0);
}

// Another routine group clashes by its own name. A table, relationship or view clashes when it
// bears the name of any routine in this group, so routines share their names' space with those
// objects. Any other type never clashes.
bool TDbRoutineGroup::CompareName(TDesignObject* AObject) const {
  if (!AObject) return false;
  const TDesignObjectType t = AObject->ObjectType();
  if (t == dotRoutineGroup) return SameText(AObject->CheckName(), CheckName());
  if (t != dotTable && t != dotRelationship && t != dotView) return false;
  TRoutines* r = Routines();
  const QString other = AObject->CheckName();
  for (int i = 0; r && i < r->Count(); ++i)
    if (SameText(r->Items(i)->Name(), other)) return true;
  return false;
}

void TDbRoutineGroup::CountUnique(const QString& AName, int& Count) {
  if (TRoutines* r = Routines()) r->CountUnique(AName, Count);
}

TInterfaceObject* TDbRoutineGroup::CopyInstance(TInterfaceCollection* AOwner) {
  auto* g = new TDbRoutineGroup(static_cast<TDesignObjectList*>(AOwner));
  g->Assign(this);
  return g;
}

// Except is skipped both by pointer and by ObjectID, so a copy carrying the same ID is left out
// too. Groups with indexes 0 and 3 give 4, and no groups gives 0.
int TDbRoutineGroup::NextExportIndex(TInterfaceControl* ADesigner, const TDbRoutineGroup* Except) {
  TDesignPages* pages = ADesigner ? ADesigner->Pages() : nullptr;
  TDesignPage* main = pages ? pages->MainPage() : nullptr;
  if (!main) return 0;
  int next = 0;
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (o->ObjectType() != dotRoutineGroup || o == Except) continue;
    if (Except && o->ObjectID() == Except->ObjectID()) continue;
    if (auto* g = static_cast<TDbRoutineGroup*>(o)->GroupData())
      next = std::max(next, g->FExportIndex + 1);
  }
  return next;
}

// Each routine is translated first. An empty group then stops without a message. Otherwise, a
// destination without routines gets its routines cleared with a message, and one with routines
// gets a reminder to check their syntax.
void TDbRoutineGroup::Translate(TSchema2* Dest, TWriterObject* Writer) {
  TRoutines* r = Routines();
  if (!Dest || !r) return;
  if (Writer) {
    Writer->SetObjectName(Name());
    Writer->RegisterDesignObject(this);
  }
  r->Translate(Dest, Writer);
  if (r->Count() == 0) return;
  if (!Dest->UseRoutines()) {
    r->Clear();
    if (Writer) Writer->WriteMessage(ConversionMessageNo::RoutinesNotSupported, {});
  } else if (Writer) {
    Writer->WriteMessage(ConversionMessageNo::CheckRoutineSyntax, {});
  }
}

void TDbRoutineGroup::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("ROUTINEGROUP"));
  TBoxObject::WriteXML(e);
  // The format attributes go into the same ROUTINEGROUP element, after the box attributes.
  e->WriteBoolean(QStringLiteral("COLLAPSED"), FCollapsed);
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  WriteFormatXML(e);
}

void TDbRoutineGroup::ReadXML(TXMLNode* Node) {
  TBoxObject::ReadXML(Node);
  FCollapsed = Node->ReadBoolean(u"COLLAPSED", FCollapsed);
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  ReadFormatXML(Node);
}

void TDbRoutineGroup::WriteFormatXML(TXMLNode* Node) {
  // The footer colours follow the header box's own format attributes. ReadFormatXML reads them
  // back by name.
  THeaderBoxObject::WriteFormatXML(Node);
  Node->WriteColor(QStringLiteral("FOOTERTEXTCOLOR"), FFooterTextColor);
  Node->WriteColor(QStringLiteral("FOOTERFILLCOLOR"), FFooterFillColor);
}

void TDbRoutineGroup::ReadFormatXML(TXMLNode* Node) {
  THeaderBoxObject::ReadFormatXML(Node);
  FFooterTextColor = Node->ReadColor(u"FOOTERTEXTCOLOR", FFooterTextColor);
  FFooterFillColor = Node->ReadColor(u"FOOTERFILLCOLOR", FFooterFillColor);
}
