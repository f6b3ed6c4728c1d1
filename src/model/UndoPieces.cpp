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

#include <QElapsedTimer>

#include <functional>
#include <optional>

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

// Pairs the items of two sequences in order where the second is the first
// with some runs taken out or put in, as a delete, a paste or an undo leaves
// them: Eq(I, J) says item I of the first and item J of the second are the
// same. Answers, for each item of the second, the index of its pair in the
// first or -1. A short run is found by looking a little ahead, a long one by
// looking to the end, which is done a few times at most: none when more is
// needed, where a look-up by key serves instead. Items that changed places
// pair up only in part; the rest count as taken out and put in, which costs
// a piece, not correctness.
template <class TEq> std::optional<std::vector<int>> Splice(size_t SizeA, size_t SizeB, TEq Eq) {
  constexpr size_t kReach = 64;
  size_t farLooks = 8;
  std::vector<int> of(SizeB, -1);
  size_t i = 0, j = 0;
  // The first K such that Eq(I + K, J), or of B[j + K] with A[i], up to Limit.
  const auto findA = [&](size_t Limit) {
    size_t k = 1;
    while (i + k < SizeA && k <= Limit && !Eq(i + k, j))
      ++k;
    return i + k < SizeA && k <= Limit ? k : 0;
  };
  const auto findB = [&](size_t Limit) {
    size_t k = 1;
    while (j + k < SizeB && k <= Limit && !Eq(i, j + k))
      ++k;
    return j + k < SizeB && k <= Limit ? k : 0;
  };
  while (i < SizeA && j < SizeB) {
    if (Eq(i, j)) {
      of[j++] = static_cast<int>(i++);
      continue;
    }
    // B[j] further on in A: the items of A before it were taken out; A[i]
    // further on in B: the items of B before it were put in.
    if (const size_t k = findA(kReach)) {
      i += k;
      continue;
    }
    if (const size_t k = findB(kReach)) {
      j += k;
      continue;
    }
    if (farLooks == 0) return std::nullopt;
    --farLooks;
    if (const size_t k = findA(SizeA)) {
      i += k;
      continue;
    }
    if (const size_t k = findB(SizeB)) {
      j += k;
      continue;
    }
    // Neither is anywhere further on: one item in place of another.
    ++i;
    ++j;
  }
  return of; // what is left of A was taken out, what is left of B put in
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

// Version, model options, target, domains and sequences, as a snapshot's head.
QString HeadText(TModelHolder& H) {
  return Written([&H](TXMLNode* root) {
    root->WriteInteger(QStringLiteral("VERSION"), kModelFileVersion);
    H.Model()->WriteXML(root);
    H.Schema2()->WriteXML(root);
    H.Domains()->WriteXML(root);
    H.Sequences()->WriteXML(root);
  });
}

// Turns the model-wide part into Head where only the model's own settings
// differ (the first change after a save stamps the time of change there);
// false when more differs, which a read of the whole text puts right.
bool PatchHead(TModelHolder& H, const QString& Head) {
  TXMLDocument doc;
  doc.SetXML(Head);
  H.Model()->ReadXML(doc.Root());
  return HeadText(H) == Head;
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
bool Aligned(const TPieceRun& A, const TPieceRun& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (i % TPieceRun::kBlock == 0 && A.SharesBlock(B, i)) {
      i += TPieceRun::kBlock - 1;
      continue;
    }
    if (!Same(A[i].Key, B[i].Key)) return false;
  }
  return true;
}

// Puts the items named by Keys first in List, in that order; false when one is
// missing or named twice. An item already in its place (Fits) is not looked up.
template <class TList, class TLocate, class TFits>
bool Reorder(TList* List, const TPieceRun& Keys, TLocate Locate, TFits Fits) {
  for (int i = 0; i < static_cast<int>(Keys.size()); ++i) {
    const QString& key = Keys[static_cast<size_t>(i)].Key;
    if (i < List->Count() && Fits(List->Items(i), key)) continue;
    auto* item = Locate(key);
    if (!item) return false;
    if (i < List->Count() && List->Items(i) == item) continue;
    const int j = List->IndexOf(item);
    if (j < i) return false;
    List->Move(j, i);
  }
  return true;
}

} // namespace

TUndoPiece& TPieceRun::Edit(size_t Index) {
  std::shared_ptr<std::vector<TUndoPiece>>& block = FBlocks[Index / kBlock];
  if (block.use_count() > 1) block = std::make_shared<std::vector<TUndoPiece>>(*block);
  return (*block)[Index % kBlock];
}

void TPieceRun::push_back(TUndoPiece Piece) {
  if (FSize % kBlock == 0) {
    FBlocks.push_back(std::make_shared<std::vector<TUndoPiece>>());
    FBlocks.back()->reserve(kBlock);
  } else if (FBlocks.back().use_count() > 1) {
    FBlocks.back() = std::make_shared<std::vector<TUndoPiece>>(*FBlocks.back());
  }
  FBlocks.back()->push_back(std::move(Piece));
  ++FSize;
}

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

// ---------------------------------------------------------------- TTies

void TUndoPieceCache::TTies::Add(const TLine& Line) {
  const int index = static_cast<int>(FLines.size());
  FLines.push_back(Line);
  FAt[Line.ID].push_back(index);
  if (!Line.Source.isEmpty() && Line.Source != Line.ID) FAt[Line.Source].push_back(index);
  if (!Line.Target.isEmpty() && Line.Target != Line.ID && Line.Target != Line.Source)
    FAt[Line.Target].push_back(index);
}

