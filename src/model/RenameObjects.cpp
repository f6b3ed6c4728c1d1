#include "model/RenameObjects.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QHash>

namespace {

// One object of the chosen kind as the uniqueness test sees it: names are
// unique within a scope (a column's table, a relationship's child schema).
struct TNamed {
  TInterfaceObject* Object = nullptr;
  TDbTable* Table = nullptr;
  QString Name;
  QString Scope;
};

QString RelationScope(TDbRelation* R) {
  TDbTable* child = R->TargetTable();
  return child && child->TableData() ? child->TableData()->SchemaName().toCaseFolded() : QString();
}

QList<TDesignObject*> MainPageObjects(const TModelHolder& Holder, TDesignObjectType Type) {
  QList<TDesignObject*> objects;
  TDesignPage* main = Holder.Pages() ? Holder.Pages()->MainPage() : nullptr;
  if (main) main->ObjectList()->GetObjectType(objects, TypeBit(Type));
  return objects;
}

// Every object of the kind, in list order.
QList<TNamed> SourceList(const TModelHolder& Holder, TRenameKind Kind) {
  QList<TNamed> list;
  auto addData = [&list](TInterfaceObject* o) { list.append({o, nullptr, o->Name(), QString()}); };
  switch (Kind) {
  case TRenameKind::Domain:
    if (TDomains* d = Holder.Domains())
      for (int i = 0; i < d->Count(); ++i)
        addData(d->Items(i));
    break;
  case TRenameKind::Generator:
  case TRenameKind::Sequence:
    if (TSequences* s = Holder.Sequences()) {
      QList<TSequence*> items;
      if (Kind == TRenameKind::Generator)
        s->GetGenerators(items);
      else
        s->GetSequences(items);
      for (TSequence* q : items)
        addData(q);
    }
    break;
  case TRenameKind::Table:
    for (TDesignObject* o : MainPageObjects(Holder, dotTable))
      addData(o);
    break;
  case TRenameKind::TableColumn:
    for (TDesignObject* o : MainPageObjects(Holder, dotTable)) {
      auto* t = static_cast<TDbTable*>(o);
      TTableData* d = t->TableData();
      if (!d) continue;
      for (int i = 0; i < d->Columns()->Count(); ++i) {
        TColumn* c = d->Columns()->Items(i);
        list.append({c, t, c->Name(), d->ID()});
      }
    }
    break;
  case TRenameKind::Relationship:
    for (TDesignObject* o : MainPageObjects(Holder, dotRelationship)) {
      auto* r = static_cast<TDbRelation*>(o);
      list.append({r, nullptr, r->Name(), RelationScope(r)});
    }
    break;
  case TRenameKind::View:
    for (TDesignObject* o : MainPageObjects(Holder, dotView))
      addData(o);
    break;
  case TRenameKind::Routine:
    if (TDesignPage* main = Holder.Pages() ? Holder.Pages()->MainPage() : nullptr) {
      QList<TRoutine*> routines;
      main->GetRoutineList(routines);
      for (TRoutine* r : routines)
        addData(r);
    }
    break;
  }
  return list;
}

QString Key(const QString& Scope, const QString& Name) {
  return Scope + QLatin1Char('\n') + Name.toCaseFolded();
}

void Rename(TModelHolder& Holder, TRenameKind Kind, TInterfaceObject* Object, TDbTable* Table,
            const QString& NewName) {
  const QString old = Object->Name();
  if (old == NewName) return;
  switch (Kind) {
  case TRenameKind::TableColumn:
    if (!Table || !Table->RenameColumn(old, NewName))
      throw EQvError(QStringLiteral("Column \"%1\" of table \"%2\" cannot be renamed to \"%3\"")
                         .arg(old, Table ? Table->Name() : QString(), NewName));
    break;
  case TRenameKind::Generator:
  case TRenameKind::Sequence:
    Object->SetName(NewName);
    Holder.UpdateAutoIncrement(old, NewName);
    break;
  default:
    Object->SetName(NewName);
    break;
  }
}

} // namespace

QString RenameKindName(TRenameKind Kind) {
  switch (Kind) {
  case TRenameKind::Domain:
    return QStringLiteral("Domain");
  case TRenameKind::Generator:
    return QStringLiteral("Generator");
  case TRenameKind::Sequence:
    return QStringLiteral("Sequence");
  case TRenameKind::Table:
    return QStringLiteral("Table");
  case TRenameKind::TableColumn:
    return QStringLiteral("Table Column");
  case TRenameKind::Relationship:
    return QStringLiteral("Relationship");
  case TRenameKind::View:
    return QStringLiteral("View");
  case TRenameKind::Routine:
    return QStringLiteral("Routine");
  }
  return QString();
}

QList<TRenameKind> RenameKinds(const TSchema2* Schema) {
  QList<TRenameKind> kinds{TRenameKind::Domain};
  if (Schema && Schema->UseGenerators()) kinds.append(TRenameKind::Generator);
  if (Schema && Schema->UseSequences()) kinds.append(TRenameKind::Sequence);
  kinds << TRenameKind::Table << TRenameKind::TableColumn << TRenameKind::Relationship
        << TRenameKind::View;
  if (Schema && Schema->UseRoutines()) kinds.append(TRenameKind::Routine);
  return kinds;
}

