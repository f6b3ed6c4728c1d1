#include "model/Undo.h"

#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <utility>

namespace {
// The two heads differ in the model's date of change alone (the first change
// after a save stamps it): only what shows that date looks different.
bool OnlyDateOfChangeDiffers(const QString& A, const QString& B) {
  static const QString open = QStringLiteral("<MODIFIED>"), close = QStringLiteral("</MODIFIED>");
  const auto split = [](const QString& T, QStringView& Before, QStringView& After) {
    const qsizetype from = T.indexOf(open);
    const qsizetype to = from < 0 ? -1 : T.indexOf(close, from);
    if (to < 0) return false;
    Before = QStringView(T).left(from);
    After = QStringView(T).mid(to);
    return true;
  };
  QStringView a1, a2, b1, b2;
  return split(A, a1, a2) && split(B, b1, b2) && a1 == b1 && a2 == b2;
}
} // namespace

// ---------------------------------------------------------------- TPageGeometry

void TPageGeometry::Note(TDesignObject* Object, int Index) {
  TObjectGeometry& g = FObjects.emplace_back();
  g.ObjectID = Object->ObjectID();
  g.Object = Object;
  g.Index = Index;
  const TDrawPoints& pts = Object->DrawPoints();
  g.First = FPoints.size();
  g.Count = pts.Count();
  for (int k = 0; k < g.Count; ++k)
    FPoints.push_back(pts.Items(k)->XY());
  if (Object->ObjectType() == dotRelationship)
    if (auto* r = dynamic_cast<TDbRelation*>(Object)) {
      g.Labels[0] = r->FSourceLabel.Offset;
      g.Labels[1] = r->FTargetLabel.Offset;
      g.Labels[2] = r->FCaption.Offset;
    }
}

void TPageGeometry::Take(TDesignPage* Page) {
  FPageID = Page->PageID();
  FPageWidth = Page->FPageWidth;
  FPageHeight = Page->FPageHeight;
  FWhole = true;
  TDesignObjectList* list = Page->ObjectList();
  const size_t count = static_cast<size_t>(list->Count());
  FObjects.clear();
  FObjects.reserve(count);
  FPoints.clear();
  FPoints.reserve(count * 2);
  for (int i = 0; i < list->Count(); ++i)
    Note(list->Items(i), i);
}

void TPageGeometry::Take(TDesignPage* Page, const QList<TDesignObject*>& Objects) {
  FPageID = Page->PageID();
  FPageWidth = Page->FPageWidth;
  FPageHeight = Page->FPageHeight;
  FWhole = false;
  FObjects.clear();
  FObjects.reserve(static_cast<size_t>(Objects.size()));
  FPoints.clear();
  for (TDesignObject* o : Objects)
    Note(o, -1);
}

TDesignObject* TPageGeometry::Find(TDesignPage* Page, const TObjectGeometry& G) const {
  // Mostly the object is where it was; otherwise (objects read anew, or some
  // gone) it is looked up by identifier.
  TDesignObjectList* list = Page->ObjectList();
  if (G.Index >= 0 && G.Index < list->Count() && list->Items(G.Index) == G.Object &&
      G.Object->ObjectID() == G.ObjectID)
    return G.Object;
  return list->GetObjectID(G.ObjectID);
}

QList<TDesignObject*> TPageGeometry::Objects(TDesignPage* Page) const {
  QList<TDesignObject*> objects;
  if (!Page || Page->PageID() != FPageID) return objects;
  objects.reserve(static_cast<qsizetype>(FObjects.size()));
  for (const TObjectGeometry& g : FObjects)
    if (TDesignObject* o = Find(Page, g)) objects.append(o);
  return objects;
}

std::shared_ptr<TPageGeometry> TPageGeometry::Again(TDesignPage* Page) const {
  auto now = std::make_shared<TPageGeometry>();
  if (FWhole)
    now->Take(Page);
  else
    now->Take(Page, Objects(Page));
  return now;
}

bool TPageGeometry::Restore(TDesignPage* Page) const {
  if (!Page || Page->PageID() != FPageID) return false;
  Page->FPageWidth = FPageWidth;
  Page->FPageHeight = FPageHeight;
  for (const TObjectGeometry& g : FObjects) {
    TDesignObject* o = Find(Page, g);
    if (!o) continue;
    const QPoint* points = FPoints.data() + g.First;
    TDrawPoints& pts = o->DrawPoints();
    if (pts.Count() == g.Count) {
      for (int k = 0; k < g.Count; ++k)
        pts.Items(k)->Assign(points[k]);
    } else if (auto* c = dynamic_cast<TDbConnector*>(o)) {
      // A re-routed line may have gained or lost corners.
      c->FSelPoint1 = c->FSelPoint2 = nullptr;
      pts.Clear();
      for (int k = 0; k < g.Count; ++k)
        pts.CreatePoint(points[k]);
    }
    if (auto* r = dynamic_cast<TDbRelation*>(o)) {
      TouchGeometry();
      r->FSourceLabel.Offset = g.Labels[0];
      r->FTargetLabel.Offset = g.Labels[1];
      r->FCaption.Offset = g.Labels[2];
    }
  }
  return true;
}

