#pragma once
// Design objects placed on pages: draw points, the design-object and box bases,
// the connector base of lines between boxes, a page's object list, pages and
// the page set. Measuring, drawing and dragging belong to the designer.

#include "foundation/Colors.h"
#include "model/InterfaceObject.h"
#include "model/ObjectData.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TModel;
class TDesignObjectList;
class TDesignPage;
class TDesignPages;
class TDbTable;
class TDbRelation;

enum TDesignObjectType {
  dotTable = 0,
  dotNote = 1,
  dotGroupBox = 2,
  dotRelationship = 3,
  dotStamp = 4,
  dotView = 5,
  dotImage = 6,
  dotRoutineGroup = 7,
  dotBezier = 8,
  dotShape = 9
};
// A set of kinds: bit n for kind n (169 = tables, relationships, views, routine groups).
using TDesignObjectTypes = uint16_t;
constexpr TDesignObjectTypes TypeBit(TDesignObjectType t) {
  return static_cast<TDesignObjectTypes>(1u << t);
}
constexpr TDesignObjectTypes kDefinitionTypes =
    TypeBit(dotTable) | TypeBit(dotRelationship) | TypeBit(dotView) | TypeBit(dotRoutineGroup);

enum TDesignObjectStyleItem : uint8_t { osAutoSize, osSyncObject, osNameless };
enum TDesignObjectStateItem : uint8_t { dsSelected };

template <typename E> class TSmallSet {
public:
  TSmallSet() = default;
  TSmallSet(std::initializer_list<E> items) {
    for (E e : items)
      Include(e);
  }
  bool Contains(E e) const { return (FBits >> e) & 1u; }
  void Include(E e) { FBits = static_cast<uint8_t>(FBits | (1u << e)); }
  void Exclude(E e) { FBits = static_cast<uint8_t>(FBits & ~(1u << e)); }
  bool operator==(const TSmallSet&) const = default;

private:
  uint8_t FBits = 0;
};
using TDesignObjectStyle = TSmallSet<TDesignObjectStyleItem>;
using TDesignObjectState = TSmallSet<TDesignObjectStateItem>;

// Model units to pixels at a zoom factor in percent.
inline int ScaleToZoom(int Value, int ZoomFact) {
  return static_cast<int>((static_cast<int64_t>(Value) * ZoomFact) / 100);
}

// Counts every change of a draw point or of a label offset on any page, so
// that a painter can tell in one comparison that nothing moved since it last
// looked at each object.
inline std::atomic<uint64_t> gGeometryEpoch{0};
inline uint64_t GeometryEpoch() {
  return gGeometryEpoch.load(std::memory_order_relaxed);
}
inline void TouchGeometry() {
  gGeometryEpoch.fetch_add(1, std::memory_order_relaxed);
}

class TDrawPoint {
public:
  explicit TDrawPoint(QPoint APoint = QPoint()) : FX(APoint.x()), FY(APoint.y()) {}
  QPoint XY() const { return {FX, FY}; }
  void Assign(QPoint APoint) {
    TouchGeometry();
    FX = APoint.x();
    FY = APoint.y();
  }
  int X() const { return FX; }
  int Y() const { return FY; }
  void MoveDelta(int DeltaX, int DeltaY) {
    TouchGeometry();
    FX += DeltaX;
    FY += DeltaY;
  }
  std::unique_ptr<TDrawPoint> CopyInstance() const { return std::make_unique<TDrawPoint>(XY()); }
  QRect GetBoundsRect() const { return QRect(QPoint(FX - 3, FY - 3), QPoint(FX + 3, FY + 3)); }
  bool Clicked(int X, int Y, int ZoomFact) const;

  bool FVisible = true;

private:
  int FX = 0;
  int FY = 0;
};

