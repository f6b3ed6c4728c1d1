/*
 * Implements named, identified model objects that register with an owning collection, which keeps
 * them in list order and maintains lookup indexes by identifier and by folded name. It also
 * mirrors each name into the designer's model-wide name index. Objects join and leave the owner's
 * list through SetOwner and their destructor. Identifier and name changes call back into the owner
 * (IDChanged, NameChanged) so the indexes stay in step. Reading a data collection from XML
 * switches name indexing off, creates items whose identifier comes from their element, and then
 * indexes all names once. Free helpers substitute names and markers into script text.
 */
#include "model/InterfaceObject.h"

#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "foundation/XmlStream.h"
#include "model/InterfaceControl.h"
#include "schema/DataTypeDefs.h"
#include "schema/Schema2.h"

#include <algorithm>
#include <mutex>

namespace {
// A function-local static, so the single process-wide hook exists from first use, whichever of
// SetEditHook, HasEditHook or Edit runs first.
TEditHook& EditHook() {
  static TEditHook hook;
  return hook;
}
} // namespace

void SetEditHook(TEditHook Hook) {
  EditHook() = std::move(Hook);
}

bool HasEditHook() {
  return static_cast<bool>(EditHook());
}

// ---------------------------------------------------------------- TInterfaceObject

TInterfaceObject::TInterfaceObject(TInterfaceCollection* AOwner) {
  // While the owner is creating items for reading (NewItemForRead sets FReadingItems), no GUID is
  // made here; ReadOID or GenerateNewID supplies the identifier later.
  if (AOwner && AOwner->FReadingItems)
    FIDPending = true;
  else
    FObjectID = NewGuidString();
  // The identifier is settled before joining, because InsertItem adds the object to the ID index
  // by ObjectID when that index is built.
  SetOwner(AOwner);
}

TInterfaceObject::~TInterfaceObject() {
  // The owner drops this object's name key by its stored key, since Name() of a derived class is
  // no longer reliable here.
  if (FOwner) FOwner->RemoveItem(this);
}

QString TInterfaceObject::Name() const {
  return QString();
}

void TInterfaceObject::SetName(const QString&) {}

QString TInterfaceObject::ScriptValue(const QString& Tag) {
  if (SameText(Tag, u"NAME")) return Name();
  if (SameText(Tag, u"TERM")) {
    const TSchema2* s = DesignerSchema();
    return s ? s->GetScriptTerminator() : QString();
  }
  // An unknown tag comes back wrapped in question marks, e.g. tag FOO gives "?FOO?", so it stays
  // visible in the generated script.
  return QLatin1Char('?') + Tag + QLatin1Char('?');
}

namespace {
// Whether "Section.Tag" is listed, ignoring case; runs for every tag of every
// compared object, so no text is built for the look-up.
bool IgnoredTag(const QStringList& List, const QString& Section, const QString& Tag) {
  // An entry can only match when its length equals Section, a dot and Tag together. For Section
  // "TABLE" and Tag "NAME" that is length 10 with '.' at index 5; prefix and suffix checks then
  // prove equality ignoring case.
  const qsizetype size = Section.size() + 1 + Tag.size();
  for (const QString& e : List)
    if (e.size() == size && e.at(Section.size()) == u'.' &&
        e.startsWith(Section, Qt::CaseInsensitive) && e.endsWith(Tag, Qt::CaseInsensitive))
      return true;
  return false;
}
} // namespace

QString TInterfaceObject::ParseDDL(const QString& Script, bool Optional) {
  const TSchema2* s = DesignerSchema();
  return ExpandTemplate(
      Script,
      [this, s](const QString& Name) {
        // A variable listed among the active section's compare-ignore tags is blanked, so it drops
        // out of the comparison text.
        QString value = ScriptValue(Name);
        if (!FParseIgnoreSection.isEmpty() && s &&
            IgnoredTag(s->CompareIgnoreTags(), FParseIgnoreSection, Name))
          value.clear();
        return value;
      },
      Optional, TLiteralEscaping{true, s && s->BackslashEscapesInLiterals()});
}

