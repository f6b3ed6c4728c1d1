#pragma once
// Draws one page with all its objects, in drawing order, onto any QPainter at
// any zoom. What each object shows is measured once and kept until the object
// is invalidated, so repainting a large page only draws.

#include "designer/BoxRendering.h"
#include "designer/CanvasInfo.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TDbConnector;
class TDbRelation;
class TModel;
class TDesignObject;
class TDesignPage;

// Model units beyond an object's bounds that its drawing may reach: shadows,
// pens, smoothed edges and the texts at a line's ends.
inline constexpr int kDrawReach = 200;

// What a page painter knows, apart from its operations: a copy of a painter
// copies all of it and then drops what must not be shared.
class TPagePainterState {
protected:
  // What a relationship's labels were laid out for; the same key gives the
  // same symbols, labels and bounds.
  struct TLayoutKey {
    std::vector<QPoint> Route;
    std::array<QPoint, 3> Offsets;
    int Notation = 0;
    bool Roles = false;
    bool Caption = false;
    QString ParentRole, ChildRole, CaptionText, Name;
  };
  struct TPicture {
    QImage Image;
    double Zoom = 0;
    uint64_t Colors = 0; // fill and frame colours drawn with
    uint64_t Used = 0;   // the paint that last drew it
  };
  struct TEntry {
    QString ObjectID;
    std::array<TPicture, 2> Pictures; // text boxes drawn on the screen
    std::array<double, 2> Seen{};     // the last two zooms drawn at, newest first
    TBoxDisplay Box;                  // relationships: the label font only
    bool Measured = false;
    uint64_t Checked = 0;             // the Recheck round the measure was last found current in
    bool FontSet = false;             // relationships: Box.Font is the label font
    std::array<QString, 2> FontTexts; // relationships: the page's and own font texts it was made of
    bool LaidOut = false;
    TLayoutKey Laid;
    // What laying out wrote into the line: a line read anew at the address
    // of one laid out before holds none of it.
    std::array<QPoint, 2> SymbolPoints;
    std::array<QRect, 3> LabelRects;
    std::array<QString, 3> LabelTexts;
    QRect Bounds; // relationships: everything drawn, model units
  };
  struct TSlot {
    TDesignObject* Object = nullptr;
    TEntry* E = nullptr; // relationships only
    QRect Bounds;        // as last looked at: what the object draws in, model units
    QRect Covers;        // what it adds to ObjectsBounds, while FCoversKnown
    bool LevelZero = false;
    bool Always = false; // drawn whatever the area (lines other than relationships)
  };
  // A paint's lookup of the lines that end at a box, made on first use.
  struct TLineIndex;

  std::unordered_map<const TDesignObject*, TEntry> FCache;
  int FMeasureCount = 0;
  uint64_t FRecheck = 0;
  int FLazyFrom = 1000;
  bool FRepaintWanted = false;
  bool FPicturesOn = true;
  size_t FPictureBytes = 0;
  uint64_t FPaintNo = 0; // counts the paints of the level-zero objects
  uint64_t FSweptAt = 0; // pictures not drawn since then were dropped
  // The page's objects in list order with their cache entries, so that a
  // paint walks a flat array; made again when the list or the cache changed.
  std::vector<TSlot> FSlots;
  const TDesignPage* FSlotsPage = nullptr;
  uint64_t FSlotsChanges = 0;
  const TModel* FSlotsOptions = nullptr;
  // The slots' bounds hold while no geometry changed anywhere (GeometryEpoch),
  // no object was invalidated and the line options are the same: a paint then
  // culls from the slots alone, without touching the objects off the screen.
  bool FBoundsKnown = false;
  uint64_t FBoundsEpoch = 0;
  uint64_t FBoundsChanges = 0;
  std::array<int, 3> FBoundsOptions{};
  bool FBoundsPending = false;
  // The last ObjectsBounds answer, good while the same holds as for the notes.
  QRect FObjects;
  const TDesignPage* FObjectsPage = nullptr;
  int FObjectsCount = -1;
  uint64_t FObjectsEpoch = 0;
  uint64_t FObjectsChanges = 0;
  const TModel* FObjectsModel = nullptr;
  std::array<int, 3> FObjectsOptions{};
  // The slots hold each object's part of that answer (Covers): a change of a
  // few objects then redoes the answer only when one of them lay on its edge.
  bool FCoversKnown = false;
  bool FMoveHeld = false; // the notes held when the drag began
  const TDesignPage* FMovePage = nullptr;
  uint64_t FBoundsStartEpoch = 0;
  uint64_t FBoundsStartChanges = 0;
  // Measuring a page again finds nothing to do when no object was invalidated
  // and the page holds as many objects as then.
  uint64_t FChanges = 0;
  const TDesignPage* FMeasuredPage = nullptr;
  int FMeasuredCount = -1;
  uint64_t FMeasuredChanges = 0;
  bool FMeasuredLazy = false;       // boxes were left for the paints
  TLineIndex* FLineIndex = nullptr; // set while a paint runs
  // Collects what measuring reshaped, while Changed measures.
  std::vector<TDesignObject*>* FReshapedSink = nullptr;
};

