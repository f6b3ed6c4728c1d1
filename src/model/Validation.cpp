#include "model/Validation.h"

#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QHash>

namespace {

const TValidateItem kMessages[] = {
    {1, 0, "Domain not used by any table definition"},
    {3, 0, "Domain datatype %s mapped to %s"},
    {4, 1, "Domain datatype %s invalid (set to %s)"},
    {2, 2, "Domain is linked to an unknown datatype %s"},
    {101, 2, "Column is linked to an unknown domain %s"},
    {102, 1, "Column domain %s unknown (set to %s)"},
    {103, 2, "Column contains an unknown datatype %s"},
    {104, 0, "Column datatype %s mapped to %s"},
    {105, 1, "Column datatype %s unknown (set to %s)"},
    {202, 0, "Index/key contains no reference columns (ignored)"},
    {203, 1, "Index type %s not supported (set to default)"},
    {204, 1, "Index sort order on column level not supported, set to %s"},
    {301, 2, "Trigger \"%s\" contains invalid column references"},
    {302, 1, "Triggers not supported (removed)"},
    {303, 0, "Check trigger syntax"},
    {304, 1, "Trigger \"%s\" is generated in a different schema"},
    {305, 1, "Trigger \"%s\" is linked to an unknown generator \"%s\" (removed)"},
    {306, 1, "Trigger \"%s\" is linked to an unknown sequence \"%s\" (removed)"},
    {307, 2, "Trigger \"%s\" is not linked to an auto_increment object"},
    {308, 1, "Trigger \"%s\" is linked to an unknown auto-increment column \"%s\" (removed)"},
    {401, 2, "Check constraint contains undefined columns"},
    {403, 1, "Check constraints not supported (removed)"},
    {404, 0, "Check constraint syntax"},
    {502, 2, "Table contains no columns"},
    {504, 2, "Before create script contains undefined columns"},
    {505, 2, "After create script contains undefined columns"},
    {507, 0, "Primary key constraint not declared or invalid"},
    {508, 1, "Maxmimum number (%d) of auto-increment columns exceeded"},
    {509, 0, "Creating auto-increment trigger \"%s\" for table \"%s\""},
    {510, 0, "Updating auto-increment trigger code \"%s\" for table \"%s\""},
    {511, 0, "Deleting auto-increment trigger \"%s\" from table \"%s\""},
    {601, 2, "Relationship contains no foreign key columns"},
    {602, 2, "Foreign key column for parent column \"%s\" undefined"},
    {603, 2, "Parent key context undefined or a non-unique key is used"},
    {605, 1, "Foreign key datatypes don't match (%s - %s)"},
    {606, 1, "Foreign key update rule \"%s\" not supported (disabled)"},
    {607, 1, "Foreign key delete rule \"%s\" not supported (disabled)"},
    {701, 2, "No valid script found"},
    {702, 0, "Views not supported (ignored)"},
    {703, 0, "Check view syntax"},
    {704, 1, "Routines not supported (removed)"},
    {705, 0, "Check routine syntax"},
    {706, 1, "Generators not supported (removed)"},
    {707, 1, "Sequences not supported (removed)"},
    {708, 0, "Generator \"%s\" converted to sequence"},
    {709, 0, "Sequence \"%s\" converted to generator"},
    {710, 1, "Name length exceeds maximum length (%s)"},
    {711, 1, "Schema names not supported"},
    {712, 0, "Schema name not defined"},
    {713, 0, "Object name not unique (found instances %s)"},
    {714, 1, "\"%s\" is a reserved word"},
    {ValidateNo::NullableUniqueKey, 1,
     "Unique constraint \"%s\" contains nullable columns (created by the target's replacement "
     "statement)"},
    {ValidateNo::RefusedSelfReferenceRules, 1,
     "Rules of a relationship to its own table not supported (created without them)"},
};

const char* const kCategories[] = {"Validate.hint", "Validate.warning", "Validate.error"};

bool IsRule(const QString& Rule) {
  return !Rule.trimmed().isEmpty();
}

// The walk over one model: what every object needs to know about the others
// is gathered once, so that a large model validates in linear time.
class TValidator {
public:
  TValidator(TModelHolder& Model, TValidate& Writer) : M(Model), W(Writer), S(*Model.Schema2()) {}
  void Run();

private:
  void CountNames(TDesignObjectList* List);
  void CheckName(TInterfaceObject* AObject, bool SchemaPart = true);
  void ValidateDomain(TDomain* D);
  void ValidateSequence(TSequence* Seq);
  void ValidateTable(TDbTable* T);
  void ValidateRelation(TDbRelation* R);
  void ValidateView(TDbView* V);
  void ValidateRoutineGroup(TDbRoutineGroup* G);
  void Sub(TDbTable* T, const QString& Name) {
    W.SetObjectName(T->Name() + QLatin1Char('.') + Name);
  }

