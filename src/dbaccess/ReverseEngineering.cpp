#include "dbaccess/ReverseEngineering.h"

#include "designer/AutoLayoutEngine.h"
#include "designer/PagePainter.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QHash>

#include <optional>

namespace {

struct TOptionKey {
  const char* Key;
  bool TReverseEngineeringConfig::*Field;
};
constexpr TOptionKey kOptionKeys[] = {
    {"tableindexes", &TReverseEngineeringConfig::FTableIndexes},
    {"tablecheckconstraints", &TReverseEngineeringConfig::FTableCheckConstraints},
    {"tabletriggers", &TReverseEngineeringConfig::FTableTriggers},
    {"adotypedescription", &TReverseEngineeringConfig::FAdoTypeToColumnDescription},
    {"extractforeignkeys", &TReverseEngineeringConfig::FExtractForeignKeys},
    {"appendscriptterm", &TReverseEngineeringConfig::FAppendScriptTerminator},
    {"extractviewcolumns", &TReverseEngineeringConfig::FExtractViewColumns},
    {"ignoreforeignkeynoaction", &TReverseEngineeringConfig::FIgnoreForeignKeyNoAction},
    {"ignorecollationflag", &TReverseEngineeringConfig::FIgnoreCollationFlag},
};

// Writes record properties that the descriptors know, under their own names.
void ReadProperties(const TInputFieldValues& Source, const TInputFields* Fields,
                    TInputFieldValues& Dest) {
  if (Fields) Dest.ReadRecord(Source, *Fields);
}

// A list that is empty when the record comes indexes its new items' names
// once, when they are all in, rather than at every item made and named. For
// one item or none that costs more than it saves: indexed as they come.
class TBulkAddScope {
public:
  TBulkAddScope(TDataCollection* List, bool Fresh, int Items)
      : FList(Fresh && Items > 1 ? List : nullptr) {
    if (FList) FList->BeginBulkAdd();
  }
  ~TBulkAddScope() {
    if (FList) FList->EndBulkAdd();
  }
  TBulkAddScope(const TBulkAddScope&) = delete;
  TBulkAddScope& operator=(const TBulkAddScope&) = delete;

private:
  TDataCollection* FList;
};

} // namespace

void TReverseEngineeringConfig::ReadConfig(const TObjectConfig& Config) {
  for (const TOptionKey& k : kOptionKeys)
    this->*k.Field = Config.GetBool(QString::fromLatin1(k.Key));
}

void TReverseEngineeringConfig::WriteConfig(TObjectConfig& Config) const {
  for (const TOptionKey& k : kOptionKeys)
    Config.SetBool(QString::fromLatin1(k.Key), this->*k.Field);
}

void TReverseEngineeringConfig::SetOption(const QString& Key, const QString& Value) {
  for (const TOptionKey& k : kOptionKeys)
    if (SameText(Key, QString::fromLatin1(k.Key))) {
      const QString v = Value.trimmed();
      if (v == u"1" || SameText(v, u"true") || SameText(v, u"yes"))
        this->*k.Field = true;
      else if (v == u"0" || SameText(v, u"false") || SameText(v, u"no"))
        this->*k.Field = false;
      else
        throw EQvError(QStringLiteral("The option %1 takes 1 or 0, not \"%2\".").arg(Key, Value));
      return;
    }
  QStringList keys;
  for (const TOptionKey& k : kOptionKeys)
    keys.append(QLatin1String(k.Key));
  throw EQvError(QStringLiteral("Unknown option \"%1\" (one of %2).")
                     .arg(Key, keys.join(QStringLiteral(", "))));
}

void TReverseEngineeringConfig::ApplyTo(TCatalogAdo& Catalog, const TSchema2& Target) const {
  Catalog.FExtractTableIndexes = FTableIndexes;
  Catalog.FExtractTableCheckConstraints = FTableCheckConstraints;
  Catalog.FExtractTableTriggers = FTableTriggers;
  Catalog.FSaveAdoType = FAdoTypeToColumnDescription;
  Catalog.FExtractForeignKeys = FExtractForeignKeys;
  Catalog.FScriptTerm = FAppendScriptTerminator ? Target.GetScriptTerminator() : QString();
  Catalog.FIgnoreForeignKeyNoAction = FIgnoreForeignKeyNoAction;
  Catalog.FIgnoreCollationFlag = FIgnoreCollationFlag;
}

// --- records into model objects ----------------------------------------------------