void TUndoPieceCache::TTies::Remove(const QString& ID) {
  const auto it = FAt.constFind(ID);
  if (it == FAt.cend()) return;
  for (int i : *it)
    if (TLine& l = FLines[static_cast<size_t>(i)]; !l.Gone && l.ID == ID) {
      l.Gone = true;
      ++FGone;
    }
  // Gone lines are skipped; once they are most of them the index starts over.
  if (FGone > 64 && FGone * 2 > FLines.size()) {
    std::vector<TLine> lines;
    lines.swap(FLines);
    Clear();
    for (const TLine& l : lines)
      if (!l.Gone) Add(l);
  }
}

const std::vector<int>* TUndoPieceCache::TTies::At(const QString& ID) const {
  const auto it = FAt.constFind(ID);
  return it == FAt.cend() ? nullptr : &*it;
}

void TUndoPieceCache::TTies::Clear() {
  FLines.clear();
  FAt.clear();
  FGone = 0;
}

namespace {
void TieObject(
    TDesignObject* Object,
    const std::function<void(const QString&, const QString&, const QString&, bool)>& Add) {
  if (auto* c = dynamic_cast<TDbConnector*>(Object))
    Add(c->ObjectID(), c->SourceID(), c->TargetID(), c->ObjectType() == dotRelationship);
}
} // namespace

void TUndoPieceCache::TieAll(TModelHolder& H, TTies& Ties) {
  Ties.Clear();
  auto add = [&Ties](const QString& ID, const QString& Source, const QString& Target,
                     bool Relationship) {
    Ties.Add({ID, Source, Target, Relationship});
  };
  TDesignPages* pages = H.Pages();
  for (int p = 0; p < pages->Count(); ++p) {
    TDesignObjectList* list = pages->Items(p)->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      TieObject(list->Items(i), add);
  }
}

void TUndoPieceCache::Retie(TModelHolder& H, TTies& Ties, const QSet<QString>& Ids) {
  auto add = [&Ties](const QString& ID, const QString& Source, const QString& Target,
                     bool Relationship) {
    Ties.Add({ID, Source, Target, Relationship});
  };
  TDesignPages* pages = H.Pages();
  for (const QString& id : Ids) {
    if (!Ties.At(id) && !H.RelationList()->LocateID(id)) {
      // Neither a line before nor a relationship: a line now only if drawn on a page.
      bool line = false;
      for (int p = 0; p < pages->Count() && !line; ++p)
        if (TDesignObject* o = pages->Items(p)->ObjectList()->GetObjectID(id))
          line = dynamic_cast<TDbConnector*>(o) != nullptr;
      if (!line) continue;
    }
    Ties.Remove(id);
    for (int p = 0; p < pages->Count(); ++p)
      if (TDesignObject* o = pages->Items(p)->ObjectList()->GetObjectID(id)) TieObject(o, add);
  }
}

void TUndoPieceCache::Dependents(TModelHolder& H, const TTies& Ties, QSet<QString>& Ids) {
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
  // foreign key) and may change its parent (what hangs below it). Only the
  // lines at an identifier newly reached are looked at.
  QSet<QString> carrying = Ids;
  std::vector<QString> reached(Ids.cbegin(), Ids.cend());
  std::vector<QString> carried = reached;
  auto reach = [&](const QString& id) {
    if (id.isEmpty() || Ids.contains(id)) return;
    Ids.insert(id);
    reached.push_back(id);
  };
  while (!reached.empty() || !carried.empty()) {
    if (!carried.empty()) {
      const QString id = std::move(carried.back());
      carried.pop_back();
      const std::vector<int>* at = Ties.At(id);
      if (!at) continue;
      for (int i : *at) {
        const TLine& l = Ties.Line(i);
        if (l.Gone || !l.Relationship) continue;
        reach(l.ID);
        reach(l.Source);
        reach(l.Target);
        if ((carrying.contains(l.ID) || carrying.contains(l.Source)) && !l.Target.isEmpty() &&
            !carrying.contains(l.Target) && passesKeys(l.Target)) {
          carrying.insert(l.Target);
          carried.push_back(l.Target);
        }
      }
      continue;
    }
    const QString id = std::move(reached.back());
    reached.pop_back();
    if (const std::vector<int>* at = Ties.At(id))
      for (int i : *at)
        if (!Ties.Line(i).Gone) reach(Ties.Line(i).ID);
  }
}

// ---------------------------------------------------------------- TUndoPieceCache

void TUndoPieceCache::TakeModelWide(TModelHolder& H, TUndoPieces& S) const {
  // The model-wide part is written every time: it is small next to the objects.
  S.Head = HeadText(H);
  S.Tail = Written([&H](TXMLNode* root) { H.TodoList()->WriteXML(root); });
  if (FLast) {
    if (Same(S.Head, FLast->Head)) S.Head = FLast->Head;
    if (Same(S.Tail, FLast->Tail)) S.Tail = FLast->Tail;
  }
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    S.ListTags[k] = DataList(H, k)->XMLID();
  TDesignPages* pages = H.Pages();
  S.Pages.resize(static_cast<size_t>(pages->Count()));
  for (int i = 0; i < pages->Count(); ++i) {
    TDesignPage* page = pages->Items(i);
    TUndoPage& p = S.Pages[static_cast<size_t>(i)];
    p.PageID = page->PageID();
    p.Info = Written([page](TXMLNode* n) { page->WriteInfoXML(n); });
    if (FLast && static_cast<size_t>(i) < FLast->Pages.size() &&
        Same(p.Info, FLast->Pages[static_cast<size_t>(i)].Info))
      p.Info = FLast->Pages[static_cast<size_t>(i)].Info;
  }
}