// ---------------------------------------------------------------- TUndoList

TUndoObject::TUndoObject(TUndoList* AOwner, int APageID, const QString& AID, const QString& AXML)
    : TBaseObject(AOwner), FID(AID), FXML(AXML), FPageID(APageID) {}

void TUndoList::SetXML(int PageID, const QString& ID, const QString& XML) {
  while (Count() > kMaxKept)
    delete Items(0);
  new TUndoObject(this, PageID, ID, XML);
}

void TUndoList::SetPieces(int PageID, const QString& ID,
                          std::shared_ptr<const TUndoPieces> Pieces) {
  while (Count() > kMaxKept)
    delete Items(0);
  auto* u = new TUndoObject(this, PageID, ID, QString());
  u->FPieces = std::move(Pieces);
}

void TUndoList::SetGeometry(const QString& ID, std::shared_ptr<TPageGeometry> Geometry) {
  while (Count() > kMaxKept)
    delete Items(0);
  auto* u = new TUndoObject(this, Geometry->PageID(), ID, QString());
  u->FGeometry = std::move(Geometry);
}

std::shared_ptr<TPageGeometry> TUndoList::NewestGeometry() const {
  return Count() == 0 ? nullptr : Items(Count() - 1)->FGeometry;
}

bool TUndoList::GetXML(int& PageID, QString& XML) {
  if (Count() == 0) {
    XML.clear();
    return false;
  }
  TUndoObject* last = Items(Count() - 1);
  PageID = last->FPageID;
  XML = last->FPieces ? last->FPieces->Text() : last->FXML;
  delete last;
  return true;
}

QString TUndoList::CurrentAction() const {
  return Count() == 0 ? QString() : Items(Count() - 1)->FID;
}

// ---------------------------------------------------------------- model holder

TDesignerStateScope::TDesignerStateScope(TInterfaceControl* ADesigner, TDesignerStateItem AItem)
    : FDesigner(ADesigner), FItem(AItem) {
  FWasSet = FDesigner->FDesignerState.Contains(FItem);
  FDesigner->FDesignerState.Include(FItem);
}

TDesignerStateScope::~TDesignerStateScope() {
  if (!FWasSet) FDesigner->FDesignerState.Exclude(FItem);
}

int TModelHolder::ActivePageID() const {
  TDesignPage* p = ActivePage();
  return p ? p->PageID() : 0;
}

bool TModelHolder::IsDragging() const {
  TDesignPage* p = ActivePage();
  if (!p) return false;
  for (int i = 0; i < p->ObjectList()->Count(); ++i)
    if (p->ObjectList()->Items(i)->Dragging()) return true;
  return false;
}

void TModelHolder::AddOwnStep(TUndoList* List, int PageID, const QString& Action,
                              std::shared_ptr<const TUndoPieces> Pieces) {
  List->SetPieces(PageID, Action, std::move(Pieces));
  List->Items(List->Count() - 1)->FOwnStep = true;
}

bool TModelHolder::PrepareUndo(int Milliseconds) {
  return FPieceCache->Prepare(*this, Milliseconds);
}

bool TModelHolder::UndoPreparing() const {
  return FPieceCache->Preparing();
}

void TModelHolder::SaveUndo(const QString& Action) {
  AddOwnStep(FUndoList.get(), ActivePageID(), Action, FPieceCache->Take(*this));
  // What the change touches is not known: the next snapshot writes everything.
  FPieceCache->Invalidate();
  FRedoList->Clear();
}

void TModelHolder::SaveUndo(const QString& Action, const QList<TDesignObject*>& Changing) {
  AddOwnStep(FUndoList.get(), ActivePageID(), Action, FPieceCache->Take(*this));
  FPieceCache->WillChange(*this, Changing);
  FRedoList->Clear();
}

void TModelHolder::StartUndo(const QString& Action) {
  FUndoGeometry.reset();
  FUndoPieces = FPieceCache->Take(*this);
  FPieceCache->Invalidate();
  FUndoAction = Action;
  FUndoPageID = ActivePageID();
}

