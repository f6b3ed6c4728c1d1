/*
 * Shows the active design page of the model held by FHolder in a scrollable viewport and turns
 * mouse, wheel and key input into selection, dragging, zooming, scrolling and object creation.
 * FPageRect is the page in client pixels, and with FZoomFact it converts between model and client
 * points (ClientToModel, ModelToClient). Painting goes through a cached image, FBitmap:
 * RenderPicture redraws it whole, RenderParts redraws only the damage a drag leaves, and the
 * selection layer and moving objects are drawn over it on each paint. Each change opens an undo
 * step on the holder first, then changes the page, then goes through UpdateObject or
 * ObjectsChanged and PageChanged. Those fit the page to its objects, place the page again and
 * repaint. BeginUpdate and EndUpdate calls nest and hold back repaints and listener calls until
 * the outermost EndUpdate.
 */
#include "designer/DbDesigner.h"

#include "designer/AutoLayoutEngine.h"
#include "designer/DbConnector.h"
#include "designer/DesignerHint.h"
#include "designer/ObjectSizer.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/UnitObjects.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
// kBackground fills the area outside the page and each part redrawn by RenderParts. kShadowStart
// is the darkest ring of the page's shadow, which DrawPageFrame blends outward into kBackground.
const QColor kBackground(203, 207, 212);
const QColor kShadowStart(169, 176, 184);
// Width in pixels of the bands along the viewport edges in which EdgeScroll scrolls.
constexpr int kEdgeStrip = 25;
// FMomentaryKey while its key is up but the mouse button that came with it is
// still down.
constexpr int kMomentaryKeyLetGo = -1;

// Modes whose object is placed by one press through CreateAt; group boxes, shapes and Bezier lines
// are drawn as a band and created on release by CreateFromBand.
bool IsCreateByClick(TDesignMode M) {
  return M == dmTable || M == dmNote || M == dmStamp || M == dmView || M == dmImage ||
         M == dmRoutineGroup;
}

// Relies on the order of TDesignMode: every value from dmTable to dmSatellite counts, so a new
// mode placed inside that range becomes a creation mode.
bool IsCreationMode(TDesignMode M) {
  return M >= dmTable && M <= dmSatellite;
}

// Lowers each channel by Percent of itself, truncating: red 200 at 30 % gives 200 - 60 = 140.
QColor Darken(const QColor& C, int Percent) {
  return QColor(C.red() - C.red() * Percent / 100, C.green() - C.green() * Percent / 100,
                C.blue() - C.blue() * Percent / 100);
}

// Lowers the lightness by Steps on the 0..240 scale of luminance steps.
QColor DarkenSteps(const QColor& C, int Steps) {
  const QColor hsl = C.toHsl();
  // Converts steps of the 0..240 scale into Qt's 0..255 lightness: 50 steps take off 50 * 255 /
  // 240 = 53, never below 0.
  const int l = std::max(0, hsl.lightness() - Steps * 255 / 240);
  return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l).toRgb();
}

// Pointers of the modes; drawn here so no image file is needed.
QCursor ModeCursor(TDesignMode M) {
  // Zoom and satellite get a magnifier (white halo under a black ring, plus sign or dot) with the
  // hotspot in the lens; creation modes get a crosshair with a small box, hot at the cross.
  switch (M) {
  case dmBrowse:
    return QCursor(Qt::ArrowCursor);
  case dmPanning:
    return QCursor(Qt::OpenHandCursor);
  case dmZoom:
  case dmSatellite: {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QRect(2, 2, 13, 13));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRect(2, 2, 13, 13));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(14, 14, 21, 21);
    if (M == dmZoom) {
      p.setPen(QPen(Qt::black, 1.5));
      p.drawLine(5, 8, 12, 8);
      p.drawLine(8, 5, 8, 12);
    } else {
      p.setBrush(Qt::black);
      p.drawEllipse(QPointF(8.5, 8.5), 2.5, 2.5);
    }
    return QCursor(pm, 8, 8);
  }
  default: {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 6, 12, 6);
    p.drawLine(6, 0, 6, 12);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 6, 12, 6);
    p.drawLine(6, 0, 6, 12);
    p.fillRect(QRect(12, 13, 9, 7), Qt::white);
    p.drawRect(QRect(12, 13, 8, 6));
    return QCursor(pm, 6, 6);
  }
  }
}

// Runs an input handler; no error may cross the event loop.
template <typename F> void Guarded(F&& Body) {
  // EAbort ends the handler silently and std::exception is reported; exceptions of other types are
  // not caught here.
  try {
    Body();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}
} // namespace

// The sizer and the drag caption are children of the viewport, so they are placed in viewport
// client coordinates, the same as FPageRect.
TDbDesigner::TDbDesigner(TModelHolder* Holder, QWidget* Parent)
    : QAbstractScrollArea(Parent), FHolder(Holder), FResizeControl(new TObjectSizer(viewport())),
      FDragImage(new QLabel(viewport())), FDesignerHint(new TfrmDesignerHint(this)),
      FUndoIdle(new QTimer(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  // paintEvent covers every pixel with FBitmap, so Qt need not clear the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Fixed scroll bars: a bar appearing would change the client size and
  // place the page again while it is being placed.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Scroll bar steps match the 200-pixel steps that the arrow keys and the wheel pass to ScrollBy.
  horizontalScrollBar()->setSingleStep(200);
  verticalScrollBar()->setSingleStep(200);
  resize(200, 200);
  QFont bold = FDragImage->font();
  bold.setBold(true);
  FDragImage->setFont(bold);
  FDragImage->setObjectName(QStringLiteral("DragImage"));
  FDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  FDragImage->hide();
  // The sizer reports in client coordinates; OnSizerResize turns them into model units.
  FResizeControl->OnResize = [this](QRect& Rect, int Attributes) {
    Guarded([&] { OnSizerResize(Rect, Attributes); });
  };
  FDesignerHint->hide();
  // Boxes are sized as they are first drawn: undo must keep what they show.
  FPainter.OnReshaped = [this](TDesignObject* Object) {
    if (FHolder) FHolder->GeometryNoted(Object);
  };
  // Slices short enough that input waits no longer than a frame.
  FUndoIdle->setSingleShot(true);
  FUndoIdle->setInterval(0);
  // PrepareUndo(8) does a slice of work and returns true while more remains; the zero-interval
  // single shot then runs again after pending events, so preparing never blocks input for long.
  // paintEvent starts the first slice.
  connect(FUndoIdle, &QTimer::timeout, this, [this] {
    Guarded([&] {
      if (FHolder->PrepareUndo(8)) FUndoIdle->start();
    });
  });
  // Takes page, zoom and page rectangle from the holder's active page.
  ModelReplaced();
}

TDbDesigner::~TDbDesigner() {
  // Ends any drag still held before the members go.
  FDrag.End();
}

// ---------------------------------------------------------------- listeners

void TDbDesigner::RegisterEvent(TDesignerEvent* Event) {
  // Null and already registered listeners are ignored, so each listener is called once per notice.
  if (Event && !FDesignerEvents.contains(Event)) FDesignerEvents.append(Event);
}

void TDbDesigner::UnregisterEvent(TDesignerEvent* Event) {
  FDesignerEvents.removeAll(Event);
}

void TDbDesigner::BeginUpdate() {
  // Listeners hear only the outermost BeginUpdate; a copy of the list is walked so a listener may
  // unregister itself while it is called.
  if (FUpdateCount == 0)
    for (TDesignerEvent* e : QList<TDesignerEvent*>(FDesignerEvents))
      if (e->OnBeginUpdate) e->OnBeginUpdate(this);
  ++FUpdateCount;
}

void TDbDesigner::EndUpdate(bool DoRepaint) {
  // An unmatched EndUpdate leaves the count at 0 instead of going negative; only the outermost one
  // repaints and then tells the listeners.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount != 0) return;
  if (DoRepaint) InvalidateControl();
  for (TDesignerEvent* e : QList<TDesignerEvent*>(FDesignerEvents))
    if (e->OnEndUpdate) e->OnEndUpdate(this);
}

void TDbDesigner::InvalidateControl() {
  // Inside an update nothing is marked; the outermost EndUpdate(true) repaints. FInvalidated makes
  // the next paint redraw the whole cached picture.
  if (FUpdateCount > 0) return;
  FInvalidated = true;
  viewport()->update();
}

void TDbDesigner::InvalidateSelection() {
  // Repaints without marking the picture stale: selection marks are drawn over the cached image on
  // each paint, so it need not be redrawn.
  viewport()->update();
}

void TDbDesigner::SelectionChanged() {
  for (TDesignerEvent* e : QList<TDesignerEvent*>(FDesignerEvents))
    if (e->OnSelectionChanged) e->OnSelectionChanged(this);
}

// ---------------------------------------------------------------- coordinates

QPoint TDbDesigner::ClientToModel(QPoint P) const {
  // Subtracts the page's client origin, then takes away the zoom; ModelToClient does the reverse,
  // so a round trip can differ by rounding.
  return {Unscale(P.x() - FPageRect.left(), FZoomFact),
          Unscale(P.y() - FPageRect.top(), FZoomFact)};
}

QPoint TDbDesigner::ModelToClient(QPoint P) const {
  return {FPageRect.left() + Scale(P.x(), FZoomFact), FPageRect.top() + Scale(P.y(), FZoomFact)};
}

QRect TDbDesigner::GetViewPort() const {
  // Model rectangle of the visible client area; built from two corner points, it includes the far
  // corner.
  const QPoint a = ClientToModel(QPoint(0, 0));
  const QPoint b = ClientToModel(QPoint(viewport()->width(), viewport()->height()));
  return QRect(a, b);
}

TCanvasInfo TDbDesigner::CanvasInfo() const {
  // Snapshot of offsets, zoom and flags for the painters; the clip is the whole viewport, and
  // RenderParts narrows it to each redrawn part.
  TCanvasInfo info;
  info.OffsetX = FPageRect.left();
  info.OffsetY = FPageRect.top();
  info.ZoomFact = FZoomFact;
  TDesignPage* page = ActivePage();
  info.SelCount = page ? page->SelCount() : 0;
  info.ObjectShadow = page && page->FObjectShadow;
  if (page) info.ShadowColor = page->FObjectShadowColor;
  info.Flags = ciScreen | (FSettings.GridStyle != 0 ? ciGrid : 0);
  info.ConnectMode = FMode == dmConnect;
  info.ClipRect = viewport()->rect();
  return info;
}

// ---------------------------------------------------------------- placing, scrolling

void TDbDesigner::PlacePage() {
  // The page is placed first; scroll bars and the sizer then read the placed rectangle, so they
  // must come after.
  FPageRect = ::PlacePage(FPageRect, viewport()->size());
  UpdateScrollBars();
  PlaceResizeControl();
}

void TDbDesigner::UpdateScrollBars() {
  // A bar's value is the negated page left or top: a page scrolled 300 pixels to the left has left
  // -300 and bar value 300. Signals are blocked and FMoveBusy set, so scrollContentsBy does not
  // feed the change back.
  const QSize client = viewport()->size();
  const QSize range = ScrollRanges(FPageRect.size(), client);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  const QSignalBlocker bh(h), bv(v);
  FMoveBusy = true;
  h->setRange(0, range.width());
  h->setPageStep(std::max(1, client.width()));
  h->setValue(range.width() > 0 ? -FPageRect.left() : 0);
  v->setRange(0, range.height());
  v->setPageStep(std::max(1, client.height()));
  v->setValue(range.height() > 0 ? -FPageRect.top() : 0);
  FMoveBusy = false;
}

void TDbDesigner::scrollContentsBy(int, int) {
  // Only an axis on which the page is wider or taller than the client follows its bar; a smaller
  // page is left where PlacePage put it. Any user scroll ends the automatic fit.
  if (FMoveBusy) return;
  FAutoFit = false;
  const QSize client = viewport()->size();
  if (FPageRect.width() > client.width()) FPageRect.moveLeft(-horizontalScrollBar()->value());
  if (FPageRect.height() > client.height()) FPageRect.moveTop(-verticalScrollBar()->value());
  PlacePage();
  HideHint();
  InvalidateControl();
}

void TDbDesigner::ScrollBy(int DeltaX, int DeltaY) {
  // Positive deltas move the page right or down and so show what lies left or above: Key_Up calls
  // ScrollBy(0, 200).
  FAutoFit = false;
  FPageRect.translate(DeltaX, DeltaY);
  PlacePage();
  HideHint();
  InvalidateControl();
}

void TDbDesigner::MoveToOrigin(int X, int Y) {
  FAutoFit = false;
  // Puts model point X, Y in the middle of the viewport: the page's left is half the client width
  // minus the point's scaled x.
  FPageRect.moveTo(viewport()->width() / 2 - Scale(X, FZoomFact),
                   viewport()->height() / 2 - Scale(Y, FZoomFact));
  PlacePage();
  InvalidateControl();
}

void TDbDesigner::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  // SilentLock(true) and SilentLock(false) bracket the fit. ZoomToFit goes through ZoomToRect,
  // which clears FAutoFit, so it is set again to keep following later size changes.
  SilentLock(true);
  if (FAutoFit && ActivePage()) {
    ZoomToFit();
    FAutoFit = true;
  } else {
    PlacePage();
  }
  SilentLock(false);
  InvalidateControl();
}

