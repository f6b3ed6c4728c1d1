#include "designer/PagePainter.h"

#include "designer/AnnotationDrawing.h"
#include "designer/DbConnector.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"

#include <QPainter>

#include <optional>
#include <unordered_set>
#include <vector>

namespace {
bool IsTextBox(TDesignObjectType T) {
  return T == dotTable || T == dotView || T == dotRoutineGroup;
}

QRect BoxModelRect(const TBoxObject* Box) {
  return QRect(Box->Left(), Box->Top(), Box->Width(), Box->Height());
}

// Room for the screen's boxes at two zooms; a box larger than the screen
// itself is drawn afresh.
constexpr size_t kPictureBudget = size_t(96) << 20;
constexpr qsizetype kLargestPicture = qsizetype(8) << 20;

std::array<int, 3> LineOptions(const TModel* Options) {
  return {Options ? Options->FNotation : -1, !Options || Options->FShowRelRole,
          !Options || Options->FShowRelCaption};
}

const QString& PageFontData(const TDesignObject* Object) {
  static const QString none;
  const TDesignPage* p = Object->Page();
  return p ? p->FFontData : none;
}
} // namespace

// Looking up the lines of each box a paint measures would walk the whole
// list per box: a paint looks them up in one index, made when first asked.
struct TPagePainterState::TLineIndex {
  explicit TLineIndex(TLineIndex*& Slot) : FSlot(Slot), FOuter(Slot) { Slot = this; }
  ~TLineIndex() { FSlot = FOuter; }
  TLineIndex(const TLineIndex&) = delete;
  TLineIndex& operator=(const TLineIndex&) = delete;
  TDesignObjectList* List = nullptr;
  std::optional<TDesignObjectList::TRelationIndexScope> Scope;

private:
  TLineIndex*& FSlot;
  TLineIndex* FOuter;
};

TPagePainter::TPagePainter(const TPagePainter& Other) : TPagePainterState(Other) {
  // The copy must find every kept measure current: it paints on another
  // thread and may not measure (measuring writes to the model objects).
  // Pictures stay with their painter, the slots point into its cache, and
  // the line index belongs to a paint under way.
  for (auto& [object, e] : FCache)
    e.Pictures = {};
  FPictureBytes = 0;
  FSlots.clear();
  FSlotsPage = nullptr;
  FBoundsKnown = false;
  FBoundsPending = false;
  FCoversKnown = false;
  FMoveHeld = false;
  FMovePage = nullptr;
  FLineIndex = nullptr;
  FReshapedSink = nullptr;
}

TPagePainter::TEntry& TPagePainter::Entry(const TDesignObject* Object) {
  TEntry& e = FCache[Object];
  // Another object at a freed address starts afresh.
  if (e.ObjectID.constData() != Object->ObjectID().constData() &&
      e.ObjectID != Object->ObjectID()) {
    DropPictures(e);
    e = TEntry();
    e.ObjectID = Object->ObjectID();
  }
  return e;
}

void TPagePainter::Invalidate(const TDesignObject* Object) {
  ++FChanges;
  auto it = FCache.find(Object);
  if (it == FCache.end()) return;
  it->second.Measured = false;
  it->second.FontSet = false;
  it->second.LaidOut = false;
  DropPictures(it->second);
}

namespace {
// An entry to be looked at again, as after a Recheck, whatever round it is.
constexpr uint64_t kStale = ~uint64_t(0);
// Objects taken out or put in that the pairing of the old slots with the
// list looks past; further apart, an object counts as new (which is exact,
// only slower).
constexpr size_t kPairReach = 64;

// Whether taking Part out of the union Whole could make it smaller.
bool OnEdge(const QRect& Part, const QRect& Whole) {
  if (Part.isNull()) return false; // a union leaves it out
  if (Part.isEmpty() || Whole.isEmpty()) return true;
  return Part.left() <= Whole.left() || Part.top() <= Whole.top() ||
         Part.right() >= Whole.right() || Part.bottom() >= Whole.bottom();
}
} // namespace