void TUndoPieceCache::Place(TModelHolder& H) {
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    std::vector<TObjectData*>& objects = FObjects[k];
    objects.clear();
    objects.reserve(static_cast<size_t>(list->Count()));
    // As the list writes itself: definitions without a design object are left out.
    for (int i = 0; i < list->Count(); ++i)
      if (TObjectData* d = list->Items(i); !d->Clients().isEmpty()) objects.push_back(d);
  }
  TDesignPages* pages = H.Pages();
  FPages.resize(static_cast<size_t>(pages->Count()));
  FPageObjects.resize(FPages.size());
  for (int p = 0; p < pages->Count(); ++p) {
    FPages[static_cast<size_t>(p)] = pages->Items(p);
    TDesignObjectList* list = pages->Items(p)->ObjectList();
    std::vector<TDesignObject*>& objects = FPageObjects[static_cast<size_t>(p)];
    objects.resize(static_cast<size_t>(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
      objects[static_cast<size_t>(i)] = list->Items(i);
  }
}

bool TUndoPieceCache::Unmoved(TModelHolder& H) const {
  if (!FLast) return false;
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    const std::vector<TObjectData*>& objects = FObjects[k];
    const TPieceRun& pieces = FLast->Lists[k];
    if (objects.size() != pieces.size()) return false;
    size_t n = 0;
    for (int i = 0; i < list->Count(); ++i) {
      TObjectData* d = list->Items(i);
      if (d->Clients().isEmpty()) continue;
      if (n >= objects.size() || objects[n] != d || !Same(d->ID(), pieces[n].Key)) return false;
      ++n;
    }
    if (n != objects.size()) return false;
  }
  TDesignPages* pages = H.Pages();
  if (static_cast<size_t>(pages->Count()) != FPages.size() || FPages.size() != FLast->Pages.size())
    return false;
  for (size_t p = 0; p < FPages.size(); ++p) {
    TDesignPage* page = pages->Items(static_cast<int>(p));
    if (page != FPages[p] || page->PageID() != FLast->Pages[p].PageID) return false;
    TDesignObjectList* list = page->ObjectList();
    const std::vector<TDesignObject*>& objects = FPageObjects[p];
    const TPieceRun& pieces = FLast->Pages[p].Objects;
    if (static_cast<size_t>(list->Count()) != objects.size() || objects.size() != pieces.size())
      return false;
    for (size_t i = 0; i < objects.size(); ++i) {
      TDesignObject* o = list->Items(static_cast<int>(i));
      if (o != objects[i] || !Same(o->ObjectID(), pieces[i].Key)) return false;
    }
  }
  return true;
}

std::shared_ptr<TUndoPieces> TUndoPieceCache::TakeChanged(TModelHolder& H) {
  // Nothing was made or removed: only the lines of what changed can have new
  // ends, and only the pieces of what changed are written.
  auto s = std::make_shared<TUndoPieces>(*FLast);
  if (!FChanged.isEmpty()) {
    Retie(H, FTies, FChanged);
    const qsizetype named = FChanged.size();
    Dependents(H, FTies, FChanged);
    if (FChanged.size() != named) Retie(H, FTies, FChanged);
  }
  TakeModelWide(H, *s);
  if (FChanged.isEmpty()) return s;
  // The objects of the changed identifiers, found through the lists' indexes.
  QSet<const void*> changed;
  TDesignPages* pages = H.Pages();
  for (const QString& id : std::as_const(FChanged)) {
    for (int k = 0; k < TUndoPieces::kLists; ++k)
      if (TObjectData* d = DataList(H, k)->LocateID(id)) changed.insert(d);
    for (int p = 0; p < pages->Count(); ++p)
      if (TDesignObject* o = pages->Items(p)->ObjectList()->GetObjectID(id)) changed.insert(o);
  }
  auto rewrite = [&changed](TPieceRun& Run, size_t Index, auto* Object) {
    if (!changed.contains(Object)) return;
    const QString text = Written([Object](TXMLNode* n) { Object->WriteXML(n); });
    if (!Same(text, Run[Index].Text)) Run.Edit(Index).Text = text;
  };
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    for (size_t i = 0; i < s->Lists[k].size(); ++i)
      rewrite(s->Lists[k], i, FObjects[k][i]);
  for (size_t p = 0; p < s->Pages.size(); ++p)
    for (size_t i = 0; i < s->Pages[p].Objects.size(); ++i)
      rewrite(s->Pages[p].Objects, i, FPageObjects[p][i]);
  return s;
}