QString TInterfaceObject::ParseDDL(const QString& Section, const QString& Script, bool Optional) {
  // The section lives in a member read by the expansion lambda. It is cleared on both the normal
  // and the exception path, so a later plain ParseDDL never inherits it.
  FParseIgnoreSection = Section;
  try {
    QString result = ParseDDL(Script, Optional);
    FParseIgnoreSection.clear();
    return result;
  } catch (...) {
    FParseIgnoreSection.clear();
    throw;
  }
}

QString TInterfaceObject::ScriptName() const {
  TInterfaceControl* d = Designer();
  // Without a designer the name is returned unformatted.
  return d ? d->FormatObjectName(Name()) : Name();
}

QString TInterfaceObject::ScriptObjectName() const {
  TInterfaceControl* d = Designer();
  return d ? d->FormatObjectName(Object_Name()) : Object_Name();
}

QString TInterfaceObject::ScriptSchemaName() const {
  TInterfaceControl* d = Designer();
  return d ? d->FormatObjectName(Schema_Name()) : Schema_Name();
}

QString TInterfaceObject::ScriptTermChar() const {
  const TSchema2* s = DesignerSchema();
  return s ? s->GetScriptTerminator() : QString();
}

bool TInterfaceObject::ExportComment(const QString& AComment) const {
  // A comment with any non-blank text is always exported. A blank or whitespace-only one is
  // exported only when the designer's generate options ask for empty comments.
  if (!AComment.trimmed().isEmpty()) return true;
  TInterfaceControl* d = Designer();
  return d && d->GenerateOptions().EmptyComments();
}

QString TInterfaceObject::ScriptTag(QStringView Tag) const {
  const TSchema2* s = DesignerSchema();
  return s ? s->GetScriptTag(Tag) : QString();
}

void TInterfaceObject::Assign(TInterfaceObject* Source) {
  if (!Source || Source == this) return;
  // Copying goes through Source's XML form. Only the first element under the temporary root is
  // read back, so nothing is copied when Source wrote no element.
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  Source->WriteXML(doc.Root());
  if (doc.Root()->Count() > 0) ReadXML(doc.Root()->Items(0));
}

TInterfaceObject* TInterfaceObject::CopyInstance(TInterfaceCollection*) {
  return nullptr;
}

QString TInterfaceObject::CheckName() const {
  return Name();
}

int TInterfaceObject::ImageIndex() const {
  return 0;
}

QString TInterfaceObject::BrowserText() const {
  return Name();
}

QString TInterfaceObject::Schema_Name() const {
  return SchemaPartOf(Name());
}

QString TInterfaceObject::Object_Name() const {
  return ObjectPartOf(Name());
}

bool TInterfaceObject::Edit(int Format) {
  // With no hook registered, Edit does nothing and reports false.
  return EditHook() ? EditHook()(this, Format) : false;
}

void TInterfaceObject::Search(TSearchObject*) {}
void TInterfaceObject::Validate(TWriterObject*) {}
void TInterfaceObject::Translate(TSchema2*, TWriterObject*) {}

void TInterfaceObject::CountUnique(const QString& AName, int& Count) {
  // Counts names equal to AName ignoring case; the collection version sums this over its items.
  if (SameText(AName, Name())) ++Count;
}

void TInterfaceObject::GenerateDDL(QStringList&) {}

void TInterfaceObject::ReadXML(TXMLNode* Node) {
  // In clipboard state the base part reads nothing, so the object keeps the identifier it already
  // has.
  if (!Node || InClipboardState()) return;
  SetObjectID(ReadOID(Node));
}

QString TInterfaceObject::ReadOID(const TXMLNode* Node) const {
  if (const TXMLNode* oid = Node->Find(u"OID")) return oid->Value();
  // A node without an OID keeps the current identifier; a still-pending object gets a fresh GUID
  // instead.
  return FIDPending ? NewGuidString() : FObjectID;
}