class TDrawPoints {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TDrawPoint* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TDrawPoint* CreatePoint(QPoint APoint);
  void Clear() {
    TouchGeometry();
    FItems.clear();
  }
  void CopyList(const TDrawPoints& AList);
  TDrawPoint* Clicked(int X, int Y, int ZoomFact) const;
  int VisibleCount() const;

private:
  std::vector<std::unique_ptr<TDrawPoint>> FItems;
};

class TDesignObject : public TInterfaceObject {
public:
  TDesignObject(TDesignObjectList* AOwner, TDesignObjectType AObjectType);
  ~TDesignObject() override;

  QString Name() const override;
  void SetName(const QString& Value) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  // Virtual operations, in slot order.
  virtual QRect GetBoundsRect() const;
  virtual void SetBoundsRect(const QRect& Value);
  virtual TObjectData* GetData() const { return FObjectData; }
  virtual TObjectDataList* DataList() const { return nullptr; }
  virtual QString DesignerHint() const;
  virtual void SetDefaultStyle() = 0;
  virtual bool CompareName(TDesignObject* AObject) const;
  virtual bool Valid() const { return true; }
  virtual void Update() {}
  virtual void Select(bool Value);
  virtual void MoveDelta(int DeltaX, int DeltaY) = 0;
  virtual void MoveOffset(int X, int Y) = 0;
  virtual bool Clicked(int X, int Y, int ZoomFact);
  virtual bool HandleClicked(int X, int Y, int ZoomFact);
  virtual void DoResize() {}
  virtual bool Intersect(const QRect& R) = 0;
  virtual void WriteFormatXML(TXMLNode* Node);
  virtual void ReadFormatXML(TXMLNode* Node);
  virtual void AlignToGrid(int, int) {}

  TObjectData* Data() const { return FObjectData; }
  TDrawPoints& DrawPoints() { return FDrawPoints; }
  const TDrawPoints& DrawPoints() const { return FDrawPoints; }
  bool Resized() const { return FResized; }
  void SetResized(bool Value) { FResized = Value; }
  int Level() const { return FLevel; }
  TDesignObjectType ObjectType() const { return FObjectType; }
  const QString& FontData() const { return FFontData; }
  void SetFontData(const QString& Value) { FFontData = Value; }
  bool Dragging() const { return FDragging; }
  void SetDragging(bool Value) { FDragging = Value; }
  TDesignObjectState ObjectState() const { return FObjectState; }
  TDesignObjectStyle ObjectStyle() const { return FObjectStyle; }
  void SetObjectStyle(TDesignObjectStyle Value) { FObjectStyle = Value; }
  bool Selected() const { return FObjectState.Contains(dsSelected); }
  bool SyncObject() const { return FObjectStyle.Contains(osSyncObject); }
  TModel* DesignerOptions() const;
  TDesignObjectList* ObjectList() const;
  TDesignPage* Page() const;
  QString GetFormatXML();
  void SetFormatXML(const QString& Text);

protected:
  // Concrete constructors end with this: the default style and, for kinds with
  // a definition list, the tie to the shared definition.
  void InitObject();

  TObjectData* FObjectData = nullptr;
  TDrawPoints FDrawPoints;
  bool FResized = false;
  int FLevel = 1;
  TDesignObjectType FObjectType;
  QString FFontData;
  bool FDragging = false;
  TDesignObjectState FObjectState;
  TDesignObjectStyle FObjectStyle{osAutoSize};

private:
  friend class TObjectData;
  friend class TDesignObjectList;
  void DataDestroyed(TObjectData* AData);
  void RegisterData();
  void UnregisterData();
  TObjectDataList* FRegisteredList = nullptr;
};

enum TGetRelationsMode { grALL = 0, grPAGE = 1 };

class TDbConnector;

class TBoxObject : public TDesignObject {
public:
  TBoxObject(TDesignObjectList* AOwner, TDesignObjectType AObjectType);

  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  QRect GetBoundsRect() const override;
  void SetBoundsRect(const QRect& Value) override;
  void MoveDelta(int DeltaX, int DeltaY) override;
  void MoveOffset(int X, int Y) override;
  bool Intersect(const QRect& R) override;