void TUndoPieceCache::PieceGone(const QString& Key, QSet<QString>& Below,
                                std::vector<QString>& Grow) {
  FChanged.insert(Key);
  if (const std::vector<int>* at = FTies.At(Key))
    for (int i : *at) {
      const TLine& l = FTies.Line(i);
      if (l.Gone || l.ID != Key) continue;
      if (!l.Source.isEmpty()) FChanged.insert(l.Source);
      if (!l.Target.isEmpty()) FChanged.insert(l.Target);
      if (l.Relationship && !l.Target.isEmpty() && !Below.contains(l.Target)) {
        Below.insert(l.Target);
        Grow.push_back(l.Target);
      }
    }
}

std::shared_ptr<TUndoPieces> TUndoPieceCache::TakeAll(TModelHolder& H) {
  // The pieces of the last snapshot by object: kept while still valid, else
  // shared with a piece written the same.
  struct TOld {
    const TUndoPiece* Piece = nullptr;
    bool Seen = false;
  };
  QHash<const void*, TOld> old;
  if (FLast) {
    for (int k = 0; k < TUndoPieces::kLists; ++k)
      for (size_t i = 0; i < FObjects[k].size() && i < FLast->Lists[k].size(); ++i)
        old.insert(FObjects[k][i], {&FLast->Lists[k][i]});
    for (size_t p = 0; p < FPageObjects.size() && p < FLast->Pages.size(); ++p)
      for (size_t i = 0; i < FPageObjects[p].size() && i < FLast->Pages[p].Objects.size(); ++i)
        old.insert(FPageObjects[p][i], {&FLast->Pages[p].Objects[i]});
  }
  auto known = [&old](const void* Object, const QString& Key) -> TOld* {
    const auto it = old.find(Object);
    return it != old.end() && Same(it->Piece->Key, Key) ? &*it : nullptr;
  };

  TTies now;
  TieAll(H, now);
  if (FValid) {
    // An object kept is one at the same address under the same key; any other
    // is new. The pieces no object was found for are gone.
    for (int k = 0; k < TUndoPieces::kLists; ++k) {
      TObjectDataList* list = DataList(H, k);
      for (int i = 0; i < list->Count(); ++i)
        if (TObjectData* d = list->Items(i); !d->Clients().isEmpty()) {
          if (TOld* o = known(d, d->ID()))
            o->Seen = true;
          else
            FChanged.insert(d->ID());
        }
    }
    TDesignPages* pages = H.Pages();
    for (int p = 0; p < pages->Count(); ++p) {
      TDesignObjectList* list = pages->Items(p)->ObjectList();
      for (int i = 0; i < list->Count(); ++i) {
        TDesignObject* o = list->Items(i);
        if (TOld* e = known(o, o->ObjectID()))
          e->Seen = true;
        else
          FChanged.insert(o->ObjectID());
      }
    }
    // A line gone changes its ends; a relationship gone takes its keys out of
    // the child and, through identifying keys, of everything below: without the
    // keys as they were, all of it counts as changed.
    QSet<QString> below;
    std::vector<QString> grow;
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
      if (it->Seen) continue;
      PieceGone(it->Piece->Key, below, grow);
    }
    while (!grow.empty()) {
      const QString id = std::move(grow.back());
      grow.pop_back();
      if (const std::vector<int>* at = now.At(id))
        for (int i : *at) {
          const TLine& l = now.Line(i);
          if (l.Relationship && l.Source == id && !l.Target.isEmpty() &&
              !below.contains(l.Target)) {
            below.insert(l.Target);
            grow.push_back(l.Target);
          }
        }
    }
    FChanged.unite(below);
    // What the changes reach through the ties the objects have now.
    if (!FChanged.isEmpty()) Dependents(H, now, FChanged);
  }
  FTies = std::move(now);

  auto s = std::make_shared<TUndoPieces>();
  TakeModelWide(H, *s);
  auto piece = [&](const void* Object, const QString& Key, const auto& Write) {
    TOld* o = known(Object, Key);
    if (o && FValid && !FChanged.contains(Key)) return o->Piece->Text;
    const QString text = Written(Write);
    return o && o->Piece->Text == text ? o->Piece->Text : text; // one string for both steps
  };
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    TPieceRun& pieces = s->Lists[k];
    for (int i = 0; i < list->Count(); ++i) {
      TObjectData* d = list->Items(i);
      if (d->Clients().isEmpty()) continue;
      pieces.push_back({d->ID(), piece(d, d->ID(), [d](TXMLNode* n) { d->WriteXML(n); })});
    }
  }
  TDesignPages* pages = H.Pages();
  for (int i = 0; i < pages->Count(); ++i) {
    TDesignObjectList* list = pages->Items(i)->ObjectList();
    TPieceRun& objects = s->Pages[static_cast<size_t>(i)].Objects;
    for (int j = 0; j < list->Count(); ++j) {
      TDesignObject* o = list->Items(j);
      objects.push_back(
          {o->ObjectID(), piece(o, o->ObjectID(), [o](TXMLNode* n) { o->WriteXML(n); })});
    }
  }
  Place(H);
  return s;
}

