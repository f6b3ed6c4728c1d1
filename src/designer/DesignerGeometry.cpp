/*
 * Computes the designer's geometry without a widget: zoom factors from a fixed percent table, grid
 * snapping, page placement and scroll ranges, hit tests, selection and move marks, and the
 * aligning and resizing of selected boxes. TBoxLines indexes relationship ends by the hash of the
 * box identifier each end names, and is rebuilt when the object list or GeometryEpoch changes.
 * TDragSession::Start uses that index to split the selection into objects moved by the delta and
 * lines re-routed after each Step. Start must come before Step and AlignToGrid. The session
 * records the epoch after each of its own changes, so End can confirm the index for the next drag
 * only when nothing else changed geometry in between.
 */
#include "designer/DesignerGeometry.h"

#include "designer/BoxRendering.h"
#include "designer/DbConnector.h"
#include "designer/PagePainter.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/ERObject.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>

namespace {
// Percent factors from the largest down, indexed by zoom level; entry 8 is 100, the position
// kHomeZoomLevel relies on.
constexpr std::array<int, kZoomLevelCount> kFactors = {
    300, 275, 250, 225, 200, 175, 150, 125, 100, 90, 80, 70, 60, 50, 40, 30, 20, 15, 10};

// These kinds are hit on their scaled bounding rectangle instead of their own Clicked test.
bool IsTextBox(const TDesignObject* O) {
  const TDesignObjectType t = O->ObjectType();
  return t == dotTable || t == dotView || t == dotRoutineGroup;
}

// Relations are tested before plain connectors so that a click on a label also counts as a hit;
// invalid lines are never hit.
bool ObjectClicked(TDesignObject* O, int X, int Y, double ZoomFact) {
  if (auto* r = dynamic_cast<TDbRelation*>(O)) {
    if (!r->Valid()) return false;
    return LabelClicked(r, X, Y, ZoomFact) || ConnectorClicked(r, X, Y, ZoomFact);
  }
  if (auto* c = dynamic_cast<TDbConnector*>(O))
    return c->Valid() && ConnectorClicked(c, X, Y, ZoomFact);
  if (IsTextBox(O)) {
    auto* b = static_cast<TBoxObject*>(O);
    // Each corner is scaled separately, so the right and bottom edges round the same way as they
    // do when drawn.
    const QRect r(
        QPoint(Scale(b->Left(), ZoomFact), Scale(b->Top(), ZoomFact)),
        QPoint(Scale(b->Left() + b->Width(), ZoomFact), Scale(b->Top() + b->Height(), ZoomFact)));
    return r.contains(X, Y);
  }
  // The object's own test takes the factor truncated to an int.
  return O->Clicked(X, Y, static_cast<int>(ZoomFact));
}

void DrawHandle(QPainter& Painter, QPoint P, const QColor& Color) {
  // A 6×6 square centred on P, covering x-3 to x+2.
  Painter.fillRect(QRect(P.x() - 3, P.y() - 3, 6, 6), Color);
}
} // namespace

// The level is clamped first, so any int indexes the table: -5 gives 300 and 40 gives 10.
double ZoomLevelFactor(int Level) {
  return kFactors[static_cast<size_t>(ClampZoomLevel(Level))];
}

int ClampZoomLevel(int Level) {
  return std::clamp(Level, 0, kZoomLevelCount - 1);
}

int SnapToGrid(int Value, int Grid) {
  // C++ % truncates toward zero, so 47 with grid 20 gives 40 and -25 gives -20, which is upward
  // for negative values.
  return Grid > 0 ? Value - Value % Grid : Value;
}

// Each axis is handled alone; e.g. client width 800, page width 1000, left -300: the right edge at
// 700 would leave a gap, so left becomes -200; a left of 50 becomes 0. A 600-wide page in an
// 800-wide client gets left 100.
QRect PlacePage(QRect PageRect, QSize Client) {
  const int w = PageRect.width(), h = PageRect.height();
  int left = PageRect.left(), top = PageRect.top();
  if (Client.width() < w) {
    if (left + w < Client.width()) left = Client.width() - w;
    if (left > 0) left = 0;
  } else {
    left = (Client.width() - w) / 2;
  }
  if (Client.height() < h) {
    if (top + h < Client.height()) top = Client.height() - h;
    if (top > 0) top = 0;
  } else {
    top = (Client.height() - h) / 2;
  }
  return QRect(left, top, w, h);
}

