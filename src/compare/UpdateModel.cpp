// The model update of a comparison: the source model takes, for every marked
// item, what the other side has.

#include "compare/Compare.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/ObjectData.h"

namespace {

template <class T> T* As(TInterfaceObject* O) {
  return dynamic_cast<T*>(O);
}

TDbTable* ParentTable(const TCompareObject* Item, bool Source) {
  if (!Item->Parent()) return nullptr;
  return As<TDbTable>(Source ? Item->Parent()->Source() : Item->Parent()->Target());
}

// Settings the update changes for its run; put back however it ends.
class TUpdateState {
public:
  TUpdateState(TModelHolder* Source, TModelHolder* Target) : FSource(Source), FTarget(Target) {
    FSource->StartUndo(QStringLiteral("Update Model"));
    FSource->FDesignerState.Include(dsClipboard);
    FTarget->FDesignerState.Include(dsClipboard);
    if (TModel* m = FSource->Model()) {
      FAutoDeleteFK = m->FAutoDeleteFK;
      m->FAutoDeleteFK = false;
    }
  }
  ~TUpdateState() {
    FSource->FDesignerState.Exclude(dsClipboard);
    FTarget->FDesignerState.Exclude(dsClipboard);
    if (!FDone) FSource->RollBackUndo();
    if (TModel* m = FSource->Model()) m->FAutoDeleteFK = FAutoDeleteFK;
  }
  TUpdateState(const TUpdateState&) = delete;
  TUpdateState& operator=(const TUpdateState&) = delete;
  void Done() {
    FSource->FDesignerState.Exclude(dsClipboard);
    FTarget->FDesignerState.Exclude(dsClipboard);
    FSource->CommitUndo();
    FDone = true;
  }

private:
  TModelHolder* FSource;
  TModelHolder* FTarget;
  bool FAutoDeleteFK = true;
  bool FDone = false;
};

} // namespace