void TInterfaceObject::WriteXML(TXMLNode* Node) {
  Node->WriteString(QStringLiteral("OID"), FObjectID);
}

void TInterfaceObject::GenerateNewID() {
  const QString id = NewGuidString();
  // An empty GUID leaves both the identifier and the pending flag as they were.
  if (!id.isEmpty()) SetObjectID(id);
}

void TInterfaceObject::SetObjectID(const QString& Value) {
  // The pending flag clears even when the value is unchanged. The owner is told only on a real
  // change, with the old ID so that its index entry can be moved.
  FIDPending = false;
  if (Value == FObjectID) return;
  const QString old = FObjectID;
  FObjectID = Value;
  if (FOwner) FOwner->IDChanged(this, old);
}

void TInterfaceObject::SetOwner(TInterfaceCollection* Value) {
  // Re-assigning the same owner is a no-op, so the object is never listed twice.
  if (Value == FOwner) return;
  if (FOwner) FOwner->RemoveItem(this);
  FOwner = Value;
  if (FOwner) FOwner->InsertItem(this);
}

TInterfaceControl* TInterfaceObject::Designer() const {
  return FOwner ? FOwner->Designer() : nullptr;
}

TSchema2* TInterfaceObject::DesignerSchema() const {
  TInterfaceControl* d = Designer();
  return d ? d->Schema2() : nullptr;
}

bool TInterfaceObject::InClipboardState() const {
  TInterfaceControl* d = Designer();
  return d && d->FDesignerState.Contains(dsClipboard);
}

bool TInterfaceObject::InSaveToFileState() const {
  TInterfaceControl* d = Designer();
  return d && d->FDesignerState.Contains(dsSaveToFile);
}

QString TInterfaceObject::GetObjectXML() {
  return WriteXMLText([this](TXMLNode* Root) { WriteXML(Root); }, QStringLiteral("QUORVANE"));
}

void TInterfaceObject::SetObjectXML(const QString& Text) {
  TXMLDocument doc;
  doc.SetXML(Text);
  if (doc.Root()->Count() > 0) ReadXML(doc.Root()->Items(0));
}

// ---------------------------------------------------------------- TInterfaceCollection

TInterfaceCollection::TInterfaceCollection(TInterfaceControl* ADesigner) : FDesigner(ADesigner) {
  if (!FDesigner) throw EQvError(QStringLiteral("Designer context not assigned"));
}

TInterfaceCollection::~TInterfaceCollection() {
  // The own indexes go with the collection, at once rather than item by item
  // (a large model frees tens of thousands of items); the model-wide name
  // index must still forget them. Names are then found by scanning.
  for (auto it = FNameKeys.constBegin(); it != FNameKeys.constEnd(); ++it)
    FDesigner->DataObjectNames().Remove(ObjectPartOf(it.value()), it.key());
  FNameIndexed = false;
  FOwnNameIndex = false;
  FNameIndex.Clear();
  FNameKeys.clear();
  FIDIndex.Clear();
  FIDIndexed = false;
  // Not the virtual Clear: subclasses are gone already. Front first, taken
  // off the end of the turned list, as TBaseList frees its items.
  std::reverse(FItems.begin(), FItems.end());
  // Each delete runs the item's destructor, whose RemoveItem pops the back entry, so the loop
  // shrinks FItems by one per pass and ends.
  while (!FItems.empty())
    delete FItems.back();
}

int TInterfaceCollection::IndexOf(const TInterfaceObject* AObject) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AObject) return static_cast<int>(i);
  return -1;
}

void TInterfaceCollection::Move(int CurIndex, int NewIndex) {
  // Out-of-range or equal indexes do nothing. For example, Move(0, 2) on [A,B,C] erases A to give
  // [B,C] and inserts it at 2, giving [B,C,A].
  if (CurIndex == NewIndex || CurIndex < 0 || NewIndex < 0 || CurIndex >= Count() ||
      NewIndex >= Count())
    return;
  TInterfaceObject* o = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, o);
}

