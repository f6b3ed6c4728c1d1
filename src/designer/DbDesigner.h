#pragma once
// The drawing surface of one open model: one page at a time at one of the zoom
// levels, scrolled anywhere on the page; mouse and keyboard create, select,
// move and resize objects, pan and zoom. The model itself lives in the
// headless holder; this control only views and edits it.

#include "designer/DesignerGeometry.h"
#include "designer/PagePainter.h"
#include "model/DesignPages.h"
#include "model/ERObject.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class TModelHolder;
class TDbTable;
class TObjectSizer;
class TfrmDesignerHint;

enum TDesignMode {
  dmBrowse,
  dmZoom,
  dmPanning,
  dmTable,
  dmConnect,
  dmNote,
  dmStamp,
  dmGroupBox,
  dmView,
  dmImage,
  dmRoutineGroup,
  dmBezierLine,
  dmShape,
  dmSatellite
};
enum TRepaintMode { rmNone, rmRepaint };
enum TMouseWheelStyle { mwsZoom = 0, mwsScroll = 1 };

// A listener of a tool window; the control never owns it.
struct TDesignerEvent {
  std::function<void(QObject*)> OnUpdate;
  std::function<void(QObject*)> OnBeginUpdate;
  std::function<void(QObject*)> OnEndUpdate;
  std::function<void(QObject*)> OnSelectionChanged;
};

// The editor settings the control follows; the host copies them in.
struct TDesignerSettings {
  bool SnapToGrid = true;
  int GridSizeX = 20;
  int GridSizeY = 20;
  int GridStyle = 2;
  bool PagePreview = false;
  int ObjectHintThreshold = 3;
  bool ShiftMouseScroll = true;
  bool FKHighlight = true;
  bool SelectGroupBoxObjects = false;
  // Delete asks first, naming what goes with the selection.
  bool ConfirmDelete = false;
};

class TDbDesigner : public QAbstractScrollArea {
  Q_OBJECT

public:
  explicit TDbDesigner(TModelHolder* Holder, QWidget* Parent = nullptr);
  ~TDbDesigner() override;

  TModelHolder* Holder() const { return FHolder; }
  TDesignerSettings& Settings() { return FSettings; }
  // The printable area of the current printer in inches for a print
  // orientation (0 portrait, 1 landscape); empty without a printer. The page
  // preview lines fall where it ends. Set by tests; the default asks the
  // system's default printer once.
  std::function<QSizeF(int Orientation)> PrintableArea;
  TPagePainter& Painter() { return FPainter; }

  // Listeners and update brackets.
  void RegisterEvent(TDesignerEvent* Event);
  void UnregisterEvent(TDesignerEvent* Event);
  void BeginUpdate();
  void EndUpdate(bool DoRepaint = true);
  void InvalidateControl();
  void InvalidateSelection();
  void SelectionChanged();
  bool Invalidated() const { return FInvalidated; }
  bool ImageChanged() const { return FImageChanged; }
  // Where the picture was last drawn, in client pixels: all of the client
  // area, or where the objects a drag began to move were.
  const QRegion& PictureArea() const { return FPictureArea; }

  // Zoom and scrolling.
  int ZoomIndex() const { return FZoomIndex; }
  void SetZoomIndex(int Value);
  double ZoomFact() const { return FZoomFact; }
  void ZoomIn(bool BtnZoom);
  void ZoomOut(bool BtnZoom);
  void Zoom100();
  // A level picked outside the page (menu, tool bar, zoom box): the middle of
  // the window stays where it is.
  void ZoomToLevel(int Level);
  void ZoomOverview();
  void ZoomToRect(QRect ARect, bool Decode);
  void ZoomToFit();
  QRect PageRect() const { return FPageRect; }
  QPoint ClientToModel(QPoint P) const;
  QPoint ModelToClient(QPoint P) const;
  void ScrollBy(int DeltaX, int DeltaY);
  void MoveToOrigin(int X, int Y);
  QRect GetViewPort() const;
  QPoint MouseWheelPos() const { return FMouseWheelPos; }
  TMouseWheelStyle MouseWheelStyle() const { return FMouseWheelStyle; }
  void SetMouseWheelStyle(TMouseWheelStyle Value) { FMouseWheelStyle = Value; }