void TCompareList::UpdateModel() {
  FAddedBoxes.clear();
  // Kept only when the update goes through: a rollback frees them.
  QList<TBoxObject*> added;
  TUpdateState state(FSource, FTarget);
  TDesignPage* main = FSource->Pages()->MainPage();
  QList<TCompareObject*> items;
  auto checked = [&](TCompareObjectType Kind) {
    GetCheckedObjects(items, CompareKindBit(Kind));
    return items;
  };

  for (TCompareObject* item : checked(cotDomain)) {
    switch (item->UpdateTypeERD()) {
    case crtCreate:
      FSource->Domains()->NewItem()->Assign(item->Target());
      break;
    case crtReplace:
      item->Source()->Assign(item->Target());
      break;
    case crtRemove:
      FSource->DeleteDomain(As<TDomain>(item->Source()));
      break;
    }
  }
  GetCheckedObjects(items, CompareKindBit(cotSequence) | CompareKindBit(cotGenerator));
  for (TCompareObject* item : items) {
    switch (item->UpdateTypeERD()) {
    case crtCreate:
      FSource->Sequences()->NewItem()->Assign(item->Target());
      break;
    case crtReplace:
      item->Source()->Assign(item->Target());
      break;
    case crtRemove:
      FSource->UpdateAutoIncrement(item->Source()->Name(), QString());
      delete item->Source();
      break;
    }
  }
  // Relationships go before tables: one freed after its table would reach
  // a table that is gone.
  const QList<TCompareObject*> foreignKeys = checked(cotForeignKey);
  for (TCompareObject* item : foreignKeys)
    if (item->UpdateTypeERD() == crtRemove) delete item->Source();

  for (TCompareObject* item : checked(cotTable)) {
    switch (item->UpdateTypeERD()) {
    case crtCreate: {
      auto* t = new TDbTable(main->ObjectList());
      t->Assign(item->Target());
      main->RegisterObject(t);
      added.append(t);
      break;
    }
    case crtReplace:
      As<TDbTable>(item->Source())
          ->TableData()
          ->CopyFrom(As<TDbTable>(item->Target())->TableData());
      break;
    case crtRemove: {
      // Its own relationships too, whether marked or not.
      auto* t = As<TDbTable>(item->Source());
      for (TDbConnector* c : t->GetRelations(grALL))
        delete c;
      delete t;
      break;
    }
    }
  }
  for (TCompareObject* item : checked(cotColumn)) {
    TDbTable* table = ParentTable(item, true);
    switch (item->UpdateTypeERD()) {
    case crtCreate:
      if (table) table->Columns()->NewItem()->Assign(item->Target());
      break;
    case crtReplace:
      item->Source()->Assign(item->Target());
      break;
    case crtRemove:
      if (table) table->TableData()->RemoveColumn(As<TColumn>(item->Source()));
      delete item->Source();
      break;
    }
  }
  GetCheckedObjects(items, CompareKindBit(cotIndex) | CompareKindBit(cotUniqueConst));
  for (TCompareObject* item : items) {
    TDbTable* table = ParentTable(item, true);
    switch (item->UpdateTypeERD()) {
    case crtCreate:
      if (table) table->IndexKeys()->NewItem()->Assign(item->Target());
      break;
    case crtReplace:
      item->Source()->Assign(item->Target());
      break;
    case crtRemove:
      delete item->Source();
      break;
    }
  }
  for (TCompareObject* item : checked(cotPrimaryKey)) {
    TDbTable* s = ParentTable(item, true);
    TDbTable* t = ParentTable(item, false);
    if (s && t) s->TableData()->SyncPrimaryKey(t->TableData());
  }
  for (TCompareObjectType kind : {cotCheckConst, cotTrigger})
    for (TCompareObject* item : checked(kind)) {
      TDbTable* table = ParentTable(item, true);
      switch (item->UpdateTypeERD()) {
      case crtCreate:
        if (table) {
          TDataCollection* c = kind == cotTrigger
                                   ? static_cast<TDataCollection*>(table->TableData()->Triggers())
                                   : table->TableData()->CheckConstraints();
          c->NewItem()->Assign(item->Target());
        }
        break;
      case crtReplace:
        item->Source()->Assign(item->Target());
        break;
      case crtRemove:
        delete item->Source();
        break;
      }
    }
  for (TCompareObject* item : foreignKeys) {
    auto* target = As<TDbRelation>(item->Target());
    if (!target) continue;
    auto* r = item->UpdateTypeERD() == crtCreate ? new TDbRelation(main->ObjectList())
                                                 : As<TDbRelation>(item->Source());
    if (item->UpdateTypeERD() == crtCreate) {
      r->Assign(target);
      main->RegisterObject(r);
      r->Relink = true;
    } else {
      r->RelationData()->CopyFrom(target->RelationData());
      const TBoxObject* parent = r->Source();
      r->Relink =
          !parent || !SameText(parent->Name(),
                               target->SourceTable() ? target->SourceTable()->Name() : QString());
    }
    r->SourceName = target->SourceTable() ? target->SourceTable()->Name() : QString();
    r->TargetName = target->TargetTable() ? target->TargetTable()->Name() : QString();
  }
  for (TCompareObject* item : checked(cotView)) {
    switch (item->UpdateTypeERD()) {
    case crtCreate: {
      auto* v = new TDbView(main->ObjectList());
      v->Assign(item->Target());
      main->RegisterObject(v);
      added.append(v);
      break;
    }
    case crtReplace:
      As<TDbView>(item->Source())->ViewData()->CopyFrom(As<TDbView>(item->Target())->ViewData());
      break;
    case crtRemove:
      delete item->Source();
      break;
    }
  }
  TDbRoutineGroup* group = nullptr;
  for (TCompareObject* item : checked(cotRoutine)) {
    switch (item->UpdateTypeERD()) {
    case crtCreate: {
      if (!group) {
        const QString name = QStringLiteral("RE_ROUTINEGROUP");
        group = static_cast<TDbRoutineGroup*>(main->GetObjectByName(name, dotRoutineGroup));
        if (!group) {
          group = new TDbRoutineGroup(main->ObjectList());
          group->SetName(name);
          group->GroupData()->FExportIndex = TDbRoutineGroup::NextExportIndex(FSource, group);
          group->SetBoundsRect(QRect(10, 10, group->Width(), group->Height()));
          main->RegisterObject(group);
          added.append(group);
        }
      }
      group->Routines()->NewItem()->Assign(item->Target());
      break;
    }
    case crtReplace:
      item->Source()->Assign(item->Target());
      break;
    case crtRemove:
      delete item->Source();
      break;
    }
  }

  state.Done();
  FAddedBoxes = added;
  FSource->Pages()->ConnectRelationships();
  FSource->Pages()->UpdateAll();
  FSource->SetModified(true);
  // Every item may point at freed objects now.
  Clear();
}