// The sizer shows only for a single selected box, outside connect mode and outside an object drag.
// While the sizer itself is being dragged it is not placed again, and FSizing then mirrors whether
// it shows.
void TDbDesigner::PlaceResizeControl() {
  TDesignPage* page = ActivePage();
  TBoxObject* box = nullptr;
  if (page && page->SelCount() == 1 && FMode != dmConnect && !FDragging)
    box = dynamic_cast<TBoxObject*>(page->SelectedObjects().first());
  if (box && !FResizeControl->Dragging()) {
    FResizeControl->Place(
        QRect(ModelToClient(QPoint(box->Left(), box->Top())),
              QSize(Scale(box->Width(), FZoomFact), Scale(box->Height(), FZoomFact))));
    FResizeControl->show();
  } else if (!box) {
    FResizeControl->hide();
  }
  FSizing = FResizeControl->isVisible();
}

// ---------------------------------------------------------------- zoom

void TDbDesigner::SetZoomIndex(int Value) {
  FAutoFit = false;
  Value = ClampZoomLevel(Value);
  // Nothing happens when level and factor already match; callers that must apply the level again
  // set FZoomIndex to -1 first.
  if (Value == FZoomIndex && FZoomFact == ZoomLevelFactor(Value)) return;
  ApplyZoom(Value);
  RaiseZoomChanged();
}

void TDbDesigner::RaiseZoomChanged() {
  if (!OnZoomFactIndexChanged) return;
  // Any exception from the host is swallowed.
  try {
    OnZoomFactIndexChanged();
  } catch (...) {
    // The zoom stays applied whatever the host did with the news.
  }
}

// Keeps a model rectangle where it was seen across the change of factor: the selection's bounds
// when something is selected, else a 20 by 20 square around FMouseWheelPos. FZoomToScreen, set for
// buttons and menus, replaces the mouse position with the window's middle.
void TDbDesigner::ApplyZoom(int Level) {
  HideHint();
  TDesignPage* page = ActivePage();
  if (FZoomToScreen) {
    FZoomToScreen = false;
    FMouseWheelPos = ClientToModel(QPoint(viewport()->width() / 2, viewport()->height() / 2));
    // Zoomed out, the middle of the window often lies on empty page: zooming
    // in there would show nothing, so the middle of the objects in view is
    // kept instead.
    if (page) {
      const QRect seen(ClientToModel(QPoint(0, 0)),
                       ClientToModel(QPoint(viewport()->width(), viewport()->height())));
      const QRect objects = FPainter.ObjectsBounds(page).intersected(seen);
      if (!objects.isEmpty() && !objects.contains(FMouseWheelPos))
        FMouseWheelPos = objects.center();
    }
  }
  QRect zoom = page && page->SelCount() > 0
                   ? page->GetSelectedOrigin()
                   : QRect(FMouseWheelPos.x() - 10, FMouseWheelPos.y() - 10, 20, 20);
  FZoomIndex = Level;
  FZoomFact = ZoomLevelFactor(Level);
  if (page) page->FZoomIndex = Level;
  // Without a page, a 6000 by 4500 page is assumed, the same minimum as FitPageToObjects uses.
  const int pw = page ? page->FPageWidth : 6000, ph = page ? page->FPageHeight : 4500;
  FPageRect = QRect(0, 0, Scale(pw, FZoomFact), Scale(ph, FZoomFact));
  const QRect scaled(Scale(zoom.left(), FZoomFact), Scale(zoom.top(), FZoomFact),
                     Scale(zoom.width(), FZoomFact), Scale(zoom.height(), FZoomFact));
  // The zoom rectangle is centred where it was seen: the mouse point for the
  // wheel, the middle of the client area otherwise.
  QPoint anchor(viewport()->width() / 2, viewport()->height() / 2);
  // FZoomAnchor, set by the wheel, is used only without a selection and only once: it is reset
  // here, so the next zoom anchors at the middle again.
  if (FZoomAnchor.x() >= 0 && !(page && page->SelCount() > 0)) anchor = FZoomAnchor;
  FZoomAnchor = QPoint(-1, -1);
  // Centres the scaled rectangle on the anchor: with anchor x 400, scaled left 1000 and width 20,
  // the page's left becomes 400 - 10 - 1000 = -610, so the rectangle's middle lands at client x
  // 400.
  FPageRect.moveTo(anchor.x() - scaled.width() / 2 - scaled.left(),
                   anchor.y() - scaled.height() / 2 - scaled.top());
  PlacePage();
  InvalidateControl();
}

// A lower index zooms in and a higher one zooms out. BtnZoom applies only for this call, as the
// flag is cleared after it.
void TDbDesigner::ZoomIn(bool BtnZoom) {
  FZoomToScreen = BtnZoom;
  SetZoomIndex(FZoomIndex - 1);
  FZoomToScreen = false;
}

void TDbDesigner::ZoomOut(bool BtnZoom) {
  FZoomToScreen = BtnZoom;
  SetZoomIndex(FZoomIndex + 1);
  FZoomToScreen = false;
}

void TDbDesigner::Zoom100() {
  FZoomToScreen = true;
  SetZoomIndex(kHomeZoomLevel);
  FZoomToScreen = false;
}

void TDbDesigner::ZoomToLevel(int Level) {
  FZoomToScreen = true;
  SetZoomIndex(Level);
  FZoomToScreen = false;
}

void TDbDesigner::ZoomOverview() {
  FZoomToScreen = true;
  SetZoomIndex(kOverviewZoomLevel);
  FZoomToScreen = false;
}

// With Decode the band is in client pixels and is turned into model units first. FitZoomLevel
// gives -1 when no level fits, and then nothing changes. After ApplyZoom the page is moved so the
// rectangle is centred: a 1000-unit-wide rectangle that scales to 500 pixels in an 800-pixel
// window starts 150 pixels from the left.
void TDbDesigner::ZoomToRect(QRect ARect, bool Decode) {
  FAutoFit = false;
  if (Decode) ARect = QRect(ClientToModel(ARect.topLeft()), ClientToModel(ARect.bottomRight()));
  const int level = FitZoomLevel(ARect, viewport()->size());
  if (level < 0) return;
  FZoomIndex = -1; // the level is applied even when it stays the same
  ApplyZoom(level);
  FPageRect.moveTo((viewport()->width() - Scale(ARect.width(), FZoomFact)) / 2 -
                       Scale(ARect.left(), FZoomFact),
                   (viewport()->height() - Scale(ARect.height(), FZoomFact)) / 2 -
                       Scale(ARect.top(), FZoomFact));
  PlacePage();
  InvalidateControl();
  RaiseZoomChanged();
}

// Three cases. Objects too large for any level get the smallest level, centred on them. A fit at
// the home level or further out stands. Otherwise, and for an empty page, the home level is used,
// centred on the objects if there are any.
void TDbDesigner::ZoomToFit() {
  TDesignPage* page = ActivePage();
  const QRect bounds = page ? FPainter.ObjectsBounds(page) : QRect();
  if (!bounds.isEmpty() && FitZoomLevel(bounds, viewport()->size()) < 0) {
    // Too large even for the smallest level (a tall main page in a small
    // window): the smallest level, centred on the objects, shows the most.
    FZoomIndex = -1;
    ApplyZoom(kZoomLevelCount - 1);
    MoveToOrigin(bounds.center().x(), bounds.center().y());
    RaiseZoomChanged();
    return;
  }
  if (!bounds.isEmpty()) {
    // Nothing selected centres on the objects, not on the mouse.
    ZoomToRect(bounds, false);
    // A higher index is further out, so a fit that would zoom in past the home level falls through
    // to the home level below.
    if (FZoomIndex >= kHomeZoomLevel) return;
  }
  FZoomToScreen = true;
  FZoomIndex = -1;
  ApplyZoom(kHomeZoomLevel);
  FZoomToScreen = false;
  if (!bounds.isEmpty()) {
    MoveToOrigin(bounds.center().x(), bounds.center().y());
  }
  RaiseZoomChanged();
}

// ---------------------------------------------------------------- painting