void TPagePainter::Changed(TDesignPage* Page, const std::vector<TDesignObject*>& Objects,
                           uint64_t Epoch) {
  if (!Page) return;
  for (TDesignObject* o : Objects)
    if (auto it = FCache.find(o); it != FCache.end()) it->second.Checked = kStale;
  if (Page != FMeasuredPage || FChanges != FMeasuredChanges) {
    // Not measured whole since the last change: the next measure walks the page.
    ++FChanges;
    return;
  }
  const bool notes = FBoundsKnown && Page == FSlotsPage && FSlotsChanges == FChanges &&
                     FBoundsEpoch == Epoch && FBoundsChanges == FChanges &&
                     FBoundsOptions == LineOptions(FSlotsOptions);
  const bool covers = FCoversKnown && Page == FSlotsPage && FSlotsChanges == FChanges &&
                      Page == FObjectsPage && FObjectsEpoch == Epoch &&
                      FObjectsChanges == FChanges && FObjectsCount == int(FSlots.size()) &&
                      FObjectsOptions == LineOptions(FObjectsModel);
  // Measuring may reroute lines that were not named: they changed too.
  std::vector<TDesignObject*> reshaped;
  FReshapedSink = &reshaped;
  try {
    MeasureChanged(Page, Objects);
  } catch (...) {
    FReshapedSink = nullptr;
    throw;
  }
  FReshapedSink = nullptr;
  TDesignObjectList* list = Page->ObjectList();
  FMeasuredCount = list->Count();
  if (!notes && !covers) {
    FBoundsKnown = false;
    FCoversKnown = false;
    FSlotsPage = nullptr; // made again at the next paint
    return;
  }
  std::unordered_set<const TDesignObject*> changed(Objects.begin(), Objects.end());
  changed.insert(reshaped.begin(), reshaped.end());

  // The old slots paired with the list in one walk: an object that stayed
  // and did not change keeps what was noted of it.
  std::vector<TSlot> old;
  old.swap(FSlots);
  const int n = list->Count();
  FSlots.reserve(size_t(n));
  std::vector<size_t> fresh;
  bool redo = !covers; // the objects' bounds are worked out whole
  const auto gone = [&](const TSlot& Slot) {
    if (!redo && OnEdge(Slot.Covers, FObjects)) redo = true;
  };
  size_t j = 0;
  for (int i = 0; i < n; ++i) {
    TDesignObject* o = list->Items(i);
    const size_t end = std::min(old.size(), j + kPairReach);
    size_t k = j;
    while (k < end && old[k].Object != o)
      ++k;
    if (k < end) {
      for (size_t m = j; m < k; ++m)
        gone(old[m]);
      j = k + 1;
      if (!changed.count(o)) {
        FSlots.push_back(old[k]);
        continue;
      }
      gone(old[k]);
    }
    fresh.push_back(FSlots.size());
    FSlots.push_back(Slot(o));
  }
  for (size_t m = j; m < old.size(); ++m)
    gone(old[m]);
  if (!FSlotsOptions)
    for (size_t i : fresh)
      if (FSlots[i].E) {
        FSlotsOptions = static_cast<TDbRelation*>(FSlots[i].Object)->DesignerOptions();
        break;
      }
  const TModel* model = FObjectsModel;
  for (size_t i : fresh) {
    TSlot& s = FSlots[i];
    if (notes) NoteBounds(s, FSlotsOptions);
    if (!redo) {
      s.Covers = Covers(s, model);
      FObjects = FObjects.united(s.Covers);
    }
  }
  FSlotsPage = Page;
  FSlotsChanges = FChanges;
  FBoundsKnown = notes;
  FBoundsEpoch = GeometryEpoch();
  FBoundsChanges = FChanges;
  FCoversKnown = !redo;
  if (!redo) {
    FObjectsEpoch = GeometryEpoch();
    FObjectsCount = n;
    if (!FObjectsModel) {
      FObjectsModel = model;
      FObjectsOptions = LineOptions(model);
    }
  } else {
    FObjectsPage = nullptr;
  }
  Prune();
}

void TPagePainter::MeasureChanged(TDesignPage* Page, const std::vector<TDesignObject*>& Objects) {
  // As MeasurePage, for these objects only: boxes are measured unless the
  // page is measured as drawn, then lines are routed where they have no
  // route or an end changed its size.
  std::unordered_set<const TDesignObject*> resized;
  std::vector<TDbConnector*> connectors;
  std::unordered_set<const TDbConnector*> listed;
  for (TDesignObject* o : Objects) {
    if (auto* c = dynamic_cast<TDbConnector*>(o)) {
      if (listed.insert(c).second) connectors.push_back(c);
      continue;
    }
    if (FMeasuredLazy) continue;
    if (EnsureMeasured(o, Entry(o))) resized.insert(o);
  }
  if (!resized.empty()) {
    TDesignObjectList* list = Page->ObjectList();
    const TDesignObjectList::TRelationIndexScope index(list);
    for (const TDesignObject* o : resized) {
      QList<TDbConnector*> lines;
      list->GetRelationships(o->ObjectID(), lines);
      for (TDbConnector* c : lines)
        if (listed.insert(c).second) connectors.push_back(c);
    }
  }
  FitLines(connectors, resized);
}

void TPagePainter::DropPictures(TEntry& E) {
  for (TPicture& p : E.Pictures)
    if (!p.Image.isNull()) {
      FPictureBytes -= size_t(p.Image.sizeInBytes());
      p = TPicture();
    }
}

void TPagePainter::SetBoxPictures(bool On) {
  FPicturesOn = On;
  if (!On)
    for (auto& [object, e] : FCache)
      DropPictures(e);
}