namespace {
// A table made for its record holds nothing but the primary key every new
// table starts with. That key is removed at the end unless a record key takes
// it over (by its name, or by a name that comes out as its name); without one
// it goes at once, so the record's keys are made as in an empty list.
void DropStarterKey(TTableData* Data, const TCatalogTable& Record) {
  TIndexKeys* keys = Data->IndexKeys();
  if (keys->Count() != 1 || Data->Columns()->Count() != 0 ||
      Data->CheckConstraints()->Count() != 0 || Data->Triggers()->Count() != 0)
    return;
  TIndexKey* starter = keys->Items(0);
  if (!starter->FPrimary || !starter->FColumns.isEmpty()) return;
  const QString name = starter->Name();
  const QString upper = UpperCase(name);
  for (int i = 0; i < Record.FIndexes.Count(); ++i) {
    const QString& n = Record.FIndexes.Items(i)->Name();
    const QString made = Data->FormatText(n);
    if (SameText(n, name) || SameText(made, name) || UpperCase(made) == upper) return;
  }
  delete starter;
}
} // namespace

void ImportCatalogObject(TDbTable* Table, const TCatalogTable& Record) {
  TTableData* data = Table->TableData();
  Table->SetName(Record.Name());
  data->SetComment(Record.FComments);
  TSchema2* schema = Table->Designer() ? Table->Designer()->Schema2() : nullptr;
  DropStarterKey(data, Record);

  // A table made for this record keeps everything it is given: the names to
  // keep are only gathered when the table held objects before.
  TColumns* columns = data->Columns();
  QSet<QString> keep;
  bool fresh = columns->Count() == 0;
  std::optional<TBulkAddScope> bulk(std::in_place, columns, fresh, Record.FColumns.Count());
  for (int i = 0; i < Record.FColumns.Count(); ++i) {
    const TCatalogColumn* rc = Record.FColumns.Items(i);
    TColumn* c = columns->ColumnByName(rc->Name());
    const bool made = !c;
    if (made) {
      c = columns->Add(rc->Name());
      c->SetDescription(rc->FDescription);
    }
    if (!fresh) keep.insert(UpperCase(rc->Name()));
    c->SetAutoIncrement(rc->FAutoIncrement);
    try {
      c->SetDataTypeDef(rc->FDataType, {nullptr, &rc->FDataTypeProperties});
    } catch (const EQvError&) {
      // a value the type refuses leaves the type's defaults
    }
    c->SetPrimaryKey(rc->FPrimaryKey);
    c->SetRequired(!rc->FNullable);
  }
  for (int i = fresh ? -1 : columns->Count() - 1; i >= 0; --i)
    if (TColumn* c = columns->Items(i); !keep.contains(UpperCase(c->Name()))) {
      data->RemoveColumn(c);
      delete c;
    }
  bulk.reset();
  columns->OrderPrimaryKeys();

  TIndexKeys* keys = data->IndexKeys();
  keep.clear();
  fresh = keys->Count() == 0;
  bulk.emplace(keys, fresh, Record.FIndexes.Count());
  for (int i = 0; i < Record.FIndexes.Count(); ++i) {
    const TCatalogIndex* ri = Record.FIndexes.Items(i);
    auto* k = static_cast<TIndexKey*>(keys->LocateName(ri->Name()));
    if (!k) {
      k = static_cast<TIndexKey*>(keys->NewItem());
      k->SetNameMask(ri->Name());
      k->ParentNameChanged();
      k->FComment = ri->FComment;
    }
    if (!fresh) keep.insert(UpperCase(k->Name()));
    k->FPrimary = ri->FPrimary;
    k->FUnique = ri->FUnique;
    k->FConstraint = ri->FConstraint;
    k->FIndexType = ri->FIndexType;
    k->FColumns = ri->FColumns;
    if (ri->FKeyOrder.size() == ri->FColumns.size()) k->FKeyOrder = ri->FKeyOrder;
    if (ri->FKeyLength.size() == ri->FColumns.size()) k->FKeyLength = ri->FKeyLength;
    if (schema) ReadProperties(ri->FProperties, &schema->IndexProperties(), k->FProperties);
  }
  for (int i = fresh ? -1 : keys->Count() - 1; i >= 0; --i)
    if (!keep.contains(UpperCase(keys->Items(i)->Name()))) delete keys->Items(i);
  bulk.reset();
  keys->SortItems();

  if (!schema || schema->UseCheckConstraints()) {
    TCheckConstraints* checks = data->CheckConstraints();
    keep.clear();
    fresh = checks->Count() == 0;
    const TBulkAddScope bulkChecks(checks, fresh, Record.FCheckConstraints.Count());
    for (int i = 0; i < Record.FCheckConstraints.Count(); ++i) {
      const TCatalogCheckConstraint* rc = Record.FCheckConstraints.Items(i);
      auto* c = static_cast<TCheckConstraint*>(checks->LocateName(rc->Name()));
      if (!c) {
        c = static_cast<TCheckConstraint*>(checks->NewItem());
        c->SetNameMask(rc->Name());
        c->ParentNameChanged();
        c->FCondition = rc->FDefinition;
      }
      if (!fresh) keep.insert(UpperCase(c->Name()));
    }
    for (int i = fresh ? -1 : checks->Count() - 1; i >= 0; --i)
      if (!keep.contains(UpperCase(checks->Items(i)->Name()))) delete checks->Items(i);
  }
  if (!schema || schema->UseTriggers()) {
    TTriggers* triggers = data->Triggers();
    keep.clear();
    fresh = triggers->Count() == 0;
    const TBulkAddScope bulkTriggers(triggers, fresh, Record.FTriggers.Count());
    for (int i = 0; i < Record.FTriggers.Count(); ++i) {
      const TCatalogTrigger* rt = Record.FTriggers.Items(i);
      auto* t = static_cast<TTrigger*>(triggers->LocateName(rt->Name()));
      if (!t) {
        t = static_cast<TTrigger*>(triggers->NewItem());
        t->SetNameMask(rt->Name());
        t->ParentNameChanged();
        t->FCode = rt->Script();
        t->FDesc = rt->FDescription;
        t->FComment = rt->FComment;
      }
      if (!fresh) keep.insert(UpperCase(t->Name()));
    }
    for (int i = fresh ? -1 : triggers->Count() - 1; i >= 0; --i)
      if (!keep.contains(UpperCase(triggers->Items(i)->Name()))) delete triggers->Items(i);
  }
}