QSize ScrollRanges(QSize PageSize, QSize Client) {
  return {std::max(0, PageSize.width() - Client.width()),
          std::max(0, PageSize.height() - Client.height())};
}

// Levels run from the largest factor down, so the first that fits is the largest zoom that shows
// all of Rect.
int FitZoomLevel(const QRect& Rect, QSize Client) {
  for (int level = 0; level < kZoomLevelCount; ++level) {
    const double f = ZoomLevelFactor(level);
    if (Scale(Rect.width(), f) <= Client.width() && Scale(Rect.height(), f) <= Client.height())
      return level;
  }
  return -1;
}

TDesignObject* HitTest(TDesignPage* Page, int X, int Y, double ZoomFact) {
  if (!Page) return nullptr;
  const QList<TDesignObject*>& sel = Page->SelectedObjects();
  // The handles of a single selected object win over anything in front of it, so a box can be
  // resized even where others overlap it.
  if (sel.size() == 1 && sel.first()->HandleClicked(X, Y, static_cast<int>(ZoomFact)))
    return sel.first();
  TDesignObjectList* list = Page->ObjectList();
  // The first pass takes objects with any non-zero level, the second level 0; each pass runs from
  // the end of the list, whose later items count as in front.
  for (int level : {1, 0})
    for (int i = list->Count() - 1; i >= 0; --i) {
      TDesignObject* o = list->Items(i);
      if ((o->Level() == 0) == (level == 0) && ObjectClicked(o, X, Y, ZoomFact)) return o;
    }
  return nullptr;
}

void DrawSelectionMarks(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info) {
  const QColor mark = ToQColor(clHighlight);
  // Painter state is saved here and restored on every exit, including the early return for invalid
  // connectors below.
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  if (auto* c = dynamic_cast<TDbConnector*>(Object)) {
    if (!c->Valid()) {
      Painter.restore();
      return;
    }
    const TRoute route = ConnectorRoute(c);
    Painter.setPen(QPen(mark, 2));
    // The route is traced in 2-pixel highlight with a handle at every route point.
    for (size_t i = 1; i < route.size(); ++i)
      Painter.drawLine(Info.ToScreen(route[i - 1]), Info.ToScreen(route[i]));
    for (const QPoint& p : route)
      DrawHandle(Painter, Info.ToScreen(p), mark);
    // Only a visible selected label gets the dotted frame, drawn from its bounds in model units.
    if (auto* r = dynamic_cast<TDbRelation*>(c); r && r->FSelLabel && r->FSelLabel->FVisible) {
      Painter.setPen(QPen(mark, 1, Qt::DotLine));
      Painter.setBrush(Qt::NoBrush);
      const QRect b = r->FSelLabel->FBoundsRect;
      Painter.drawRect(
          QRect(Info.ToScreen(b.topLeft()), QSize(Info.Sc(b.width()), Info.Sc(b.height()))));
    }
  } else if (auto* line = dynamic_cast<TDbBezierLine*>(Object)) {
    for (TDrawPoint* p : {line->SourcePt(), line->TargetPt()})
      DrawHandle(Painter, Info.ToScreen(p->XY()), mark);
    // Curve control points get grey handles, distinct from the end handles, and only when curves
    // are enabled.
    if (!line->FDisableCurves)
      for (TDrawPoint* p : {line->SourcePtB(), line->TargetPtB()})
        DrawHandle(Painter, Info.ToScreen(p->XY()), QColor(Qt::darkGray));
  } else if (auto* box = dynamic_cast<TBoxObject*>(Object)) {
    DrawSelectionFrames(Painter, BoxScreenRect(box, Info), Info);
  }
  Painter.restore();
}

