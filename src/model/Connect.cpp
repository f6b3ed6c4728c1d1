// Connect mode without the designer: relationships between two tables of one
// page and the associative table of a many-to-many connection.

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/UnitObjects.h"

namespace {

// The page both tables are drawn on; checked before the undo step is taken so
// that a refused connection leaves no step behind.
TDesignPage* SharedPage(TModelHolder* Holder, TDbTable* A, TDbTable* B) {
  if (!A || !B) throw EQvError(QStringLiteral("Two tables are needed to connect"));
  TDesignPage* page = A->Page();
  if (!page || page != B->Page() || page->Pages() != Holder->Pages())
    throw EQvError(QStringLiteral("Only tables of one page of this model can be connected"));
  return page;
}

void ApplyDefaultFormat(TModelHolder* Holder, TDesignObject* AObject) {
  if (!Holder->OnDefaultFormat) return;
  const QString format = Holder->OnDefaultFormat(AObject);
  if (!format.isEmpty()) AObject->SetFormatXML(format);
}

TDbRelation* AddRelationship(TModelHolder* Holder, TDesignPage* Page, TDbTable* Parent,
                             TDbTable* Child) {
  auto* r = new TDbRelation(Page->ObjectList());
  r->RelationData()->FFKAutoIndex = Holder->Model()->FAutoCreateFKIndex;
  r->MaskName(Parent, Child);
  r->Link(Parent, Child);
  r->SynchronizeParentKey();
  // As the model-wide update sets it: optional when no foreign-key columns
  // were made, now rather than only after the model is next read.
  r->UpdateMandatoryFlag();
  ApplyDefaultFormat(Holder, r);
  Page->RegisterObject(r);
  return r;
}

// The name part of a table's name ("schema.table" gives "table").
QString NamePart(TDbTable* Table) {
  return Table->TableData() ? Table->TableData()->ObjectName() : ObjectPartOf(Table->Name());
}

} // namespace

TDbRelation* TModelHolder::CreateRelationship(TDbTable* Parent, TDbTable* Child) {
  TDesignPage* page = SharedPage(this, Parent, Child);
  // The child takes the parent's key; the new line is found by the step itself.
  SaveUndo(QStringLiteral("Create relationship"), {Parent, Child});
  TDbRelation* r = AddRelationship(this, page, Parent, Child);
  SetModified(true);
  page->Update();
  NotifyChanged();
  return r;
}

TDbTable* TModelHolder::CreateManyToMany(TDbTable* First, TDbTable* Second) {
  TDesignPage* page = SharedPage(this, First, Second);
  SaveUndo(QStringLiteral("Create relationship"), {First, Second});
  auto* t = new TDbTable(page->ObjectList());
  const QString source = NamePart(First);
  const QString target = NamePart(Second);
  // One pass over the template: a "%" in a table name stays text.
  const QString name =
      ExpandMask(FModel->FAssociativeTableNameTPL, [&](const QString& Var, QString& Value) {
        if (SameText(Var, u"SOURCE"))
          Value = source;
        else if (SameText(Var, u"TARGET"))
          Value = target;
        else
          return false;
        return true;
      });
  if (!name.trimmed().isEmpty()) t->SetName(JoinSchemaName(FModel->FDefaultSchema, name));
  ApplyDefaultFormat(this, t);
  // Centre on the midpoint of the two tables' centres.
  const int cx = (First->CenterX() + Second->CenterX()) / 2;
  const int cy = (First->CenterY() + Second->CenterY()) / 2;
  t->SetLeft(cx - t->Width() / 2);
  t->SetTop(cy - t->Height() / 2);
  page->RegisterObject(t);
  AddRelationship(this, page, First, t);
  AddRelationship(this, page, Second, t);
  SetModified(true);
  page->Update();
  NotifyChanged();
  return t;
}