const QImage* TPagePainter::BoxPicture(QPainter& Painter, TBoxObject* Box, TEntry& E,
                                       const TCanvasInfo& Info) {
  if (!FPicturesOn || !BoxInsideCopyable(Painter, Box, E.Box, Info)) return nullptr;
  const QRect screen = BoxScreenRect(Box, Info);
  if (!Info.MeetsClip(screen)) return nullptr;
  const QSize size = screen.size();
  const uint64_t colors = BoxColorKey(Box);
  for (TPicture& p : E.Pictures)
    if (p.Zoom == Info.ZoomFact && p.Image.size() == size && p.Colors == colors) {
      p.Used = FPaintNo;
      return &p.Image;
    }
  // A zoom passed through once is drawn afresh at no extra cost: only one
  // the box comes back to pays for a picture.
  if (E.Seen[0] != Info.ZoomFact && E.Seen[1] != Info.ZoomFact) {
    E.Seen[1] = E.Seen[0];
    E.Seen[0] = Info.ZoomFact;
    return nullptr;
  }
  if (qsizetype(size.width()) * size.height() * 4 > kLargestPicture) return nullptr;
  const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
  if (FPictureBytes + bytes > kPictureBudget && FSweptAt != FPaintNo) {
    // Full: what the last two paints did not draw goes.
    FSweptAt = FPaintNo;
    for (auto& [object, e] : FCache)
      for (TPicture& p : e.Pictures)
        if (!p.Image.isNull() && p.Used + 1 < FPaintNo) {
          FPictureBytes -= size_t(p.Image.sizeInBytes());
          p = TPicture();
        }
  }
  if (FPictureBytes + bytes > kPictureBudget) return nullptr;
  // The older of the two gives way; the same zoom at another size is stale.
  TPicture* slot = &E.Pictures[0];
  for (TPicture& p : E.Pictures)
    if (p.Zoom == Info.ZoomFact || p.Image.isNull()) {
      slot = &p;
      break;
    } else if (p.Used < slot->Used) {
      slot = &p;
    }
  if (!slot->Image.isNull()) FPictureBytes -= size_t(slot->Image.sizeInBytes());
  *slot = TPicture();
  slot->Image = RenderBoxInside(Painter, Box, E.Box, Info);
  if (slot->Image.isNull()) return nullptr;
  slot->Zoom = Info.ZoomFact;
  slot->Colors = colors;
  slot->Used = FPaintNo;
  FPictureBytes += size_t(slot->Image.sizeInBytes());
  return &slot->Image;
}

bool TPagePainter::RouteUnchanged(const TDbConnector* Connector, const TEntry& E) {
  const TDrawPoints& pts = Connector->DrawPoints();
  if (static_cast<size_t>(pts.Count()) != E.Laid.Route.size()) return false;
  for (int i = 0; i < pts.Count(); ++i)
    if (pts.Items(i)->XY() != E.Laid.Route[static_cast<size_t>(i)]) return false;
  return true;
}

bool TPagePainter::GeometryCurrent(const TDbRelation* Relation, const TEntry& E,
                                   const TModel* Options) {
  if (!E.LaidOut || !E.FontSet || !RouteUnchanged(Relation, E)) return false;
  const TLayoutKey& k = E.Laid;
  return Relation->FSourceLabel.Offset == k.Offsets[0] &&
         Relation->FTargetLabel.Offset == k.Offsets[1] &&
         Relation->FCaption.Offset == k.Offsets[2] &&
         (Options ? Options->FNotation : -1) == k.Notation &&
         (!Options || Options->FShowRelRole) == k.Roles &&
         (!Options || Options->FShowRelCaption) == k.Caption;
}

bool TPagePainter::LayoutCurrent(const TDbRelation* Relation, const TEntry& E) {
  if (!GeometryCurrent(Relation, E, Relation->DesignerOptions())) return false;
  const TLayoutKey& k = E.Laid;
  if (const TRelationshipData* d = Relation->RelationData())
    if (d->FParentRole != k.ParentRole || d->FChildRole != k.ChildRole ||
        d->FCaptionText != k.CaptionText)
      return false;
  return Relation->Name() == k.Name;
}

void TPagePainter::EnsureLayout(TDbRelation* Relation, TEntry& E) {
  RecheckLine(Relation, E);
  if (LayoutCurrent(Relation, E)) return;
  if (!E.FontSet) {
    E.FontTexts = {PageFontData(Relation), Relation->FontData()};
    E.Box.Font = DesignFont(ObjectFontDesc(Relation));
    E.Box.FontPixels = FontPixelSize(E.Box.Font);
    E.FontSet = true;
  }
  const TModel* m = Relation->DesignerOptions();
  TLayoutKey& k = E.Laid;
  k.Offsets = {Relation->FSourceLabel.Offset, Relation->FTargetLabel.Offset,
               Relation->FCaption.Offset};
  k.Notation = m ? m->FNotation : -1;
  k.Roles = !m || m->FShowRelRole;
  k.Caption = !m || m->FShowRelCaption;
  if (const TRelationshipData* d = Relation->RelationData()) {
    k.ParentRole = d->FParentRole;
    k.ChildRole = d->FChildRole;
    k.CaptionText = d->FCaptionText;
  }
  k.Name = Relation->Name();
  LayoutRelation(Relation, E.Box.Font);
  k.Route = ConnectorRoute(Relation);
  E.Bounds = RelationBounds(Relation);
  E.SymbolPoints = {Relation->FSourceSymbolPt, Relation->FTargetSymbolPt};
  const TDrawLabel* labels[] = {&Relation->FSourceLabel, &Relation->FTargetLabel,
                                &Relation->FCaption};
  for (size_t i = 0; i < 3; ++i) {
    E.LabelRects[i] = labels[i]->FVisible ? labels[i]->FBoundsRect : QRect();
    E.LabelTexts[i] = labels[i]->FText;
  }
  E.LaidOut = true;
}