void TModelHolder::StartUndo(const QString& Action, const QList<TDesignObject*>& Changing) {
  FUndoGeometry.reset();
  FUndoPieces = FPieceCache->Take(*this);
  FPieceCache->WillChange(*this, Changing);
  FUndoAction = Action;
  FUndoPageID = ActivePageID();
}

void TModelHolder::StartGeometryUndo(const QString& Action) {
  FUndoPieces.reset();
  FPieceCache->Invalidate();
  FUndoAction = Action;
  FUndoPageID = ActivePageID();
  FUndoGeometry = std::make_shared<TPageGeometry>();
  if (TDesignPage* page = ActivePage()) FUndoGeometry->Take(page);
}

void TModelHolder::StartGeometryUndo(const QString& Action, const QList<TDesignObject*>& Moving) {
  FUndoPieces.reset();
  FPieceCache->Moved(Moving);
  FUndoAction = Action;
  FUndoPageID = ActivePageID();
  FUndoGeometry = std::make_shared<TPageGeometry>();
  if (TDesignPage* page = ActivePage()) FUndoGeometry->Take(page, Moving);
}

void TModelHolder::GeometryNoted(TDesignObject* Object) {
  FPieceCache->Moved({Object});
}

void TModelHolder::GeometryRestored(const TPageGeometry& Geometry, TDesignPage* Page) {
  // The pieces kept stay good but for what the geometry put back.
  if (Geometry.Whole())
    FPieceCache->Invalidate();
  else if (Page)
    FPieceCache->Moved(Geometry.Objects(Page));
}

void TModelHolder::CommitUndo() {
  if (FUndoGeometry)
    FUndoList->SetGeometry(FUndoAction, FUndoGeometry);
  else
    AddOwnStep(FUndoList.get(), FUndoPageID, FUndoAction, FUndoPieces);
  FUndoGeometry.reset();
  FRedoList->Clear();
}

void TModelHolder::RollBackUndo() {
  if (FUndoGeometry) {
    TDesignPage* page = FPages->GetPage(FUndoPageID);
    GeometryRestored(*FUndoGeometry, page);
    FUndoGeometry->Restore(page);
    FUndoGeometry.reset();
    NotifyChanged();
    return;
  }
  RestoreXML(FUndoPageID, FUndoPieces ? FUndoPieces->Text() : QString());
}

void TModelHolder::StepBack(TUndoList* From, TUndoList* To) {
  if (IsDragging() || From->Count() == 0) return;
  const QString action = From->CurrentAction();
  // Until a restore says otherwise, everything is new.
  FLastRestored = TRestoreNote();
  FLastRestored.Epoch = GeometryEpoch();
  if (std::shared_ptr<TPageGeometry> g = From->NewestGeometry()) {
    TDesignPage* page = FPages->GetPage(g->PageID());
    GeometryRestored(*g, page);
    // The other direction needs the points as they are now, before they move.
    std::shared_ptr<TPageGeometry> now;
    if (To && page) now = g->Again(page);
    int pageID = 0;
    QString unused;
    From->GetXML(pageID, unused);
    g->Restore(page);
    if (page) SetActivePage(page);
    if (now) To->SetGeometry(action, std::move(now));
    FLastRestored.InPlace = FLastRestored.GeometryOnly = true;
    NotifyChanged();
    return;
  }
  const int currentPage = ActivePageID();
  TUndoObject* last = From->Items(From->Count() - 1);
  if (std::shared_ptr<const TUndoPieces> target = last->FPieces) {
    const int pageID = last->FPageID;
    std::shared_ptr<const TUndoPieces> now = FPieceCache->Take(*this);
    delete last;
    // A state that cannot be read leaves the model as it was: nothing to redo then.
    RestorePieces(pageID, target, *now, currentPage);
    if (To) AddOwnStep(To, currentPage, action, std::move(now));
    return;
  }
  // A text handed in from outside is checked in a scratch model first.
  std::shared_ptr<const TUndoPieces> now = To ? FPieceCache->Take(*this) : nullptr;
  int pageID = 0;
  QString xml;
  From->GetXML(pageID, xml);
  RestoreText(pageID, xml, nullptr, currentPage);
  if (To) AddOwnStep(To, currentPage, action, std::move(now));
}