  // Modes.
  TDesignMode Mode() const { return FMode; }
  void SetMode(TDesignMode Value);
  bool ManyToMany() const { return FManyToMany; }
  void SetManyToMany(bool Value) { FManyToMany = Value; }

  // Selection and object commands on the active page.
  TDesignPage* ActivePage() const;
  TDesignObject* Current() const { return FCurrent; }
  int SelCount() const;
  void SelectAll();
  void UnSelectAll();
  void SelectObject(TDesignObject* AObject, bool Add = false);
  void SelectToFront();
  void SelectToBack();
  // Reached: what the selection reaches (TDesignPages::Reached), when the
  // caller has it already.
  void SelectDelete(bool RemoveAll, const QSet<QString>* Reached = nullptr);
  void SelectResetLabels();
  void SelectStraightenBeziers();
  void GroupBoxAutoSelect();
  void FocusObject(TDesignObject* AObject);
  void AlignObjects(const TAlignInfo& AlignInfo);
  // Lays the active page out (0 rows, 1 columns, 2 levels) as one undo step.
  void AutoLayout(int AType, int Offset);
  void ResizeObjects(TResizeInfo& ResizeInfo);

  // Pages.
  void SelectPage(TDesignPage* APage);
  TDesignPage* NewPage();
  void DeletePage();
  void PageContentsChanged();

  // View bookmarks.
  bool BookmarkValid(int Index) const;
  void SaveBookmark(int Index);
  void RestoreBookmark(int Index);
  void ClearBookMarks() { FBookmarks.Clear(); }

  void UpdateObject(TDesignObject* AObject, TRepaintMode AMode);
  bool Modified() const;
  void SetModified(bool Value);
  // Relationships of a box's identifier on the active page or the main page.
  void GetRelationships(const QString& AObjectID, TGetRelationsMode AMode,
                        QList<TDbConnector*>& List) const;
  int Notation() const;
  void SetNotation(int Value);

  // The holder read the whole model again (load, undo): every object pointer
  // kept here is stale.
  void ModelReplaced();
  // Keeps the shown scroll position and zoom level in the active page, so that
  // a model read again (undo, a cancelled editor) is shown where it was.
  void StoreActiveView();
  // The holder changed objects in place: measure and repaint.
  void ModelChanged();
  // An undo or redo read some objects anew in place: what points at objects
  // is let go as after ModelReplaced, but the view stays where it is and the
  // measures of the objects that stayed are kept.
  void ObjectsRestored();
  bool Dragging() const { return FDragging; }
  bool Marking() const { return FMarking; }
  TObjectSizer* ResizeControl() const { return FResizeControl; }
  TfrmDesignerHint* DesignerHint() const { return FDesignerHint; }
  QLabel* DragImage() const { return FDragImage; }