bool TPagePainter::LayoutHeld(const TDbRelation* Relation, const TEntry& E) {
  if (E.SymbolPoints[0] != Relation->FSourceSymbolPt ||
      E.SymbolPoints[1] != Relation->FTargetSymbolPt)
    return false;
  const TDrawLabel* labels[] = {&Relation->FSourceLabel, &Relation->FTargetLabel,
                                &Relation->FCaption};
  for (size_t i = 0; i < 3; ++i)
    if (E.LabelRects[i] != (labels[i]->FVisible ? labels[i]->FBoundsRect : QRect()) ||
        E.LabelTexts[i] != labels[i]->FText)
      return false;
  return true;
}

const TBoxDisplay* TPagePainter::BoxDisplay(const TDesignObject* Object) const {
  auto it = FCache.find(Object);
  return it != FCache.end() && it->second.Measured ? &it->second.Box : nullptr;
}

namespace {
// Whether the line's notation writes texts beside its ends.
bool EndTexts(const TDbRelation* Relation) {
  const TModel* m = Relation->DesignerOptions();
  const int notation = m ? m->FNotation : ntCrowsFeet;
  return notation != ntCrowsFeet && notation != ntNone;
}
} // namespace

bool TPagePainter::LineReaches(const TDbRelation* Relation, const TEntry& E,
                               const std::vector<QRect>& Parts) {
  const auto any = [&Parts](const QRect& R) {
    for (const QRect& part : Parts)
      if (R.intersects(part)) return true;
    return false;
  };
  const std::vector<QPoint>& route = E.Laid.Route;
  if (!E.LaidOut || route.empty()) return any(E.Bounds);
  const int w = kCrowsFootLength;
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (any(QRect(route[i], route[i + 1]).normalized().adjusted(-w, -w, w, w))) return true;
  for (const TDrawLabel* l :
       {&Relation->FSourceLabel, &Relation->FTargetLabel, &Relation->FCaption})
    if (l->FVisible && any(l->FBoundsRect.adjusted(-4, -4, 4, 4))) return true; // overhangs
  if (!EndTexts(Relation)) return false;
  const int e = kCrowsFootLength + kEndTextReach;
  return any(QRect(route.front(), route.front()).adjusted(-e, -e, e, e)) ||
         any(QRect(route.back(), route.back()).adjusted(-e, -e, e, e));
}

void TPagePainter::DrawnParts(const TDesignObject* Object, std::vector<QRect>& Parts) {
  auto* line = dynamic_cast<const TDbConnector*>(Object);
  if (!line || !line->Valid()) {
    Parts.push_back(Object->GetBoundsRect());
    return;
  }
  const TRoute route = ConnectorRoute(line);
  if (route.empty()) {
    Parts.push_back(Object->GetBoundsRect());
    return;
  }
  const int w = kCrowsFootLength;
  for (size_t i = 0; i + 1 < route.size(); ++i)
    Parts.push_back(QRect(route[i], route[i + 1]).normalized().adjusted(-w, -w, w, w));
  auto* r = dynamic_cast<const TDbRelation*>(line);
  if (!r) return;
  for (const TDrawLabel* l : {&r->FSourceLabel, &r->FTargetLabel, &r->FCaption})
    if (l->FVisible) Parts.push_back(l->FBoundsRect);
  // Crow's feet lie within the strips; the texts of other notations beside
  // the ends reach further.
  if (!EndTexts(r)) return;
  const int e = kCrowsFootLength + kEndTextReach;
  for (const QPoint& end : {route.front(), route.back()})
    Parts.push_back(QRect(end, end).adjusted(-e, -e, e, e));
}

bool TPagePainter::MeasureObject(TDesignObject* Object) {
  TEntry& e = Entry(Object);
  DropPictures(e);
  const TDesignObjectType type = Object->ObjectType();
  auto* box = dynamic_cast<TBoxObject*>(Object);
  const QRect before = box ? BoxModelRect(box) : QRect();
  const bool recheck = e.Measured && e.Checked != FRecheck;
  if (IsTextBox(type)) {
    if (!recheck) {
      ++FMeasureCount;
      CalcBoxBounds(box, e.Box);
    } else if (RecalcBoxBounds(box, e.Box)) {
      ++FMeasureCount;
    }
  } else if (auto* a = dynamic_cast<TAnnotationBox*>(Object)) {
    ++FMeasureCount;
    a->CalcBounds();
    if (auto* stamp = dynamic_cast<TDbStamp*>(Object)) {
      e.Box.Font = DesignFont(ObjectFontDesc(stamp));
      BuildStampList(stamp, e.Box.List, e.Box.Font);
    }
  } else if (auto* bezier = dynamic_cast<TDbBezierLine*>(Object)) {
    ++FMeasureCount;
    bezier->CalcBounds();
  } else {
    ++FMeasureCount;
  }
  e.Measured = true;
  e.Checked = FRecheck;
  const bool resized = box && BoxModelRect(box) != before;
  if (resized) Reshaped(Object);
  return resized;
}