void TDbDesigner::paintEvent(QPaintEvent*) {
  // A page that asks to be fitted is fitted at its first paint, inside SilentLock, and is then
  // drawn in full.
  TDesignPage* page = ActivePage();
  if (page && page->ZoomToFit) {
    page->ZoomToFit = false;
    SilentLock(true);
    ZoomToFit();
    SilentLock(false);
    FInvalidated = true;
    // Fitted on its own: the first paint may come before the window has
    // its final size, so the fit follows size changes until the user zooms.
    FAutoFit = true;
  }
  const qreal dpr = viewport()->devicePixelRatioF();
  // The picture is redrawn whole when it is marked stale or its size no longer matches the
  // viewport at the device pixel ratio; pending drag damage is redrawn in parts; otherwise the
  // cached image is shown as it is.
  if (FInvalidated || FBitmap.size() != viewport()->size() * dpr)
    RenderPicture();
  else if (FDamagePending)
    RenderParts();
  QPainter p(viewport());
  p.drawImage(0, 0, FBitmap);
  if (!page) return;
  const TCanvasInfo info = CanvasInfo();
  // FDrag.Moving() gives the dragged objects; selected ones also get their move outline.
  if (FDragging) {
    // The moving objects are drawn over the picture of what stays.
    for (TDesignObject* o : FDrag.Moving())
      FPainter.PaintObject(p, o, info, page->FPageColor);
    for (TDesignObject* o : FDrag.Moving())
      if (o->Selected()) DrawMoveOutline(p, o, info);
  }
  DrawSelectionLayer(p, info);
  if (FMarking) DrawRubberBand(p);
  // The host may clear the flag through the reference, and the answer is kept for the next paint.
  bool changed = FImageChanged;
  if (OnImageChanged) OnImageChanged(changed);
  FImageChanged = changed;
  // Once the model shows, idle time writes what the first undo step needs.
  if (FHolder->UndoPreparing() && !FUndoIdle->isActive()) FUndoIdle->start();
  // After a change, a quiet moment makes the lines index of the page current:
  // the first step of a drag then looks up only the moving boxes' lines.
  if (!FDragging && !FDrag.LinesCurrent(page)) {
    if (!FLinesIdle) {
      FLinesIdle = new QTimer(this);
      FLinesIdle->setSingleShot(true);
      FLinesIdle->setInterval(250);
      connect(FLinesIdle, &QTimer::timeout, this, [this] {
        Guarded([&] {
          if (!FDragging) FDrag.PrepareLines(ActivePage());
        });
      });
    }
    FLinesIdle->start();
  }
}

// Both stale flags and the damage list are cleared first, because this draws everything. Drawing
// order: page frame, first object pass, grid, second object pass, print preview, so objects of the
// first pass lie under the grid.
void TDbDesigner::RenderPicture() {
  FInvalidated = false;
  FDamagePending = false;
  FDamage.clear();
  const qreal dpr = viewport()->devicePixelRatioF();
  const QSize size = viewport()->size() * dpr;
  if (FBitmap.size() != size) {
    FBitmap = QImage(size, QImage::Format_RGB32);
    FBitmap.setDevicePixelRatio(dpr);
  }
  FBitmap.fill(kBackground);
  FPictureArea = QRegion(viewport()->rect());
  TDesignPage* page = ActivePage();
  if (!page) return;
  QPainter p(&FBitmap);
  DrawPageFrame(p);
  TCanvasInfo info = CanvasInfo();
  FPainter.MeasureShown(page);
  // Objects off the screen are not even asked to draw; labels and shadows
  // reach a little beyond an object's bounds.
  const QRect visible = GetViewPort().adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
  // Tells the painter which objects ride with a drag; during a drag the picture is of what stays,
  // and the moving objects are painted over it in paintEvent.
  const auto moving = [this](const TDesignObject* o) { return FDragging && FDrag.IsMoving(o); };
  FPainter.PaintArea(p, page, info, true, visible, moving);
  if (info.Has(ciGrid)) DrawGrid(p, info);
  FPainter.PaintArea(p, page, info, false, visible, moving);
  if (FSettings.PagePreview) DrawPagePreview(p);
  FImageChanged = true;
  // The key recorded here lets PictureCurrent tell whether the image still shows the page as it
  // is.
  FPictureKey = PictureKey();
  // A box measured as it came into view may have rerouted lines drawn before it.
  if (FPainter.TakeRepaintWanted()) {
    FInvalidated = true;
    viewport()->update();
  }
}

namespace {
// Neighbouring or overlapping places are drawn as one where their common
// rectangle wastes little: each place drawn costs a look at every object
// near it, a long line crossing it a piece of its stroke.
void MergePlaces(std::vector<QRect>& Places) {
  // Many moving objects: one place for all, as merging them would cost more
  // than it saves.
  constexpr size_t kMany = 64;
  // Above 64 places, a single union replaces the quadratic merging.
  if (Places.size() > kMany) {
    QRect all;
    for (const QRect& r : Places)
      all = all.united(r);
    Places.assign(1, all);
    return;
  }
  const auto area = [](const QRect& R) { return int64_t(R.width()) * R.height(); };
  // Two places merge when their union wastes at most 48 x 48 = 2304 pixels. Two 100 by 100 squares
  // side by side give a 200 by 100 union of 20000, not more than 20000 + 2304, so they merge; with
  // a 100-pixel gap the union is 30000 and they stay apart.
  constexpr int64_t kSlack = 48 * 48;
  // After each merge the scan starts again from the beginning, since the grown place may now merge
  // with one already passed; the loop ends when a full pass merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < Places.size() && !merged; ++i)
      for (size_t j = i + 1; j < Places.size(); ++j) {
        const QRect both = Places[i].united(Places[j]);
        if (area(both) <= area(Places[i]) + area(Places[j]) + kSlack) {
          Places[i] = both;
          Places.erase(Places.begin() + std::ptrdiff_t(j));
          merged = true;
          break;
        }
      }
  }
}
} // namespace

void TDbDesigner::RenderParts() {
  // The vector is moved out and then cleared, because a moved-from vector is only left in a valid
  // but unspecified state.
  const std::vector<QRect> damage = std::move(FDamage);
  FDamage.clear();
  FDamagePending = false;
  TDesignPage* page = ActivePage();
  const qreal dpr = viewport()->devicePixelRatioF();
  // Falls back to a full picture without a page, when the size is stale, or for a fractional pixel
  // ratio, where logical rectangles do not map to whole device rows for the row copy below.
  if (!page || FBitmap.size() != viewport()->size() * dpr || dpr != std::floor(dpr)) {
    RenderPicture();
    return;
  }
  const TCanvasInfo info = CanvasInfo();
  // Shadows, frames and pens reach a few pixels beyond the parts.
  const int d = std::max(8, Scale(16, FZoomFact));
  std::vector<QRect> places;
  for (const QRect& m : damage)
    if (!m.isEmpty()) {
      // Damage is kept in model units; info.X and info.Y turn its edges into client pixels before
      // the margin is added and the result is clipped to the viewport.
      const QRect r = EdgeRect(info.X(m.left()), info.Y(m.top()), info.X(m.left() + m.width()),
                               info.Y(m.top() + m.height()))
                          .adjusted(-d, -d, d, d)
                          .intersected(viewport()->rect());
      if (!r.isEmpty()) places.push_back(r);
    }
  MergePlaces(places);
  QRegion region;
  for (const QRect& r : places)
    region += r;
  FPictureArea = region;
  if (!places.empty()) {
    // Each place is drawn as on a whole picture of the same size, from the
    // page up, and copied from there. The place is the drawing's clip rect
    // but not the painter's: long lines are stroked only near it, cut where
    // their ends cannot be seen and dashed from where the cut lies along the
    // whole route; a painter's clip would start the dashes at its edge.
    QImage scratch(FBitmap.size(), FBitmap.format());
    scratch.setDevicePixelRatio(dpr);
    QPainter p(&scratch);
    FPainter.MeasureShown(page);
    const auto moving = [this](const TDesignObject* o) { return FDragging && FDrag.IsMoving(o); };
    // Model units cover whole pixels only after the rounding of both edges.
    const int m = Unscale(2, FZoomFact) + 2;
    // The pixel ratio is a whole number here, so logical rectangles map to device rows by a plain
    // multiply.
    const int k = static_cast<int>(dpr);
    for (const QRect& r : places) {
      p.fillRect(r, kBackground);
      const QRegion within(r);
      DrawPageFrame(p, &within);
      TCanvasInfo at = info;
      at.ClipRect = r;
      const QRect area =
          QRect(ClientToModel(r.topLeft()), ClientToModel(r.bottomRight() + QPoint(1, 1)))
              .adjusted(-m, -m, m, m);
      const std::vector<QRect> parts{area};
      const QRect visible = area.adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
      FPainter.PaintArea(p, page, at, true, visible, moving, parts);
      if (info.Has(ciGrid)) DrawGrid(p, at, &r);
      FPainter.PaintArea(p, page, at, false, visible, moving, parts);
      if (FSettings.PagePreview) DrawPagePreview(p);
      // Format_RGB32 takes four bytes per pixel; each device row of the place is copied from the
      // scratch image into FBitmap, and pixels outside the place stay as they were.
      const QRect px = QRect(r.topLeft() * k, r.size() * k).intersected(FBitmap.rect());
      const size_t bytes = size_t(px.width()) * 4;
      for (int y = px.top(); y <= px.bottom(); ++y)
        std::memcpy(FBitmap.scanLine(y) + size_t(px.left()) * 4,
                    scratch.constScanLine(y) + size_t(px.left()) * 4, bytes);
    }
    FImageChanged = true;
  }
  FPictureKey = PictureKey();
  if (FPainter.TakeRepaintWanted()) {
    FInvalidated = true;
    viewport()->update();
  }
}

// Page, placement, zoom, geometry epoch and the selected Bezier lines: a change to any of these
// makes the cached picture stale.
TDbDesigner::TPictureKey TDbDesigner::PictureKey() const {
  TPictureKey k;
  k.Page = ActivePage();
  k.PageRect = FPageRect;
  k.ZoomFact = FZoomFact;
  k.Epoch = GeometryEpoch();
  // Selected Bezier lines show their control points in the picture.
  if (k.Page)
    for (const TDesignObject* o : k.Page->SelectedObjects())
      if (o->ObjectType() == dotBezier) k.Marked.push_back(o);
  return k;
}

// Also false inside an update, since repaints held back may still be due.
bool TDbDesigner::PictureCurrent() const {
  const qreal dpr = viewport()->devicePixelRatioF();
  return !FInvalidated && FUpdateCount == 0 && FBitmap.size() == viewport()->size() * dpr &&
         PictureKey() == FPictureKey;
}