void TInterfaceCollection::Clear() {
  // Items are deleted while name keys are still active, so each RemoveItem also drops the item
  // from the designer-wide name index before the local indexes are cleared.
  std::reverse(FItems.begin(), FItems.end());
  while (!FItems.empty())
    delete FItems.back(); // each item leaves the list
  FIDIndex.Clear();
  FIDIndexed = false;
  FNameIndex.Clear();
  FNameKeys.clear();
  FOwnNameIndex = false;
}

void TInterfaceCollection::SortItems() {
  // The stable sort keeps the existing order of items whose names CompareText reports as equal.
  std::stable_sort(FItems.begin(), FItems.end(), [](TInterfaceObject* a, TInterfaceObject* b) {
    return CompareText(a->Name(), b->Name()) < 0;
  });
}

void TInterfaceCollection::GetObjectList(TStringObjects& Strings) {
  for (TInterfaceObject* o : FItems)
    Strings.append({o->Name(), o});
}

void TInterfaceCollection::Search(TSearchObject* SearchObject) {
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->Search(SearchObject);
}

void TInterfaceCollection::Validate(TWriterObject* Writer) {
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->Validate(Writer);
}

void TInterfaceCollection::Translate(TSchema2* Dest, TWriterObject* Writer) {
  for (size_t i = 0; i < FItems.size(); ++i)
    FItems[i]->Translate(Dest, Writer);
}

void TInterfaceCollection::CountUnique(const QString& AName, int& Count) {
  for (TInterfaceObject* o : FItems)
    o->CountUnique(AName, Count);
}

TInterfaceObject* TInterfaceCollection::FirstInOrder(const QList<TInterfaceObject*>& C) const {
  // A single candidate is returned without checking membership. Otherwise candidates not in FItems
  // are skipped, and null results when none are.
  if (C.isEmpty()) return nullptr;
  if (C.size() == 1) return C.first();
  TInterfaceObject* best = nullptr;
  int bestIndex = -1;
  for (TInterfaceObject* o : C) {
    const int i = IndexOf(o);
    if (i >= 0 && (bestIndex < 0 || i < bestIndex)) {
      bestIndex = i;
      best = o;
    }
  }
  return best;
}

TInterfaceObject* TInterfaceCollection::LocateName(const QString& Name) const {
  if (FOwnNameIndex) {
    const auto* c = FNameIndex.Find(TLookupIndex<TInterfaceObject>::Fold(Name));
    if (!c) return nullptr;
    // Folding is a little wider than the comparison; confirm each candidate.
    QList<TInterfaceObject*> same;
    for (TInterfaceObject* o : *c)
      if (SameText(o->Name(), Name)) same.append(o);
    // Among several items with the same name, the earliest in list order wins, as in the scan
    // below.
    return FirstInOrder(same);
  }
  for (TInterfaceObject* o : FItems)
    if (SameText(o->Name(), Name)) return o;
  return nullptr;
}

TInterfaceObject* TInterfaceCollection::LocateObjectID(const QString& ID) const {
  // Double-checked build: the acquire load pairs with the release store, so a thread that sees
  // true also sees the filled index. The mutex is one static shared by all collections.
  if (!FIDIndexed.load(std::memory_order_acquire)) {
    static std::mutex building;
    const std::lock_guard<std::mutex> lock(building);
    if (!FIDIndexed.load(std::memory_order_relaxed)) {
      for (TInterfaceObject* o : FItems)
        FIDIndex.Add(o->ObjectID(), o);
      FIDIndexed.store(true, std::memory_order_release);
    }
  }
  const auto* c = FIDIndex.Find(ID);
  return c ? FirstInOrder(*c) : nullptr;
}

bool TInterfaceCollection::CheckName(const TInterfaceObject* AObject, const QString& Name) const {
  auto clash = [&](const TInterfaceObject* o) {
    // A clash needs another object of the same class (class records compared by address) with an
    // equal name ignoring case. The object itself is excluded, so keeping its own name passes.
    return o != AObject && &o->GetClassType() == &AObject->GetClassType() &&
           SameText(o->Name(), Name);
  };
  if (FOwnNameIndex) {
    const auto* c = FNameIndex.Find(TLookupIndex<TInterfaceObject>::Fold(Name));
    if (!c) return true;
    for (const TInterfaceObject* o : *c)
      if (clash(o)) return false;
    return true;
  }
  for (const TInterfaceObject* o : FItems)
    if (clash(o)) return false;
  return true;
}