class TPagePainter : private TPagePainterState {
public:
  TPagePainter() = default;
  // A painter that starts with Other's measurements, so that another thread
  // draws the same page without measuring (which changes the objects). Box
  // pictures are not taken along.
  TPagePainter(const TPagePainter& Other);
  TPagePainter& operator=(const TPagePainter&) = delete;

  // Measures every object of the page that is not measured yet, sizes the
  // boxes and routes the lines of boxes that changed. Force measures all.
  void Measure(TDesignPage* Page, bool Force = false);
  // Measure, except that on a lazy page boxes wait until they are drawn.
  void MeasureShown(TDesignPage* Page);
  // Measures the object now unless it is measured and current; the lines of
  // a box whose size changed are routed again.
  void MeasureNow(TDesignObject* Object);
  // The object changed: it is measured again at the next paint.
  void Invalidate(const TDesignObject* Object);
  // Only Objects of the page changed since the geometry stood at Epoch
  // (GeometryEpoch): read anew, updated or new; others may have left the
  // page. The rest keep their measures and, where they were noted at Epoch,
  // their culling bounds and their part of ObjectsBounds. Objects must name
  // everything on the page that changed.
  void Changed(TDesignPage* Page, const std::vector<TDesignObject*>& Objects, uint64_t Epoch);
  void Clear() {
    FCache.clear();
    FPictureBytes = 0;
    ++FChanges;
  }
  // Anything may have changed, but most objects did not: every object is
  // looked at again when it is next measured or drawn, and a box whose lines
  // came out the same keeps its measure instead of being measured afresh.
  void Recheck();
  // Pages of at least this many objects measure boxes only as they are drawn
  // (or when a paint of the whole page or its bounds asks): the boxes off the
  // screen keep the size they have until then.
  void SetLazyFrom(int Objects) { FLazyFrom = Objects; }
  // A box drawn in the last paint changed its size and rerouted its lines,
  // some of which may have been drawn before: the picture wants another paint.
  bool TakeRepaintWanted() { return std::exchange(FRepaintWanted, false); }
  // Boxes drawn on the screen picture keep their insides as pictures, one
  // per zoom for the last two zooms, copied while nothing changed. Off
  // draws every box afresh.
  void SetBoxPictures(bool On);
  size_t BoxPictureBytes() const { return FPictureBytes; }

  // Level-0 objects first, then the others, each kind in list order.
  void Paint(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info);
  // The objects of level 0 (LevelZero) or of the other levels, in list order,
  // that reach into Area (model units), leaving out those Skip names. Their
  // bounds are what they cover; what they draw reaches up to kDrawReach
  // beyond, so Area is what is to be drawn widened by that much.
  // With Parts (model units, within Area), only what reaches into one of
  // them is drawn: objects whose bounds come within kDrawReach of one, lines
  // whose segments, labels or end texts meet one. A picture drawn again in
  // places.
  void PaintArea(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info, bool LevelZero,
                 const QRect& Area, const std::function<bool(const TDesignObject*)>& Skip = {},
                 const std::vector<QRect>& Parts = {});
  void PaintObject(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info,
                   TColor Background);
  // The key columns Names of a table drawn highlighted over the picture.
  void HighlightKeys(QPainter& Painter, class TDbTable* Table, const TCanvasInfo& Info,
                     const QStringList& Names);

  // A drag begins: until EndMove only objects that the paints skip change
  // their geometry, so the bounds noted for the others keep holding and a
  // paint culls from them although the model moved.
  void BeginMove(const TDesignPage* Page);
  void EndMove();

