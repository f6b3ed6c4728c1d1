#include "model/UndoPieces.h"

#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DesignPages.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/ModelFile.h"
#include "model/TodoList.h"
#include "model/Undo.h"
#include "schema/Schema2.h"

namespace {

// Most pieces of two snapshots are the same string, shared.
bool Same(const QString& A, const QString& B) {
  return A.constData() == B.constData() || A == B;
}

QString Written(const std::function<void(TXMLNode*)>& Write) {
  TXMLDocument doc;
  Write(doc.Root());
  return doc.GetXML();
}

// The elements of Text, under a root of their own.
void ReadElements(TXMLDocument& Doc, const QString& Text) {
  Doc.SetXML(QStringLiteral("<P>\r\n") + Text + QStringLiteral("</P>\r\n"));
}

// Reads the one element of Text; false when Text holds another number of them.
bool ReadPiece(const QString& Text, const std::function<void(TXMLNode*)>& Read) {
  TXMLDocument doc;
  ReadElements(doc, Text);
  if (doc.Root()->Count() != 1) return false;
  Read(doc.Root()->Items(0));
  return true;
}

TObjectDataList* DataList(TModelHolder& H, int Index) {
  switch (Index) {
  case 0:
    return H.TableList();
  case 1:
    return H.RelationList();
  case 2:
    return H.ViewList();
  default:
    return H.RoutineGroupList();
  }
}

// Both name the same keys in the same order.
bool Aligned(const std::vector<TUndoPiece>& A, const std::vector<TUndoPiece>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!Same(A[i].Key, B[i].Key)) return false;
  return true;
}

// Puts the items named by Keys first in List, in that order; false when one is
// missing or named twice.
template <class TList, class TLocate>
bool Reorder(TList* List, const std::vector<TUndoPiece>& Keys, TLocate Locate) {
  for (int i = 0; i < static_cast<int>(Keys.size()); ++i) {
    auto* item = Locate(Keys[static_cast<size_t>(i)].Key);
    if (!item) return false;
    if (i < List->Count() && List->Items(i) == item) continue;
    const int j = List->IndexOf(item);
    if (j < i) return false;
    List->Move(j, i);
  }
  return true;
}

} // namespace

QString TUndoPieces::Text() const {
  qsizetype size = Head.size() + Tail.size() + 64;
  for (const auto& list : Lists)
    for (const TUndoPiece& p : list)
      size += p.Text.size();
  for (const TUndoPage& page : Pages) {
    size += page.Info.size() + 20;
    for (const TUndoPiece& p : page.Objects)
      size += p.Text.size();
  }
  QString t;
  t.reserve(size);
  t += QStringLiteral("<QUORVANE>\r\n");
  t += Head;
  for (int k = 0; k < kLists; ++k) {
    if (Lists[k].empty()) continue;
    t += QLatin1Char('<') + ListTags[k] + QStringLiteral(">\r\n");
    for (const TUndoPiece& p : Lists[k])
      t += p.Text;
    t += QStringLiteral("</") + ListTags[k] + QStringLiteral(">\r\n");
  }
  if (Pages.empty()) {
    t += QStringLiteral("<PAGES/>\r\n");
  } else {
    t += QStringLiteral("<PAGES>\r\n");
    for (const TUndoPage& page : Pages) {
      t += QStringLiteral("<PAGE>\r\n");
      t += page.Info;
      for (const TUndoPiece& p : page.Objects)
        t += p.Text;
      t += QStringLiteral("</PAGE>\r\n");
    }
    t += QStringLiteral("</PAGES>\r\n");
  }
  t += Tail;
  t += QStringLiteral("</QUORVANE>\r\n");
  return t;
}