  TModelHolder& M;
  TValidate& W;
  const TSchema2& S;
  QHash<QString, int> FNames;    // upper-cased name -> instances on the main page
  QSet<QString> FUsedDomains;    // upper-cased names of domains that columns use
  QSet<QString> FSequenceNames;  // upper-cased names, sequences
  QSet<QString> FGeneratorNames; // upper-cased names, generators
};

void TValidator::CountNames(TDesignObjectList* List) {
  for (int i = 0; i < List->Count(); ++i) {
    TDesignObject* o = List->Items(i);
    if (!(kDefinitionTypes & TypeBit(o->ObjectType()))) continue;
    if (auto* g = dynamic_cast<TDbRoutineGroup*>(o)) {
      if (TRoutines* r = g->Routines())
        for (int j = 0; j < r->Count(); ++j)
          ++FNames[r->Items(j)->Name().toUpper()];
      continue;
    }
    ++FNames[o->CheckName().toUpper()];
    if (auto* t = dynamic_cast<TDbTable*>(o)) {
      TTableData* d = t->TableData();
      if (!d) continue;
      for (int j = 0; j < d->IndexKeys()->Count(); ++j)
        ++FNames[d->IndexKeys()->Items(j)->UniqueName().toUpper()];
      for (int j = 0; j < d->Triggers()->Count(); ++j)
        ++FNames[d->Triggers()->Items(j)->UniqueName().toUpper()];
      for (int j = 0; j < d->CheckConstraints()->Count(); ++j)
        ++FNames[d->CheckConstraints()->Items(j)->UniqueName().toUpper()];
      for (int j = 0; j < d->Columns()->Count(); ++j) {
        const TColumn* c = d->Columns()->Items(j);
        if (c->IsDomain()) FUsedDomains.insert(c->DataTypeDef().mid(1).toUpper());
      }
    }
  }
}

// The naming rules every named object follows: schema part, length,
// reserved words and uniqueness.
void TValidator::CheckName(TInterfaceObject* AObject, bool SchemaPart) {
  const QString schema = AObject->Schema_Name();
  const QString name = AObject->Object_Name();
  if (!S.UseSchemas() && !schema.isEmpty()) W.Fmt(711);
  if (SchemaPart && S.UseSchemas() && schema.isEmpty()) W.Fmt(712);
  if (S.MaxNameLength() > 0 && name.size() > S.MaxNameLength())
    W.Fmt(710, {QString::number(S.MaxNameLength())});
  if (S.ReservedWord(name)) W.Fmt(714, {name});
  const int count = FNames.value(AObject->CheckName().toUpper());
  if (count > 1) W.Fmt(713, {QString::number(count)});
}

void TValidator::ValidateDomain(TDomain* D) {
  W.RegisterObject(D, wtDomain);
  if (!FUsedDomains.contains(D->Name().toUpper())) W.Fmt(1);
  if (!D->DataTypeDefObject()) W.Fmt(2, {D->DataTypeDef()});
}

void TValidator::ValidateSequence(TSequence* Seq) {
  W.RegisterObject(Seq, wtSequence);
  if (Seq->CounterType() == aitGenerator && !S.UseGenerators()) W.Fmt(706);
  if (Seq->CounterType() == aitSequence && !S.UseSequences()) W.Fmt(707);
  const QString schema = Seq->Schema_Name();
  if (!S.UseSchemas() && !schema.isEmpty()) W.Fmt(711);
  if (S.MaxNameLength() > 0 && Seq->Object_Name().size() > S.MaxNameLength())
    W.Fmt(710, {QString::number(S.MaxNameLength())});
  if (S.ReservedWord(Seq->Object_Name())) W.Fmt(714, {Seq->Object_Name()});
}

void TValidator::ValidateTable(TDbTable* T) {
  TTableData* d = T->TableData();
  if (!d) return;
  CheckName(T);
  TColumns* columns = d->Columns();
  if (columns->Count() == 0) W.Fmt(502);
  const TIndexKey* pk = d->IndexKeys()->LocatePrimaryKey();
  if (!pk || !pk->Valid()) W.Fmt(507);
  if (columns->AutoIncCount() > S.AutoIncrementCount())
    W.Fmt(508, {QString::number(S.AutoIncrementCount())});
  if (d->FScriptBeforeCreate.contains(kInvalidColumnRef)) W.Fmt(504);
  if (d->FScriptAfterCreate.contains(kInvalidColumnRef)) W.Fmt(505);

  for (int i = 0; i < columns->Count(); ++i) {
    TColumn* c = columns->Items(i);
    if (c->IsDomain()) {
      TDomainInfo info;
      if (!c->GetDomain(info)) {
        Sub(T, c->Name());
        W.Fmt(101, {c->DataTypeDef().mid(1)});
      }
    } else if (!c->DataTypeDefObject()) {
      Sub(T, c->Name());
      W.Fmt(103, {c->DataTypeDef()});
    }
  }

  const bool nullableReplacement = !T->ScriptTag(u"NULLABLE_UNIQUECONSTRAINT").trimmed().isEmpty();
  for (int i = 0; i < d->IndexKeys()->Count(); ++i) {
    TIndexKey* k = d->IndexKeys()->Items(i);
    Sub(T, k->Name());
    // An empty primary key is the table's finding (507).
    if (k->FColumns.isEmpty() && !k->FPrimary) W.Fmt(202);
    if (!k->FIndexType.trimmed().isEmpty() &&
        !S.IndexTypes().contains(k->FIndexType.trimmed(), Qt::CaseInsensitive))
      W.Fmt(203, {k->FIndexType});
    const bool orderSupported = k->Index() ? S.IndexKeyOrder() : S.ConstraintKeyOrder();
    if (!orderSupported) {
      for (const QString& order : k->FKeyOrder)
        if (order.trimmed().startsWith(u"DESC", Qt::CaseInsensitive)) {
          W.Fmt(204, {QStringLiteral("ascending")});
          break;
        }
    }
    if (nullableReplacement && k->UniqueConstraint()) {
      for (const QString& name : k->FColumns) {
        const TColumn* c = columns->ColumnByName(name);
        if (c && !c->Required() && !c->PrimaryKey()) {
          W.Fmt(ValidateNo::NullableUniqueKey, {k->Name()});
          break;
        }
      }
    }
  }

  TCheckConstraints* checks = d->CheckConstraints();
  if (checks->Count() > 0 && !S.UseCheckConstraints()) {
    W.RegisterObject(T, wtDesignObject);
    W.Fmt(403);
  }
  for (int i = 0; i < checks->Count(); ++i) {
    TCheckConstraint* k = checks->Items(i);
    if (!k->IsValid()) {
      Sub(T, k->Name());
      W.Fmt(401);
    }
  }

  TTriggers* triggers = d->Triggers();
  if (triggers->Count() > 0 && !S.UseTriggers()) {
    W.RegisterObject(T, wtDesignObject);
    W.Fmt(302);
  }
  for (int i = 0; i < triggers->Count(); ++i) {
    TTrigger* g = triggers->Items(i);
    Sub(T, g->Name());
    if (!g->IsValid()) W.Fmt(301, {g->Name()});
    if (!g->Schema_Name().isEmpty() && !SameText(g->Schema_Name(), T->Schema_Name()))
      W.Fmt(304, {g->Name()});
    if (!g->FAI_Enabled) continue;
    if (g->FAI_Sequence.trimmed().isEmpty()) {
      W.Fmt(307, {g->Name()});
    } else {
      const QString seq = g->FAI_Sequence.trimmed().toUpper();
      if (S.UseSequences() && !FSequenceNames.contains(seq) && !FGeneratorNames.contains(seq))
        W.Fmt(306, {g->Name(), g->FAI_Sequence});
      else if (!S.UseSequences() && S.UseGenerators() && !FGeneratorNames.contains(seq))
        W.Fmt(305, {g->Name(), g->FAI_Sequence});
    }
    if (!g->FAI_Column.isEmpty() && !columns->ColumnByName(g->FAI_Column))
      W.Fmt(308, {g->Name(), g->FAI_Column});
  }
}

void TValidator::ValidateRelation(TDbRelation* R) {
  TRelationshipData* r = R->RelationData();
  if (!r) return;
  // A constraint lives in its child table's schema: its name needs none.
  CheckName(R, false);
  TDbTable* parent = R->SourceTable();
  TDbTable* child = R->TargetTable();
  if (!parent || !child || !parent->Columns() || !child->Columns()) {
    W.Fmt(603);
    return;
  }
  if (!SameText(r->FParentKey, QStringLiteral("PRIMARY KEY")) &&
      !parent->GetParentKeyNames().contains(r->FParentKey, Qt::CaseInsensitive))
    W.Fmt(603);
  else if (SameText(r->FParentKey, QStringLiteral("PRIMARY KEY")) &&
           parent->Columns()->PrimaryKeyCount() == 0)
    W.Fmt(603);
  if (R->KeyCount() == 0) W.Fmt(601);
  for (int i = 0; i < R->KeyCount(); ++i) {
    const QString pkName = r->FSourceColumns.at(i);
    const QString fkName = r->FTargetColumns.value(i);
    const TColumn* fk = fkName.isEmpty() ? nullptr : child->Columns()->ColumnByName(fkName);
    const TColumn* pk = parent->Columns()->ColumnByName(pkName);
    if (!fk) {
      W.Fmt(602, {pkName});
      continue;
    }
    if (!pk) continue;
    const QString pkType =
        pk->IsDomain() ? pk->DataTypeDef() : S.TranslateForeignKeyType(pk->DataTypeDef());
    if (!SameText(pkType, fk->DataTypeDef()) && !SameText(pk->DataTypeDef(), fk->DataTypeDef()))
      W.Fmt(605, {pk->DataTypeText(true), fk->DataTypeText(true)});
    else if (!pk->IsDomain() && SameText(pk->DataTypeDef(), fk->DataTypeDef()) &&
             pk->GetNativeDataType() != fk->GetNativeDataType())
      W.Fmt(605, {pk->GetNativeDataType(), fk->GetNativeDataType()});
  }
  if (IsRule(r->FUpdateRule) &&
      !S.RefIntOnUpdate().contains(r->FUpdateRule.trimmed(), Qt::CaseInsensitive))
    W.Fmt(606, {r->FUpdateRule.trimmed()});
  if (IsRule(r->FDeleteRule) &&
      !S.RefIntOnDelete().contains(r->FDeleteRule.trimmed(), Qt::CaseInsensitive))
    W.Fmt(607, {r->FDeleteRule.trimmed()});
  auto refused = [](const QString& Rule) {
    return IsRule(Rule) && !SameText(Rule.trimmed(), QStringLiteral("NO ACTION"));
  };
  if (parent == child && (refused(r->FUpdateRule) || refused(r->FDeleteRule)) &&
      !R->ScriptTag(u"CREATE_SELFREF_FOREIGNKEY").trimmed().isEmpty())
    W.Fmt(ValidateNo::RefusedSelfReferenceRules);
}

void TValidator::ValidateView(TDbView* V) {
  CheckName(V);
  if (!S.UseViews()) W.Fmt(702);
  if (!V->ViewData() || V->ViewData()->FSQL.trimmed().isEmpty()) W.Fmt(701);
}

void TValidator::ValidateRoutineGroup(TDbRoutineGroup* G) {
  TRoutines* routines = G->Routines();
  if (!routines) return;
  if (routines->Count() > 0 && !S.UseRoutines()) W.Fmt(704);
  for (int i = 0; i < routines->Count(); ++i) {
    TRoutine* r = routines->Items(i);
    W.SetObjectName(G->Name() + QLatin1Char('.') + r->Name());
    CheckName(r);
    if (r->FCreateScript.trimmed().isEmpty()) W.Fmt(701);
  }
}

void TValidator::Run() {
  TDesignPage* main = M.Pages()->MainPage();
  if (main) CountNames(main->ObjectList());
  TSequences* sequences = M.Sequences();
  for (int i = 0; i < sequences->Count(); ++i) {
    const TSequence* s = sequences->Items(i);
    (s->CounterType() == aitGenerator ? FGeneratorNames : FSequenceNames)
        .insert(s->Name().toUpper());
  }

  TDomains* domains = M.Domains();
  for (int i = 0; i < domains->Count(); ++i)
    ValidateDomain(domains->Items(i));
  for (int i = 0; i < sequences->Count(); ++i)
    ValidateSequence(sequences->Items(i));
  W.RegisterObject(nullptr, wtNone);
  if (!main) return;
  W.RegisterPage(main->PageID(), main->Name());
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    W.RegisterObject(o, wtDesignObject);
    if (auto* t = dynamic_cast<TDbTable*>(o))
      ValidateTable(t);
    else if (auto* r = dynamic_cast<TDbRelation*>(o))
      ValidateRelation(r);
    else if (auto* v = dynamic_cast<TDbView*>(o))
      ValidateView(v);
    else if (auto* g = dynamic_cast<TDbRoutineGroup*>(o))
      ValidateRoutineGroup(g);
  }
  W.RegisterObject(nullptr, wtNone);
}

} // namespace

