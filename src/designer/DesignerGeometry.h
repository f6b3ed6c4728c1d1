#pragma once
// What the designer control computes without a widget: the zoom table, grid
// snapping, where the page lies in the client area, which level a rectangle
// fits at, hit tests, selection marks and the moving of a selection.

#include "designer/CanvasInfo.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <unordered_set>
#include <vector>

class QPainter;
class TDesignObject;
class TDesignObjectList;
class TDesignPage;
class TDbConnector;
class TPagePainter;

inline constexpr int kZoomLevelCount = 19;
// The level a new page opens at, "Back to 100%" selects and fitting never
// magnifies beyond: the table's 100 % entry, so that the command says what it
// does and a small diagram is not blown up when fitted.
inline constexpr int kHomeZoomLevel = 8;
inline constexpr int kOverviewZoomLevel = 18;
// The factor of a level in percent; out-of-range levels are clamped.
double ZoomLevelFactor(int Level);
int ClampZoomLevel(int Level);

// v - (v rem g): truncates toward zero; a step of 0 or less leaves v.
int SnapToGrid(int Value, int Grid);

// The page rectangle after scrolling, zooming or resizing: a page larger than
// the client area is kept from leaving gaps at its right or bottom edge and
// from starting right of or below the client origin; a smaller one is centred.
QRect PlacePage(QRect PageRect, QSize Client);
// The ranges of the scroll bars for a placed page (0 when the page fits).
QSize ScrollRanges(QSize PageSize, QSize Client);

// The first level, from the largest factor down, at which Rect (model units)
// fits the client area; -1 when none does.
int FitZoomLevel(const QRect& Rect, QSize Client);

// The topmost object at a point given in pixels relative to the page origin:
// the single selected object when one of its handles is hit, else level 1
// objects from the front, then level 0. A relationship is hit on its labels
// and segments, which also picks the label or segment for dragging.
TDesignObject* HitTest(TDesignPage* Page, int X, int Y, double ZoomFact);

// Selection marks of one object over the picture.
void DrawSelectionMarks(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info);
// The outline of a box shown while it is dragged.
void DrawMoveOutline(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info);

// Alignment of the selected boxes: codes 0 no change, 1 top/left, 2 centre,
// 3 bottom/right, 4 nearest grid line.
struct TAlignInfo {
  QRect Bounds;
  uint8_t VertAlign = 0;
  uint8_t HorzAlign = 0;
  int GridX = 20;
  int GridY = 20;
};
// Sizes of the selected boxes: codes 0 no change, 1 shrink to the smallest,
// 2 grow to the largest, 3 optimal size. The limits are filled in.
struct TResizeInfo {
  uint8_t WidthMode = 0;
  uint8_t HeightMode = 0;
  int MinWidth = 0;
  int MinHeight = 0;
  int MaxWidth = 0;
  int MaxHeight = 0;
};
// Both answer whether anything moved or changed size; lines attached to the
// boxes are routed again.
bool AlignSelection(TDesignPage* Page, const TAlignInfo& Info);
bool ResizeSelection(TDesignPage* Page, TResizeInfo& Info, TPagePainter& Painter);

// The boxes among Objects and the lines of the page that end at one of them:
// what moving or sizing those boxes changes.
QList<TDesignObject*> WithAttachedLines(TDesignPage* Page, const QList<TDesignObject*>& Objects);

// Whether the current object lets a drag start, given the selection size.
bool CanDrag(TDesignObject* Object, int SelCount);

// The lines of a page by the identifiers of the boxes they end at, so that a
// drag finds the lines of what it moves without walking the page. Made when
// first asked and again once the list holds other objects or any geometry
// changed since: a line gets other ends only together with new points
// (linked, read again, restored), which count as geometry changes. Moves that
// change no ends (a drag's own) keep it through Confirm.
class TBoxLines {
public:
  // The valid lines of List that end at one of Boxes, in list order, each once.
  std::vector<TDbConnector*> Find(TDesignObjectList* List,
                                  const std::unordered_set<const TDesignObject*>& Boxes);
  // Whether the index still holds for List.
  bool Current(const TDesignObjectList* List) const;
  // Makes it again unless it holds.
  void Update(TDesignObjectList* List) {
    if (!Current(List)) Build(List);
  }
  // Geometry changed since it was made or last confirmed, but no line's ends
  // did: it holds again, as long as the list still has the same objects.
  void Confirm(const TDesignObjectList* List);
  void Clear();
  // How many times the index was made, for tests.
  int Builds() const { return FBuilds; }

private:
  void Build(TDesignObjectList* List);
  bool SameItems(const TDesignObjectList* List) const;
  // A line's end by the hash of the identifier it names: made without
  // looking the boxes up, and scanned as one flat array.
  struct TEnd {
    size_t Hash;
    int Index; // the line's place in the list
    TDbConnector* Line;
  };
  const TDesignObjectList* FList = nullptr;
  std::vector<const void*> FItems; // the list as indexed
  std::vector<TEnd> FEnds;         // in list order
  uint64_t FEpoch = 0;
  bool FBuilt = false;
  int FBuilds = 0;
};

// One drag of the selection on a page: splits the page into what moves and
// what stays, then moves the selection step by step. Lines with both ends
// moving move along; lines with one end moving are re-routed each step.
class TDragSession {
public:
  void Start(TDesignPage* Page, TDesignObject* Current);
  // Moves by (DeltaX, DeltaY) model units, kept so that nothing moved crosses
  // the page's left or top edge; answers the delta applied.
  QPoint Step(int DeltaX, int DeltaY);
  // Snaps the moved boxes' top-left corners to the grid (lines follow).
  void AlignToGrid(int GridX, int GridY);
  // Keep answers that the drag ends normally (released or cancelled): its
  // own moves leave the lines index of the page current.
  void End(bool Keep = false);

  bool Active() const { return FPage != nullptr; }
  // Everything drawn over the picture while dragging.
  const std::vector<TDesignObject*>& Moving() const { return FMoving; }
  bool IsMoving(const TDesignObject* Object) const { return FMovingSet.count(Object) != 0; }
  // The union of the moving objects' bounds in model units.
  QRect MovingBounds() const;

  const TBoxLines& Lines() const { return FLines; }
  // While no drag runs: makes the lines index of Page current, so that the
  // first step of the next drag need not (idle time after a change).
  void PrepareLines(TDesignPage* Page);
  bool LinesCurrent(const TDesignPage* Page) const;

private:
  void Reroute();
  // The geometry changed only by this drag since it started.
  void Moved();
  TDesignPage* FPage = nullptr;
  // Single-object drags of lines move a segment, a label or a point only.
  TDesignObject* FSingle = nullptr;
  std::vector<TDesignObject*> FMoved;   // moved by the delta
  std::vector<TDbConnector*> FRerouted; // one end moves
  std::vector<TDesignObject*> FMoving;  // both of the above
  std::unordered_set<const TDesignObject*> FMovingSet;
  TBoxLines FLines;
  // GeometryEpoch after this drag's last own change; Foreign once anything
  // else changed geometry in between.
  uint64_t FEpoch = 0;
  bool FForeign = false;
  bool FLinesHeld = false; // the index held when the drag started
};