bool TPagePainter::EnsureMeasured(TDesignObject* Object, TEntry& E) {
  if (E.Measured && E.Checked == FRecheck) return false;
  return MeasureObject(Object);
}

void TPagePainter::RecheckLine(const TDbRelation* Relation, TEntry& E) {
  if (E.Checked == FRecheck) return;
  E.Checked = FRecheck;
  // A line read anew with the identifier of the old one, at its address,
  // keeps nothing of the old layout.
  if (E.LaidOut && !LayoutHeld(Relation, E)) E.LaidOut = false;
  // The layout checks everything else it depends on itself; the font is
  // made of the page's and the line's own font texts.
  if (E.FontSet &&
      (E.FontTexts[0] != PageFontData(Relation) || E.FontTexts[1] != Relation->FontData()))
    E.FontSet = false;
}

void TPagePainter::Recheck() {
  ++FRecheck;
  ++FChanges;
}

bool TPagePainter::Lazy(const TDesignPage* Page) const {
  return FLazyFrom > 0 && Page->ObjectList()->Count() >= FLazyFrom;
}

void TPagePainter::RerouteLines(TDesignObject* Box) {
  const QString& id = Box->ObjectID();
  TDesignObjectList* list = Box->ObjectList();
  if (!list) return;
  const auto reroute = [this](TDbConnector* c) {
    if (c->DrawPoints().Count() < 2)
      GenerateLines(c);
    else
      UpdateLines(c);
    Reshaped(c);
  };
  if (FLineIndex && (!FLineIndex->Scope || FLineIndex->List == list)) {
    if (!FLineIndex->Scope) {
      FLineIndex->List = list;
      FLineIndex->Scope.emplace(list);
    }
    QList<TDbConnector*> lines;
    list->GetRelationships(id, lines);
    for (TDbConnector* c : lines)
      if (c->Valid()) reroute(c);
    return;
  }
  for (int i = 0; i < list->Count(); ++i) {
    auto* c = dynamic_cast<TDbConnector*>(list->Items(i));
    if (!c || (c->SourceID() != id && c->TargetID() != id) || !c->Valid()) continue;
    reroute(c);
  }
}

void TPagePainter::Prune() {
  if (FCache.size() <= FSlots.size() * 2 + 256) return;
  std::unordered_set<const TDesignObject*> live;
  live.reserve(FSlots.size());
  for (const TSlot& slot : FSlots)
    live.insert(slot.Object);
  for (auto it = FCache.begin(); it != FCache.end();)
    if (!live.count(it->first)) {
      DropPictures(it->second);
      it = FCache.erase(it);
    } else {
      ++it;
    }
  // Pointers into the cache stay valid: only entries of other objects went.
}

void TPagePainter::Measure(TDesignPage* Page, bool Force) {
  if (Page) MeasurePage(Page, Force, false);
}

void TPagePainter::MeasureShown(TDesignPage* Page) {
  if (Page) MeasurePage(Page, false, Lazy(Page));
}

void TPagePainter::MeasureNow(TDesignObject* Object) {
  if (EnsureMeasured(Object, Entry(Object)) && IsTextBox(Object->ObjectType()))
    RerouteLines(Object);
}

// Lines without a route get one; lines ending on a box that changed size
// follow it.
void TPagePainter::FitLines(const std::vector<TDbConnector*>& Connectors,
                            const std::unordered_set<const TDesignObject*>& Resized) {
  for (TDbConnector* c : Connectors) {
    if (!c->Valid()) {
      if (auto it = FCache.find(c); it != FCache.end()) it->second.LaidOut = false;
      continue;
    }
    if (c->DrawPoints().Count() < 2) {
      GenerateLines(c);
      Reshaped(c);
    } else if (Resized.count(c->Source()) || Resized.count(c->Target())) {
      UpdateLines(c);
      Reshaped(c);
    }
    TEntry& e = Entry(c);
    e.Measured = true;
    if (auto* r = dynamic_cast<TDbRelation*>(c)) RecheckLine(r, e);
    e.Checked = FRecheck;
  }
}

void TPagePainter::MeasurePage(TDesignPage* Page, bool Force, bool Lazy) {
  TDesignObjectList* list = Page->ObjectList();
  if (!Force && Page == FMeasuredPage && list->Count() == FMeasuredCount &&
      FChanges == FMeasuredChanges && (Lazy || !FMeasuredLazy))
    return;
  if (Force) {
    // Everything is looked at again; what shows the same keeps its measure.
    Recheck();
  }
  std::unordered_set<const TDesignObject*> changed;
  std::vector<TDbConnector*> connectors;
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (auto* c = dynamic_cast<TDbConnector*>(o)) {
      connectors.push_back(c);
      continue;
    }
    if (Lazy) continue; // measured when drawn
    if (EnsureMeasured(o, Entry(o))) changed.insert(o);
  }
  FitLines(connectors, changed);
  FMeasuredPage = Page;
  FMeasuredLazy = Lazy;
  FMeasuredCount = list->Count();
  FMeasuredChanges = FChanges;
}