QString TUndoPieceCache::Piece(const void* Object, const QString& Key,
                               QHash<const void*, TEntry>& Next,
                               const std::function<void(TXMLNode*)>& Write) {
  const auto old = FEntries.constFind(Object);
  const bool known = old != FEntries.cend() && old->Key == Key;
  if (known && FValid && !FChanged.contains(Key)) {
    Next.insert(Object, *old);
    return old->Text;
  }
  QString text = Written(Write);
  if (known && old->Text == text) text = old->Text; // one string for both steps
  TEntry e;
  e.Key = Key;
  e.Text = text;
  Next.insert(Object, e);
  return text;
}

std::shared_ptr<const TUndoPieces> TUndoPieceCache::Take(TModelHolder& H) {
  TDesignerStateScope scope(&H, dsSaveToFile);
  if (FValid) {
    const std::vector<TLine> lines = Lines(H);
    MadeOrGone(H, lines);
    // What the changes reach through the ties the objects have now.
    if (!FChanged.isEmpty()) Dependents(H, lines, FChanged);
  }
  auto s = std::make_shared<TUndoPieces>();
  QHash<const void*, TEntry> next;
  next.reserve(FEntries.size());
  // The model-wide part is written every time: it is small next to the objects.
  s->Head = Written([&H](TXMLNode* root) {
    root->WriteInteger(QStringLiteral("VERSION"), kModelFileVersion);
    H.Model()->WriteXML(root);
    H.Schema2()->WriteXML(root);
    H.Domains()->WriteXML(root);
    H.Sequences()->WriteXML(root);
  });
  s->Tail = Written([&H](TXMLNode* root) { H.TodoList()->WriteXML(root); });
  if (FLast) {
    if (Same(s->Head, FLast->Head)) s->Head = FLast->Head;
    if (Same(s->Tail, FLast->Tail)) s->Tail = FLast->Tail;
  }
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    s->ListTags[k] = list->XMLID();
    std::vector<TUndoPiece>& pieces = s->Lists[k];
    pieces.reserve(static_cast<size_t>(list->Count()));
    // As the list writes itself: definitions without a design object are left out.
    for (int i = 0; i < list->Count(); ++i) {
      TObjectData* d = list->Items(i);
      if (d->Clients().isEmpty()) continue;
      pieces.push_back({d->ID(), Piece(d, d->ID(), next, [d](TXMLNode* n) { d->WriteXML(n); })});
    }
  }
  TDesignPages* pages = H.Pages();
  s->Pages.resize(static_cast<size_t>(pages->Count()));
  for (int i = 0; i < pages->Count(); ++i) {
    TDesignPage* page = pages->Items(i);
    TUndoPage& p = s->Pages[static_cast<size_t>(i)];
    p.PageID = page->PageID();
    p.Info = Written([page](TXMLNode* n) { page->WriteInfoXML(n); });
    if (FLast && static_cast<size_t>(i) < FLast->Pages.size() &&
        Same(p.Info, FLast->Pages[static_cast<size_t>(i)].Info))
      p.Info = FLast->Pages[static_cast<size_t>(i)].Info;
    TDesignObjectList* list = page->ObjectList();
    p.Objects.reserve(static_cast<size_t>(list->Count()));
    for (int j = 0; j < list->Count(); ++j) {
      TDesignObject* o = list->Items(j);
      p.Objects.push_back(
          {o->ObjectID(), Piece(o, o->ObjectID(), next, [o](TXMLNode* n) { o->WriteXML(n); })});
      if (auto* c = dynamic_cast<TDbConnector*>(o)) {
        TEntry& e = next[o];
        e.Source = c->SourceID();
        e.Target = c->TargetID();
        e.Relationship = c->ObjectType() == dotRelationship;
      }
    }
  }
  FEntries = std::move(next);
  FChanged.clear();
  FValid = true;
  FLast = s;
  return s;
}

std::vector<TUndoPieceCache::TLine> TUndoPieceCache::Lines(TModelHolder& H) {
  std::vector<TLine> lines;
  TDesignPages* pages = H.Pages();
  for (int p = 0; p < pages->Count(); ++p) {
    TDesignObjectList* list = pages->Items(p)->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i)))
        lines.push_back(
            {c->ObjectID(), c->SourceID(), c->TargetID(), c->ObjectType() == dotRelationship});
  }
  return lines;
}