void DrawMoveOutline(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info) {
  Painter.save();
  Painter.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
  Painter.setBrush(Qt::NoBrush);
  if (auto* box = dynamic_cast<TBoxObject*>(Object)) {
    // Shrunk by one pixel because a 1-pixel pen on drawRect covers width+1 pixels.
    Painter.drawRect(BoxScreenRect(box, Info).adjusted(0, 0, -1, -1));
  } else if (auto* c = dynamic_cast<TDbConnector*>(Object); c && c->Valid()) {
    const TRoute route = ConnectorRoute(c);
    for (size_t i = 1; i < route.size(); ++i)
      Painter.drawLine(Info.ToScreen(route[i - 1]), Info.ToScreen(route[i]));
  }
  Painter.restore();
}

bool CanDrag(TDesignObject* Object, int SelCount) {
  if (!Object) return false;
  if (auto* c = dynamic_cast<TDbConnector*>(Object)) {
    // With several objects selected a connector drags along with the rest; alone, it needs a
    // picked label or a picked segment (both points).
    if (SelCount > 1) return true;
    auto* r = dynamic_cast<TDbRelation*>(c);
    return (r && r->FSelLabel) || (c->FSelPoint1 && c->FSelPoint2);
  }
  return true;
}

// ---------------------------------------------------------------- lines by box

bool TBoxLines::SameItems(const TDesignObjectList* List) const {
  const int n = List->Count();
  // Compares pointers position by position, so a reordered list also counts as changed.
  if (size_t(n) != FItems.size()) return false;
  for (int i = 0; i < n; ++i)
    if (FItems[size_t(i)] != List->Items(i)) return false;
  return true;
}

bool TBoxLines::Current(const TDesignObjectList* List) const {
  // The index holds only for the same list object, the same items in the same order, and no
  // geometry change since it was built or confirmed.
  return FBuilt && List == FList && FEpoch == GeometryEpoch() && SameItems(List);
}

void TBoxLines::Confirm(const TDesignObjectList* List) {
  // When the list changed, the index is dropped instead of confirmed, so the next Find or Update
  // rebuilds it.
  if (FBuilt && List == FList && SameItems(List))
    FEpoch = GeometryEpoch();
  else
    Clear();
}

void TBoxLines::Clear() {
  FBuilt = false;
  FList = nullptr;
  FItems.clear();
  FEnds.clear();
}

void TBoxLines::Build(TDesignObjectList* List) {
  Clear();
  const int n = List->Count();
  // Every object is recorded, not only lines, so SameItems notices any insertion or removal.
  FItems.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    TDesignObject* o = List->Items(i);
    FItems.push_back(o);
    // Relationships are the lines that end at boxes (as the list's own
    // look-up of them counts).
    if (o->ObjectType() != dotRelationship) continue;
    auto* r = static_cast<TDbRelation*>(o);
    const TRelationshipData* d = r->RelationData();
    if (!d) continue;
    // The identifiers as named, valid or not: the look-up checks the ends.
    if (!d->FSourceID.isEmpty()) FEnds.push_back({qHash(d->FSourceID), i, r});
    // A line whose target equals its source gets one entry, not two.
    if (!d->FTargetID.isEmpty() && d->FTargetID != d->FSourceID)
      FEnds.push_back({qHash(d->FTargetID), i, r});
  }
  FList = List;
  // The epoch is taken last, so the index counts as current from this point.
  FEpoch = GeometryEpoch();
  FBuilt = true;
  ++FBuilds;
}