void TPagePainter::PaintObject(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info,
                               TColor Background) {
  TEntry& e = Entry(Object);
  const bool sketch = Info.Thumbnail() && Object->Page() && Lazy(Object->Page());
  if (!sketch && !dynamic_cast<TDbConnector*>(Object) && EnsureMeasured(Object, e) &&
      IsTextBox(Object->ObjectType())) {
    RerouteLines(Object);
    FRepaintWanted = true;
  }
  switch (Object->ObjectType()) {
  case dotTable:
  case dotView:
  case dotRoutineGroup: {
    auto* box = static_cast<TBoxObject*>(Object);
    DrawBox(Painter, box, e.Box, Info, true, BoxPicture(Painter, box, e, Info));
    break;
  }
  case dotRelationship:
    if (auto* r = dynamic_cast<TDbRelation*>(Object); r && r->Valid()) {
      if (r->DrawPoints().Count() < 2) {
        GenerateLines(r);
        Reshaped(r);
      }
      EnsureLayout(r, e);
      PaintRelation(Painter, r, e, Info, Background);
    }
    break;
  case dotNote:
    DrawNote(Painter, static_cast<TDbNote*>(Object), Info);
    break;
  case dotGroupBox:
    DrawGroupBox(Painter, static_cast<TDbGroupBox*>(Object), Info);
    break;
  case dotStamp:
    DrawStamp(Painter, static_cast<TDbStamp*>(Object), e.Box.List, e.Box.Font, Info);
    break;
  case dotImage:
    DrawImage(Painter, static_cast<TDbImage*>(Object), Info);
    break;
  case dotShape:
    DrawShape(Painter, static_cast<TDbShape*>(Object), Info);
    break;
  case dotBezier:
    DrawBezierLine(Painter, static_cast<TDbBezierLine*>(Object), Info);
    break;
  }
}

void TPagePainter::Paint(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info) {
  if (!Page) return;
  const TLineIndex lines(FLineIndex);
  // A thumbnail shows no text: on a lazy page its boxes are drawn at the size
  // they have, without being measured for it (see PaintObject).
  if (Info.Thumbnail())
    MeasureShown(Page);
  else
    Measure(Page);
  TDesignObjectList* list = Page->ObjectList();
  for (int level : {0, 1})
    for (int i = 0; i < list->Count(); ++i) {
      TDesignObject* o = list->Items(i);
      if ((level == 0) == (o->Level() == 0)) PaintObject(Painter, o, Info, Page->FPageColor);
    }
}

void TPagePainter::PaintRelation(QPainter& Painter, TDbRelation* Relation, const TEntry& E,
                                 const TCanvasInfo& Info, TColor Background) {
  const bool detail = TextDrawn(E.Box.FontPixels, Info.ZoomFact);
  if (!detail && Info.UnitPenWidth() == 1) {
    const QRect r = E.Bounds;
    if (Info.MeetsClip(EdgeRect(Info.X(r.left()), Info.Y(r.top()), Info.X(r.left() + r.width()),
                                Info.Y(r.top() + r.height()))
                           .adjusted(-1, -1, 1, 1)))
      DrawPlainRoute(Painter, Relation, Info);
    return;
  }
  DrawLaidRelation(Painter, Relation, Info, E.Box.Font, Background, detail);
}

TPagePainter::TSlot TPagePainter::Slot(TDesignObject* Object) {
  TSlot s;
  s.Object = Object;
  s.LevelZero = Object->Level() == 0;
  if (Object->ObjectType() == dotRelationship && dynamic_cast<TDbRelation*>(Object))
    s.E = &Entry(Object);
  else
    s.Always = dynamic_cast<TDbConnector*>(Object) != nullptr;
  return s;
}

void TPagePainter::UpdateSlots(TDesignPage* Page) {
  TDesignObjectList* list = Page->ObjectList();
  const int n = list->Count();
  bool same = Page == FSlotsPage && FChanges == FSlotsChanges && FSlots.size() == size_t(n);
  for (int i = 0; same && i < n; ++i)
    same = FSlots[size_t(i)].Object == list->Items(i);
  if (same) return;
  FSlots.clear();
  FSlots.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    FSlots.push_back(Slot(list->Items(i)));
  FSlotsPage = Page;
  FSlotsChanges = FChanges;
  FBoundsKnown = false;
  FCoversKnown = false;
  Prune();
  // The lines' display options come from the model, the same for all of them.
  FSlotsOptions = nullptr;
  for (const TSlot& slot : FSlots)
    if (slot.E) {
      FSlotsOptions = static_cast<TDbRelation*>(slot.Object)->DesignerOptions();
      break;
    }
}

