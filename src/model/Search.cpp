#include "model/Search.h"

#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"

namespace {

// Property values are searched as their "Name=Value" lines.
QString PropertyText(const TInputFieldValues& Values) {
  QStringList lines;
  Values.GetStrListValues(lines);
  return lines.join(QLatin1Char('\n'));
}

bool LineMatches(const QString& Line, const QString& Text, bool WholeWords) {
  if (!WholeWords) return Line.contains(Text);
  const QStringList words = Line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return words.contains(Text);
}

void SearchTable(TSearchObject& S, TDbTable* T) {
  TTableData* d = T->TableData();
  if (!d) return;
  S.Find(QStringLiteral("Table.name"), T->Name());
  S.Find(QStringLiteral("Table.beforecreatescript"), d->FScriptBeforeCreate);
  S.Find(QStringLiteral("Table.aftercreatescript"), d->FScriptAfterCreate);
  S.Find(QStringLiteral("Table.storage"), d->FStorage);
  S.Find(QStringLiteral("Table.variables"), d->FVariables.join(QLatin1Char('\n')));
  S.Find(QStringLiteral("Table.comment"), d->Comment());
  for (int i = 0; i < d->IndexKeys()->Count(); ++i) {
    TIndexKey* k = d->IndexKeys()->Items(i);
    S.Find(QStringLiteral("Table.key.name"), k->Name());
    S.Find(QStringLiteral("Table.key.indextype"), k->FIndexType);
    S.Find(QStringLiteral("Table.key.columns"), k->FColumns.join(QStringLiteral(", ")));
    S.Find(QStringLiteral("Table.key.property"), PropertyText(k->FProperties));
    S.Find(QStringLiteral("Table.key.storage"), k->FStorage);
    S.Find(QStringLiteral("Table.key.comments"), k->FComment);
  }
  for (int i = 0; i < d->Triggers()->Count(); ++i) {
    TTrigger* g = d->Triggers()->Items(i);
    S.Find(QStringLiteral("Table.trigger.name"), g->Name());
    S.Find(QStringLiteral("Table.trigger.description"), g->FDesc);
    S.Find(QStringLiteral("Table.trigger.auto_increment_column"), g->FAI_Column);
    S.Find(QStringLiteral("Table.trigger.auto_increment_sequence"), g->FAI_Sequence);
    S.Find(QStringLiteral("Table.trigger.code"), g->FCode);
    S.Find(QStringLiteral("Table.trigger.comment"), g->FComment);
  }
  for (int i = 0; i < d->CheckConstraints()->Count(); ++i) {
    TCheckConstraint* c = d->CheckConstraints()->Items(i);
    S.Find(QStringLiteral("Table.checkconstraint.name"), c->Name());
    S.Find(QStringLiteral("Table.checkconstraint.description"), c->FDescription);
    S.Find(QStringLiteral("Table.checkconstraint.condition"), c->FCondition);
    S.Find(QStringLiteral("Table.checkconstraint.comment"), c->FComments);
  }
}

void SearchObject(TSearchObject& S, TDesignObject* O) {
  if (auto* t = dynamic_cast<TDbTable*>(O)) {
    SearchTable(S, t);
  } else if (auto* r = dynamic_cast<TDbRelation*>(O)) {
    TRelationshipData* d = r->RelationData();
    S.Find(QStringLiteral("Relationship.name"), r->Name());
    if (!d) return;
    S.Find(QStringLiteral("Relationship.caption"), d->FCaptionText);
    S.Find(QStringLiteral("Relationship.parentcolumns"), d->FSourceColumns.join(u", "));
    S.Find(QStringLiteral("Relationship.childcolumns"), d->FTargetColumns.join(u", "));
    S.Find(QStringLiteral("Relationship.integrity"),
           d->FUpdateRule + QLatin1Char('\n') + d->FDeleteRule);
    S.Find(QStringLiteral("Relationship.comments"), d->Comment());
  } else if (auto* v = dynamic_cast<TDbView*>(O)) {
    TViewData* d = v->ViewData();
    S.Find(QStringLiteral("View.name"), v->Name());
    if (!d) return;
    S.Find(QStringLiteral("View.comment"), d->Comment());
    S.Find(QStringLiteral("View.script"), d->FSQL);
    for (int i = 0; i < d->Columns()->Count(); ++i) {
      S.Find(QStringLiteral("View.column.name"), d->Columns()->Items(i)->Name());
      S.Find(QStringLiteral("View.column.description"),
             static_cast<TDbViewColumn*>(d->Columns()->Items(i))->FComment);
    }
  } else if (auto* g = dynamic_cast<TDbRoutineGroup*>(O)) {
    S.Find(QStringLiteral("Routinegroup.name"), g->Name());
    if (!g->GroupData()) return;
    S.Find(QStringLiteral("Routinegroup.comment"), g->GroupData()->Comment());
    TRoutines* routines = g->Routines();
    for (int i = 0; i < routines->Count(); ++i) {
      TRoutine* routine = routines->Items(i);
      S.Find(QStringLiteral("Routinegroup.routine.name"), routine->Name());
      S.Find(QStringLiteral("Routinegroup.routine.description"), routine->FDescription);
      S.Find(QStringLiteral("Routinegroup.routine.type"), routine->FRoutineType);
      S.Find(QStringLiteral("Routinegroup.routine.syntax"), routine->FCreateScript);
      S.Find(QStringLiteral("Routinegroup.routine.comments"), routine->FComments);
    }
  } else if (auto* n = dynamic_cast<TDbNote*>(O)) {
    S.Find(QStringLiteral("Note.name"), n->Name());
    S.Find(QStringLiteral("Note.text"), n->FText);
  } else if (auto* b = dynamic_cast<TDbGroupBox*>(O)) {
    S.Find(QStringLiteral("Groupbox.name"), b->Name());
    S.Find(QStringLiteral("Groupbox.text"), b->FText);
  }
}

void SearchPage(TSearchObject& S, TDesignPage* Page) {
  S.RegisterPage(Page->PageID(), Page->Name());
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (S.FObjectMask && !(S.FObjectMask & TypeBit(o->ObjectType()))) continue;
    S.RegisterObject(o, wtDesignObject);
    SearchObject(S, o);
  }
}

} // namespace

