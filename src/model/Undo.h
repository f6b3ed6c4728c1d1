#pragma once
// Undo history: whole-model snapshots taken before a change, newest last;
// undoing reads the newest snapshot back in place of the model. The redo list
// has the same form: undoing keeps there the state it replaced.

#include "model/ObjectData.h"
#include "model/UndoPieces.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TUndoList;
class TDesignPage;
class TDesignObject;

// Where the objects of one page lie, for changes that only move or size them:
// taken and put back in time proportional to the objects noted, where a
// whole-model text grows with everything the model holds.
class TPageGeometry {
public:
  // Every object of the page.
  void Take(TDesignPage* Page);
  // Only these objects of the page: a drag notes what moves, not the page.
  void Take(TDesignPage* Page, const QList<TDesignObject*>& Objects);
  // The same objects as they lie now, for the other direction.
  std::shared_ptr<TPageGeometry> Again(TDesignPage* Page) const;
  // Puts every object that still exists back; false when the page is gone.
  bool Restore(TDesignPage* Page) const;
  int PageID() const { return FPageID; }
  bool Whole() const { return FWhole; }
  // The objects noted, as they were found on the page then.
  QList<TDesignObject*> Objects(TDesignPage* Page) const;

private:
  // The points of all objects lie in one array, each object's as a run of it:
  // a page of many thousand objects is taken without an allocation for each.
  struct TObjectGeometry {
    QString ObjectID;
    TDesignObject* Object = nullptr; // only to compare: may be gone
    int Index = -1;                  // its place in the page's list then
    size_t First = 0;
    int Count = 0;
    QPoint Labels[3];
  };
  void Note(TDesignObject* Object, int Index);
  TDesignObject* Find(TDesignPage* Page, const TObjectGeometry& G) const;
  int FPageID = 0;
  int FPageWidth = 0;
  int FPageHeight = 0;
  bool FWhole = true;
  std::vector<TObjectGeometry> FObjects;
  std::vector<QPoint> FPoints;
};

// One snapshot: the model, the name of the change and the page shown.
class TUndoObject : public TBaseObject {
public:
  // With an owner the snapshot appends itself; freeing it removes it.
  TUndoObject(TUndoList* AOwner, int APageID, const QString& AID, const QString& AXML);

  QString FID;
  // A model text handed in from outside; empty for the other kinds.
  QString FXML;
  int FPageID = 0;
  // Set for a step that only moved or sized objects.
  std::shared_ptr<TPageGeometry> FGeometry;
  // Set for a step the model took of itself: its pieces.
  std::shared_ptr<const TUndoPieces> FPieces;
  // Written by the model's own writer (SaveUndo, CommitUndo, undo and redo),
  // not handed in from outside.
  bool FOwnStep = false;
};

class TUndoList : public TBaseList {
public:
  // More than this many older snapshots are dropped before a new one is added.
  static constexpr int kMaxKept = 10;

  TUndoObject* Items(int Index) const { return static_cast<TUndoObject*>(TBaseList::Items(Index)); }
  // Drops the oldest while more than kMaxKept remain, then appends.
  void SetXML(int PageID, const QString& ID, const QString& XML);
  void SetGeometry(const QString& ID, std::shared_ptr<TPageGeometry> Geometry);
  void SetPieces(int PageID, const QString& ID, std::shared_ptr<const TUndoPieces> Pieces);
  // Takes the newest snapshot off the list, as text; false (XML empty) when there is none.
  bool GetXML(int& PageID, QString& XML);
  // The newest entry's geometry, or none when it is a model text.
  std::shared_ptr<TPageGeometry> NewestGeometry() const;
  QString CurrentAction() const;
};

class TInterfaceControl;
enum TDesignerStateItem : uint8_t;

// Sets a designer state flag for a scope and clears it again on the way out,
// also when an error ends the scope; a flag that was set stays set.
class TDesignerStateScope {
public:
  TDesignerStateScope(TInterfaceControl* ADesigner, TDesignerStateItem AItem);
  ~TDesignerStateScope();
  TDesignerStateScope(const TDesignerStateScope&) = delete;
  TDesignerStateScope& operator=(const TDesignerStateScope&) = delete;

private:
  TInterfaceControl* FDesigner;
  TDesignerStateItem FItem;
  bool FWasSet = false;
};