QString TInterfaceCollection::GenerateName(const QString& Prefix, int Index) const {
  for (;;) {
    // Index 0 tries the bare prefix first. For example, with "Col" and "Col1" taken,
    // GenerateName("Col", 0) returns "Col2".
    const QString candidate = Index == 0 ? Prefix : Prefix + QString::number(Index);
    if (!Exists(candidate)) return candidate;
    ++Index;
  }
}

namespace {
// Lists up to this long are scanned for a name.
constexpr int kScannedNames = 32;
} // namespace

void TInterfaceCollection::AddNameKey(TInterfaceObject* AObject) {
  // The folded key is stored per item so that later removal does not depend on the current name.
  const QString key = TLookupIndex<TInterfaceObject>::Fold(AObject->Name());
  FNameKeys.insert(AObject, key);
  if (FOwnNameIndex) FNameIndex.Add(key, AObject);
  // The model-wide index is keyed by the object part of the folded name.
  FDesigner->DataObjectNames().Add(ObjectPartOf(key), AObject);
}

// By the stored key: a name getter cannot be trusted while the item is destroyed.
void TInterfaceCollection::DropNameKey(TInterfaceObject* AObject) {
  const QString key = FNameKeys.take(AObject);
  if (FOwnNameIndex) FNameIndex.Remove(key, AObject);
  FDesigner->DataObjectNames().Remove(ObjectPartOf(key), AObject);
}

void TInterfaceCollection::StartOwnNameIndex() {
  // Items that already have a stored key reuse it; any without one get a key now.
  FOwnNameIndex = true;
  FNameIndex.Clear();
  for (TInterfaceObject* o : FItems) {
    const auto it = FNameKeys.constFind(o);
    if (it != FNameKeys.constEnd())
      FNameIndex.Add(*it, o);
    else
      AddNameKey(o);
  }
}

void TInterfaceCollection::SetNameIndexed(bool Value) {
  // Every entry this list placed in the designer-wide index is withdrawn first, so re-adding below
  // does not leave stale or doubled entries.
  for (auto it = FNameKeys.constBegin(); it != FNameKeys.constEnd(); ++it)
    FDesigner->DataObjectNames().Remove(ObjectPartOf(it.value()), it.key());
  FNameIndexed = Value;
  // An own index is kept only when names are indexed and the list has more than kScannedNames
  // items, e.g. 33 items.
  FOwnNameIndex = Value && Count() > kScannedNames;
  FNameIndex.Clear();
  FNameKeys.clear();
  // With indexing off no keys are kept: look-ups scan FItems, and the designer-wide index holds
  // none of these items.
  if (!KeepsNameKeys()) return;
  FNameKeys.reserve(Count());
  for (TInterfaceObject* o : FItems)
    AddNameKey(o);
}

void TInterfaceCollection::InsertItem(TInterfaceObject* AObject) {
  FItems.push_back(AObject);
  // The ID index is only maintained once a look-up has built it.
  if (FIDIndexed) FIDIndex.Add(AObject->ObjectID(), AObject);
  if (FNameIndexed) {
    // The item that pushes the count past kScannedNames starts the own index. StartOwnNameIndex
    // keys it too, since it has no stored key yet.
    if (!FOwnNameIndex && Count() > kScannedNames)
      StartOwnNameIndex();
    else if (KeepsNameKeys())
      AddNameKey(AObject);
  }
  ItemsChanged();
}