  // Events for the host window.
  std::function<void()> OnModeChanged;
  std::function<void(TDesignObject* Object, QPoint ScreenPos)> OnMousePopupEvent;
  std::function<void()> OnModified;
  std::function<void()> OnZoomFactIndexChanged;
  std::function<void()> OnModelResize;
  std::function<void()> OnPageChanged;
  std::function<void()> OnDblClick;
  std::function<void(bool& ImageChanged)> OnImageChanged;
  // The property dialog of a new page; false when it was cancelled.
  std::function<bool(TDesignPage* Page)> OnEditNewPage;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  // Lets go of every object pointer a drag, a connection or the current
  // object holds.
  void DropHeldObjects();
  void ApplyZoom(int Level);
  void PlacePage();
  void FitPageToObjects(TDesignPage* Page);
  // The page's objects changed: its size, place and scroll bars follow.
  void PageChanged(TDesignPage* Page, TRepaintMode AMode);
  // Only the objects of the active page named by IDs changed (or left it)
  // since the geometry stood at Epoch: the painter keeps what it knows of
  // the rest.
  void ObjectsChanged(const QSet<QString>& IDs, uint64_t Epoch, TRepaintMode AMode);
  void UpdateScrollBars();
  void PlaceResizeControl();
  void RenderPicture();
  // Draws the picture again only where FDamage lies, keeping the rest.
  void RenderParts();
  // The picture shows the page as it is now: nothing was invalidated and
  // nothing moved or changed its selection look since it was drawn.
  bool PictureCurrent() const;
  // Within: the page is filled only there.
  void DrawPageFrame(QPainter& Painter, const QRegion* Within = nullptr);
  // Within: only there (the same pixels there as a whole grid).
  void DrawGrid(QPainter& Painter, const TCanvasInfo& Info, const QRect* Within = nullptr);
  void DrawPagePreview(QPainter& Painter);
  void DrawSelectionLayer(QPainter& Painter, const TCanvasInfo& Info);
  void DrawRubberBand(QPainter& Painter);
  TCanvasInfo CanvasInfo() const;
  void SilentLock(bool Lock) { FUpdateCount += Lock ? 1 : -1; }
  TDesignObject* ObjectAt(QPoint Client);
  void DragStep(QPoint ModelPoint);
  void EndDrag(bool Cancel);
  void CancelMarking();
  void CreateAt(QPoint Client);
  void CreateFromBand(const QRect& Band);
  void FinishCreate(TDesignObject* AObject, QPoint ModelPoint);
  void PickConnectTable(TDbTable* Table, QPoint ModelPoint);
  void HideConnectCaption();
  void SelectSatellites(TDesignObject* AObject);
  void HandleHint(QPoint Client);
  void HideHint();
  void EdgeScroll();
  void OnSizerResize(QRect& Rect, int Attributes);
  void ApplyCursor();
  void RaiseZoomChanged();

  TModelHolder* FHolder;
  TDesignerSettings FSettings;
  TPagePainter FPainter;
  QImage FBitmap;
  // What the picture was drawn for, so that a drag may draw it again only
  // where the moving objects were (FDamage, model units) instead of all of it.
  struct TPictureKey {
    const TDesignPage* Page = nullptr;
    QRect PageRect;
    double ZoomFact = 0;
    uint64_t Epoch = 0;
    std::vector<const TDesignObject*> Marked;
    bool operator==(const TPictureKey&) const = default;
  };
  TPictureKey PictureKey() const;
  TPictureKey FPictureKey;
  QRegion FPictureArea;
  bool FDamagePending = false;
  std::vector<QRect> FDamage;
  double FZoomFact = 100.0;
  int FZoomIndex = kHomeZoomLevel;
  QRect FPageRect;
  TDesignMode FMode = dmBrowse;
  bool FMouseDown = false;
  Qt::MouseButton FMouseButton = Qt::NoButton;
  TDesignMode FMouseDownMode = dmBrowse;
  TDesignObject* FCurrent = nullptr;
  QPoint FMousePointDown;
  QPoint FLastMarkingPoint{-1, -1};
  TDbTable* FConnect1 = nullptr;
  TDbTable* FConnect2 = nullptr;
  QRect FRegion;
  bool FMarking = false;
  bool FDragging = false;
  bool FSizing = false;
  TObjectSizer* FResizeControl;
  bool FManyToMany = false;
  TMouseWheelStyle FMouseWheelStyle = mwsZoom;
  QPoint FMousePos;
  bool FZoomToScreen = false;
  bool FAutoFit = false;
  // Client point that keeps its model point through a wheel zoom; none: centre.
  QPoint FZoomAnchor{-1, -1};
  QPoint FMouseWheelPos;
  QLabel* FDragImage;
  bool FExitDragImageVisible = false;
  TPageBookmarks FBookmarks;
  TfrmDesignerHint* FDesignerHint;
  QPoint FDesignerHintPt{-1, -1};
  QList<TDesignerEvent*> FDesignerEvents;
  bool FInvalidated = true;
  bool FImageChanged = false;
  int FUpdateCount = 0;
  // The drag's model point of the previous step and the objects it moves.
  QPoint FLast;
  TDragSession FDrag;
  // Makes the drag's lines index current once painting settles.
  class QTimer* FLinesIdle = nullptr;
  bool FMoveBusy = false;
  // A momentary mode held by a key, and the key.
  int FMomentaryKey = 0;
  TDesignMode FMomentaryMode = dmBrowse;
  TDesignPage* FShownPage = nullptr;
  // Writes the undo base snapshot of a model just opened, a slice per idle turn.
  class QTimer* FUndoIdle;
};