void ImportCatalogObject(TDbRelation* Relation, const TCatalogForeignKey& Record) {
  TRelationshipData* d = Relation->RelationData();
  Relation->SetName(Record.Name());
  d->FParentKey = Record.FParentKey;
  d->FSourceColumns = Record.FSourceCols;
  d->FTargetColumns = Record.FTargetCols;
  d->FFKAutoIndex = false;
  const TSchema2* schema = Relation->Designer() ? Relation->Designer()->Schema2() : nullptr;
  if (schema && schema->RefIntOnUpdate().contains(Record.FUpdateRule, Qt::CaseInsensitive))
    d->FUpdateRule = Record.FUpdateRule;
  if (schema && schema->RefIntOnDelete().contains(Record.FDeleteRule, Qt::CaseInsensitive))
    d->FDeleteRule = Record.FDeleteRule;
}

void ImportCatalogObject(TDbView* View, const TCatalogView& Record) {
  View->SetName(Record.Name());
  View->ViewData()->FSQL = Record.Script();
  View->ViewData()->SetComment(Record.FDescription);
}

void ImportCatalogObject(TDbRoutineGroup* Group, const TCatalogRoutine& Record) {
  auto* r = static_cast<TRoutine*>(Group->Routines()->LocateName(Record.Name()));
  if (!r) {
    r = static_cast<TRoutine*>(Group->Routines()->NewItem());
    r->SetName(Record.Name());
  }
  r->FCreateScript = Record.Script();
  r->FDescription = Record.FDescription;
  r->FRoutineType = Record.FRoutineType;
}

void ImportCatalogObject(TSequence* Sequence, const TCatalogSequence& Record) {
  Sequence->SetName(Record.Name());
  const TSchema2* schema = Sequence->Designer() ? Sequence->Designer()->Schema2() : nullptr;
  if (!schema) return;
  ReadProperties(Record.FProperties,
                 Sequence->CounterType() == aitGenerator ? &schema->GeneratorProperties()
                                                         : &schema->SequenceProperties(),
                 Sequence->FProperties);
}

// --- the run ----------------------------------------------------------------------

void TReverseEngineering::Log(const QString& Line) {
  FLog.append(Line);
  if (OnLog) OnLog(Line);
}