std::vector<TDbConnector*> TBoxLines::Find(TDesignObjectList* List,
                                           const std::unordered_set<const TDesignObject*>& Boxes) {
  if (!Current(List)) Build(List);
  std::unordered_set<size_t> hashes;
  for (const TDesignObject* box : Boxes)
    hashes.insert(qHash(box->ObjectID()));
  std::vector<std::pair<int, TDbConnector*>> found;
  // A drag of one box compares each hash directly, without lookups in the set.
  if (hashes.size() == 1) {
    const size_t h = *hashes.begin();
    for (const TEnd& e : FEnds)
      if (e.Hash == h) found.emplace_back(e.Index, e.Line);
  } else if (!hashes.empty()) {
    for (const TEnd& e : FEnds)
      if (hashes.count(e.Hash)) found.emplace_back(e.Index, e.Line);
  }
  // In list order, each once; a hash shared by chance adds a line the check drops.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<TDbConnector*> lines;
  lines.reserve(found.size());
  for (const auto& [index, c] : found)
    if (c->Valid() && (Boxes.count(c->Source()) || Boxes.count(c->Target()))) lines.push_back(c);
  return lines;
}

// ---------------------------------------------------------------- drag

void TDragSession::Start(TDesignPage* Page, TDesignObject* Current) {
  // Any earlier session is closed without confirming the index.
  End();
  FPage = Page;
  const QList<TDesignObject*>& sel = Page->SelectedObjects();
  // The current object is the only one selected and is a line: only its label or segment moves;
  // FLinesHeld records whether the index was current without rebuilding it.
  if (sel.size() == 1 && Current == sel.first() && dynamic_cast<TDbConnector*>(Current)) {
    FSingle = Current;
    FLinesHeld = FLines.Current(Page->ObjectList());
  } else {
    std::unordered_set<const TDesignObject*> boxes;
    for (TDesignObject* o : sel)
      if (!dynamic_cast<TDbConnector*>(o)) {
        FMoved.push_back(o);
        boxes.insert(o);
      }
    // Only the moving boxes' lines are looked at, not the thousands of others.
    for (TDbConnector* c : FLines.Find(Page->ObjectList(), boxes)) {
      // Lines with both ends moving shift by the delta like the boxes; lines with one end moving
      // are re-routed each step.
      const bool s = boxes.count(c->Source()) != 0, t = boxes.count(c->Target()) != 0;
      if (s && t)
        FMoved.push_back(c);
      else if (s || t)
        FRerouted.push_back(c);
    }
    // Find has just made the index current.
    FLinesHeld = true;
  }
  if (FSingle) FMoving.push_back(FSingle);
  // FMoving holds the single line, then the moved objects, then the re-routed lines.
  FMoving.insert(FMoving.end(), FMoved.begin(), FMoved.end());
  FMoving.insert(FMoving.end(), FRerouted.begin(), FRerouted.end());
  for (TDesignObject* o : FMoving)
    FMovingSet.insert(o);
  // Objects report that they are being dragged: undo waits for the end.
  for (TDesignObject* o : FMoving)
    o->SetDragging(true);
  // Taken after setup so that End can tell whether anything besides this drag changed geometry.
  FEpoch = GeometryEpoch();
  FForeign = false;
}

void TDragSession::PrepareLines(TDesignPage* Page) {
  // Only while no drag runs, so an active session's FLinesHeld state is left untouched.
  if (!FPage && Page) FLines.Update(Page->ObjectList());
}

bool TDragSession::LinesCurrent(const TDesignPage* Page) const {
  return Page && FLines.Current(Page->ObjectList());
}

void TDragSession::Moved() {
  FEpoch = GeometryEpoch();
}

QRect TDragSession::MovingBounds() const {
  QRect r;
  for (TDesignObject* o : FMoving)
    r = r.united(o->GetBoundsRect());
  return r;
}