// Draws n + 1 rings outward from the page edge: the outermost, k = n, has the background colour
// and the innermost, k = 0, kShadowStart, so at n = 40 ring 20 is halfway between them. d keeps
// the division defined when the zoom scales 40 to 0.
void TDbDesigner::DrawPageFrame(QPainter& Painter, const QRegion* Within) {
  TDesignPage* page = ActivePage();
  const int n = Scale(40, FZoomFact);
  for (int k = n; k >= 0; --k) {
    const int d = n > 0 ? n : 1;
    const QColor c(kShadowStart.red() + k * (kBackground.red() - kShadowStart.red()) / d,
                   kShadowStart.green() + k * (kBackground.green() - kShadowStart.green()) / d,
                   kShadowStart.blue() + k * (kBackground.blue() - kShadowStart.blue()) / d);
    Painter.setPen(c);
    Painter.setBrush(Qt::NoBrush);
    const QRect r = FPageRect.adjusted(-(k + 1), -(k + 1), k + 1, k + 1);
    Painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  const QRect page1 = FPageRect.adjusted(-1, -1, 1, 1);
  // With Within, only the page inside the given region is filled, so a part redraw does not paint
  // over pixels it does not copy.
  if (Within)
    for (const QRect& r : *Within)
      Painter.fillRect(page1.intersected(r), ToQColor(page->FPageColor));
  else
    Painter.fillRect(page1, ToQColor(page->FPageColor));
  Painter.setPen(QColor(128, 128, 128));
  Painter.drawRect(page1.adjusted(0, 0, -1, -1));
}

void TDbDesigner::DrawGrid(QPainter& Painter, const TCanvasInfo& Info, const QRect* Within) {
  const int gx = FSettings.GridSizeX, gy = FSettings.GridSizeY;
  // The grid is skipped when a spacing is zero or negative or scales below 6 pixels.
  if (gx <= 0 || gy <= 0 || Scale(gx, FZoomFact) < 6 || Scale(gy, FZoomFact) < 6) return;
  const QRect area = FPageRect.intersected(viewport()->rect());
  // Lines are counted from the client area's edge wherever they are drawn.
  const QRect in = Within ? area.intersected(*Within) : area;
  if (in.isEmpty()) return;
  const QColor pageColor = ToQColor(ActivePage()->FPageColor);
  // First line at or before the area's left edge, rounded down to a grid multiple and never left
  // of the page: with spacing 20, a left edge at model x 47 starts at 40.
  const int x0 = std::max(0, Unscale(area.left() - Info.OffsetX, FZoomFact) / gx * gx);
  const int y0 = std::max(0, Unscale(area.top() - Info.OffsetY, FZoomFact) / gy * gy);
  const int x1 = Unscale(area.right() - Info.OffsetX, FZoomFact);
  const int y1 = Unscale(area.bottom() - Info.OffsetY, FZoomFact);
  const auto across = [&in](int X) { return X >= in.left() && X <= in.right(); };
  const auto down = [&in](int Y) { return Y >= in.top() && Y <= in.bottom(); };
  Painter.save();
  if (FSettings.GridStyle == 1) {
    QPolygon dots;
    for (int y = y0; y <= y1; y += gy)
      if (down(Info.Y(y)))
        for (int x = x0; x <= x1; x += gx)
          if (across(Info.X(x))) dots << QPoint(Info.X(x), Info.Y(y));
    Painter.setPen(Darken(pageColor, 30));
    Painter.drawPoints(dots);
  } else {
    // One-pixel lines as filled rectangles: the same pixels as a cosmetic
    // pen, at a fraction of the cost on a page full of lines.
    const QColor minor = Darken(pageColor, 10), major = Darken(pageColor, 15);
    // Every fourth line from x0 is a major one. x0 comes from the whole visible area, not from the
    // part being drawn, so a part redraw gets the same pattern as the full picture.
    int k = 0;
    for (int x = x0; x <= x1; x += gx, ++k)
      if (across(Info.X(x)))
        Painter.fillRect(QRect(Info.X(x), in.top(), 1, in.height()), k % 4 == 0 ? major : minor);
    k = 0;
    for (int y = y0; y <= y1; y += gy, ++k)
      if (down(Info.Y(y)))
        Painter.fillRect(QRect(in.left(), Info.Y(y), in.width(), 1), k % 4 == 0 ? major : minor);
  }
  Painter.restore();
}

namespace {
// Looked up once: asking the print system for a printer is slow and the
// preview is drawn with every picture.
QSizeF DefaultPrintableArea(int Orientation) {
  // Both orientations are looked up on first use. Without a default printer the sizes stay default
  // QSizeF values, which are negative, so r and s come out negative and no preview is drawn.
  static std::optional<std::array<QSizeF, 2>> sizes;
  if (!sizes) {
    sizes.emplace();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
      QPrinter printer(info, QPrinter::HighResolution);
      for (int o : {0, 1}) {
        printer.setPageOrientation(o == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
        (*sizes)[size_t(o)] = printer.pageLayout().paintRect(QPageLayout::Inch).size();
      }
    }
  }
  return (*sizes)[Orientation == 0 ? 0 : 1];
}
} // namespace

void TDbDesigner::DrawPagePreview(QPainter& Painter) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  const QSizeF inches = PrintableArea ? PrintableArea(page->FPrintOrientation)
                                      : DefaultPrintableArea(page->FPrintOrientation);
  // The zoom is a percentage: at zoom 100, print scale 1 and 96 dpi, an 8-inch printable width
  // repeats every 768 pixels.
  const double scale = FZoomFact / 100.0 * page->FPrintScale;
  const int r = static_cast<int>(std::lround(inches.width() * logicalDpiX() * scale));
  const int s = static_cast<int>(std::lround(inches.height() * logicalDpiY() * scale));
  if (r <= 0 || s <= 0) return;
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  // XOR keeps the dotted lines visible on any page colour.
  Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  Painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
  // Only the lines that cross the client area are drawn.
  const QRect area = FPageRect.intersected(viewport()->rect());
  for (int x = FPageRect.left() + r; x < FPageRect.left() + FPageRect.width(); x += r)
    if (x >= area.left() && x <= area.right()) Painter.drawLine(x, area.top(), x, area.bottom());
  for (int y = FPageRect.top() + s; y < FPageRect.top() + FPageRect.height(); y += s)
    if (y >= area.top() && y <= area.bottom()) Painter.drawLine(area.left(), y, area.right(), y);
  Painter.restore();
}

void TDbDesigner::DrawSelectionLayer(QPainter& Painter, const TCanvasInfo& Info) {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  const QList<TDesignObject*>& sel = page->SelectedObjects();
  // Key columns are highlighted only for a single selected relationship that is also the current
  // object; on a self relationship both lists go to the one table in a single call.
  if (sel.size() == 1 && sel.first() == FCurrent && FSettings.FKHighlight)
    if (auto* r = dynamic_cast<TDbRelation*>(FCurrent); r && r->Valid() && r->RelationData()) {
      auto* parent = dynamic_cast<TDbTable*>(r->Source());
      auto* child = dynamic_cast<TDbTable*>(r->Target());
      const QStringList& pc = r->RelationData()->FSourceColumns;
      const QStringList& cc = r->RelationData()->FTargetColumns;
      if (parent && parent == child) {
        FPainter.HighlightKeys(Painter, parent, Info, pc + cc);
      } else {
        if (parent) FPainter.HighlightKeys(Painter, parent, Info, pc);
        if (child) FPainter.HighlightKeys(Painter, child, Info, cc);
      }
    }
  // Handles are not drawn for a single box while the sizer shows, as the sizer is drawn in their
  // place.
  for (TDesignObject* o : sel)
    if (!(FSizing && FResizeControl->isVisible() && sel.size() == 1 &&
          dynamic_cast<TBoxObject*>(o)))
      DrawSelectionMarks(Painter, o, Info);
}

void TDbDesigner::DrawRubberBand(QPainter& Painter) {
  // The Bezier band is a straight line from the press to the last mouse point; before the first
  // move there is no point (x -1), so nothing is drawn.
  if (FMode == dmBezierLine) {
    if (FLastMarkingPoint.x() < 0) return;
    Painter.setPen(QPen(QColor(Qt::black), 1));
    Painter.drawLine(FMousePointDown, FLastMarkingPoint);
    return;
  }
  QRect band = FRegion.normalized();
  // Clamped so the band starts no further left or up than the viewport's corner.
  band.setLeft(std::max(band.left(), 0));
  band.setTop(std::max(band.top(), 0));
  TDesignPage* page = ActivePage();
  const QColor bandColor = DarkenSteps(ToQColor(page ? page->FPageColor : clWhite), 50);
  QColor fill = bandColor;
  fill.setAlpha(102); // 40 % band over 60 % picture
  Painter.fillRect(band, fill);
  Painter.setPen(DarkenSteps(bandColor, 50));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(band.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- modes

void TDbDesigner::SetMode(TDesignMode Value) {
  // Refused during a drag. A mode change drops half-made connections, the selection and the
  // current object.
  if (FDragging) return;
  FMode = Value;
  FConnect1 = FConnect2 = nullptr;
  HideConnectCaption();
  if (OnModeChanged) OnModeChanged();
  ApplyCursor();
  if (TDesignPage* page = ActivePage(); page && page->SelCount() > 0) {
    page->ClearSelected();
    SelectionChanged();
  }
  FCurrent = nullptr;
  PlaceResizeControl();
  InvalidateControl();
}

void TDbDesigner::ApplyCursor() {
  const QCursor c = ModeCursor(FMode);
  viewport()->setCursor(c);
}

// ---------------------------------------------------------------- selection

TDesignPage* TDbDesigner::ActivePage() const {
  return FHolder ? FHolder->ActivePage() : nullptr;
}

int TDbDesigner::SelCount() const {
  TDesignPage* page = ActivePage();
  return page ? page->SelCount() : 0;
}

// Without Add, the selection is replaced. A null object just clears the selection, and FCurrent
// becomes null.
void TDbDesigner::SelectObject(TDesignObject* AObject, bool Add) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  if (!Add) page->ClearSelected();
  if (AObject) page->Select(AObject, true);
  FCurrent = AObject;
  PlaceResizeControl();
  SelectionChanged();
  InvalidateSelection();
}

void TDbDesigner::SelectAll() {
  TDesignPage* page = ActivePage();
  if (!page) return;
  TDesignObjectList* list = page->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    page->Select(list->Items(i), true);
  PlaceResizeControl();
  SelectionChanged();
  InvalidateSelection();
}

void TDbDesigner::UnSelectAll() {
  TDesignPage* page = ActivePage();
  if (!page) return;
  page->ClearSelected();
  FCurrent = nullptr;
  PlaceResizeControl();
  SelectionChanged();
  InvalidateSelection();
}

void TDbDesigner::SelectToFront() {
  if (TDesignPage* page = ActivePage()) page->SelectToFront();
  InvalidateControl();
}

void TDbDesigner::SelectToBack() {
  if (TDesignPage* page = ActivePage()) page->SelectToBack();
  InvalidateControl();
}

// The undo step is saved and the reached set taken before deleting, while the selected objects
// still exist. On an exception EndUpdate runs before rethrowing, so the update count stays
// balanced.
void TDbDesigner::SelectDelete(bool RemoveAll, const QSet<QString>* Reached) {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  // The epoch from before the change is passed to ObjectsChanged along with what changed.
  const uint64_t epoch = GeometryEpoch();
  QSet<QString> reached;
  BeginUpdate();
  try {
    FHolder->SaveUndo(QStringLiteral("Delete"), page->SelectedObjects());
    // Only what the deleted objects reach needs the model-wide update: on a
    // large model the update of everything was most of a delete.
    reached = Reached ? *Reached : FHolder->Pages()->Reached(page->SelectedObjects());
    page->SelectDelete(RemoveAll);
    FHolder->Pages()->UpdateObjects(reached);
  } catch (...) {
    EndUpdate();
    throw;
  }
  FConnect1 = FConnect2 = nullptr;
  FCurrent = nullptr;
  page->ClearSelected();
  FImageChanged = true;
  // Nothing but what the delete reached changed: the rest keeps its measures.
  ObjectsChanged(reached, epoch, rmNone);
  SetModified(true);
  SelectionChanged();
  EndUpdate();
}

void TDbDesigner::SelectResetLabels() {
  TDesignPage* page = ActivePage();
  if (!page || !page->ObjectTypeSelected(dotRelationship)) return;
  FHolder->SaveUndo(QStringLiteral("Reset labels"), page->SelectedObjects());
  page->SelectResetLabels();
  SetModified(true);
  InvalidateControl();
}

void TDbDesigner::SelectStraightenBeziers() {
  TDesignPage* page = ActivePage();
  if (!page || !page->ObjectTypeSelected(dotBezier)) return;
  FHolder->SaveUndo(QStringLiteral("Straighten bezier"), page->SelectedObjects());
  for (TDesignObject* o : page->SelectedObjects())
    if (auto* b = dynamic_cast<TDbBezierLine*>(o)) {
      b->StraightenLine();
      b->CalcBounds();
    }
  SetModified(true);
  InvalidateControl();
}

// Adds every level-1 object that meets the current object's bounds to the selection; the current
// object stays as it is.
void TDbDesigner::GroupBoxAutoSelect() {
  TDesignPage* page = ActivePage();
  if (!page || !FCurrent) return;
  const QRect r = FCurrent->GetBoundsRect();
  TDesignObjectList* list = page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (o->Level() == 1 && o->Intersect(r)) page->Select(o, true);
  }
  SelectionChanged();
  InvalidateSelection();
}