void TInterfaceCollection::RemoveItem(TInterfaceObject* AObject) {
  // The cheap path used when Clear or the destructor deletes items from the back.
  if (!FItems.empty() && FItems.back() == AObject) {
    FItems.pop_back(); // a list being freed
  } else {
    const int i = IndexOf(AObject);
    if (i >= 0) FItems.erase(FItems.begin() + i);
  }
  if (FIDIndexed) FIDIndex.Remove(AObject->ObjectID(), AObject);
  // The name key is dropped by its stored value, not by the item's current name.
  if (KeepsNameKeys()) DropNameKey(AObject);
  ItemsChanged();
}

void TInterfaceCollection::IDChanged(TInterfaceObject* AObject, const QString& OldID) {
  // While the index is unbuilt there is nothing to move; the first look-up will read current IDs.
  if (!FIDIndexed) return;
  FIDIndex.Remove(OldID, AObject);
  FIDIndex.Add(AObject->ObjectID(), AObject);
}

void TInterfaceCollection::NameChanged(TInterfaceObject* AObject, const QString&) {
  // Only items that already have a key are re-keyed; those added while indexing was off are
  // skipped.
  if (!KeepsNameKeys() || !FNameKeys.contains(AObject)) return;
  DropNameKey(AObject);
  AddNameKey(AObject);
}

// ---------------------------------------------------------------- TDataObject

TDataObject::TDataObject(TInterfaceCollection* AOwner) : TInterfaceObject(AOwner) {}

void TDataObject::SetName(const QString& Value) {
  // The comparison is exact, so a change of case alone still counts and re-keys the item.
  if (Value == FName) return;
  const QString old = FName;
  FName = Value;
  if (Owner()) Owner()->NameChanged(this, old);
}

void TDataObject::ReadXML(TXMLNode* Node) {
  TInterfaceObject::ReadXML(Node);
  // When the node has no NAME, the current name is kept.
  SetName(Node->ReadString(u"NAME", FName));
}

void TDataObject::WriteXML(TXMLNode* Node) {
  TInterfaceObject::WriteXML(Node);
  Node->WriteString(QStringLiteral("NAME"), FName);
}

// ---------------------------------------------------------------- TDataCollection

TDataCollection::TDataCollection(TInterfaceControl* ADesigner, const QString& AXMLID,
                                 const TInterfaceClass& ADataObjectType)
    : TInterfaceCollection(ADesigner), FXMLID(AXMLID), FDataObjectType(&ADataObjectType) {
  // Data objects hold their own name, so names are indexed from the start.
  SetNameIndexed(true);
}

TDataObject* TDataCollection::NewItem() {
  return static_cast<TDataObject*>(FDataObjectType->Create(this));
}

void TDataCollection::Assign(TDataCollection* Source) {
  if (!Source || Source == this) return;
  Clear();
  for (int i = 0; i < Source->Count(); ++i)
    NewItem()->Assign(Source->Items(i));
}

void TDataCollection::Append(TDataCollection* Source) {
  if (!Source || Source == this) return;
  const int n = Source->Count();
  for (int i = 0; i < n; ++i) {
    TDataObject* src = Source->Items(i);
    // The name is chosen before the new item exists, starting at Index 0 so a free source name is
    // kept as is; "A" already taken becomes "A1".
    const QString name = GenerateName(src->Name(), 0);
    TDataObject* item = NewItem();
    item->Assign(src);
    item->SetName(name);
  }
}

void TDataCollection::AppendObjects(const QList<TDataObject*>& List) {
  for (TDataObject* item : List) {
    if (!item || item->Owner() == this) continue;
    // The name is checked before the item joins, so it cannot clash with itself. A taken "A"
    // becomes "A1", or higher if that is taken too.
    const QString name = Exists(item->Name()) ? GenerateName(item->Name(), 1) : item->Name();
    item->SetOwner(this);
    item->SetName(name);
  }
}

bool TDataCollection::Rename(const QString& OldName, const QString& NewName) {
  TInterfaceObject* o = LocateName(OldName);
  if (!o) return false;
  o->SetName(NewName);
  return true;
}

bool TDataCollection::DestroyObject(const QString& Name) {
  TInterfaceObject* o = LocateName(Name);
  if (!o) return false;
  // The destructor removes the object from this collection and its indexes.
  delete o;
  return true;
}

