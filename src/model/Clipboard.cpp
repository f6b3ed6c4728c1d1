#include "model/Clipboard.h"

#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Undo.h"

#include <algorithm>

// ---------------------------------------------------------------- stores

std::unique_ptr<TXMLDocument> TClipboard::GetDocument() const {
  auto doc = std::make_unique<TXMLDocument>();
  doc->SetXML(FXML);
  return doc;
}

TClipboard& DesignObjectClipboard() {
  static TClipboard store;
  return store;
}

TClipboard& DomainClipboard() {
  static TClipboard store;
  return store;
}

TClipboard& SequenceClipboard() {
  static TClipboard store;
  return store;
}

// ---------------------------------------------------------------- design objects

namespace {
// One drag step of the selection, kept inside the page rectangle.
void MoveSelection(TDesignPage* Page, int DeltaX, int DeltaY) {
  QRect bounds;
  for (TDesignObject* o : Page->SelectedObjects())
    bounds = bounds.united(o->GetBoundsRect());
  if (bounds.isNull()) return;
  const QRect page(0, 0, Page->FPageWidth, Page->FPageHeight);
  if (bounds.left() + DeltaX < page.left()) DeltaX = page.left() - bounds.left();
  if (bounds.top() + DeltaY < page.top()) DeltaY = page.top() - bounds.top();
  if (bounds.left() + bounds.width() + DeltaX > page.width())
    DeltaX = std::max(page.left() - bounds.left(), page.width() - bounds.left() - bounds.width());
  if (bounds.top() + bounds.height() + DeltaY > page.height())
    DeltaY = std::max(page.top() - bounds.top(), page.height() - bounds.top() - bounds.height());
  if (DeltaX == 0 && DeltaY == 0) return;
  for (TDesignObject* o : Page->SelectedObjects())
    o->MoveOffset(DeltaX, DeltaY);
}
} // namespace

QString TModelHolder::CopyObjectsXML(const QList<TDesignObject*>& Objects) {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  TDesignerStateScope scope(this, dsClipboard);
  for (TDesignObject* o : Objects)
    o->WriteXML(doc.Root());
  return doc.GetXML();
}

QString TModelHolder::GetSelectXML() {
  TDesignPage* page = ActivePage();
  if (!page) return QString();
  // Drawing order, so pasted objects stack as they did whatever order they
  // were picked in. A relationship between two copied tables comes along even
  // when it was not picked itself: the copies keep their foreign key.
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  TDesignerStateScope scope(this, dsClipboard);
  const QList<TDesignObject*>& selected = page->SelectedObjects();
  TDesignObjectList* list = page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    bool copied = selected.contains(o);
    if (!copied && o->ObjectType() == dotRelationship) {
      auto* r = static_cast<TDbConnector*>(o);
      copied = r->Valid() && selected.contains(r->Source()) && selected.contains(r->Target());
    }
    if (copied) o->WriteXML(doc.Root());
  }
  return doc.GetXML();
}

void TModelHolder::CopyToClipboard() {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  DesignObjectClipboard().FXML = GetSelectXML();
  page->ClearSelected();
  NotifyChanged();
}

void TModelHolder::CutToClipboard() {
  TDesignPage* page = ActivePage();
  if (!page || page->SelCount() == 0) return;
  // Copy empties the selection; what goes is what was copied.
  const QList<TDesignObject*> selected = page->SelectedObjects();
  CopyToClipboard();
  SaveUndo(QStringLiteral("Delete"), selected);
  for (TDesignObject* o : selected)
    page->Select(o, true);
  page->SelectDelete(false);
  FPages->UpdateAll();
  SetModified(true);
  NotifyChanged();
}

bool TModelHolder::CanPaste() const {
  return !DesignObjectClipboard().IsEmpty() && FHasFocus;
}

void TModelHolder::PasteFromClipboard() {
  if (DesignObjectClipboard().IsEmpty()) return;
  PasteObjectsXML(DesignObjectClipboard().FXML, ActivePage());
}