void TDbDesigner::FocusObject(TDesignObject* AObject) {
  TDesignPage* page = ActivePage();
  if (!AObject || !page) return;
  page->ClearSelected();
  // When the object is not on the active page, the main page is searched first and then each page
  // in order; the first page holding it is selected.
  TDesignObject* found = page->LocateObject(AObject);
  if (!found) {
    TDesignPages* pages = FHolder->Pages();
    TDesignPage* target = nullptr;
    if (TDesignPage* main = pages->MainPage(); main && main->LocateObject(AObject)) target = main;
    for (int i = 0; !target && i < pages->Count(); ++i)
      if (pages->Items(i)->LocateObject(AObject)) target = pages->Items(i);
    if (!target) return;
    SelectPage(target);
    page = target;
    found = page->LocateObject(AObject);
  }
  page->Select(found, true);
  FCurrent = found;
  const QRect b = found->GetBoundsRect();
  if (!GetViewPort().contains(b)) MoveToOrigin(b.center().x(), b.center().y());
  PlaceResizeControl();
  SelectionChanged();
  InvalidateControl();
  setFocus();
}

void TDbDesigner::AlignObjects(const TAlignInfo& AlignInfo) {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  // The snapshot covers the selection and the lines attached to it, since aligning boxes moves
  // their lines.
  FHolder->StartGeometryUndo(QStringLiteral("Align"),
                             WithAttachedLines(page, page->SelectedObjects()));
  // Nothing moved: no step that would undo nothing.
  if (!AlignSelection(page, AlignInfo)) return;
  FHolder->CommitUndo();
  FImageChanged = true;
  UpdateObject(nullptr, rmRepaint);
  SetModified(true);
}

void TDbDesigner::AutoLayout(int AType, int Offset) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  BeginUpdate();
  TAutoLayout::Run(*FHolder, page, FPainter, static_cast<TAutoLayoutType>(AType), Offset);
  FImageChanged = true;
  UpdateObject(nullptr, rmNone);
  SetModified(true);
  EndUpdate();
}

void TDbDesigner::ResizeObjects(TResizeInfo& ResizeInfo) {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  FHolder->StartGeometryUndo(QStringLiteral("Resize"));
  if (!ResizeSelection(page, ResizeInfo, FPainter)) return;
  FHolder->CommitUndo();
  FImageChanged = true;
  UpdateObject(nullptr, rmRepaint);
  SetModified(true);
}

// Rect arrives in client pixels and is turned into a model rectangle. A rectangle equal to the
// box's current one adds no undo step.
void TDbDesigner::OnSizerResize(QRect& Rect, int) {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() != 1) return;
  auto* box = dynamic_cast<TBoxObject*>(page->SelectedObjects().first());
  if (!box) return;
  const QPoint tl = ClientToModel(Rect.topLeft());
  const QRect model(tl, QSize(Unscale(Rect.width(), FZoomFact), Unscale(Rect.height(), FZoomFact)));
  if (model == QRect(box->Left(), box->Top(), box->Width(), box->Height())) return;
  // The snapshot of the box and its attached lines is taken before SetBoundsRect changes them.
  FHolder->StartGeometryUndo(QStringLiteral("Resize"), WithAttachedLines(page, {box}));
  FHolder->CommitUndo();
  box->SetBoundsRect(model);
  box->DoResize();
  FPainter.Invalidate(box);
  std::vector<TBoxObject*> one{box};
  TDesignObjectList* list = page->ObjectList();
  // Every valid connector ending at the box is rerouted to the box's new edges.
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i));
        c && c->Valid() && (c->Source() == box || c->Target() == box))
      UpdateLines(c);
  FImageChanged = true;
  UpdateObject(box, rmRepaint);
  SetModified(true);
}

// ---------------------------------------------------------------- pages

void TDbDesigner::StoreActiveView() {
  if (TDesignPage* page = ActivePage())
    page->StoreViewInfo(FPageRect.left(), FPageRect.top(), FZoomIndex);
}

// The old page's view is stored before switching. SetMode(dmBrowse) clears the new page's
// selection. A page that wants to be fitted keeps its stored view unused here, because paintEvent
// fits it on the next paint.
void TDbDesigner::SelectPage(TDesignPage* APage) {
  if (!APage || APage == ActivePage()) return;
  BeginUpdate();
  StoreActiveView();
  if (TDesignPage* page = ActivePage()) page->ClearSelected();
  FCurrent = nullptr;
  FHolder->SetActivePage(APage);
  FShownPage = APage;
  SetMode(dmBrowse);
  UpdateObject(nullptr, rmNone);
  if (!APage->ZoomToFit) {
    FZoomIndex = ClampZoomLevel(APage->FZoomIndex);
    FZoomFact = ZoomLevelFactor(FZoomIndex);
    FPageRect = QRect(APage->FTopLeft, QSize(Scale(APage->FPageWidth, FZoomFact),
                                             Scale(APage->FPageHeight, FZoomFact)));
    PlacePage();
    RaiseZoomChanged();
  }
  FImageChanged = true;
  SelectionChanged();
  EndUpdate();
  if (OnPageChanged) OnPageChanged();
}

// Without OnEditNewPage the page is always kept. The page is selected after SortPages, so it is
// shown wherever sorting put it.
TDesignPage* TDbDesigner::NewPage() {
  TDesignPages* pages = FHolder->Pages();
  // The snapshot is taken before the page exists and kept only when the
  // property dialog is confirmed.
  FHolder->StartUndo(QStringLiteral("Create page"));
  TDesignPage* page = pages->CreatePage();
  page->FZoomIndex = kHomeZoomLevel;
  if (OnEditNewPage && !OnEditNewPage(page)) {
    delete page;
    return nullptr;
  }
  FHolder->CommitUndo();
  pages->SortPages();
  SelectPage(page);
  SetModified(true);
  return page;
}

// The main page is never deleted. The active page is detached before the delete, and the page now
// at the deleted one's index, or else the last, is shown; a list left empty is reset first.
void TDbDesigner::DeletePage() {
  TDesignPage* page = ActivePage();
  if (!page) return;
  if (page->IsMainPage()) throw EQvError(QStringLiteral("Main page cannot be deleted."));
  TDesignPages* pages = FHolder->Pages();
  if (FHolder->Model()->FDefaultPageID == page->PageID()) FHolder->Model()->FDefaultPageID = 0;
  const int index = pages->IndexOf(page);
  FCurrent = nullptr;
  FConnect1 = FConnect2 = nullptr;
  FHolder->SetActivePage(nullptr);
  FShownPage = nullptr;
  delete page;
  FPainter.Recheck();
  if (pages->Count() == 0) pages->Reset();
  TDesignPage* next = pages->Items(std::min(index, pages->Count() - 1));
  FHolder->SetActivePage(next);
  FShownPage = next;
  FZoomIndex = ClampZoomLevel(next->FZoomIndex);
  FZoomFact = ZoomLevelFactor(FZoomIndex);
  FPageRect = QRect(next->FTopLeft,
                    QSize(Scale(next->FPageWidth, FZoomFact), Scale(next->FPageHeight, FZoomFact)));
  UpdateObject(nullptr, rmNone);
  PlacePage();
  SetModified(true);
  InvalidateControl();
  RaiseZoomChanged();
  if (OnPageChanged) OnPageChanged();
}

void TDbDesigner::PageContentsChanged() {
  UpdateObject(nullptr, rmNone);
  SetMode(dmBrowse);
  SetModified(true);
}

// ---------------------------------------------------------------- bookmarks

bool TDbDesigner::BookmarkValid(int Index) const {
  // A bookmark also counts as invalid once its page no longer exists.
  if (Index < 0 || Index >= TPageBookmarks::Count) return false;
  const TPageBookmark& b = FBookmarks.Items(Index);
  return b.FValid && FHolder->Pages()->GetPage(b.FPageID) != nullptr;
}

// Saving onto a slot already in use clears it instead, so the same key toggles a bookmark.
void TDbDesigner::SaveBookmark(int Index) {
  if (Index < 0 || Index >= TPageBookmarks::Count) return;
  TPageBookmark& b = FBookmarks.Items(Index);
  if (b.FValid) {
    b = TPageBookmark();
    return;
  }
  TDesignPage* page = ActivePage();
  if (!page) return;
  b.FPageID = page->PageID();
  b.FZoomIndex = FZoomIndex;
  b.FTopLeft = FPageRect.topLeft();
  b.FValid = true;
}

// On the active page the view is applied directly. Another page gets the view stored on it and is
// then selected, and SelectPage reads it back; ZoomToFit is cleared so a fit does not replace the
// view.
void TDbDesigner::RestoreBookmark(int Index) {
  if (!BookmarkValid(Index)) return;
  const TPageBookmark& b = FBookmarks.Items(Index);
  TDesignPage* page = FHolder->Pages()->GetPage(b.FPageID);
  if (page == ActivePage()) {
    FZoomIndex = ClampZoomLevel(b.FZoomIndex);
    FZoomFact = ZoomLevelFactor(FZoomIndex);
    page->FZoomIndex = FZoomIndex;
    FPageRect = QRect(
        b.FTopLeft, QSize(Scale(page->FPageWidth, FZoomFact), Scale(page->FPageHeight, FZoomFact)));
    PlacePage();
    InvalidateControl();
    RaiseZoomChanged();
  } else {
    page->StoreViewInfo(b.FTopLeft.x(), b.FTopLeft.y(), b.FZoomIndex);
    page->ZoomToFit = false;
    SelectPage(page);
  }
}

// ---------------------------------------------------------------- model