  // Relationships whose parent or child is this box: on the main page (grALL)
  // or on the active page (grPAGE).
  virtual QList<TDbConnector*> GetRelations(TGetRelationsMode AMode) const;
  int GetRelationCount(TGetRelationsMode AMode) const { return GetRelations(AMode).size(); }

  int Left() const { return FTopLeft->X(); }
  int Top() const { return FTopLeft->Y(); }
  int Width() const { return FBottomRight->X() - FTopLeft->X(); }
  int Height() const { return FBottomRight->Y() - FTopLeft->Y(); }
  void SetLeft(int Value) { MoveDelta(Value - Left(), 0); }
  void SetTop(int Value) { MoveDelta(0, Value - Top()); }
  void SetWidth(int Value) { SetBoundsRect(QRect(Left(), Top(), Value, Height())); }
  void SetHeight(int Value) { SetBoundsRect(QRect(Left(), Top(), Width(), Value)); }
  int CenterX() const { return Left() + Width() / 2; }
  int CenterY() const { return Top() + Height() / 2; }

  QPoint ClickPoint;

protected:
  TDrawPoint* FTopLeft;
  TDrawPoint* FBottomRight;
  TDrawPoint* FTopRight;
  TDrawPoint* FBottomLeft;
};

// Boxes with a header bar (views, routine groups): their shared colours and how
// they are written in the appearance elements.
class THeaderBoxObject : public TBoxObject {
public:
  using TBoxObject::TBoxObject;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;

  TColor FTextColor;
  TColor FFillColor;
  TColor FBorderColor;
  TColor FHdrTextColor;
  TColor FHdrFillColor;
  int FHdrGradient = 0;
  TColor FHdrGradientColor;
  QString FHdrTextStyle;
};

// A line between two boxes of one page, which it finds by identifier.
class TDbConnector : public TDesignObject {
public:
  TDbConnector(TDesignObjectList* AOwner, TDesignObjectType AObjectType);

  virtual QString SourceID() const = 0;
  virtual void SetSourceID(const QString& Value) = 0;
  virtual QString TargetID() const = 0;
  virtual void SetTargetID(const QString& Value) = 0;
  virtual void Link(TBoxObject* ASource, TBoxObject* ATarget);
  // Called after ConnectRelationships found a table again by name.
  virtual void Reattached() {}

  bool Valid() const override { return Source() && Target(); }
  void MoveDelta(int DeltaX, int DeltaY) override;
  void MoveOffset(int X, int Y) override;
  bool Intersect(const QRect& R) override;
  QRect GetBoundsRect() const override;

  TBoxObject* Source() const;
  TBoxObject* Target() const;
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }

  TDrawPoint* FSelPoint1 = nullptr;
  TDrawPoint* FSelPoint2 = nullptr;
  bool Relink = false;
  QString SourceName;
  QString TargetName;

protected:
  TColor FLineColor = clBlack;
};

// Creates a design object of one kind in a list; kinds added later register here.
using TDesignObjectFactory = TDesignObject* (*)(TDesignObjectList* AOwner);
void RegisterDesignObjectClass(const QString& ElementName, TDesignObjectFactory Factory);

class TDesignObjectList : public TInterfaceCollection {
public:
  TDesignObjectList(TInterfaceControl* ADesigner, TDesignPage* APage);
  // Objects go while the list is still whole: they reach their page as they leave.
  ~TDesignObjectList() override { Clear(); }

  TDesignObject* Items(int Index) const {
    return static_cast<TDesignObject*>(TInterfaceCollection::Items(Index));
  }
  TDesignPage* Page() const { return FPage; }