std::shared_ptr<TUndoPieces> TUndoPieceCache::TakeSpliced(TModelHolder& H) {
  // The same pages, each list and page having gained or lost a few short runs
  // of objects (a delete, a paste, a restore by pieces): the objects are
  // paired with the pieces of the last snapshot in one walk, and the lines
  // kept are brought up to date for what changed, not read again.
  TDesignPages* pages = H.Pages();
  const size_t pageCount = FPages.size();
  if (!FValid || !FLast || static_cast<size_t>(pages->Count()) != pageCount ||
      FLast->Pages.size() != pageCount || FPageObjects.size() != pageCount)
    return nullptr;
  for (size_t p = 0; p < pageCount; ++p)
    if (pages->Items(static_cast<int>(p)) != FPages[p] ||
        FPages[p]->PageID() != FLast->Pages[p].PageID ||
        FPageObjects[p].size() != FLast->Pages[p].Objects.size())
      return nullptr;

  std::vector<TObjectData*> objects[TUndoPieces::kLists];
  std::vector<int> listOf[TUndoPieces::kLists];
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    const std::vector<TObjectData*>& was = FObjects[k];
    if (was.size() != FLast->Lists[k].size()) return nullptr;
    TObjectDataList* list = DataList(H, k);
    objects[k].reserve(static_cast<size_t>(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
      if (TObjectData* d = list->Items(i); !d->Clients().isEmpty()) objects[k].push_back(d);
    const std::vector<TObjectData*>& now = objects[k];
    auto of = Splice(was.size(), now.size(), [&](size_t I, size_t J) { return was[I] == now[J]; });
    if (!of) return nullptr;
    listOf[k] = std::move(*of);
  }
  std::vector<std::vector<TDesignObject*>> pageObjects(pageCount);
  std::vector<std::vector<int>> pageOf(pageCount);
  for (size_t p = 0; p < pageCount; ++p) {
    TDesignObjectList* list = FPages[p]->ObjectList();
    std::vector<TDesignObject*>& now = pageObjects[p];
    now.resize(static_cast<size_t>(list->Count()));
    for (int i = 0; i < list->Count(); ++i)
      now[static_cast<size_t>(i)] = list->Items(i);
    const std::vector<TDesignObject*>& was = FPageObjects[p];
    auto of = Splice(was.size(), now.size(), [&](size_t I, size_t J) { return was[I] == now[J]; });
    if (!of) return nullptr;
    pageOf[p] = std::move(*of);
  }

  // A pair is the same object under the same key; any other object is new,
  // and a piece left without a pair is gone.
  std::vector<QString> gone;
  auto settle = [&](const TPieceRun& Was, std::vector<int>& Of, auto KeyOf) {
    std::vector<bool> paired(Was.size(), false);
    for (size_t j = 0; j < Of.size(); ++j) {
      const QString& key = KeyOf(j);
      if (const int i = Of[j]; i >= 0 && Same(key, Was[static_cast<size_t>(i)].Key)) {
        paired[static_cast<size_t>(i)] = true;
      } else {
        Of[j] = -1;
        FChanged.insert(key);
      }
    }
    for (size_t i = 0; i < Was.size(); ++i)
      if (!paired[i]) gone.push_back(Was[i].Key);
  };
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    settle(FLast->Lists[k], listOf[k],
           [&](size_t j) -> const QString& { return objects[k][j]->ID(); });
  for (size_t p = 0; p < pageCount; ++p)
    settle(FLast->Pages[p].Objects, pageOf[p],
           [&](size_t j) -> const QString& { return pageObjects[p][j]->ObjectID(); });

  // As TakeAll: a line gone changes its ends, and a relationship gone what
  // lies below its child; found through the lines as they were.
  QSet<QString> below;
  std::vector<QString> grow;
  for (const QString& key : gone)
    PieceGone(key, below, grow);
  // The lines as they are now: only those of what changed can differ.
  if (!FChanged.isEmpty()) Retie(H, FTies, FChanged);
  while (!grow.empty()) {
    const QString id = std::move(grow.back());
    grow.pop_back();
    if (const std::vector<int>* at = FTies.At(id))
      for (int i : *at) {
        const TLine& l = FTies.Line(i);
        if (!l.Gone && l.Relationship && l.Source == id && !l.Target.isEmpty() &&
            !below.contains(l.Target)) {
          below.insert(l.Target);
          grow.push_back(l.Target);
        }
      }
  }
  FChanged.unite(below);
  if (!FChanged.isEmpty()) {
    const qsizetype named = FChanged.size();
    Dependents(H, FTies, FChanged);
    if (FChanged.size() != named) Retie(H, FTies, FChanged);
  }

  auto s = std::make_shared<TUndoPieces>();
  TakeModelWide(H, *s);
  QSet<const void*> changed;
  for (const QString& id : std::as_const(FChanged)) {
    for (int k = 0; k < TUndoPieces::kLists; ++k)
      if (TObjectData* d = DataList(H, k)->LocateID(id)) changed.insert(d);
    for (size_t p = 0; p < pageCount; ++p)
      if (TDesignObject* o = FPages[p]->ObjectList()->GetObjectID(id)) changed.insert(o);
  }
  auto piece = [&changed](TPieceRun& Run, const TUndoPiece* Was, auto* Object, const QString& Key) {
    if (Was && !changed.contains(Object)) {
      Run.push_back(*Was);
      return;
    }
    QString text = Written([Object](TXMLNode* n) { Object->WriteXML(n); });
    if (Was && Same(text, Was->Text)) text = Was->Text; // one string for both steps
    Run.push_back({Key, std::move(text)});
  };
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    const TPieceRun& was = FLast->Lists[k];
    for (size_t j = 0; j < objects[k].size(); ++j) {
      const int i = listOf[k][j];
      TObjectData* d = objects[k][j];
      piece(s->Lists[k], i >= 0 ? &was[static_cast<size_t>(i)] : nullptr, d, d->ID());
    }
  }
  for (size_t p = 0; p < pageCount; ++p) {
    const TPieceRun& was = FLast->Pages[p].Objects;
    for (size_t j = 0; j < pageObjects[p].size(); ++j) {
      const int i = pageOf[p][j];
      TDesignObject* o = pageObjects[p][j];
      piece(s->Pages[p].Objects, i >= 0 ? &was[static_cast<size_t>(i)] : nullptr, o, o->ObjectID());
    }
  }
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    FObjects[k] = std::move(objects[k]);
  FPageObjects = std::move(pageObjects);
  return s;
}