// Nothing left of or above the origin, and room beyond the objects. Boxes not yet
// measured count with their stored size, so a large page is not measured here.
void TDbDesigner::FitPageToObjects(TDesignPage* Page) {
  // Objects reaching left of or above the origin are all moved in by the overhang and noted for
  // undo. The page then spans at least 6000 by 4500 and at least 200 beyond the objects: bounds at
  // left -50 with width 7000 move 50 right and give width 7200.
  const QRect bounds = FPainter.ObjectsBounds(Page);
  if (!bounds.isEmpty() && (bounds.left() < 0 || bounds.top() < 0)) {
    FPainter.MoveAll(Page, std::max(0, -bounds.left()), std::max(0, -bounds.top()));
    TDesignObjectList* list = Page->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      FHolder->GeometryNoted(list->Items(i));
  }
  const QRect b = bounds.isEmpty()
                      ? QRect()
                      : bounds.translated(std::max(0, -bounds.left()), std::max(0, -bounds.top()));
  Page->FPageWidth = std::max(6000, b.isEmpty() ? 0 : b.left() + b.width() + 200);
  Page->FPageHeight = std::max(4500, b.isEmpty() ? 0 : b.top() + b.height() + 200);
}

// With an object, only its measure is dropped and it is measured at once if it is on the page;
// with null, everything is rechecked. Either way the page is fitted and placed again.
void TDbDesigner::UpdateObject(TDesignObject* AObject, TRepaintMode AMode) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  if (AObject) {
    FPainter.Invalidate(AObject);
  } else {
    // Any object may have changed.
    FPainter.Recheck();
  }
  FPainter.MeasureShown(page);
  if (AObject && page->ObjectList()->IndexOf(AObject) >= 0) FPainter.MeasureNow(AObject);
  PageChanged(page, AMode);
}

// Page size in pixels follows the refitted model size; only rmRepaint repaints, so callers passing
// rmNone repaint by other means.
void TDbDesigner::PageChanged(TDesignPage* Page, TRepaintMode AMode) {
  FitPageToObjects(Page);
  FPageRect.setSize(QSize(Scale(Page->FPageWidth, FZoomFact), Scale(Page->FPageHeight, FZoomFact)));
  PlacePage();
  if (OnModelResize) OnModelResize();
  if (AMode == rmRepaint) InvalidateControl();
}

// IDs not found on the active page are skipped; the painter remeasures only the objects found,
// against the given epoch.
void TDbDesigner::ObjectsChanged(const QSet<QString>& IDs, uint64_t Epoch, TRepaintMode AMode) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  TDesignObjectList* list = page->ObjectList();
  std::vector<TDesignObject*> objects;
  objects.reserve(size_t(IDs.size()));
  for (const QString& id : IDs)
    if (TDesignObject* o = list->GetObjectID(id)) objects.push_back(o);
  FPainter.Changed(page, objects, Epoch);
  FPainter.MeasureShown(page);
  PageChanged(page, AMode);
}

bool TDbDesigner::Modified() const {
  return FHolder->Modified();
}

// A change to true sets the change date and, on a new day, repaints notes and stamps. A false that
// changes nothing returns silently, while a true that changes nothing still calls OnModified.
void TDbDesigner::SetModified(bool Value) {
  if (FHolder->Modified() != Value) {
    FHolder->SetModified(Value);
    if (Value) {
      const QDate before = FHolder->Model()->FDateModified.date();
      FHolder->Model()->FDateModified = QDateTime::currentDateTime();
      // Notes and stamps may show the date of change: a change that tells the
      // painter only what it touched would leave them showing the old one.
      if (TDesignPage* page = ActivePage(); page && before != QDate::currentDate()) {
        TDesignObjectList* list = page->ObjectList();
        for (int i = 0; i < list->Count(); ++i)
          if (TDesignObject* o = list->Items(i);
              o->ObjectType() == dotNote || o->ObjectType() == dotStamp) {
            FPainter.Invalidate(o);
            FImageChanged = true;
            viewport()->update();
          }
      }
    }
  } else if (!Value) {
    return;
  }
  // Every change is told, not only the first: the host shows the new undo step.
  if (OnModified) OnModified();
}

void TDbDesigner::GetRelationships(const QString& AObjectID, TGetRelationsMode AMode,
                                   QList<TDbConnector*>& List) const {
  // grPAGE looks on the active page; any other mode on the main page.
  TDesignPage* page = AMode == grPAGE ? ActivePage() : FHolder->Pages()->MainPage();
  if (page) page->ObjectList()->GetRelationships(AObjectID, List);
}

int TDbDesigner::Notation() const {
  return FHolder->Model()->FNotation;
}

// The painter's stored measures are dropped, because every relationship end is drawn in the new
// notation.
void TDbDesigner::SetNotation(int Value) {
  if (FHolder->Model()->FNotation == Value) return;
  FHolder->Model()->FNotation = Value;
  FPainter.Clear();
  InvalidateControl();
}

// Ends any drag and move on the painter and forgets every object pointer, so none points into a
// model that is being replaced.
void TDbDesigner::DropHeldObjects() {
  FPainter.EndMove();
  FDrag.End();
  FDragging = false;
  FMarking = false;
  FCurrent = nullptr;
  FConnect1 = FConnect2 = nullptr;
}

// FCurrent ends as the last selected object, or stays null without a selection.
void TDbDesigner::ModelReplaced() {
  DropHeldObjects();
  // Most objects read again show what they showed: they keep their measure.
  FPainter.Recheck();
  HideConnectCaption();
  HideHint();
  TDesignPage* page = ActivePage();
  FShownPage = page;
  if (page) {
    FZoomIndex = ClampZoomLevel(page->FZoomIndex);
    FZoomFact = ZoomLevelFactor(FZoomIndex);
    // The stored size may fall short of the boxes (an older or hand-edited file).
    FitPageToObjects(page);
    FPageRect = QRect(page->FTopLeft, QSize(Scale(page->FPageWidth, FZoomFact),
                                            Scale(page->FPageHeight, FZoomFact)));
    FPainter.MeasureShown(page);
    for (TDesignObject* o : page->SelectedObjects())
      FCurrent = o;
  }
  PlacePage();
  InvalidateControl();
  RaiseZoomChanged();
}

// A different active page means the model was swapped under the designer, which is handled as a
// replacement. The current object is dropped if it left the page.
void TDbDesigner::ModelChanged() {
  TDesignPage* page = ActivePage();
  if (page != FShownPage) {
    ModelReplaced();
    return;
  }
  if (FCurrent && page && page->ObjectList()->IndexOf(FCurrent) < 0) FCurrent = nullptr;
  FPainter.Recheck();
  UpdateObject(nullptr, rmRepaint);
}

// Only an in-place restore that touched neither geometry nor the whole model takes the narrow
// update; every other restore rechecks everything.
void TDbDesigner::ObjectsRestored() {
  if (ActivePage() != FShownPage) {
    ModelReplaced();
    return;
  }
  DropHeldObjects();
  HideConnectCaption();
  HideHint();
  const TModelHolder::TRestoreNote& note = FHolder->LastRestored();
  if (note.InPlace && !note.GeometryOnly && !note.ModelWide) {
    ObjectsChanged(note.Objects, note.Epoch, rmRepaint);
    return;
  }
  UpdateObject(nullptr, rmRepaint);
}

// ---------------------------------------------------------------- mouse

TDesignObject* TDbDesigner::ObjectAt(QPoint Client) {
  // HitTest takes page-relative client pixels and the zoom, not model units.
  return HitTest(ActivePage(), Client.x() - FPageRect.left(), Client.y() - FPageRect.top(),
                 FZoomFact);
}