  void ReadXML(TXMLNode* Node);
  // One object element read into a new object at the end; none for an
  // element of no known kind.
  TDesignObject* ReadObjectXML(TXMLNode* Node);
  TDesignObject* GetObjectID(const QString& ID) const {
    return static_cast<TDesignObject*>(LocateObjectID(ID));
  }
  bool ContainsObjectID(const QString& ID) const { return LocateObjectID(ID) != nullptr; }
  void GetObjectType(QList<TDesignObject*>& List, TDesignObjectTypes Types) const;
  void GetObjectStrList(TStringObjects& Strings, TDesignObjectTypes Types) const;
  void GetRelationships(const QString& ID, QList<TDbConnector*>& List) const;
  void ConnectRelationships();
  // Lines that lost an end and, on other pages, objects gone from the main
  // page. With Only, a change reached just those identifiers: no other object
  // can have become invalid through it.
  void RemoveInvalidObjects(TDesignPage* APage, const QSet<QString>* Only = nullptr);

  // While a page updates, every table asks for its relationships: an index by
  // end identifier answers that without scanning the page each time. It lives
  // only inside the scope and goes as soon as an object joins or leaves. With
  // Only, just the relationships at those identifiers are indexed (what an
  // update of them asks for); other identifiers are looked up by a scan.
  class TRelationIndexScope {
  public:
    explicit TRelationIndexScope(TDesignObjectList* AList, const QSet<QString>* Only = nullptr);
    ~TRelationIndexScope();
    TRelationIndexScope(const TRelationIndexScope&) = delete;
    TRelationIndexScope& operator=(const TRelationIndexScope&) = delete;

  private:
    TDesignObjectList* FList;
    bool FBuilt = false;
  };

protected:
  void ItemsChanged() override {
    FRelationIndex.reset();
    FRelationIndexOnly = nullptr;
  }

private:
  TDesignPage* FPage;
  std::unique_ptr<QHash<QString, QList<TDbConnector*>>> FRelationIndex;
  const QSet<QString>* FRelationIndexOnly = nullptr; // the identifiers indexed; none: all
};

class TDesignPage : public TBaseObject {
public:
  TDesignPage(TDesignPages* AOwner, int APageID, const QString& AName);
  ~TDesignPage() override;

  TDesignPages* Pages() const;
  TDesignObjectList* ObjectList() const { return FObjectList.get(); }
  bool IsMainPage() const { return FPageID == 0; }
  int PageID() const { return FPageID; }
  void SetPageID(int Value) { FPageID = Value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }

  void Clear();
  void RegisterObject(TDesignObject* AObject);
  void AppendObjects(QList<TDesignObject*> List, bool DoUpdate);
  void Update();
  // Update for the objects whose identifiers Only holds; none: for all.
  void Update(const QSet<QString>* Only);
  // Update without removing invalid objects first: the caller did.
  void UpdateObjects(const QSet<QString>* Only);
  void Select(TDesignObject* AObject, bool State);
  void ClearSelected() { Select(nullptr, false); }
  int SelCount() const { return FSelected.size(); }
  const QList<TDesignObject*>& SelectedObjects() const { return FSelected; }
  TDesignObject* LocateObject(TDesignObject* AObject) const;
  TDesignObject* GetObjectByName(const QString& Name, TDesignObjectType Type) const;
  TDbTable* GetTableByName(const QString& Name) const;
  TDbRelation* GetForeignKeyConstraint(const QString& FKName, const QString& FKTable) const;
  void GetTables(TStringObjects& Strings, bool CheckExport) const;
  void CountUnique(const QString& Name, int& Count) const;
  void ArrangeTableColumns();
  // Selection, order, page completion and view operations (DesignPages.cpp).
  bool IsDefaultPage() const;
  void CopyFromList(const QList<TDesignObject*>& List, int& ObjectCount);
  void CopyFromPage(TDesignPage* Source, int& ObjectCount);
  TDesignObject* GetSelectedObject() const;
  bool ObjectTypeSelected(TDesignObjectType Type) const;
  TDesignObject* GetObject(int X, int Y, int ZoomFact) const;
  void BringToFront(TDesignObject* AObject);
  void SendToBack(TDesignObject* AObject);
  void SelectToFront();
  void SelectToBack();
  void SelectDelete(bool RemoveAll);
  void SelectResetLabels();
  TDesignObject* GetViewByName(const QString& Name) const;
  void GetViews(TStringObjects& Strings, bool CheckExport) const;
  // Routines of the page's groups: groups by export index, routines in order.
  void GetRoutines(TStringObjects& Strings, bool CheckExport) const;
  void GetRoutineList(QList<class TRoutine*>& List) const;
  int GenerateRoutineGroupIndex() const;
  void GetSchemata(QStringList& Strings) const;
  QRect GetObjectOrigin() const;
  QRect GetSelectedOrigin() const;
  void StoreViewInfo(int X, int Y, int ZoomIndex);
  void ReadPageInfoXML(TXMLNode* Node);
  void WritePageInfoXML(TXMLNode* Node);
  void WriteSelectXML(TXMLNode* Node);
  void ReadXML(TXMLNode* Node);
  void WriteXML(TXMLNode* Node);
  // The PAGEINFO element alone, as WriteXML writes it into the page element.
  void WriteInfoXML(TXMLNode* Node);