void TDataCollection::ReadXML(TXMLNode* Node) {
  Clear();
  TXMLNode* list = Node ? Node->Find(FXMLID) : nullptr;
  if (!list) return;
  // Names are indexed once for the whole list rather than per item and again
  // per name it then takes; look-ups by name scan while it is read.
  SetNameIndexed(false);
  try {
    for (int i = 0; i < list->Count(); ++i) {
      // FReadingItems is set only while the item is constructed, so its identifier stays pending
      // until its element is read.
      TDataObject* item = NewItemForRead([this] { return NewItem(); });
      try {
        item->ReadXML(list->Items(i));
      } catch (...) {
        // A partly read item stays in the list, so it still gets an identifier before the error
        // propagates.
        if (item->IDPending()) item->GenerateNewID();
        throw;
      }
      if (item->IDPending()) item->GenerateNewID();
    }
  } catch (...) {
    // Name indexing is restored on failure as well, so the collection is not left scanning.
    SetNameIndexed(true);
    throw;
  }
  SetNameIndexed(true);
}

void TDataCollection::WriteXML(TXMLNode* Node) {
  // An empty collection writes no element at all; ReadXML then finds no list and leaves the
  // collection empty.
  if (Count() == 0) return;
  TXMLNode* list = Node->AddChild(FXMLID);
  for (int i = 0; i < Count(); ++i)
    Items(i)->WriteXML(list);
}

// ---------------------------------------------------------------- TObjectIterator

TInterfaceObject* TObjectIterator::First() {
  FCurrent = 0;
  return Next();
}

TInterfaceObject* TObjectIterator::Next() {
  // Once the cursor passes the end, Next keeps returning null until First resets it.
  if (FCurrent < 0 || FCurrent >= Count()) return nullptr;
  return FItems[static_cast<size_t>(FCurrent++)];
}

int TObjectIterator::IndexOfName(const QString& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[static_cast<size_t>(i)]->Name(), AName)) return i;
  return -1;
}

TInterfaceObject* TObjectIterator::GetObject(const QString& AName) const {
  const int i = IndexOfName(AName);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------- script helpers

QString TrimTrailingLineBreaks(const QString& Text) {
  qsizetype n = Text.size();
  // Only the tail is trimmed: "a\nb\r\n\n" becomes "a\nb".
  while (n > 0 && (Text.at(n - 1) == u'\r' || Text.at(n - 1) == u'\n'))
    --n;
  return Text.left(n);
}

QString ScriptCommentText(const QString& Comment) {
  return TrimTrailingLineBreaks(Comment);
}

QString ReplaceValueWord(const QString& Expression, const QString& Name) {
  static const QString word = QStringLiteral("VALUE");
  auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  QString out;
  qsizetype i = 0;
  const qsizetype n = Expression.size();
  while (i < n) {
    // For "VALUE > MAXVALUE" with Name "x", the first hit is a whole word and becomes "x". The hit
    // inside MAXVALUE follows a letter and is copied unchanged, giving "x > MAXVALUE".
    const qsizetype hit = Expression.indexOf(word, i, Qt::CaseInsensitive);
    if (hit < 0) break;
    const qsizetype end = hit + word.size();
    const bool whole = (hit == 0 || !wordChar(Expression.at(hit - 1))) &&
                       (end >= n || !wordChar(Expression.at(end)));
    out += QStringView(Expression).mid(i, hit - i);
    // A hit that is part of a longer word is copied from Expression, keeping its original case.
    out += whole ? Name : QStringView(Expression).mid(hit, word.size()).toString();
    i = end;
  }
  out += QStringView(Expression).mid(i);
  return out;
}

QString ReplaceCodeMarkers(QString Code, const QList<QPair<QString, QString>>& Markers) {
  for (const auto& m : Markers)
    if (!m.first.isEmpty()) Code.replace(m.first, m.second, Qt::CaseInsensitive);
  return Code;
}