// A press while another button is down is ignored. The middle button switches to panning for the
// press, and the release brings back FMouseDownMode.
void TDbDesigner::mousePressEvent(QMouseEvent* Event) {
  Guarded([&] {
    if (FMouseDown) return;
    TDesignPage* page = ActivePage();
    if (!page) return;
    const QPoint pt = Event->position().toPoint();
    FMouseDown = true;
    FMouseButton = Event->button();
    FMouseDownMode = FMode;
    setFocus();
    if (FMouseButton == Qt::MiddleButton && FMode != dmPanning) {
      SetMode(dmPanning);
      FMousePos = pt;
      return;
    }
    HideHint();
    TDesignObject* hit = nullptr;
    if (FMode == dmBrowse || FMode == dmConnect || FMode == dmSatellite) {
      hit = ObjectAt(pt);
      const bool shift = Event->modifiers() & Qt::ShiftModifier;
      const bool ctrl = Event->modifiers() & Qt::ControlModifier;
      // Ctrl on a box or line adds or removes it as Shift does, as users expect;
      // on a background object (level 0) it still empties the selection.
      const bool toggle = shift || (ctrl && hit && hit->Level() > 0);
      if (!toggle && (!hit || !hit->Selected())) {
        page->ClearSelected();
        FCurrent = nullptr;
      }
      if (hit) {
        if (ctrl && hit->Level() == 0) {
          page->ClearSelected();
          FCurrent = nullptr;
        } else if (toggle && FMode != dmSatellite) {
          page->Select(hit, !hit->Selected());
          FCurrent = hit->Selected() ? hit : nullptr;
        } else {
          page->Select(hit, true);
          FCurrent = hit;
        }
      }
      // In satellite mode a hit table also selects its relationships and the tables at their ends.
      if (FMode == dmSatellite && hit) SelectSatellites(hit);
      PlaceResizeControl();
      SelectionChanged();
      // A press outside the page updates the selection but starts no drag, band or creation.
      if (!FPageRect.contains(pt)) {
        InvalidateSelection();
        return;
      }
      FLast = ClientToModel(pt);
    }
    if (FMouseButton == Qt::LeftButton) {
      if (FMode == dmPanning) {
        FMousePos = pt;
        viewport()->setCursor(Qt::ClosedHandCursor);
      } else if (IsCreateByClick(FMode)) {
        CreateAt(pt);
      } else if (FMode == dmConnect) {
        if (auto* table = dynamic_cast<TDbTable*>(hit)) PickConnectTable(table, ClientToModel(pt));
      } else {
        FMousePointDown = pt;
        // Pressing on a group box with the setting on selects what lies in it, so the drag moves
        // its contents along; Alt or Meta holds that back.
        if (FCurrent && FCurrent->ObjectType() == dotGroupBox && FSettings.SelectGroupBoxObjects &&
            // Window managers often take Alt with a press: Meta does the same.
            !(Event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
          TDesignObject* box = FCurrent;
          GroupBoxAutoSelect();
          page->Select(box, true);
          FCurrent = box;
        }
        // With no current object, the press starts a band.
        if (!FCurrent) {
          FMarking = true;
          FRegion = QRect(pt, pt);
          FLastMarkingPoint = QPoint(-1, -1);
        }
      }
    }
    if (IsCreationMode(FMouseDownMode)) InvalidateControl();
    InvalidateSelection();
  });
}

void TDbDesigner::mouseMoveEvent(QMouseEvent* Event) {
  Guarded([&] {
    const QPoint pt = Event->position().toPoint();
    FMouseWheelPos = ClientToModel(pt);
    // A repeated point does nothing, which also keeps the hint from flickering.
    if (pt == FDesignerHintPt) return;
    HideHint();
    FDesignerHintPt = pt;
    if (FMarking) {
      if (FMode == dmBezierLine)
        FLastMarkingPoint = pt;
      else
        FRegion.setBottomRight(pt);
      viewport()->update();
    } else if (FMode == dmConnect && FConnect1) {
      FDragImage->move(pt + QPoint(20, 0));
    } else if (FMouseDown && FMode == dmPanning) {
      ScrollBy(pt.x() - FMousePos.x(), pt.y() - FMousePos.y());
      FMousePos = pt;
    } else if (FMouseDown && FMouseButton == Qt::LeftButton && FCurrent &&
               (FMode == dmBrowse || FMode == dmSatellite) && ::CanDrag(FCurrent, SelCount())) {
      DragStep(FMouseWheelPos);
    } else if (!FMouseDown) {
      HandleHint(pt);
    }
  });
}

// Steps are model deltas since FLast, so the first move after a press at FLast starts the drag.
// The undo snapshot holds only the moving objects, and FMoveBusy keeps a step from running inside
// another.
void TDbDesigner::DragStep(QPoint ModelPoint) {
  if (ModelPoint == FLast) {
    viewport()->update();
    return;
  }
  FResizeControl->hide();
  FSizing = false;
  if (!FDragging) {
    const bool current = PictureCurrent();
    FPainter.BeginMove(ActivePage());
    FDragging = true;
    FDrag.Start(ActivePage(), FCurrent);
    // Only what moves is noted: the step costs the selection, not the page.
    const std::vector<TDesignObject*>& moving = FDrag.Moving();
    FHolder->StartGeometryUndo(QStringLiteral("Move"),
                               QList<TDesignObject*>(moving.begin(), moving.end()));
    // The picture is drawn once without the moving objects: only where they
    // are when it shows the page as it is, else all of it.
    if (current) {
      // DrawnParts adds each moving object's drawn area to FDamage, so the next paint redraws only
      // those parts, without them.
      for (const TDesignObject* o : FDrag.Moving())
        TPagePainter::DrawnParts(o, FDamage);
      FDamagePending = true;
    } else {
      InvalidateControl();
    }
  }
  if (!FMoveBusy) {
    FMoveBusy = true;
    FDrag.Step(ModelPoint.x() - FLast.x(), ModelPoint.y() - FLast.y());
    FMoveBusy = false;
  }
  FLast = ModelPoint;
  viewport()->update();
}

// A cancel restores the model text from before the move, which makes new objects, so the selection
// and current object are found again by ObjectID and the modified flag is put back as it was.
void TDbDesigner::EndDrag(bool Cancel) {
  FPainter.EndMove();
  FDrag.End(true);
  FImageChanged = true;
  FDragging = false;
  if (Cancel) {
    // The model text before the move is read back: exact, whatever lines did.
    QStringList selected;
    const QString current = FCurrent ? FCurrent->ObjectID() : QString();
    if (TDesignPage* page = ActivePage())
      for (TDesignObject* o : page->SelectedObjects())
        selected.append(o->ObjectID());
    const bool modified = FHolder->Modified();
    FHolder->RollBackUndo();
    FHolder->SetModified(modified);
    FCurrent = nullptr;
    FPainter.Recheck();
    FShownPage = ActivePage();
    if (TDesignPage* page = ActivePage()) {
      for (const QString& id : selected)
        if (TDesignObject* o = page->ObjectList()->GetObjectID(id)) page->Select(o, true);
      if (!current.isEmpty()) FCurrent = page->ObjectList()->GetObjectID(current);
    }
  } else {
    FHolder->CommitUndo();
    SetModified(true);
  }
  // A cancel skips the repaint here; InvalidateControl below repaints in both cases.
  UpdateObject(nullptr, Cancel ? rmNone : rmRepaint);
  PlaceResizeControl();
  InvalidateControl();
}

void TDbDesigner::mouseReleaseEvent(QMouseEvent* Event) {
  Guarded([&] {
    if (!FMouseDown || Event->button() != FMouseButton) return;
    FMouseDown = false;
    const QPoint pt = Event->position().toPoint();
    const Qt::MouseButton button = Event->button();
    const QPoint lastMarking = FLastMarkingPoint;
    FLastMarkingPoint = QPoint(-1, -1);
    ApplyCursor();
    if (FDragging) {
      // Positions are snapped to the grid before the undo step is committed, so the step holds the
      // snapped ones.
      if (FSettings.SnapToGrid) FDrag.AlignToGrid(FSettings.GridSizeX, FSettings.GridSizeY);
      // Releasing the right button ends the drag as a cancel.
      EndDrag(button == Qt::RightButton);
      return;
    }
    if (FMarking) {
      FMarking = false;
      const QRect band = FRegion.normalized();
      if (FMode == dmGroupBox || FMode == dmShape) {
        CreateFromBand(band);
      } else if (FMode == dmBezierLine) {
        CreateFromBand(QRect(FMousePointDown, lastMarking.x() < 0 ? pt : pt));
      } else if (band.width() < 2 || band.height() < 2) {
        InvalidateControl();
      } else if (FMode == dmZoom) {
        ZoomToRect(band, true);
      } else if (TDesignPage* page = ActivePage()) {
        const QRect model(ClientToModel(band.topLeft()), ClientToModel(band.bottomRight()));
        // Ctrl with nothing current selects only level-1 objects in the band.
        const bool onlyLevel1 = (Event->modifiers() & Qt::ControlModifier) && !FCurrent;
        page->ClearSelected();
        TDesignObjectList* list = page->ObjectList();
        for (int i = 0; i < list->Count(); ++i) {
          TDesignObject* o = list->Items(i);
          if (onlyLevel1 && o->Level() != 1) continue;
          if (o->Intersect(model)) page->Select(o, true);
        }
        FCurrent = page->GetSelectedObject();
        PlaceResizeControl();
        SelectionChanged();
        InvalidateSelection();
      }
    }
    if (button == Qt::RightButton) {
      if (FMode == dmBrowse || FMode == dmSatellite) {
        if (OnMousePopupEvent) OnMousePopupEvent(FCurrent, viewport()->mapToGlobal(pt));
      } else if (FMode == dmZoom) {
        ZoomToFit();
      } else {
        SetMode(dmBrowse);
        HideConnectCaption();
      }
    } else if (button == Qt::MiddleButton && FMouseDownMode != dmPanning) {
      SetMode(FMouseDownMode);
    }
    viewport()->update();
  });
  // Runs after the guarded body: if the momentary key went up during the press, its mode ends with
  // this release, unless the mode was changed in between.
  if (FMomentaryKey == kMomentaryKeyLetGo && !FMouseDown) {
    FMomentaryKey = 0;
    if (FMode == FMomentaryMode) SetMode(dmBrowse);
  }
}

void TDbDesigner::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click starts nothing of its own.
  Guarded([&] {
    if (Event->button() == Qt::LeftButton && FMode == dmBrowse && FCurrent && OnDblClick)
      OnDblClick();
  });
}

void TDbDesigner::wheelEvent(QWheelEvent* Event) {
  Guarded([&] {
    const QPoint pt = Event->position().toPoint();
    if (!viewport()->rect().contains(pt)) return;
    HideHint();
    FMouseWheelPos = ClientToModel(pt);
    // Vertical wheel movement counts first, horizontal only when there is none.
    const int delta =
        Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    // FZoomAnchor makes the point under the mouse stay in place, unless something is selected.
    if (FMouseWheelStyle == mwsZoom || ctrl) {
      FZoomAnchor = pt;
      if (delta <= 0)
        ZoomOut(false);
      else
        ZoomIn(false);
    } else if (Event->modifiers() & Qt::ShiftModifier) {
      ScrollBy(delta > 0 ? 200 : -200, 0);
    } else {
      ScrollBy(0, delta > 0 ? 200 : -200);
    }
    Event->accept();
  });
}

void TDbDesigner::leaveEvent(QEvent* Event) {
  // The connect caption hides while the mouse is outside and shows again on entering only if it
  // showed before and the first table is still picked.
  FExitDragImageVisible = FDragImage->isVisible();
  FDragImage->hide();
  HideHint();
  QAbstractScrollArea::leaveEvent(Event);
}

void TDbDesigner::enterEvent(QEnterEvent* Event) {
  if (FExitDragImageVisible && FMode == dmConnect && FConnect1) FDragImage->show();
  QAbstractScrollArea::enterEvent(Event);
}

void TDbDesigner::focusInEvent(QFocusEvent* Event) {
  if (FHolder) FHolder->FHasFocus = true;
  QAbstractScrollArea::focusInEvent(Event);
}

void TDbDesigner::focusOutEvent(QFocusEvent* Event) {
  if (FHolder) FHolder->FHasFocus = false;
  HideHint();
  QAbstractScrollArea::focusOutEvent(Event);
}

// ---------------------------------------------------------------- keys

void TDbDesigner::keyPressEvent(QKeyEvent* Event) {
  Guarded([&] {
    const Qt::KeyboardModifiers mods = Event->modifiers();
    const int key = Event->key();
    // Holding Shift with the mouse near an edge scrolls; auto-repeat keeps it scrolling.
    if ((mods & Qt::ShiftModifier) && FSettings.ShiftMouseScroll && !FMarking &&
        FMode != dmPanning && (key == Qt::Key_Shift || Event->isAutoRepeat()))
      EdgeScroll();
    // Bookmarks by digit, also where Shift turns the digit into a symbol.
    static const QString shifted = QStringLiteral("!@#$%");
    int digit = -1;
    // Keys 1 to 5 give slots 0 to 4; with Shift the symbol typed is mapped back, and where neither
    // matches, Ctrl+Shift uses the native key code.
    if (key >= Qt::Key_1 && key <= Qt::Key_5) digit = key - Qt::Key_1;
    if (digit < 0 && !Event->text().isEmpty()) digit = shifted.indexOf(Event->text().at(0));
    if (digit < 0 && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier))
      if (const quint32 vk = Event->nativeVirtualKey(); vk >= '1' && vk <= '5') digit = vk - '1';
    // Ctrl+Shift saves a bookmark and Ctrl alone restores it.
    if (digit >= 0 && (mods & Qt::ControlModifier)) {
      if (mods & Qt::ShiftModifier)
        SaveBookmark(digit);
      else
        RestoreBookmark(digit);
      return;
    }
    const int ch = viewport()->height(), cw = viewport()->width();
    switch (key) {
    case Qt::Key_Escape:
      if (FDragging) EndDrag(true);
      CancelMarking();
      HideConnectCaption();
      UnSelectAll();
      SetMode(dmBrowse);
      InvalidateControl();
      return;
    case Qt::Key_Space:
    case Qt::Key_W:
    case Qt::Key_Z: {
      if (mods & (Qt::ControlModifier | Qt::AltModifier)) break;
      // Auto-repeat is ignored, so holding the key does not call SetMode again, which would clear
      // the selection each time.
      if (Event->isAutoRepeat()) return;
      const TDesignMode m = key == Qt::Key_Space ? dmPanning
                            : key == Qt::Key_W   ? dmSatellite
                                                 : dmZoom;
      FMomentaryKey = key;
      FMomentaryMode = m;
      SetMode(m);
      return;
    }
    // Page keys scroll by the client height, Home and End by the page height, and the arrow keys
    // by 200 pixels (Ctrl with Left or Right by the page width).
    case Qt::Key_PageUp:
      ScrollBy(0, ch);
      return;
    case Qt::Key_PageDown:
      ScrollBy(0, -ch);
      return;
    case Qt::Key_Home:
      ScrollBy(0, FPageRect.height());
      return;
    case Qt::Key_End:
      ScrollBy(0, -FPageRect.height());
      return;
    case Qt::Key_Left:
      ScrollBy((mods & Qt::ControlModifier) ? FPageRect.width() : 200, 0);
      return;
    case Qt::Key_Right:
      ScrollBy((mods & Qt::ControlModifier) ? -FPageRect.width() : -200, 0);
      return;
    case Qt::Key_Up:
      ScrollBy(0, 200);
      return;
    case Qt::Key_Down:
      ScrollBy(0, -200);
      return;
    default:
      break;
    }
    (void)cw;
    // Unhandled keys are ignored, so they pass to the parent widget.
    Event->ignore();
  });
}