void TUndoPieceCache::Arm() {
  if (FValid || FBuild) return;
  FBuild = std::make_unique<TBuild>();
  FChanged.clear();
}

bool TUndoPieceCache::Prepare(TModelHolder& H, int Milliseconds) {
  if (!FBuild) return false;
  TDesignerStateScope scope(&H, dsSaveToFile);
  QElapsedTimer clock;
  clock.start();
  // At least one piece a call, however short the time.
  bool first = true;
  const auto due = [&clock, &first, Milliseconds] {
    const bool done = !first && Milliseconds >= 0 && clock.elapsed() >= Milliseconds;
    first = false;
    return done;
  };
  TBuild& b = *FBuild;
  b.Started = true;
  for (; b.List < TUndoPieces::kLists; ++b.List, b.Index = 0) {
    TObjectDataList* list = DataList(H, b.List);
    for (; b.Index < list->Count(); ++b.Index) {
      TObjectData* d = list->Items(b.Index);
      if (d->Clients().isEmpty()) continue;
      if (due()) return true;
      b.Pieces->Lists[b.List].push_back({d->ID(), Written([d](TXMLNode* n) { d->WriteXML(n); })});
      b.Objects[b.List].push_back(d);
    }
  }
  TDesignPages* pages = H.Pages();
  for (; b.Page < pages->Count(); ++b.Page, b.Index = 0) {
    TDesignPage* page = pages->Items(b.Page);
    if (b.Pages.size() == static_cast<size_t>(b.Page)) {
      b.Pages.push_back(page);
      b.PageObjects.emplace_back();
      b.Pieces->Pages.emplace_back();
    }
    TDesignObjectList* list = page->ObjectList();
    for (; b.Index < list->Count(); ++b.Index) {
      if (due()) return true;
      TDesignObject* o = list->Items(b.Index);
      b.Pieces->Pages.back().Objects.push_back(
          {o->ObjectID(), Written([o](TXMLNode* n) { o->WriteXML(n); })});
      b.PageObjects.back().push_back(o);
    }
  }
  Built(H);
  return false;
}

void TUndoPieceCache::Built(TModelHolder& H) {
  std::unique_ptr<TBuild> b = std::move(FBuild);
  // The small model-wide part as it is now; whether every object is still
  // where it was written is checked by the snapshot that takes this one up.
  TakeModelWide(H, *b->Pieces);
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    FObjects[k] = std::move(b->Objects[k]);
  FPages = std::move(b->Pages);
  FPageObjects = std::move(b->PageObjects);
  FPageObjects.resize(FPages.size());
  TieAll(H, FTies);
  FLast = std::move(b->Pieces);
  FValid = true;
}

std::shared_ptr<const TUndoPieces> TUndoPieceCache::Take(TModelHolder& H) {
  // What idle time left unwritten is written now; what moved meanwhile is
  // written again below.
  if (FBuild) Prepare(H, -1);
  TDesignerStateScope scope(&H, dsSaveToFile);
  std::shared_ptr<TUndoPieces> s = FValid && Unmoved(H) ? TakeChanged(H) : TakeSpliced(H);
  if (!s) s = TakeAll(H);
  FChanged.clear();
  FValid = true;
  FLast = s;
  return s;
}

void TUndoPieceCache::WillChange(TModelHolder& H, const QList<TDesignObject*>& Objects) {
  if (!FValid) return; // everything is written next time anyway
  QSet<QString> ids;
  for (TDesignObject* o : Objects)
    ids.insert(o->ObjectID());
  Dependents(H, FTies, ids);
  FChanged.unite(ids);
}
void TUndoPieceCache::Moved(const QList<TDesignObject*>& Objects) {
  // Before the first piece of a build is written, every piece will be written
  // as the object is then: boxes measured by the first paint need no mark.
  if (!FValid && (!FBuild || !FBuild->Started)) return;
  for (TDesignObject* o : Objects)
    FChanged.insert(o->ObjectID());
}