void TUndoPieceCache::MadeOrGone(TModelHolder& H, const std::vector<TLine>& Lines) {
  // An object kept is one at the same address under the same key; any other
  // is new. The entries no object was found for are gone.
  ++FStamp;
  qsizetype kept = 0;
  auto visit = [&](const void* Object, const QString& Key) {
    const auto it = FEntries.find(Object);
    if (it != FEntries.end() && it->Key == Key) {
      it->Seen = FStamp;
      ++kept;
    } else {
      FChanged.insert(Key);
    }
  };
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    for (int i = 0; i < list->Count(); ++i)
      if (TObjectData* d = list->Items(i); !d->Clients().isEmpty()) visit(d, d->ID());
  }
  TDesignPages* pages = H.Pages();
  for (int p = 0; p < pages->Count(); ++p) {
    TDesignObjectList* list = pages->Items(p)->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      visit(list->Items(i), list->Items(i)->ObjectID());
  }
  if (kept == FEntries.size()) return;

  // A line gone changes its ends; a relationship gone takes its keys out of
  // the child and, through identifying keys, of everything below: without the
  // keys as they were, all of it counts as changed.
  QSet<QString> below;
  for (auto it = FEntries.cbegin(); it != FEntries.cend(); ++it) {
    if (it->Seen == FStamp) continue;
    FChanged.insert(it->Key);
    if (!it->Source.isEmpty()) FChanged.insert(it->Source);
    if (!it->Target.isEmpty()) FChanged.insert(it->Target);
    if (it->Relationship && !it->Target.isEmpty()) below.insert(it->Target);
  }
  for (bool grown = !below.isEmpty(); grown;) {
    grown = false;
    for (const TLine& l : Lines)
      if (l.Relationship && below.contains(l.Source) && !l.Target.isEmpty() &&
          !below.contains(l.Target)) {
        below.insert(l.Target);
        grown = true;
      }
  }
  FChanged.unite(below);
}

void TUndoPieceCache::Dependents(TModelHolder& H, QSet<QString>& Ids) {
  Dependents(H, Lines(H), Ids);
}

void TUndoPieceCache::Dependents(TModelHolder& H, const std::vector<TLine>& lines,
                                 QSet<QString>& Ids) {
  // A child table whose primary key holds a foreign key hands a change of
  // its key further down.
  QHash<QString, bool> handsDown;
  auto passesKeys = [&](const QString& id) {
    const auto it = handsDown.constFind(id);
    if (it != handsDown.cend()) return *it;
    bool passes = false;
    if (auto* t = dynamic_cast<TTableData*>(H.TableList()->LocateID(id)))
      for (int i = 0; i < t->Columns()->Count() && !passes; ++i)
        passes = t->Columns()->Items(i)->PrimaryKey() && t->Columns()->Items(i)->ForeignKey();
    handsDown.insert(id, passes);
    return passes;
  };
  // Lines at a changed object may be re-routed or removed. A relationship
  // that is changed, or whose parent's key changes, changes its child (the
  // foreign key) and may change its parent (what hangs below it).
  QSet<QString> carrying = Ids;
  for (bool grown = true; grown;) {
    grown = false;
    for (const TLine& l : lines) {
      const bool involved =
          carrying.contains(l.ID) || carrying.contains(l.Source) || carrying.contains(l.Target);
      if (!involved && !Ids.contains(l.ID) && !Ids.contains(l.Source) && !Ids.contains(l.Target))
        continue;
      Ids.insert(l.ID);
      if (!involved || !l.Relationship) continue;
      for (const QString& end : {l.Source, l.Target})
        if (!end.isEmpty() && !Ids.contains(end)) {
          Ids.insert(end);
          grown = true;
        }
      if ((carrying.contains(l.ID) || carrying.contains(l.Source)) && !l.Target.isEmpty() &&
          !carrying.contains(l.Target) && passesKeys(l.Target)) {
        carrying.insert(l.Target);
        grown = true;
      }
    }
  }
}