void TSearchObject::RegisterObject(TInterfaceObject* AObject, TWriterObjectType Type) {
  FObjectName = AObject ? AObject->Name() : QString();
  FObjectID = AObject ? AObject->ObjectID() : QString();
  FType = AObject ? Type : wtNone;
}

void TSearchObject::Find(const QString& Category, const QString& Argument) {
  if (FText.isEmpty() || Argument.isEmpty()) return;
  const QString text = FCaseSensitive ? FText : FText.toUpper();
  for (QString line : Argument.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!LineMatches(FCaseSensitive ? line : line.toUpper(), text, FWholeWordsOnly)) continue;
    TWriterItem item;
    item.ID = FObjectName;
    item.Category = Category;
    item.Argument = line.trimmed();
    item.PageID = FPageID;
    item.PageName = FPageName;
    item.ObjectID = FObjectID;
    item.WriterObjectType = FType;
    FItems.append(item);
    return;
  }
}

void SearchObjects(TModelHolder& Model, TSearchObject& S) {
  if (!S.FActivePageOnly && !S.FObjectMask) {
    const TModel* m = Model.Model();
    S.RegisterObject(nullptr, wtNone);
    S.Find(QStringLiteral("Model.title"), m->FTitle);
    S.Find(QStringLiteral("Model.author"), m->FAuthor);
    S.Find(QStringLiteral("Model.copyright"), m->FCopyright);
    S.Find(QStringLiteral("Model.version"), m->FVersion);
    S.Find(QStringLiteral("Model.comments"), m->FComments);
    S.Find(QStringLiteral("Model.beginscript.create"), m->FBeginScript);
    S.Find(QStringLiteral("Model.beginscript.drop"), m->FBeginScriptDrop);
    S.Find(QStringLiteral("Model.endscript.create"), m->FEndScript);
    S.Find(QStringLiteral("Model.endscript.drop"), m->FEndScriptDrop);
    TDomains* domains = Model.Domains();
    for (int i = 0; i < domains->Count(); ++i) {
      TDomain* d = domains->Items(i);
      S.RegisterObject(d, wtDomain);
      S.Find(QStringLiteral("Domain.name"), d->Name());
      S.Find(QStringLiteral("Domain.datatype"), d->DisplayText());
      S.Find(QStringLiteral("Domain.description"), d->FDescription);
      S.Find(QStringLiteral("Domain.comments"), d->FComments);
      S.Find(QStringLiteral("Domain.property"), PropertyText(d->DataTypeDefValues()));
    }
    TSequences* sequences = Model.Sequences();
    for (int i = 0; i < sequences->Count(); ++i) {
      TSequence* q = sequences->Items(i);
      const QString kind = q->CounterType() == aitGenerator ? QStringLiteral("Generator")
                                                            : QStringLiteral("Sequence");
      S.RegisterObject(q, wtSequence);
      S.Find(kind + QStringLiteral(".name"), q->Name());
      S.Find(kind + QStringLiteral(".description"), q->FDescription);
      S.Find(kind + QStringLiteral(".property"), PropertyText(q->FProperties));
      S.Find(kind + QStringLiteral(".comments"), q->FComments);
    }
  }
  if (S.FActivePageOnly) {
    if (TDesignPage* p = Model.ActivePage()) SearchPage(S, p);
  } else {
    TDesignPages* pages = Model.Pages();
    for (int i = 0; i < pages->Count(); ++i)
      SearchPage(S, pages->Items(i));
  }
  S.RegisterObject(nullptr, wtNone);
  S.RegisterPage(-1, QString());
}