void TPagePainter::NoteBounds(TSlot& Slot, const TModel* Options) {
  TDesignObject* o = Slot.Object;
  if (!Slot.E) {
    Slot.Bounds = o->GetBoundsRect();
    return;
  }
  // As the walk of a whole paint notes a line; laid out even when it is
  // current, since its texts may have changed.
  auto* r = static_cast<TDbRelation*>(o);
  if (Slot.E->ObjectID.constData() != o->ObjectID().constData()) Entry(o);
  TEntry& e = *Slot.E;
  RecheckLine(r, e);
  if (!GeometryCurrent(r, e, Options) && !r->Valid()) {
    Slot.Bounds = QRect();
    return;
  }
  if (r->Valid()) {
    if (r->DrawPoints().Count() < 2) {
      GenerateLines(r);
      Reshaped(r);
    }
    EnsureLayout(r, e);
  }
  Slot.Bounds = e.Bounds;
}

QRect TPagePainter::Covers(TSlot& Slot, const TModel*& Model) {
  TDesignObject* o = Slot.Object;
  if (auto* box = dynamic_cast<TBoxObject*>(o)) return BoxModelRect(box);
  auto* rel = dynamic_cast<TDbRelation*>(o);
  if (!rel) return o->GetBoundsRect();
  if (!rel->Valid()) return QRect();
  if (!Model) Model = rel->DesignerOptions();
  EnsureLayout(rel, Entry(rel));
  QRect r = rel->GetBoundsRect();
  for (const TDrawLabel* l : {&rel->FSourceLabel, &rel->FTargetLabel, &rel->FCaption})
    if (l->FVisible) r = r.united(l->FBoundsRect);
  return r;
}

bool TPagePainter::BoundsCurrent(const TDesignPage* Page, const TModel* Options) const {
  return FBoundsKnown && Page == FSlotsPage && FBoundsEpoch == GeometryEpoch() &&
         FBoundsChanges == FChanges && FBoundsOptions == LineOptions(Options);
}

void TPagePainter::BeginMove(const TDesignPage* Page) {
  FMoveHeld = BoundsCurrent(Page, FSlotsOptions);
  FMovePage = Page;
}

void TPagePainter::EndMove() {
  // The moved objects' notes are old: the next paint looks at everything.
  if (FMoveHeld) FBoundsKnown = false;
  FMoveHeld = false;
  FMovePage = nullptr;
}