void TModelHolder::PasteObjectsXML(const QString& Text, TDesignPage* Page) {
  if (!Page) Page = ActivePage();
  // Pasting adds objects; the tables pasted relationships attach to count as
  // changed through them.
  StartUndo(QStringLiteral("Paste"), {});
  const auto steps = [&] {
    QStringList ids;
    {
      TXMLDocument doc;
      doc.SetXML(Text);
      // Read into a scratch list of this model: every object keeps its fresh
      // identifier and a definition of its own. A failure frees them all.
      TDesignObjectList scratch(this, Page);
      {
        TDesignerStateScope scope(this, dsClipboard);
        scratch.ReadXML(doc.Root());
      }
      scratch.ConnectRelationships();
      QList<TDesignObject*> objects;
      for (int i = 0; i < scratch.Count(); ++i) {
        objects.append(scratch.Items(i));
        ids.append(scratch.Items(i)->ObjectID());
      }
      Page->ClearSelected();
      Page->AppendObjects(objects, true);
    }
    // The update may have freed relationships that found no tables.
    auto pasted = [&]() {
      QList<TDesignObject*> list;
      for (const QString& id : ids)
        if (TDesignObject* o = Page->ObjectList()->GetObjectID(id)) list.append(o);
      return list;
    };
    TReportWriter report;
    for (TDesignObject* o : pasted())
      o->Translate(Schema2(), &report);
    if (report.Count() > 0 && OnWriter) OnWriter(&report);
    for (TDesignObject* o : pasted()) {
      if (o->ObjectType() == dotRelationship) {
        static_cast<TDbRelation*>(o)->SynchronizeParentKey();
      } else if (o->ObjectType() == dotRoutineGroup) {
        auto* g = static_cast<TDbRoutineGroup*>(o);
        if (TRoutineGroupData* d = g->GroupData()) {
          d->ValidateRoutineNames();
          d->FExportIndex = TDbRoutineGroup::NextExportIndex(this, g);
        }
      }
    }
    for (TDesignObject* o : pasted())
      Page->Select(o, true);
    if (Page->SelCount() > 0) {
      CommitUndo();
      FPages->UpdateAll();
    }
    MoveSelection(Page, 10, 10);
    SetModified(true);
    NotifyChanged();
  };
  // A paste that fails part way (an unreadable store, a conversion the target
  // cannot take) leaves the model as it was before the paste.
  try {
    steps();
  } catch (...) {
    RollBackUndo();
    throw;
  }
}

// ---------------------------------------------------------------- domains and sequences

namespace {
template <typename TItem>
void EntriesToClipboard(TClipboard* Store, const QString& ListTag, const QList<TItem*>& Items) {
  if (!Store || Items.isEmpty()) return;
  Store->Clear();
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  TXMLNode* list = doc.Root()->AddChild(ListTag);
  for (TItem* item : Items)
    item->WriteXML(list);
  Store->FXML = doc.GetXML();
}

// Reads a store into Scratch with fresh identifiers, converts the entries to
// the model's target and hands them over to Target, sorted by name.
template <typename TItem, typename TList>
void EntriesFromClipboard(TModelHolder* Holder, TXMLDocument* Doc, TList& Scratch, TList* Target,
                          bool NameFromZero, QList<TItem*>& Pasted) {
  {
    TDesignerStateScope scope(Holder, dsClipboard);
    Scratch.ReadXML(Doc->Root());
  }
  TReportWriter report;
  QList<TDataObject*> items;
  for (int i = 0; i < Scratch.Count(); ++i) {
    TItem* item = Scratch.Items(i);
    // Domains take the first free name of the model from the bare name on.
    if (NameFromZero) item->SetName(Target->GenerateName(item->Name(), 0));
    item->Translate(Holder->Schema2(), &report);
    items.append(item);
    Pasted.append(item);
  }
  Target->AppendObjects(items);
  Target->SortItems();
  if (report.Count() > 0 && Holder->OnWriter) Holder->OnWriter(&report);
  Holder->SetModified(true);
  Holder->NotifyChanged();
}
} // namespace

void TModelHolder::DomainsToClipboard(TClipboard* Store, const QList<TDomain*>& Domains) {
  EntriesToClipboard(Store, QStringLiteral("DOMAINS"), Domains);
}

void TModelHolder::SequencesToClipboard(TClipboard* Store, const QList<TSequence*>& Sequences) {
  EntriesToClipboard(Store, QStringLiteral("SEQUENCES"), Sequences);
}

void TModelHolder::DomainsFromClipboard(TClipboard* Store, QList<TDomain*>& DomainList) {
  if (!Store || Store->IsEmpty() || !Domains()) return;
  // Parsed first: unreadable text adds no undo step.
  const auto doc = Store->GetDocument();
  SaveUndo(QStringLiteral("Paste domain(s)"));
  TDomains scratch(this);
  EntriesFromClipboard(this, doc.get(), scratch, Domains(), true, DomainList);
}

void TModelHolder::SequencesFromClipboard(TClipboard* Store, QList<TSequence*>& SequenceList) {
  if (!Store || Store->IsEmpty() || !Sequences()) return;
  const auto doc = Store->GetDocument();
  SaveUndo(QStringLiteral("Paste Sequence(s)"));
  TSequences scratch(this);
  EntriesFromClipboard(this, doc.get(), scratch, Sequences(), false, SequenceList);
}