QSet<int> TValidateOptions::ParseCodes(const QString& Text) {
  QSet<int> codes;
  for (const QString& part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    if (ok) codes.insert(n);
  }
  return codes;
}

std::span<const TValidateItem> TValidate::Messages() {
  return kMessages;
}

const TValidateItem* TValidate::FindMessage(int Code) {
  for (const TValidateItem& m : kMessages)
    if (m.FIndex == Code) return &m;
  return nullptr;
}

QString TValidate::FormatMessage(const char* Text, const QStringList& Args) {
  const QString source = QString::fromUtf8(Text);
  QString out;
  int next = 0;
  for (int i = 0; i < source.size(); ++i) {
    const QChar c = source.at(i);
    if (c == u'%' && i + 1 < source.size() &&
        (source.at(i + 1) == u's' || source.at(i + 1) == u'd')) {
      out += next < Args.size() ? Args.at(next) : QString();
      ++next;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void TValidate::RegisterObject(TInterfaceObject* AObject, TWriterObjectType Type) {
  FObjectName = AObject ? AObject->Name() : QString();
  FObjectID = AObject ? AObject->ObjectID() : QString();
  FWriterObjectType = AObject ? Type : wtNone;
}

void TValidate::Fmt(int Code, const QStringList& Args) {
  const TValidateItem* m = FindMessage(Code);
  const int kind = m ? m->FKind : 2;
  const QString text = m ? FormatMessage(m->FText, Args) : QStringLiteral("Unknown error");
  switch (kind) {
  case 0:
    ++FHints;
    if (FOptions.ShowHints && !FOptions.HiddenCodes.contains(Code)) AddResult(Code, kind, text);
    break;
  case 1:
    ++FWarnings;
    if (FOptions.ShowWarnings && !FOptions.HiddenCodes.contains(Code)) AddResult(Code, kind, text);
    break;
  default:
    ++FErrors;
    AddResult(Code, 2, text);
  }
}

void TValidate::AddResult(int Code, int Kind, const QString& Text) {
  TWriterItem item;
  item.ID = FObjectName;
  item.Category = QLatin1String(kCategories[Kind]);
  item.Argument = Text;
  item.PageID = FPageID;
  item.PageName = FPageName;
  item.ObjectID = FObjectID;
  item.WriterObjectType = FWriterObjectType;
  item.Code = Code;
  item.Kind = Kind;
  FItems.append(item);
}

QString TValidate::Caption() const {
  return QStringLiteral(" Validate: Hints %1  Warnings %2  Errors %3")
      .arg(FHints)
      .arg(FWarnings)
      .arg(FErrors);
}

QString TValidate::SeverityName(int Kind) {
  static const char* const names[] = {"hint", "warning", "error"};
  return QLatin1String(names[Kind < 0 || Kind > 2 ? 2 : Kind]);
}

void ValidateObjects(TModelHolder& Model, TValidate& Writer) {
  TValidator(Model, Writer).Run();
}