bool TUndoPieceCache::Patch(TModelHolder& H, const TUndoPieces& Now, const TUndoPieces& Target) {
  TDesignPages* pages = H.Pages();
  if (Now.Pages.size() != Target.Pages.size() ||
      static_cast<int>(Target.Pages.size()) != pages->Count())
    return false;
  for (size_t i = 0; i < Target.Pages.size(); ++i)
    if (Now.Pages[i].PageID != Target.Pages[i].PageID ||
        pages->Items(static_cast<int>(i))->PageID() != Target.Pages[i].PageID ||
        !Same(Now.Pages[i].Info, Target.Pages[i].Info))
      return false;
  if (!Same(Now.Head, Target.Head) && !PatchHead(H, Target.Head)) return false;

  // Definitions that differ are read anew, and so are all their design objects.
  QSet<QString> renewed;
  // Where the target's pieces of those lie, so as not to look at every piece.
  std::vector<size_t> renewAt[TUndoPieces::kLists];
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    // Mostly both hold the same keys in the same order: compared in place.
    if (Aligned(Now.Lists[k], Target.Lists[k])) {
      for (size_t i = 0; i < Target.Lists[k].size(); ++i)
        if (!Now.Lists[k].SharesBlock(Target.Lists[k], i) &&
            !Same(Now.Lists[k][i].Text, Target.Lists[k][i].Text)) {
          renewed.insert(Target.Lists[k][i].Key);
          renewAt[k].push_back(i);
        }
      continue;
    }
    // Else mostly a few runs were taken out or put in: paired in one walk.
    const TPieceRun& was = Now.Lists[k];
    const TPieceRun& to = Target.Lists[k];
    if (auto of = Splice(was.size(), to.size(),
                         [&](size_t I, size_t J) { return Same(was[I].Key, to[J].Key); })) {
      std::vector<bool> kept(was.size(), false);
      for (size_t j = 0; j < to.size(); ++j) {
        const int i = (*of)[j];
        if (i >= 0) kept[static_cast<size_t>(i)] = true;
        if (i < 0 || !Same(was[static_cast<size_t>(i)].Text, to[j].Text)) {
          renewed.insert(to[j].Key);
          renewAt[k].push_back(j);
        }
      }
      for (size_t i = 0; i < was.size(); ++i)
        if (!kept[i]) renewed.insert(was[i].Key);
      continue;
    }
    QHash<QString, const QString*> now;
    for (const TUndoPiece& p : Now.Lists[k])
      if (!now.contains(p.Key))
        now.insert(p.Key, &p.Text);
      else
        return false;
    QSet<QString> kept;
    for (size_t j = 0; j < Target.Lists[k].size(); ++j) {
      const TUndoPiece& p = Target.Lists[k][j];
      if (kept.contains(p.Key)) return false;
      kept.insert(p.Key);
      const auto it = now.constFind(p.Key);
      if (it == now.cend() || !Same(**it, p.Text)) {
        renewed.insert(p.Key);
        renewAt[k].push_back(j);
      }
    }
    for (const TUndoPiece& p : Now.Lists[k])
      if (!kept.contains(p.Key)) renewed.insert(p.Key);
  }

  QSet<QString> touched = renewed;
  std::vector<TDesignObject*> gone;
  // Pages whose pieces pair up by position or in one walk: what to read
  // there is known, the pieces of the target that have no pair left.
  std::vector<bool> paired(Target.Pages.size(), false);
  std::vector<int> expected(Target.Pages.size(), 0);
  std::vector<std::vector<size_t>> readAt(Target.Pages.size());
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    const TPieceRun& was = Now.Pages[i].Objects;
    const TPieceRun& to = Target.Pages[i].Objects;
    if (static_cast<int>(was.size()) != list->Count()) return false;
    std::optional<std::vector<int>> of;
    if (Aligned(was, to)) {
      of.emplace(to.size());
      for (size_t j = 0; j < to.size(); ++j)
        (*of)[j] = static_cast<int>(j);
    } else {
      of = Splice(was.size(), to.size(),
                  [&](size_t I, size_t J) { return Same(was[I].Key, to[J].Key); });
    }
    if (of) {
      // The design objects of the definitions read anew, found by identifier.
      QSet<const TDesignObject*> ofRenewed;
      for (const QString& key : std::as_const(renewed))
        if (TDesignObject* o = list->GetObjectID(key)) ofRenewed.insert(o);
      // For each piece of Now, its pair in the target.
      std::vector<int> pair(was.size(), -1);
      for (size_t j = 0; j < to.size(); ++j)
        if (const int w = (*of)[j]; w >= 0) pair[static_cast<size_t>(w)] = static_cast<int>(j);
      std::vector<bool> stays(to.size(), false);
      int goes = 0;
      for (int j = 0; j < list->Count(); ++j) {
        const TUndoPiece& p = was[static_cast<size_t>(j)];
        TDesignObject* o = list->Items(j);
        if (!Same(o->ObjectID(), p.Key)) return false;
        const int t = pair[static_cast<size_t>(j)];
        if (t < 0 || !Same(p.Text, to[static_cast<size_t>(t)].Text) || ofRenewed.contains(o)) {
          gone.push_back(o);
          touched.insert(p.Key);
          ++goes;
        } else {
          stays[static_cast<size_t>(t)] = true;
        }
      }
      for (size_t j = 0; j < to.size(); ++j)
        if (!stays[j]) readAt[i].push_back(j);
      paired[i] = true;
      expected[i] = list->Count() - goes;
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
      if (!Same(o->ObjectID(), p.Key)) return false;
      const auto it = target.constFind(p.Key);
      if (it == target.cend() || !Same(**it, p.Text) || renewed.contains(p.Key)) {
        gone.push_back(o);
        touched.insert(p.Key);
      }
    }
  }
  // A definition whose design objects all go goes with them: it is read anew.
  const qsizetype listed = renewed.size();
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
  for (TDesignObject* o : gone)
    delete o;
  // A definition goes with its last design object.
  for (int k = 0; k < TUndoPieces::kLists; ++k)
    for (const QString& key : renewed)
      if (DataList(H, k)->LocateID(key)) return false;

  std::vector<std::pair<std::function<QString()>, const QString*>> check;
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    auto readData = [&](const TUndoPiece& p) {
      TObjectData* d = nullptr;
      if (!ReadPiece(p.Text, [&](TXMLNode* n) {
            d = list->NewData();
            d->ReadXML(n, true);
          }))
        return false;
      check.emplace_back([d] { return Written([d](TXMLNode* n) { d->WriteXML(n); }); }, &p.Text);
      return true;
    };
    if (renewed.size() == listed) {
      for (size_t j : renewAt[k])
        if (!readData(Target.Lists[k][j])) return false;
      continue;
    }
    for (const TUndoPiece& p : Target.Lists[k])
      if (renewed.contains(p.Key) && !readData(p)) return false;
  }
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    auto read = [&](const TUndoPiece& p) {
      TDesignObject* o = nullptr;
      if (!ReadPiece(p.Text, [&](TXMLNode* n) { o = list->ReadObjectXML(n); }) || !o) return false;
      // Objects without a definition (notes, lines) are new here too.
      FChanged.insert(p.Key);
      check.emplace_back([o] { return Written([o](TXMLNode* n) { o->WriteXML(n); }); }, &p.Text);
      return true;
    };
    // Unless removing some took others with them, only those go missing.
    if (paired[i] && list->Count() == expected[i]) {
      for (size_t j : readAt[i])
        if (!read(Target.Pages[i].Objects[j])) return false;
      continue;
    }
    for (const TUndoPiece& p : Target.Pages[i].Objects)
      if (!list->GetObjectID(p.Key) && !read(p)) return false;
  }
  if (!Same(Now.Tail, Target.Tail)) {
    TXMLDocument doc;
    ReadElements(doc, Target.Tail);
    H.TodoList()->ReadXML(doc.Root());
  }

  // Everything in the order of the target, and what was read writes as it was.
  for (int k = 0; k < TUndoPieces::kLists; ++k) {
    TObjectDataList* list = DataList(H, k);
    if (!Reorder(
            list, Target.Lists[k], [list](const QString& key) { return list->LocateID(key); },
            [](TObjectData* d, const QString& key) {
              return !d->Clients().isEmpty() && Same(d->ID(), key);
            }))
      return false;
    int n = 0;
    for (int i = 0; i < list->Count(); ++i)
      if (!list->Items(i)->Clients().isEmpty()) {
        if (n >= static_cast<int>(Target.Lists[k].size()) ||
            !Same(list->Items(i)->ID(), Target.Lists[k][static_cast<size_t>(n)].Key))
          return false;
        ++n;
      }
    if (n != static_cast<int>(Target.Lists[k].size())) return false;
  }
  for (size_t i = 0; i < Target.Pages.size(); ++i) {
    TDesignObjectList* list = pages->Items(static_cast<int>(i))->ObjectList();
    const TPieceRun& objects = Target.Pages[i].Objects;
    if (!Reorder(
            list, objects, [list](const QString& key) { return list->GetObjectID(key); },
            [](TDesignObject* o, const QString& key) { return Same(o->ObjectID(), key); }) ||
        list->Count() != static_cast<int>(objects.size()))
      return false;
  }
  TDesignerStateScope scope(&H, dsSaveToFile);
  for (const auto& [write, text] : check)
    if (write() != *text) return false;
  return true;
}