void TDbDesigner::keyReleaseEvent(QKeyEvent* Event) {
  Guarded([&] {
    if (Event->isAutoRepeat()) return;
    // If the mouse is down, the mode is kept and the release of the button ends it.
    if (FMomentaryKey != 0 && Event->key() == FMomentaryKey) {
      // Let go during a drag or band, the mode ends with the mouse button.
      FMomentaryKey = FMouseDown ? kMomentaryKeyLetGo : 0;
      if (FMode == FMomentaryMode && !FMouseDown) SetMode(dmBrowse);
      return;
    }
    Event->ignore();
  });
}

// The side bands leave out the top and bottom strips, so a corner scrolls vertically.
// FMouseWheelPos follows only when a scroll happened.
void TDbDesigner::EdgeScroll() {
  const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
  const int w = viewport()->width(), h = viewport()->height();
  if (!viewport()->rect().contains(pt)) return;
  const bool inSideBand = pt.y() >= kEdgeStrip && pt.y() < h - kEdgeStrip;
  if (inSideBand && pt.x() < kEdgeStrip)
    ScrollBy(100, 0);
  else if (inSideBand && pt.x() >= w - kEdgeStrip)
    ScrollBy(-100, 0);
  else if (pt.y() < kEdgeStrip)
    ScrollBy(0, 100);
  else if (pt.y() >= h - kEdgeStrip)
    ScrollBy(0, -100);
  else
    return;
  FMouseWheelPos = ClientToModel(pt);
}

void TDbDesigner::CancelMarking() {
  FMarking = false;
  FLastMarkingPoint = QPoint(-1, -1);
  viewport()->update();
}

// ---------------------------------------------------------------- creating

void TDbDesigner::CreateAt(QPoint Client) {
  // A press outside the page creates nothing.
  if (!FPageRect.contains(Client)) return;
  TDesignPage* page = ActivePage();
  TModel* m = FHolder->Model();
  static const QHash<int, QString> names = {
      {dmTable, QStringLiteral("Create table")},
      {dmNote, QStringLiteral("Create note")},
      {dmStamp, QStringLiteral("Create stamp")},
      {dmView, QStringLiteral("Create view")},
      {dmImage, QStringLiteral("Create image")},
      {dmRoutineGroup, QStringLiteral("Create routine group")}};
  BeginUpdate();
  try {
    // The step only adds an object: nothing that is there changes.
    FHolder->SaveUndo(names.value(FMode), {});
    FImageChanged = true;
    // The object's top-left is placed at the press, snapped to the grid when that is on.
    QPoint mp = ClientToModel(Client);
    if (FSettings.SnapToGrid)
      mp = QPoint(SnapToGrid(mp.x(), FSettings.GridSizeX), SnapToGrid(mp.y(), FSettings.GridSizeY));
    TDesignObjectList* list = page->ObjectList();
    TDesignObject* o = nullptr;
    switch (FMode) {
    case dmTable:
      o = new TDbTable(list);
      o->SetName(JoinSchemaName(m->FDefaultSchema, m->FTableNameTPL));
      break;
    case dmNote:
      o = new TDbNote(list);
      break;
    case dmStamp:
      o = new TDbStamp(list);
      break;
    case dmView:
      o = new TDbView(list);
      o->SetName(JoinSchemaName(m->FDefaultSchema, m->FViewNameTPL));
      break;
    case dmImage:
      o = new TDbImage(list);
      break;
    case dmRoutineGroup: {
      auto* g = new TDbRoutineGroup(list);
      if (g->GroupData())
        g->GroupData()->FExportIndex = FHolder->Pages()->MainPage()->GenerateRoutineGroupIndex();
      o = g;
      break;
    }
    default:
      break;
    }
    if (o) FinishCreate(o, mp);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The format comes before the move and the registration; the box moves by the difference to its
// current corner. It is registered before UpdateObject so MeasureNow finds it on the page, and
// SetMode, which clears the selection, comes before it is selected.
void TDbDesigner::FinishCreate(TDesignObject* AObject, QPoint ModelPoint) {
  TDesignPage* page = ActivePage();
  if (FHolder->OnDefaultFormat) {
    const QString format = FHolder->OnDefaultFormat(AObject);
    if (!format.isEmpty()) AObject->SetFormatXML(format);
  }
  if (auto* box = dynamic_cast<TBoxObject*>(AObject))
    box->MoveDelta(ModelPoint.x() - box->Left(), ModelPoint.y() - box->Top());
  page->RegisterObject(AObject);
  UpdateObject(AObject, rmNone);
  SetMode(dmBrowse);
  // The new object is selected so that it can be edited at once.
  page->Select(AObject, true);
  FCurrent = AObject;
  PlaceResizeControl();
  SelectionChanged();
  SetModified(true);
}

// Both band corners are turned into model units and snapped to the grid if that is on; the undo
// step adds an object and saves no existing ones.
void TDbDesigner::CreateFromBand(const QRect& Band) {
  TDesignPage* page = ActivePage();
  if (!page) return;
  TDesignObjectList* list = page->ObjectList();
  auto snap = [&](QPoint p) {
    p = ClientToModel(p);
    return FSettings.SnapToGrid ? QPoint(SnapToGrid(p.x(), FSettings.GridSizeX),
                                         SnapToGrid(p.y(), FSettings.GridSizeY))
                                : p;
  };
  const QString step = FMode == dmGroupBox ? QStringLiteral("Create groupbox")
                       : FMode == dmShape  ? QStringLiteral("Create shape")
                                           : QStringLiteral("Create bezier");
  BeginUpdate();
  try {
    FHolder->SaveUndo(step, {});
    FImageChanged = true;
    const QPoint a = snap(Band.topLeft());
    QPoint b = snap(Band.bottomRight());
    TDesignObject* o = nullptr;
    if (FMode == dmBezierLine) {
      auto* line = new TDbBezierLine(list);
      line->LinkDragged(a, b);
      line->CalcBounds();
      o = line;
    } else {
      // A click without a drag still gives an object one can see and grab.
      if (b.x() - a.x() < 2 || b.y() - a.y() < 2) b = a + QPoint(200, 100);
      TBoxObject* box = FMode == dmGroupBox ? static_cast<TBoxObject*>(new TDbGroupBox(list))
                                            : static_cast<TBoxObject*>(new TDbShape(list));
      if (FHolder->OnDefaultFormat) {
        const QString format = FHolder->OnDefaultFormat(box);
        if (!format.isEmpty()) box->SetFormatXML(format);
      }
      box->SetBoundsRect(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
      o = box;
    }
    page->RegisterObject(o);
    UpdateObject(o, rmNone);
    SetMode(dmBrowse);
    page->Select(o, true);
    FCurrent = o;
    PlaceResizeControl();
    SelectionChanged();
    SetModified(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The first table picked shows a caption following the mouse, with [*..*] for many-to-many or
// [0..*] otherwise; the second creates the relationship. Both keep their click point in
// ClickPoint.
void TDbDesigner::PickConnectTable(TDbTable* Table, QPoint ModelPoint) {
  if (!FConnect1) {
    FConnect1 = Table;
    Table->ClickPoint = ModelPoint;
    FDragImage->setText(Table->Name() +
                        (FManyToMany ? QStringLiteral(" [*..*]") : QStringLiteral(" [0..*]")));
    FDragImage->adjustSize();
    FDragImage->move(ModelToClient(ModelPoint) + QPoint(20, 0));
    FDragImage->show();
    return;
  }
  FConnect2 = Table;
  Table->ClickPoint = ModelPoint;
  TDbTable* first = FConnect1;
  // Both picks are cleared before creating, so a failing create leaves no half-made connection.
  FConnect1 = FConnect2 = nullptr;
  HideConnectCaption();
  BeginUpdate();
  TDesignObject* created = nullptr;
  try {
    if (FManyToMany)
      created = FHolder->CreateManyToMany(first, Table);
    else
      created = FHolder->CreateRelationship(first, Table);
  } catch (...) {
    EndUpdate();
    throw;
  }
  // Clearing the flag first makes the next SetModified(true) take its changing branch: the change
  // date is set, and notes and stamps are repainted on a new day.
  FHolder->SetModified(false);
  SetModified(true);
  TDesignPage* page = ActivePage();
  if (page) page->Update();
  FPainter.Recheck();
  UpdateObject(nullptr, rmNone);
  SetMode(dmBrowse);
  // Like any new object, the new line (or link table) is selected, so that
  // "Edit..." right after drawing it opens it.
  if (page && created && page->LocateObject(created)) SelectObject(page->LocateObject(created));
  EndUpdate();
}

void TDbDesigner::HideConnectCaption() {
  FDragImage->hide();
  FExitDragImageVisible = false;
}

// Selects only; the caller updates the sizer and tells the listeners.
void TDbDesigner::SelectSatellites(TDesignObject* AObject) {
  auto* table = dynamic_cast<TDbTable*>(AObject);
  TDesignPage* page = ActivePage();
  if (!table || !page) return;
  page->Select(table, true);
  for (TDbConnector* c : table->GetRelations(grPAGE)) {
    page->Select(c, true);
    if (c->Source()) page->Select(c->Source(), true);
    if (c->Target()) page->Select(c->Target(), true);
  }
}

// ---------------------------------------------------------------- hint

void TDbDesigner::HandleHint(QPoint Client) {
  // Hints show only at zoom index ObjectHintThreshold or higher, for objects above level 0 other
  // than the current one and with a hint text.
  if (FZoomIndex < FSettings.ObjectHintThreshold) {
    HideHint();
    return;
  }
  TDesignObject* o = ObjectAt(Client);
  if (o && o->Level() >= 1 && o != FCurrent) {
    const QString text = o->DesignerHint();
    if (!text.isEmpty()) {
      FDesignerHint->ShowHint(o->TypeName(), text,
                              viewport()->mapToGlobal(Client + QPoint(10, 20)));
      return;
    }
  }
  HideHint();
}

void TDbDesigner::HideHint() {
  if (FDesignerHint && FDesignerHint->isVisible()) FDesignerHint->hide();
}