  // Everything the page's objects cover, in model units (empty for an empty page).
  QRect ObjectsBounds(TDesignPage* Page);
  // Moves every object of the page by DX, DY. A line laid out for where it
  // was keeps its layout, moved along, instead of being laid out again.
  void MoveAll(TDesignPage* Page, int DX, int DY);
  // The page as a picture: the objects' bounds plus 30 units on every side,
  // filled with the page colour, at the zoom factor.
  QImage RenderPage(TDesignPage* Page, double ZoomFact);

  const TBoxDisplay* BoxDisplay(const TDesignObject* Object) const;
  // Where the object draws, model units: a line as strips along its segments
  // wide enough for its end symbols, with its labels and, in notations that
  // write at the ends, room for those texts; anything else its bounds.
  static void DrawnParts(const TDesignObject* Object, std::vector<QRect>& Parts);
  // How many times objects were measured, for checking that paints reuse it.
  int MeasureCount() const { return FMeasureCount; }

  // Measuring sized a box or routed a line anew: the model changed outside any
  // command, and what keeps copies of it (undo) must hear of it. A copy of the
  // painter starts without it.
  std::function<void(TDesignObject* Object)> OnReshaped;

private:
  void Reshaped(TDesignObject* Object) {
    if (FReshapedSink) FReshapedSink->push_back(Object);
    if (OnReshaped) OnReshaped(Object);
  }
  TEntry& Entry(const TDesignObject* Object);
  void DropPictures(TEntry& E);
  // The inside of a text box for this zoom, made when there is room for it.
  const QImage* BoxPicture(QPainter& Painter, TBoxObject* Box, TEntry& E, const TCanvasInfo& Info);
  // Answers whether the object's bounds changed.
  bool MeasureObject(TDesignObject* Object);
  // Measures the object unless it is measured and current; answers whether
  // its bounds changed.
  bool EnsureMeasured(TDesignObject* Object, TEntry& E);
  // A relationship's entry from before a Recheck: its label font is looked up again.
  void RecheckLine(const TDbRelation* Relation, TEntry& E);
  // After a box changed its size while being drawn: its lines are routed again.
  void RerouteLines(TDesignObject* Box);
  void MeasurePage(TDesignPage* Page, bool Force, bool Lazy);
  TSlot Slot(TDesignObject* Object);
  void FitLines(const std::vector<TDbConnector*>& Connectors,
                const std::unordered_set<const TDesignObject*>& Resized);
  bool Lazy(const TDesignPage* Page) const;
  // Entries of objects that are no longer on the page go.
  void Prune();
  // Lays the relationship out again unless nothing it depends on changed.
  void EnsureLayout(TDbRelation* Relation, TEntry& E);
  // The route, label offsets and model options are those laid out for.
  static bool GeometryCurrent(const TDbRelation* Relation, const TEntry& E, const TModel* Options);
  // ... and so are the texts.
  static bool LayoutCurrent(const TDbRelation* Relation, const TEntry& E);
  // The line still holds what its layout wrote into it.
  static bool LayoutHeld(const TDbRelation* Relation, const TEntry& E);
  // A laid-out line; far out the route alone.
  static void PaintRelation(QPainter& Painter, TDbRelation* Relation, const TEntry& E,
                            const TCanvasInfo& Info, TColor Background);
  static bool RouteUnchanged(const TDbConnector* Connector, const TEntry& E);
  // Whether a laid-out line draws into one of Parts: its segments, labels
  // and end texts, as DrawnParts gives them.
  static bool LineReaches(const TDbRelation* Relation, const TEntry& E,
                          const std::vector<QRect>& Parts);
  void UpdateSlots(TDesignPage* Page);
  // Measures what Changed names as a walk of the whole page would.
  void MeasureChanged(TDesignPage* Page, const std::vector<TDesignObject*>& Objects);
  // The slot's culling bounds, as a paint of the whole page notes them, and
  // its part of ObjectsBounds (Model: the lines' options, once found).
  void NoteBounds(TSlot& Slot, const TModel* Options);
  QRect Covers(TSlot& Slot, const TModel*& Model);
  bool BoundsCurrent(const TDesignPage* Page, const TModel* Options) const;
};