QPoint TDragSession::Step(int DeltaX, int DeltaY) {
  if (!FPage) return {};
  // Any geometry change since this drag's last own change marks the session foreign, and End will
  // then not confirm the index.
  if (GeometryEpoch() != FEpoch) FForeign = true;
  if (FSingle) {
    if (auto* r = dynamic_cast<TDbRelation*>(FSingle); r && r->FSelLabel)
      MoveSelectedLabel(r, DeltaX, DeltaY);
    else if (auto* c = dynamic_cast<TDbConnector*>(FSingle))
      MoveSelectedSegment(c, DeltaX, DeltaY);
    Moved();
    // Label and segment moves are not clamped; the delta is answered as given.
    return {DeltaX, DeltaY};
  }
  QRect boxes;
  for (TDesignObject* o : FMoved)
    if (!dynamic_cast<TDbConnector*>(o)) boxes = boxes.united(o->GetBoundsRect());
  if (!boxes.isNull()) {
    // Only negative deltas are limited: boxes whose union starts at left 30 with DeltaX -50 move
    // by -30, ending at 0.
    DeltaX = std::max(DeltaX, -boxes.left());
    DeltaY = std::max(DeltaY, -boxes.top());
  }
  // A fully clamped step changes nothing and leaves the epoch alone.
  if (DeltaX == 0 && DeltaY == 0) return {};
  for (TDesignObject* o : FMoved)
    o->MoveDelta(DeltaX, DeltaY);
  // Re-routing comes after the boxes move, so the lines reach their new positions.
  Reroute();
  Moved();
  return {DeltaX, DeltaY};
}

void TDragSession::Reroute() {
  for (TDbConnector* c : FRerouted)
    UpdateLines(c);
}

void TDragSession::AlignToGrid(int GridX, int GridY) {
  if (!FPage || FSingle) return;
  if (GeometryEpoch() != FEpoch) FForeign = true;
  for (TDesignObject* o : FMoved) {
    auto* box = dynamic_cast<TBoxObject*>(o);
    if (!box) continue;
    // Snapping truncates, so a box at left 47 with grid 20 moves by -7.
    const int dx = SnapToGrid(box->Left(), GridX) - box->Left();
    const int dy = SnapToGrid(box->Top(), GridY) - box->Top();
    if (dx != 0 || dy != 0) box->MoveDelta(dx, dy);
  }
  // Lines between two moved boxes no longer line up when the boxes snapped by
  // different amounts: both kinds are routed to the boxes again.
  for (TDesignObject* o : FMoved)
    if (auto* c = dynamic_cast<TDbConnector*>(o)) UpdateLines(c);
  Reroute();
  Moved();
}

void TDragSession::End(bool Keep) {
  // Only this drag moved anything since the index last held: no line got
  // other ends, so it holds for the next drag.
  if (Keep && FPage && FLinesHeld && !FForeign && GeometryEpoch() == FEpoch)
    FLines.Confirm(FPage->ObjectList());
  FLinesHeld = false;
  // The dragging flags are cleared on every object that Start flagged, before the lists are
  // emptied.
  for (TDesignObject* o : FMoving)
    o->SetDragging(false);
  FPage = nullptr;
  FSingle = nullptr;
  FMoved.clear();
  FRerouted.clear();
  FMoving.clear();
  FMovingSet.clear();
}

// ---------------------------------------------------------------- align, resize

namespace {
std::vector<TBoxObject*> SelectedBoxes(TDesignPage* Page) {
  std::vector<TBoxObject*> boxes;
  for (TDesignObject* o : Page->SelectedObjects())
    if (auto* b = dynamic_cast<TBoxObject*>(o)) boxes.push_back(b);
  return boxes;
}

// Code 2 centres with integer halves: RefStart 100, RefSize 300, Size 50 gives 225. Code 4 adds
// half a grid step before truncating, so 47 snaps to 40 and 51 to 60.
int AlignedEdge(uint8_t Code, int Start, int Size, int RefStart, int RefSize, int Grid) {
  switch (Code) {
  case 1:
    return RefStart;
  case 2:
    return RefStart + RefSize / 2 - Size / 2;
  case 3:
    return RefStart + RefSize - Size;
  case 4:
    return SnapToGrid(Start + (Grid > 0 ? Grid / 2 : 0), Grid);
  default:
    return Start;
  }
}

void RerouteAttached(TDesignPage* Page, const std::vector<TBoxObject*>& Boxes) {
  std::unordered_set<const TDesignObject*> set(Boxes.begin(), Boxes.end());
  TDesignObjectList* list = Page->ObjectList();
  // Walks the whole list, unlike a drag, which uses the index.
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i));
        c && c->Valid() && (set.count(c->Source()) || set.count(c->Target())))
      UpdateLines(c);
}
} // namespace