void TPagePainter::PaintArea(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info,
                             bool LevelZero, const QRect& Area,
                             const std::function<bool(const TDesignObject*)>& Skip,
                             const std::vector<QRect>& Parts) {
  if (!Page) return;
  // What an object draws reaches up to kDrawReach beyond its bounds.
  std::vector<QRect> reach = Parts;
  for (QRect& r : reach)
    r.adjust(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
  const auto meets = [&](const QRect& Bounds) {
    if (!Bounds.intersects(Area)) return false;
    if (reach.empty()) return true;
    for (const QRect& part : reach)
      if (Bounds.intersects(part)) return true;
    return false;
  };
  // A long line's bounds cover much that it does not draw on.
  const auto lineMeets = [&](const TDbRelation* R, const TEntry& E) {
    return meets(E.Bounds) && (Parts.empty() || LineReaches(R, E, Parts));
  };
  // A paint in places keeps the boxes' pictures of the whole paint before.
  if (LevelZero && Parts.empty()) ++FPaintNo;
  UpdateSlots(Page);
  const TLineIndex lines(FLineIndex);
  const TModel* options = FSlotsOptions;
  const bool held = FMoveHeld && Skip && Page == FMovePage && FBoundsKnown && Page == FSlotsPage &&
                    FBoundsChanges == FChanges && FBoundsOptions == LineOptions(options);
  if (held || BoundsCurrent(Page, options)) {
    // Nothing moved: only what reaches into the area is looked at.
    for (const TSlot& slot : FSlots) {
      if (slot.LevelZero != LevelZero || (!slot.Always && !meets(slot.Bounds))) continue;
      TDesignObject* o = slot.Object;
      if (Skip && Skip(o)) continue;
      if (slot.E && !Parts.empty() && !LineReaches(static_cast<TDbRelation*>(o), *slot.E, Parts))
        continue;
      if (slot.E) {
        auto* r = static_cast<TDbRelation*>(o);
        EnsureLayout(r, *slot.E);
        PaintRelation(Painter, r, *slot.E, Info, Page->FPageColor);
      } else {
        PaintObject(Painter, o, Info, Page->FPageColor);
      }
    }
    return;
  }
  // Every object of this level is looked at and its bounds noted; once both
  // levels were seen without a skip, the next paints cull from the notes.
  bool complete = true;
  for (TSlot& slot : FSlots) {
    if (slot.LevelZero != LevelZero) continue;
    TDesignObject* o = slot.Object;
    if (Skip && Skip(o)) {
      complete = false;
      continue;
    }
    if (slot.E) {
      // Lines are culled by what they drew when last laid out. Texts are
      // compared only for lines that are drawn: they change by edits, which
      // clear the cache, and stay near the line.
      auto* r = static_cast<TDbRelation*>(o);
      if (slot.E->ObjectID.constData() != o->ObjectID().constData()) Entry(o);
      TEntry& e = *slot.E;
      RecheckLine(r, e);
      if (!GeometryCurrent(r, e, options)) {
        if (!r->Valid()) {
          slot.Bounds = QRect();
          continue;
        }
        if (r->DrawPoints().Count() < 2) {
          GenerateLines(r);
          Reshaped(r);
        }
        EnsureLayout(r, e);
      }
      slot.Bounds = e.Bounds;
      if (!lineMeets(r, e)) continue;
      EnsureLayout(r, e);
      slot.Bounds = e.Bounds;
      PaintRelation(Painter, r, e, Info, Page->FPageColor);
      continue;
    }
    slot.Bounds = o->GetBoundsRect();
    if (!slot.Always && !meets(slot.Bounds)) continue;
    PaintObject(Painter, o, Info, Page->FPageColor);
    // Painting measures an object that was not yet: its bounds may be new.
    slot.Bounds = o->GetBoundsRect();
  }
  // The level-zero pass comes first; the notes hold after the second.
  if (LevelZero) {
    FBoundsPending = complete;
    FBoundsStartEpoch = GeometryEpoch();
    FBoundsStartChanges = FChanges;
  } else if (complete && FBoundsPending && FBoundsStartEpoch == GeometryEpoch() &&
             FBoundsStartChanges == FChanges) {
    FBoundsKnown = true;
    FBoundsEpoch = GeometryEpoch();
    FBoundsChanges = FChanges;
    FBoundsOptions = LineOptions(options);
  }
}

void TPagePainter::HighlightKeys(QPainter& Painter, TDbTable* Table, const TCanvasInfo& Info,
                                 const QStringList& Names) {
  TEntry& e = Entry(Table);
  EnsureMeasured(Table, e);
  ::HighlightKeys(Painter, Table, e.Box, Info, Names);
}

QRect TPagePainter::ObjectsBounds(TDesignPage* Page) {
  if (!Page) return QRect();
  MeasureShown(Page);
  TDesignObjectList* list = Page->ObjectList();
  // Nothing moved, was invalidated or came and went since the last answer.
  if (Page == FObjectsPage && list->Count() == FObjectsCount && FObjectsEpoch == GeometryEpoch() &&
      FObjectsChanges == FChanges && FObjectsOptions == LineOptions(FObjectsModel))
    return FObjects;
  UpdateSlots(Page);
  QRect r;
  const TModel* model = nullptr;
  for (TSlot& slot : FSlots) {
    slot.Covers = Covers(slot, model);
    r = r.united(slot.Covers);
  }
  FCoversKnown = true;
  FObjects = r;
  FObjectsPage = Page;
  FObjectsCount = list->Count();
  FObjectsEpoch = GeometryEpoch();
  FObjectsChanges = FChanges;
  FObjectsModel = model;
  FObjectsOptions = LineOptions(model);
  return r;
}

void TPagePainter::MoveAll(TDesignPage* Page, int DX, int DY) {
  TDesignObjectList* list = Page->ObjectList();
  const QPoint d(DX, DY);
  const bool known = Page == FObjectsPage && list->Count() == FObjectsCount &&
                     FObjectsEpoch == GeometryEpoch() && FObjectsChanges == FChanges;
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    auto* r = dynamic_cast<TDbRelation*>(o);
    auto it = r ? FCache.find(r) : FCache.end();
    // Everything moves alike, so a layout that fitted the line still fits.
    const bool laid = it != FCache.end() && it->second.ObjectID == r->ObjectID() &&
                      GeometryCurrent(r, it->second, r->DesignerOptions());
    o->MoveOffset(DX, DY);
    if (!laid) continue;
    TEntry& e = it->second;
    for (QPoint& p : e.Laid.Route)
      p += d;
    e.Bounds.translate(d);
    r->FSourceSymbolPt += d;
    r->FTargetSymbolPt += d;
    for (TDrawLabel* l : {&r->FSourceLabel, &r->FTargetLabel, &r->FCaption})
      l->FBoundsRect.translate(d);
    for (QPoint& p : e.SymbolPoints)
      p += d;
    for (QRect& l : e.LabelRects)
      if (!l.isNull()) l.translate(d);
  }
  if (known) {
    FObjects.translate(d);
    FObjectsEpoch = GeometryEpoch();
    if (FCoversKnown && FSlotsPage == Page)
      for (TSlot& slot : FSlots)
        slot.Covers.translate(d);
    else
      FCoversKnown = false;
  }
}

QImage TPagePainter::RenderPage(TDesignPage* Page, double ZoomFact) {
  if (!Page) return {};
  Measure(Page);
  const QRect bounds = ObjectsBounds(Page).adjusted(-30, -30, 30, 30);
  const int w = Scale(bounds.width(), ZoomFact), h = Scale(bounds.height(), ZoomFact);
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return {};
  img.fill(ToQColor(Page->FPageColor));
  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  info.OffsetX = -Scale(bounds.left(), ZoomFact);
  info.OffsetY = -Scale(bounds.top(), ZoomFact);
  info.Flags = ciImage;
  info.ObjectShadow = Page->FObjectShadow;
  info.ShadowColor = Page->FObjectShadowColor;
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  Paint(p, Page, info);
  return img;
}