void TModelHolder::RestorePieces(int PageID, const std::shared_ptr<const TUndoPieces>& Target,
                                 const TUndoPieces& Now, int CurrentPageID) {
  bool patched = false;
  {
    TDesignerStateScope scope(this, dsRestoreXML);
    try {
      patched = FPieceCache->Patch(*this, Now, *Target);
    } catch (...) {
      patched = false; // the whole text puts everything right
    }
  }
  if (!patched) {
    const QString now = Now.Text();
    RestoreText(PageID, Target->Text(), &now, CurrentPageID);
    return;
  }
  FLastRestored.Objects = FPieceCache->UpdateChanged(*this, Target);
  FLastRestored.InPlace = true;
  FLastRestored.ModelWide = Now.Head != Target->Head;
  if (FLastRestored.ModelWide && OnlyDateOfChangeDiffers(Now.Head, Target->Head)) {
    // Notes and stamps may show the date: they are the objects that changed.
    FLastRestored.ModelWide = false;
    for (int i = 0; i < FPages->Count(); ++i) {
      TDesignObjectList* list = FPages->Items(i)->ObjectList();
      for (int k = 0; k < list->Count(); ++k) {
        TDesignObject* o = list->Items(k);
        if (o->ObjectType() == dotNote || o->ObjectType() == dotStamp)
          FLastRestored.Objects.insert(o->ObjectID());
      }
    }
  }
  // As after a whole read, where every object is new: nothing stays selected.
  for (int i = 0; i < FPages->Count(); ++i)
    FPages->Items(i)->ClearSelected();
  TDesignPage* page = FPages->GetPage(PageID);
  if (!page && FPages->Count() > 0) page = FPages->Items(0);
  SetActivePage(page);
  NotifyChanged();
}

void TModelHolder::RestoreUndo() {
  StepBack(FUndoList.get(), FRedoList.get());
}

void TModelHolder::RestoreRedo() {
  StepBack(FRedoList.get(), FUndoList.get());
}

void TModelHolder::RestoreXML(int PageID, const QString& XML) {
  RestoreText(PageID, XML, nullptr, 0);
}

void TModelHolder::RestoreText(int PageID, const QString& XML, const QString* Current,
                               int CurrentPageID) {
  FLastRestored = TRestoreNote();
  FPages->SavePageInfo();
  TDesignerStateScope scope(this, dsRestoreXML);
  TXMLDocument doc;
  doc.SetXML(XML);
  if (!Current) {
    // A snapshot that cannot be read must not cost the model: it is read into
    // a scratch model first, and only a text that reads there replaces ours.
    // The text is parsed once for both.
    TModelHolder scratch;
    TDesignerStateScope scratchScope(&scratch, dsRestoreXML);
    scratch.ReadModel(doc.Root());
    ReadModel(doc.Root());
  } else {
    // A step this model recorded itself is read in place, once. Should it
    // fail after all, the text of the state it was to replace, written just
    // before, puts that state back.
    try {
      ReadModel(doc.Root());
    } catch (...) {
      TXMLDocument back;
      back.SetXML(*Current);
      ReadModel(back.Root());
      FPages->RestorePageInfo();
      FPages->UpdateAll();
      SetActivePage(FPages->GetPage(CurrentPageID));
      NotifyChanged();
      throw;
    }
  }
  FPages->RestorePageInfo();
  FPages->UpdateAll();
  TDesignPage* page = FPages->GetPage(PageID);
  if (!page && FPages->Count() > 0) page = FPages->Items(0);
  SetActivePage(page);
  NotifyChanged();
}

bool TModelHolder::CanUndo() const {
  return FUndoList->Count() > 0;
}

QString TModelHolder::UndoAction() const {
  return FUndoList->CurrentAction();
}

bool TModelHolder::CanRedo() const {
  return FRedoList->Count() > 0;
}

QString TModelHolder::RedoAction() const {
  return FRedoList->CurrentAction();
}

void TModelHolder::ClearUndoList() {
  FUndoList->Clear();
  FRedoList->Clear();
}

bool TModelHolder::EditObject(TDesignObject*& AObject, int Format) {
  if (!AObject) return false;
  const QString id = AObject->ObjectID();
  QStringList selected;
  if (TDesignPage* page = ActivePage())
    for (TDesignObject* o : page->SelectedObjects())
      selected.append(o->ObjectID());
  // A cancelled editor changes nothing: what could be redone before stays.
  std::unique_ptr<TUndoList> redo = std::exchange(FRedoList, std::make_unique<TUndoList>());
  // An editor changes its object; what that reaches through keys and lines
  // is written again with it.
  SaveUndo(QStringLiteral("Edit ") + AObject->TypeName(), {AObject});
  if (AObject->Edit(Format)) {
    SetModified(true);
    FPages->UpdateAll();
    NotifyChanged();
    return true;
  }
  StepBack(FUndoList.get(), nullptr);
  FRedoList = std::move(redo);
  TDesignPage* page = ActivePage();
  AObject = page ? page->ObjectList()->GetObjectID(id) : nullptr;
  if (page)
    for (const QString& s : selected)
      if (TDesignObject* o = page->ObjectList()->GetObjectID(s)) page->Select(o, true);
  return false;
}