QList<TDesignObject*> WithAttachedLines(TDesignPage* Page, const QList<TDesignObject*>& Objects) {
  QList<TDesignObject*> result;
  QSet<QString> ids;
  std::unordered_set<const TDesignObject*> boxes;
  // Result order is the boxes as given, then the lines in list order.
  for (TDesignObject* o : Objects)
    if (dynamic_cast<TBoxObject*>(o)) {
      result.append(o);
      boxes.insert(o);
      ids.insert(o->ObjectID());
    }
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i));
        c && (ids.contains(c->SourceID()) || ids.contains(c->TargetID())) && c->Valid() &&
        (boxes.count(c->Source()) || boxes.count(c->Target())))
      result.append(c);
  return result;
}

bool AlignSelection(TDesignPage* Page, const TAlignInfo& Info) {
  const std::vector<TBoxObject*> boxes = SelectedBoxes(Page);
  bool changed = false;
  for (TBoxObject* b : boxes) {
    // Bounds is the reference rectangle; a code of 0 leaves that coordinate as it is.
    const int x = AlignedEdge(Info.HorzAlign, b->Left(), b->Width(), Info.Bounds.left(),
                              Info.Bounds.width(), Info.GridX);
    const int y = AlignedEdge(Info.VertAlign, b->Top(), b->Height(), Info.Bounds.top(),
                              Info.Bounds.height(), Info.GridY);
    if (x != b->Left() || y != b->Top()) {
      b->MoveDelta(x - b->Left(), y - b->Top());
      changed = true;
    }
  }
  if (changed) RerouteAttached(Page, boxes);
  return changed;
}

bool ResizeSelection(TDesignPage* Page, TResizeInfo& Info, TPagePainter& Painter) {
  const std::vector<TBoxObject*> boxes = SelectedBoxes(Page);
  if (boxes.empty()) return false;
  // The limits span all selected boxes and are written back to Info for the caller.
  Info.MinWidth = Info.MinHeight = std::numeric_limits<int>::max();
  Info.MaxWidth = Info.MaxHeight = 0;
  for (TBoxObject* b : boxes) {
    Info.MinWidth = std::min(Info.MinWidth, b->Width());
    Info.MinHeight = std::min(Info.MinHeight, b->Height());
    Info.MaxWidth = std::max(Info.MaxWidth, b->Width());
    Info.MaxHeight = std::max(Info.MaxHeight, b->Height());
  }
  bool changed = false;
  for (TBoxObject* b : boxes) {
    int w = b->Width(), h = b->Height();
    if (Info.WidthMode == 1) w = Info.MinWidth;
    if (Info.WidthMode == 2) w = Info.MaxWidth;
    if (Info.HeightMode == 1) h = Info.MinHeight;
    if (Info.HeightMode == 2) h = Info.MaxHeight;
    // The size Measure gives a box shrunk to 1×1 is taken as the optimal size; mode 3 overrides
    // modes 1 and 2 for its dimension.
    if (Info.WidthMode == 3 || Info.HeightMode == 3) {
      // The optimal size is what measuring gives a box that grew nothing.
      const QRect keep(b->Left(), b->Top(), b->Width(), b->Height());
      b->SetBoundsRect(QRect(b->Left(), b->Top(), 1, 1));
      Painter.Invalidate(b);
      // The whole page is measured; the box is then set back to its kept rectangle, so the change
      // check below compares against the original size.
      Painter.Measure(Page);
      if (Info.WidthMode == 3) w = b->Width();
      if (Info.HeightMode == 3) h = b->Height();
      b->SetBoundsRect(keep);
    }
    if (w != b->Width() || h != b->Height()) {
      // The left and top stay put; the box is invalidated so the painter measures it again.
      b->SetBoundsRect(QRect(b->Left(), b->Top(), w, h));
      Painter.Invalidate(b);
      changed = true;
    }
  }
  if (changed) RerouteAttached(Page, boxes);
  return changed;
}