bool RenameMatches(const QString& Name, const TRenameRule& Rule) {
  if (Rule.Search.isEmpty()) return false;
  if (Rule.CaseSensitive) return Name.contains(Rule.Search, Qt::CaseSensitive);
  return UpperCase(Name).contains(UpperCase(Rule.Search), Qt::CaseSensitive);
}

QString ProposeName(const QString& Name, const TRenameRule& Rule) {
  switch (Rule.Action) {
  case TRenameAction::Prefix:
    return Rule.NewValue + Name;
  case TRenameAction::Append:
    return Name + Rule.NewValue;
  case TRenameAction::Replace:
    break;
  }
  if (Rule.Search.isEmpty()) return Name;
  if (!Rule.CaseSensitive) return ReplaceTextIgnoreCase(Name, Rule.Search, Rule.NewValue);
  QString result = Name;
  return result.replace(Rule.Search, Rule.NewValue, Qt::CaseSensitive);
}

QList<TRenameRow> FindRenameObjects(const TModelHolder& Holder, const TRenameRule& Rule) {
  if (Rule.Search.trimmed().isEmpty()) throw EQvError(QStringLiteral("No search value specified"));
  QList<TRenameRow> rows;
  for (const TNamed& n : SourceList(Holder, Rule.Kind)) {
    if (!RenameMatches(n.Name, Rule)) continue;
    TRenameRow row;
    row.Name = n.Name;
    row.Source = n.Table ? n.Table->Name() + QStringLiteral(" -> ") + n.Name : n.Name;
    row.Preview = ProposeName(n.Name, Rule);
    row.Object = n.Object;
    row.Table = n.Table;
    rows.append(row);
  }
  return rows;
}

QString ValidateRenames(const TModelHolder& Holder, TRenameKind Kind,
                        const QList<TRenameRow>& Rows) {
  QHash<TInterfaceObject*, const TRenameRow*> ticked;
  for (const TRenameRow& r : Rows)
    if (r.Checked && r.Object) ticked.insert(r.Object, &r);
  for (const TRenameRow& r : Rows)
    if (r.Checked && r.Preview.trimmed().isEmpty())
      return QStringLiteral("Renaming \"") + r.Source +
             QStringLiteral("\" will result in an empty object name");
  if (ticked.isEmpty()) return QStringLiteral("No objects selected");
  // The names after the renaming: the current ones of the objects left as
  // they are and the proposed ones of the ticked objects.
  QHash<QString, int> after;
  QHash<TInterfaceObject*, QString> scopes;
  for (const TNamed& n : SourceList(Holder, Kind)) {
    const TRenameRow* r = ticked.value(n.Object);
    ++after[Key(n.Scope, r ? r->Preview : n.Name)];
    scopes.insert(n.Object, n.Scope);
  }
  for (const TRenameRow& r : Rows)
    if (r.Checked && r.Object && after.value(Key(scopes.value(r.Object), r.Preview)) > 1)
      return QStringLiteral("Renaming \"") + r.Source + QStringLiteral("\" to \"") + r.Preview +
             QStringLiteral("\" will result in a duplicate object name");
  return QString();
}

int ApplyRenames(TModelHolder& Holder, TRenameKind Kind, const QList<TRenameRow>& Rows) {
  const QString refusal = ValidateRenames(Holder, Kind, Rows);
  if (!refusal.isEmpty()) throw EQvError(refusal);
  QList<const TRenameRow*> ticked;
  for (const TRenameRow& r : Rows)
    if (r.Checked && r.Object) ticked.append(&r);
  // A new name that another object bears now (a swap, or "A" to "AB" beside
  // "AB" to "ABB") would be refused while that one still has it: then every
  // object goes through a name of its own first.
  QHash<QString, TInterfaceObject*> current;
  for (const TNamed& n : SourceList(Holder, Kind))
    current.insert(Key(n.Scope, n.Name), n.Object);
  bool staged = false;
  for (const TRenameRow* r : ticked) {
    QString scope;
    if (r->Table && r->Table->TableData()) scope = r->Table->TableData()->ID();
    if (Kind == TRenameKind::Relationship)
      scope = RelationScope(static_cast<TDbRelation*>(r->Object));
    TInterfaceObject* holder = current.value(Key(scope, r->Preview));
    if (holder && holder != r->Object) staged = true;
  }

  Holder.StartUndo(QStringLiteral("Rename ") + RenameKindName(Kind) + QStringLiteral(" objects"));
  try {
    TDesignPage* main = Holder.Pages()->MainPage();
    TDesignObjectList::TRelationIndexScope relations(main ? main->ObjectList() : nullptr);
    if (staged) {
      const QString stamp = NewGuidString();
      for (int i = 0; i < ticked.size(); ++i)
        Rename(Holder, Kind, ticked.at(i)->Object, ticked.at(i)->Table,
               QStringLiteral("~%1~%2").arg(stamp).arg(i));
    }
    for (const TRenameRow* r : ticked)
      Rename(Holder, Kind, r->Object, r->Table, r->Preview);
    if (Kind == TRenameKind::Table)
      for (const TRenameRow* r : ticked)
        static_cast<TDbTable*>(r->Object)->RegenerateRelationshipNames();
    Holder.Pages()->UpdateAll();
  } catch (...) {
    Holder.RollBackUndo();
    throw;
  }
  Holder.CommitUndo();
  Holder.SetModified(true);
  Holder.NotifyChanged();
  return static_cast<int>(ticked.size());
}