  QString FComment;
  QString FFontData = QStringLiteral("Verdana,12,,0,0,-13,clNone");
  TColor FPageColor = RGBColor(230, 248, 255);
  bool FObjectShadow = true;
  TColor FObjectShadowColor = RGBColor(192, 192, 192);
  QPoint FTopLeft;
  int FPageWidth = 6000;
  int FPageHeight = 4500;
  int FZoomIndex = 8; // the home level: 100 %
  double FPrintScale = 1.0;
  int FPrintOrientation = 0;
  bool ZoomToFit = false;

private:
  friend class TDesignObject;
  int FPageID;
  QString FName;
  QList<TDesignObject*> FSelected;
  std::unique_ptr<TDesignObjectList> FObjectList;
};

class TDesignPages : public TBaseList {
public:
  explicit TDesignPages(TInterfaceControl* ADesigner);
  ~TDesignPages() override;

  TDesignPage* Items(int Index) const { return static_cast<TDesignPage*>(TBaseList::Items(Index)); }
  TInterfaceControl* Designer() const { return FDesigner; }
  TDesignPage* MainPage() const { return GetPage(0); }

  void Clear() override;
  void Reset();
  TDesignPage* CreatePage();
  TDesignPage* GetPage(int ID) const;
  TDesignPage* GetObjectPage(TDesignObject* AObject) const;
  TDesignObject* GetObjectByID(const QString& ID) const;
  void SortPages();
  TDesignPage* GetStartupPage(int ID) const;
  void SetDefaultPage(int ID);
  // The model's default font, page colour and shadow for Page.
  void SetDefaultStyle(TDesignPage* Page);
  void SetZoomToFit();
  void ConnectRelationships();
  void UpdateAll();
  // What a change of the objects of IDs on the main page reaches: they, the
  // relationships at them and, through those, the tables below them.
  QSet<QString> Reached(const QList<TDesignObject*>& Objects) const;
  // UpdateAll for the objects of IDs alone, taken by Reached before the
  // change: the others, untouched by it, already are as UpdateAll leaves them.
  void UpdateObjects(const QSet<QString>& IDs);
  void GenerateObjectName(TDesignObject* AObject);
  void Translate(TSchema2* Dest, TWriterObject* Writer);
  void ReadXML(TXMLNode* Node);
  void WriteXML(TXMLNode* Node);
  // View positions of every page, kept across the re-reading of the model.
  void SavePageInfo();
  void RestorePageInfo();

  QString FPageInfoXML;

private:
  void UpdateOnly(const QSet<QString>* IDs);

  TInterfaceControl* FDesigner;
};