QSet<QString> TUndoPieceCache::UpdateChanged(TModelHolder& H,
                                             std::shared_ptr<const TUndoPieces> Target) {
  // The model is Target now, the objects read anew in the places of the old.
  FLast = std::move(Target);
  Place(H);
  Retie(H, FTies, FChanged);
  // The model-wide update, for what was read anew and what hangs on it: the
  // rest was settled when its pieces were written.
  QSet<QString> ids = FChanged;
  Dependents(H, FTies, ids);
  TDesignPages* pages = H.Pages();
  QSet<const TDesignObject*> reached;
  for (int p = 0; p < pages->Count(); ++p) {
    TDesignObjectList* list = pages->Items(p)->ObjectList();
    for (const QString& id : ids)
      if (TDesignObject* o = list->GetObjectID(id)) reached.insert(o);
  }
  TDesignPage* main = pages->MainPage();
  auto update = [&reached](TDesignPage* page) {
    TDesignObjectList* list = page->ObjectList();
    for (TDesignObjectType type : {dotTable, dotRelationship})
      for (int i = 0; i < list->Count(); ++i)
        if (TDesignObject* o = list->Items(i); reached.contains(o) && o->ObjectType() == type)
          o->Update();
  };
  // Each table asks the main page for its relationships: indexed once for
  // the reached identifiers instead of a scan of the page per table. The
  // updates change no line's ends, and one joining or leaving drops it.
  TDesignObjectList::TRelationIndexScope onMain(main ? main->ObjectList() : nullptr, &ids);
  if (main) {
    update(main);
    TDesignObjectList* list = main->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      if (TDesignObject* o = list->Items(i);
          reached.contains(o) && o->ObjectType() == dotRelationship) {
        auto* r = static_cast<TDbRelation*>(o);
        r->UpdateMandatoryFlag();
        r->SynchronizeParentKey();
      }
  }
  for (int p = 0; p < pages->Count(); ++p)
    update(pages->Items(p));
  FChanged.unite(ids);
  return ids;
}