namespace {
// Parent-key names of the catalogue name the constraint; the model names a
// primary key "PRIMARY KEY" and needs a key whose columns match.
void BindParentKey(TDbRelation* r, TDbTable* Parent) {
  TRelationshipData* d = r->RelationData();
  TIndexKeys* keys = Parent->IndexKeys();
  TIndexKey* key = keys->LocateKey(d->FParentKey);
  auto sameColumns = [&](TIndexKey* k) {
    if (k->FColumns.size() != d->FSourceColumns.size()) return false;
    for (const QString& c : d->FSourceColumns)
      if (!k->FColumns.contains(c, Qt::CaseInsensitive)) return false;
    return true;
  };
  if (!key || !sameColumns(key)) {
    key = nullptr;
    for (int i = 0; i < keys->Count() && !key; ++i)
      if (keys->Items(i)->FUnique && sameColumns(keys->Items(i))) key = keys->Items(i);
  }
  if (key && key->FPrimary)
    d->FParentKey = QStringLiteral("PRIMARY KEY");
  else if (key)
    d->FParentKey = key->Name();
}
} // namespace

void TReverseEngineering::Import() {
  TDesignPage* main = FHolder.Pages()->MainPage();
  TSchema2* schema = FHolder.Schema2();
  TModel* options = FHolder.Model();
  const bool autoDelete = options->FAutoDeleteFK;
  options->FAutoDeleteFK = false;
  FBoxes.clear();
  Log(QStringLiteral("\r\nExtracting database objects..."));
  for (const QString& line : FCatalog.FSkipped) {
    Log(line);
    ++FCounts.Skipped;
  }

  QHash<QString, TDbTable*> imported;
  FCatalog.FCatalogTables.ForEach([&](TCatalogTable* rt) {
    if (main->GetTableByName(rt->Name())) {
      Log(QStringLiteral("[table] ") + rt->Name() + QStringLiteral(" already exists, ignored"));
      ++FCounts.Skipped;
      return;
    }
    auto* t = new TDbTable(main->ObjectList());
    ImportCatalogObject(t, *rt);
    main->RegisterObject(t);
    imported.insert(UpperCase(rt->Name()), t);
    FBoxes.append(t);
    ++FCounts.Tables;
  });
  // The page's relationships by name and child, looked up once: a scan per
  // foreign key would cost the square of the model's size.
  QSet<QString> existingKeys;
  auto keyOf = [](const QString& Name, const QString& Child) {
    return UpperCase(Name) + QLatin1Char('\n') + UpperCase(Child);
  };
  for (int i = 0; i < main->ObjectList()->Count(); ++i)
    if (auto* r = dynamic_cast<TDbRelation*>(main->ObjectList()->Items(i)))
      if (const TDbTable* child = r->TargetTable())
        existingKeys.insert(keyOf(r->Name(), child->Name()));
  FCatalog.FCatalogTables.ForEach([&](TCatalogTable* rt) {
    for (int i = 0; i < rt->FForeignKeys.Count(); ++i) {
      const TCatalogForeignKey* k = rt->FForeignKeys.Items(i);
      if (existingKeys.contains(keyOf(k->Name(), k->FTargetTable))) {
        Log(QStringLiteral("[foreign key] ") + k->Name() + QStringLiteral(" (") + k->FTargetTable +
            QStringLiteral(") already exists, ignored"));
        ++FCounts.Skipped;
        continue;
      }
      TDbTable* parent = imported.value(UpperCase(k->FSourceTable));
      TDbTable* child = imported.value(UpperCase(k->FTargetTable));
      if (!parent || !child) {
        // A line needs both its tables on the page; one that was not read in
        // this run cannot be bound.
        Log(QStringLiteral("[foreign key] ") + k->Name() + QStringLiteral(" (") + k->FTargetTable +
            QStringLiteral(") not imported: table ") +
            (parent ? k->FTargetTable : k->FSourceTable) +
            QStringLiteral(" is not part of this import"));
        ++FCounts.Skipped;
        continue;
      }
      auto* r = new TDbRelation(main->ObjectList());
      ImportCatalogObject(r, *k);
      r->Link(parent, child);
      BindParentKey(r, parent);
      r->UpdateMandatoryFlag();
      main->RegisterObject(r);
      ++FCounts.Relationships;
    }
  });

  FCatalog.FCatalogViews.ForEach([&](TCatalogView* rv) {
    auto* v = static_cast<TDbView*>(main->GetObjectByName(rv->Name(), dotView));
    const bool created = !v;
    if (created) {
      v = new TDbView(main->ObjectList());
      v->SetBoundsRect(QRect(10, 10, v->Width(), v->Height()));
    }
    ImportCatalogObject(v, *rv);
    if (rv->Script().trimmed().isEmpty())
      Log(QStringLiteral("[view] ") + rv->Name() +
          QStringLiteral(": no script definition available"));
    else if (FExtractViewColumns)
      v->ViewData()->SQLExtractColumns();
    if (created) {
      main->RegisterObject(v);
      FBoxes.append(v);
    }
    ++FCounts.Views;
  });

  if (FCatalog.FCatalogRoutines.Count() > 0) {
    const QString groupName = QStringLiteral("RE_ROUTINEGROUP");
    auto* g = static_cast<TDbRoutineGroup*>(main->GetObjectByName(groupName, dotRoutineGroup));
    if (!g) {
      g = new TDbRoutineGroup(main->ObjectList());
      g->SetName(groupName);
      g->GroupData()->FExportIndex = TDbRoutineGroup::NextExportIndex(&FHolder, g);
      g->SetBoundsRect(QRect(10, 10, g->Width(), g->Height()));
      main->RegisterObject(g);
      FBoxes.append(g);
    }
    QSet<QString> existing;
    for (int i = 0; i < FHolder.RoutineGroupList()->Count(); ++i)
      if (auto* gd = dynamic_cast<TRoutineGroupData*>(FHolder.RoutineGroupList()->Items(i)))
        for (int j = 0; j < gd->Routines()->Count(); ++j)
          existing.insert(UpperCase(gd->Routines()->Items(j)->Name()));
    auto importRoutine = [&](TCatalogRoutine* rr) {
      if (existing.contains(UpperCase(rr->Name()))) {
        Log(QStringLiteral("[routine] ") + rr->Name() + QStringLiteral(" already exists, ignored"));
        ++FCounts.Skipped;
        return;
      }
      ImportCatalogObject(g, *rr);
      if (rr->Script().trimmed().isEmpty())
        Log(QStringLiteral("[routine] ") + rr->Name() +
            QStringLiteral(": no script definition available"));
      ++FCounts.Routines;
    };
    // A reader that knows which routine calls which gives them in that order,
    // so that the script creates every routine before its callers.
    QSet<TCatalogRoutine*> done;
    for (const QString& name : FCatalog.FRoutineOrder)
      if (TCatalogRoutine* rr = FCatalog.GetCatalogRoutine(name); rr && !done.contains(rr)) {
        done.insert(rr);
        importRoutine(rr);
      }
    FCatalog.FCatalogRoutines.ForEach([&](TCatalogRoutine* rr) {
      if (!done.contains(rr)) importRoutine(rr);
    });
  }

  auto importCounters = [&](auto& List, TCounterType Kind, const QString& Tag, int& Count,
                            bool Supported) {
    List.ForEach([&](TCatalogSequence* rs) {
      if (!Supported) return;
      if (FHolder.Sequences()->LocateName(rs->Name())) {
        Log(Tag + rs->Name() + QStringLiteral(" already exists, ignored"));
        ++FCounts.Skipped;
        return;
      }
      TSequence* s = FHolder.Sequences()->Add(rs->Name(), Kind);
      ImportCatalogObject(s, *rs);
      ++Count;
    });
  };
  importCounters(FCatalog.FCatalogSequences, aitSequence, QStringLiteral("[sequence] "),
                 FCounts.Sequences, schema->UseSequences());
  importCounters(FCatalog.FCatalogGenerators, aitGenerator, QStringLiteral("[generator] "),
                 FCounts.Generators, schema->UseGenerators());

  main->Update();
  options->FAutoDeleteFK = autoDelete;
}

void TReverseEngineering::Place(TPagePainter& Painter, int Offset) {
  TDesignPage* main = FHolder.Pages()->MainPage();
  Painter.Measure(main, true);
  QSet<TDesignObject*> mine(FBoxes.begin(), FBoxes.end());
  QRect before;
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (o->ObjectType() == dotRelationship || mine.contains(o)) continue;
    before = before.united(o->GetBoundsRect());
  }
  int y = (before.isNull() ? 0 : before.bottom()) + Offset;
  QList<TBoxObject*> boxes;
  for (TBoxObject* b : FBoxes)
    if (b->ObjectType() != dotRelationship) boxes.append(b);
  TAutoLayout::Horizontal(main, boxes, Offset, main->FPageWidth, y, 50);
  Painter.Measure(main);
}