void TUndoPieceCache::WillChange(TModelHolder& H, const QList<TDesignObject*>& Objects) {
  if (!FValid) return; // everything is written next time anyway
  QSet<QString> ids;
  for (TDesignObject* o : Objects)
    ids.insert(o->ObjectID());
  Dependents(H, ids);
  FChanged.unite(ids);
}

bool TUndoPieceCache::Patch(TModelHolder& H, const TUndoPieces& Now, const TUndoPieces& Target) {
  TDesignPages* pages = H.Pages();
  if (!Same(Now.Head, Target.Head) || Now.Pages.size() != Target.Pages.size() ||
      static_cast<int>(Target.Pages.size()) != pages->Count())
    return false;
  for (size_t i = 0; i < Target.Pages.size(); ++i)
    if (Now.Pages[i].PageID != Target.Pages[i].PageID ||
        pages->Items(static_cast<int>(i))->PageID() != Target.Pages[i].PageID ||
        !Same(Now.Pages[i].Info, Target.Pages[i].Info))
      return false;

  // Definitions that differ are read anew, and so are all their design objects.
  QSet<QString> renewed;
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    // Mostly both hold the same keys in the same order: compared in place.
    if (Aligned(Now.Lists[k], Target.Lists[k])) {
      for (size_t i = 0; i < Target.Lists[k].size(); ++i)
        if (!Same(Now.Lists[k][i].Text, Target.Lists[k][i].Text))
          renewed.insert(Target.Lists[k][i].Key);
      continue;
    }
    QHash<QString, const QString*> now;
    for (const TUndoPiece& p : Now.Lists[k])
      if (!now.contains(p.Key))
        now.insert(p.Key, &p.Text);
      else
        return false;
    QSet<QString> kept;
    for (const TUndoPiece& p : Target.Lists[k]) {
      if (kept.contains(p.Key)) return false;
      kept.insert(p.Key);
      const auto it = now.constFind(p.Key);
      if (it == now.cend() || !Same(**it, p.Text)) renewed.insert(p.Key);
    }
    for (const TUndoPiece& p : Now.Lists[k])
      if (!kept.contains(p.Key)) renewed.insert(p.Key);
  }

  QSet<QString> touched = renewed;
  std::vector<TDesignObject*> gone;
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    if (static_cast<int>(Now.Pages[i].Objects.size()) != list->Count()) return false;
    if (Aligned(Now.Pages[i].Objects, Target.Pages[i].Objects)) {
      for (int j = 0; j < list->Count(); ++j) {
        const TUndoPiece& p = Now.Pages[i].Objects[static_cast<size_t>(j)];
        TDesignObject* o = list->Items(j);
        if (o->ObjectID() != p.Key) return false;
        if (!Same(p.Text, Target.Pages[i].Objects[static_cast<size_t>(j)].Text) ||
            renewed.contains(p.Key)) {
          gone.push_back(o);
          touched.insert(p.Key);
        }
      }
      continue;
    }
    QHash<QString, const QString*> target;
    for (const TUndoPiece& p : Target.Pages[i].Objects)
      if (!target.contains(p.Key))
        target.insert(p.Key, &p.Text);
      else
        return false;
    for (int j = 0; j < list->Count(); ++j) {
      const TUndoPiece& p = Now.Pages[i].Objects[static_cast<size_t>(j)];
      TDesignObject* o = list->Items(j);
      if (o->ObjectID() != p.Key) return false;
      const auto it = target.constFind(p.Key);
      if (it == target.cend() || !Same(**it, p.Text) || renewed.contains(p.Key)) {
        gone.push_back(o);
        touched.insert(p.Key);
      }
    }
  }
  // A definition whose design objects all go goes with them: it is read anew.
  {
    const QSet<TDesignObject*> leaving(gone.begin(), gone.end());
    for (TDesignObject* o : gone)
      if (TObjectData* d = o->Data(); d && !renewed.contains(d->ID())) {
        bool all = true;
        for (TDesignObject* c : d->Clients())
          all = all && leaving.contains(c);
        if (all) renewed.insert(d->ID());
      }
  }
  // From here on the model changes; what is read anew is written again next time.
  touched.unite(renewed);
  FChanged.unite(touched);
  for (TDesignObject* o : gone) {
    FEntries.remove(o->Data());
    FEntries.remove(o);
    delete o;
  }
  // A definition goes with its last design object.
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    for (const QString& key : renewed)
      if (DataList(H, k)->LocateID(key)) return false;

  std::vector<std::pair<std::function<QString()>, const QString*>> check;
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    for (const TUndoPiece& p : Target.Lists[k]) {
      if (!renewed.contains(p.Key)) continue;
      TObjectData* d = nullptr;
      if (!ReadPiece(p.Text, [&](TXMLNode* n) {
            d = list->NewData();
            d->ReadXML(n, true);
          }))
        return false;
      check.emplace_back([d] { return Written([d](TXMLNode* n) { d->WriteXML(n); }); }, &p.Text);
    }
  }
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    for (const TUndoPiece& p : Target.Pages[i].Objects) {
      if (list->GetObjectID(p.Key)) continue;
      TDesignObject* o = nullptr;
      if (!ReadPiece(p.Text, [&](TXMLNode* n) { o = list->ReadObjectXML(n); }) || !o) return false;
      check.emplace_back([o] { return Written([o](TXMLNode* n) { o->WriteXML(n); }); }, &p.Text);
    }
  }
  if (!Same(Now.Tail, Target.Tail)) {
    TXMLDocument doc;
    ReadElements(doc, Target.Tail);
    H.TodoList()->ReadXML(doc.Root());
  }

  // Everything in the order of the target, and what was read writes as it was.
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    if (!Reorder(list, Target.Lists[k], [list](const QString& key) { return list->LocateID(key); }))
      return false;
    int n = 0;
    for (int i = 0; i < list->Count(); ++i)
      if (!list->Items(i)->Clients().isEmpty()) {
        if (n >= static_cast<int>(Target.Lists[k].size()) ||
            list->Items(i)->ID() != Target.Lists[k][static_cast<size_t>(n)].Key)
          return false;
        ++n;
      }
    if (n != static_cast<int>(Target.Lists[k].size())) return false;
  }
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    const std::vector<TUndoPiece>& objects = Target.Pages[i].Objects;
    if (!Reorder(list, objects, [list](const QString& key) { return list->GetObjectID(key); }) ||
        list->Count() != static_cast<int>(objects.size()))
      return false;
  }
  TDesignerStateScope scope(&H, dsSaveToFile);
  for (const auto& [write, text] : check)
    if (write() != *text) return false;
  return true;
}

void TUndoPieceCache::UpdateChanged(TModelHolder& H) {
  // The model-wide update, for what was read anew and what hangs on it: the
  // rest was settled when its pieces were written.
  QSet<QString> ids = FChanged;
  Dependents(H, ids);
  TDesignPages* pages = H.Pages();
  TDesignPage* main = pages->MainPage();
  auto update = [&ids](TDesignPage* page) {
    TDesignObjectList* list = page->ObjectList();
    for (TDesignObjectType type : {dotTable, dotRelationship})
      for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->ObjectType() == type && ids.contains(list->Items(i)->ObjectID()))
          list->Items(i)->Update();
  };
  if (main) {
    update(main);
    TDesignObjectList* list = main->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items(i)->ObjectType() == dotRelationship &&
          ids.contains(list->Items(i)->ObjectID())) {
        auto* r = static_cast<TDbRelation*>(list->Items(i));
        r->UpdateMandatoryFlag();
        r->SynchronizeParentKey();
      }
  }
  for (int p = 0; p < pages->Count(); ++p)
    update(pages->Items(p));
  FChanged.unite(ids);
}
