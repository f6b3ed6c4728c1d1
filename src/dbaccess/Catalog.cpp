#include "dbaccess/Catalog.h"

#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <algorithm>

bool CatalogBoolean(const QVariant& Value) {
  if (Value.isNull()) return false;
  switch (Value.typeId()) {
  case QMetaType::Bool:
    return Value.toBool();
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
    return Value.toDouble() != 0;
  default:
    break;
  }
  const QString t = Value.toString().trimmed();
  if (SameText(t, u"YES") || SameText(t, u"Y") || SameText(t, u"T") || SameText(t, u"TRUE"))
    return true;
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && d != 0;
}

// --- records ------------------------------------------------------------------

QString TCatalogObject::ObjectName() const {
  const qsizetype p = FName.indexOf(QLatin1Char('.'));
  return p < 0 ? FName : FName.mid(p + 1);
}

QString TCatalogObject::ObjectSchema() const {
  const qsizetype p = FName.indexOf(QLatin1Char('.'));
  return p < 0 ? QString() : FName.left(p);
}

void TCatalogObject::Assign(const TCatalogObject& Source) {
  FName = Source.FName;
  FScript = Source.FScript;
}

std::unique_ptr<TCatalogObject> TCatalogObject::CopyInstance() const {
  auto p = std::make_unique<TCatalogObject>();
  p->Assign(*this);
  return p;
}

#define QV_CATALOG_COPY(Class)                                                                     \
  std::unique_ptr<TCatalogObject> Class::CopyInstance() const {                                    \
    auto p = std::make_unique<Class>();                                                            \
    p->Assign(*this);                                                                              \
    return p;                                                                                      \
  }
QV_CATALOG_COPY(TCatalogColumn)
QV_CATALOG_COPY(TCatalogIndex)
QV_CATALOG_COPY(TCatalogCheckConstraint)
QV_CATALOG_COPY(TCatalogForeignKey)
QV_CATALOG_COPY(TCatalogView)
QV_CATALOG_COPY(TCatalogRoutine)
QV_CATALOG_COPY(TCatalogTrigger)
QV_CATALOG_COPY(TCatalogSequence)
QV_CATALOG_COPY(TCatalogGenerator)
QV_CATALOG_COPY(TCatalogTable)
#undef QV_CATALOG_COPY

void TCatalogColumn::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogColumn*>(&Source)) {
    FDataType = s->FDataType;
    FNullable = s->FNullable;
    FDescription = s->FDescription;
    FPrimaryKey = s->FPrimaryKey;
    FAutoIncrement = s->FAutoIncrement;
    FDataTypeProperties = s->FDataTypeProperties;
  }
}

void TCatalogIndex::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogIndex*>(&Source)) {
    FColumns = s->FColumns;
    FKeyOrder = s->FKeyOrder;
    FKeyLength = s->FKeyLength;
    FPrimary = s->FPrimary;
    FUnique = s->FUnique;
    FConstraint = s->FConstraint;
    FComment = s->FComment;
    FIndexType = s->FIndexType;
    FProperties = s->FProperties;
  }
}

void TCatalogCheckConstraint::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogCheckConstraint*>(&Source)) FDefinition = s->FDefinition;
}

void TCatalogForeignKey::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogForeignKey*>(&Source)) {
    FSourceTable = s->FSourceTable;
    FTargetTable = s->FTargetTable;
    FParentKey = s->FParentKey;
    FSourceCols = s->FSourceCols;
    FTargetCols = s->FTargetCols;
    FUpdateRule = s->FUpdateRule;
    FDeleteRule = s->FDeleteRule;
  }
}

void TCatalogForeignKey::RegisterColumns(const QString& SourceColumn, const QString& TargetColumn) {
  for (int i = 0; i < FSourceCols.size(); ++i)
    if (SameText(FSourceCols[i], SourceColumn) && SameText(FTargetCols[i], TargetColumn)) return;
  FSourceCols.append(SourceColumn);
  FTargetCols.append(TargetColumn);
}

QString TCatalogForeignKey::GetKey(int Index) const {
  return FSourceTable + QLatin1Char('.') + FSourceCols.value(Index) + QLatin1Char(' ') +
         FTargetTable + QLatin1Char('.') + FTargetCols.value(Index);
}

bool TCatalogForeignKey::KeyExists(const QString& Key) const {
  for (int i = 0; i < KeyCount(); ++i)
    if (SameText(GetKey(i), Key)) return true;
  return false;
}

void TCatalogView::SetScript(const QString& Value) {
  FScript = TCatalogAdo::NormalizeScript(Value);
}

void TCatalogView::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogView*>(&Source)) FDescription = s->FDescription;
}

void TCatalogRoutine::SetScript(const QString& Value) {
  FScript = TCatalogAdo::NormalizeScript(Value);
}

void TCatalogRoutine::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogRoutine*>(&Source)) {
    FDescription = s->FDescription;
    FRoutineType = s->FRoutineType;
    ImportScript = s->ImportScript;
  }
}

void TCatalogTrigger::SetScript(const QString& Value) {
  FScript = TCatalogAdo::NormalizeScript(Value);
}

void TCatalogTrigger::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogTrigger*>(&Source)) {
    FDescription = s->FDescription;
    FEvents = s->FEvents;
    FCondition = s->FCondition;
    FComment = s->FComment;
  }
}

void TCatalogSequence::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  if (auto* s = dynamic_cast<const TCatalogSequence*>(&Source)) FProperties = s->FProperties;
}

void TCatalogColumns::AssignPrimaryKey(const QStringList& Columns) {
  for (const QString& n : Columns)
    if (TCatalogColumn* c = ColumnByName(n)) {
      c->FPrimaryKey = true;
      c->FNullable = false;
    }
}

TCatalogIndex* TCatalogIndexes::GetPrimaryKey() const {
  for (const auto& p : FItems)
    if (p->FPrimary) return p.get();
  return nullptr;
}

TCatalogIndex* TCatalogIndexes::GetIndexKey(const QString& Name) {
  if (TCatalogIndex* i = LocateObject(Name)) return i;
  return Add(Name);
}

TCatalogTrigger* TCatalogTriggers::LocateByCondition(QStringView Name,
                                                     QStringView Condition) const {
  for (const auto& p : FItems)
    if (SameText(p->Name(), Name) && SameText(p->FCondition, Condition)) return p.get();
  return nullptr;
}

TCatalogForeignKey* TCatalogForeignKeys::GetConstraint(QStringView Name,
                                                       QStringView ChildTable) const {
  for (const auto& p : FItems)
    if (SameText(p->Name(), Name) && SameText(p->FTargetTable, ChildTable)) return p.get();
  return nullptr;
}

void TCatalogTable::Assign(const TCatalogObject& Source) {
  TCatalogObject::Assign(Source);
  auto* s = dynamic_cast<const TCatalogTable*>(&Source);
  if (!s) return;
  FComments = s->FComments;
  FColumns.Clear();
  for (int i = 0; i < s->FColumns.Count(); ++i)
    FColumns.Add(QString())->Assign(*s->FColumns.Items(i));
  FIndexes.Clear();
  for (int i = 0; i < s->FIndexes.Count(); ++i)
    FIndexes.Add(QString())->Assign(*s->FIndexes.Items(i));
  FTriggers.Clear();
  for (int i = 0; i < s->FTriggers.Count(); ++i)
    FTriggers.Add(QString())->Assign(*s->FTriggers.Items(i));
  FCheckConstraints.Clear();
  for (int i = 0; i < s->FCheckConstraints.Count(); ++i)
    FCheckConstraints.Add(QString())->Assign(*s->FCheckConstraints.Items(i));
  FForeignKeys.Clear();
  for (int i = 0; i < s->FForeignKeys.Count(); ++i)
    FForeignKeys.Add(QString())->Assign(*s->FForeignKeys.Items(i));
}

void TCatalogTable::Validate() {
  if (TCatalogIndex* pk = FIndexes.GetPrimaryKey()) FColumns.AssignPrimaryKey(pk->FColumns);
}

// --- key types ------------------------------------------------------------------

namespace {
QString KeyTypeName(QStringView Table, QStringView Index) {
  return (Table.toString() + QLatin1Char('\n') + Index.toString()).toCaseFolded();
}

QString SortedKeyText(QStringList Columns) {
  for (QString& c : Columns)
    c = UpperCase(c);
  std::sort(Columns.begin(), Columns.end());
  return Columns.join(QLatin1Char(','));
}
} // namespace

TKeyType* TKeyTypes::GetKey(QStringView Table, QStringView Index) const {
  return FByName.value(KeyTypeName(Table, Index));
}

void TKeyTypes::AddColumn(const QString& Table, const QString& Index, const QString& Column) {
  const QString name = KeyTypeName(Table, Index);
  TKeyType* k = FByName.value(name);
  if (!k) {
    FItems.push_back(std::make_unique<TKeyType>());
    k = FItems.back().get();
    k->TableName = Table;
    k->IndexName = Index;
    FByName.insert(name, k);
    FByTable[Table].push_back(k);
  }
  if (!k->Columns.contains(Column)) k->Columns.append(Column);
}

const TKeyType* TKeyTypes::GetKeyType(const QString& Table, const QStringList& Columns) const {
  const auto it = FByTable.constFind(Table);
  if (it == FByTable.constEnd()) return nullptr;
  const QString wanted = SortedKeyText(Columns);
  for (const TKeyType* k : *it)
    if (SortedKeyText(k->Columns) == wanted) return k;
  return nullptr;
}

// --- query ----------------------------------------------------------------------

bool TCatalogQuery::IsNull(QStringView Field) const {
  const int i = FRows->FindField(Field);
  return i < 0 || FRows->IsNull(i);
}

namespace {
QString TextOf(const QVariant& V) {
  if (V.typeId() == QMetaType::QByteArray) return QString::fromUtf8(V.toByteArray());
  return V.toString();
}
} // namespace

QString TCatalogQuery::StringValue(QStringView Field) const {
  const int i = FRows->FindField(Field);
  return i < 0 ? QStringLiteral("*ERROR") : TextOf(FRows->Value(i));
}

QString TCatalogQuery::NameValue(QStringView Field) const {
  const int i = FRows->FindField(Field);
  return i < 0 ? QString() : TextOf(FRows->Value(i)).trimmed();
}

int TCatalogQuery::IntegerValue(QStringView Field) const {
  const int i = FRows->FindField(Field);
  if (i < 0) return 0;
  const QVariant v = FRows->Value(i);
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (ok) return static_cast<int>(n);
  const double d = v.toString().trimmed().toDouble(&ok);
  return ok ? static_cast<int>(d) : 0;
}

bool TCatalogQuery::BooleanValue(QStringView Field) const {
  const int i = FRows->FindField(Field);
  return i >= 0 && CatalogBoolean(FRows->Value(i));
}

// --- base reader -----------------------------------------------------------------

TCatalogAdo::TCatalogAdo() : FObjectTypes{cotTable, cotForeignKey, cotView, cotRoutine} {}
TCatalogAdo::~TCatalogAdo() = default;

QString TCatalogAdo::AdoTypeName(int Code) {
  switch (Code) {
  case 0:
    return QStringLiteral("adEmpty");
  case 2:
    return QStringLiteral("adSmallInt");
  case 3:
    return QStringLiteral("adInteger");
  case 4:
    return QStringLiteral("adSingle");
  case 5:
    return QStringLiteral("adDouble");
  case 6:
    return QStringLiteral("adCurrency");
  case 7:
    return QStringLiteral("adDate");
  case 8:
    return QStringLiteral("adBSTR");
  case 9:
    return QStringLiteral("adIDispatch");
  case 10:
    return QStringLiteral("adError");
  case 11:
    return QStringLiteral("adBoolean");
  case 12:
    return QStringLiteral("adVariant");
  case 14:
    return QStringLiteral("adDecimal");
  case 16:
    return QStringLiteral("adTinyInt");
  case 17:
    return QStringLiteral("adUnsignedTinyInt");
  case 18:
    return QStringLiteral("adUnsignedSmallInt");
  case 19:
    return QStringLiteral("adUnsignedInt");
  case 20:
    return QStringLiteral("adBigint");
  case 21:
    return QStringLiteral("adUnsignedBigInt");
  case 64:
    return QStringLiteral("adFileTime");
  case 72:
    return QStringLiteral("adGUID");
  case 128:
    return QStringLiteral("adBinary");
  case 129:
    return QStringLiteral("adChar");
  case 130:
    return QStringLiteral("adWChar");
  case 131:
    return QStringLiteral("adNumeric");
  case 132:
    return QStringLiteral("adUserDefined");
  case 133:
    return QStringLiteral("adDBDate");
  case 134:
    return QStringLiteral("adDBTime");
  case 135:
    return QStringLiteral("adDBTimeStamp");
  case 136:
    return QStringLiteral("adChapter");
  case 137:
    return QStringLiteral("adDBFileTime");
  case 138:
    return QStringLiteral("adPropVariant");
  case 139:
    return QStringLiteral("adVarNumeric");
  case 200:
    return QStringLiteral("adVarchar");
  case 201:
    return QStringLiteral("adLongVarChar");
  case 202:
    return QStringLiteral("adVarWChar");
  case 203:
    return QStringLiteral("adLongVarWChar");
  case 204:
    return QStringLiteral("adVarBinary");
  case 205:
    return QStringLiteral("adLongVarBinary");
  default:
    return QStringLiteral("adIUNknown");
  }
}

QString TCatalogAdo::TranslateDataType(const QString& AType) {
  QString t = FDestSchema ? FDestSchema->AdoTypes().Values(AType).trimmed() : QString();
  if (t.isEmpty() && FDestSchema) t = FDestSchema->DefaultDataType();
  return t;
}

bool TCatalogAdo::AcceptIndex(const QString&) {
  return true;
}

void TCatalogAdo::Open(TSchema2* DestSchema, TDbProvider* Connection) {
  FDestSchema = DestSchema;
  FConnection = Connection;
  FExtractForeignKeys = true;
}

template <typename T>
static void Prepare(TCatalogStringObjects<T>& List, const QStringList& Names) {
  List.Clear();
  for (const QString& n : Names)
    List.Add(n);
}

void TCatalogAdo::PrepareCatalogTables(const QStringList& Names) {
  Prepare(FCatalogTables, Names);
}
void TCatalogAdo::PrepareCatalogViews(const QStringList& Names) {
  Prepare(FCatalogViews, Names);
}
void TCatalogAdo::PrepareCatalogRoutines(const QStringList& Names) {
  Prepare(FCatalogRoutines, Names);
}
void TCatalogAdo::PrepareCatalogSequences(const QStringList& Names) {
  Prepare(FCatalogSequences, Names);
}
void TCatalogAdo::PrepareCatalogGenerators(const QStringList& Names) {
  Prepare(FCatalogGenerators, Names);
}

void TCatalogAdo::PrepareReverseSchemata() {
  DoProgress(QStringLiteral("Preparing..."));
  QStringList names;
  GetTableNames(names);
  PrepareCatalogTables(names);
  FExtractForeignKeys = true;
  GetViewNames(names);
  PrepareCatalogViews(names);
  GetRoutineNames(names);
  PrepareCatalogRoutines(names);
  if (FObjectTypes.Contains(cotSequence)) {
    GetSequenceNames(names);
    PrepareCatalogSequences(names);
  }
  if (FObjectTypes.Contains(cotGenerator)) {
    GetGeneratorNames(names);
    PrepareCatalogGenerators(names);
  }
}

void TCatalogAdo::RunPhase(const QString& Caption, const std::function<void()>& Fn) {
  DoProgress(Caption);
  try {
    Fn();
  } catch (const EQvError& e) {
    FErrors.append(Caption + QLatin1Char(' ') + e.Message());
    DoProgress(e.Message());
  }
}

void TCatalogAdo::Execute() {
  if (FCatalogTables.Count() > 0) {
    RunPhase(QStringLiteral("Reading table columns..."), [this] { ReverseTableColumns(); });
    RunPhase(QStringLiteral("Reading indexes..."), [this] { ReverseIndexes(); });
    RunPhase(QStringLiteral("Reading primary keys..."), [this] { ReversePrimaryKeys(); });
    RunPhase(QStringLiteral("Reading unique constraints..."),
             [this] { ReverseUniqueConstraints(); });
    if (FObjectTypes.Contains(cotCheckConstraint) && FExtractTableCheckConstraints)
      RunPhase(QStringLiteral("Reading check constraints..."),
               [this] { ReverseCheckConstraints(); });
    if (FObjectTypes.Contains(cotTrigger) && FExtractTableTriggers)
      RunPhase(QStringLiteral("Reading table triggers..."), [this] { ReverseTableTriggers(); });
    if (FObjectTypes.Contains(cotTableComment))
      RunPhase(QStringLiteral("Reading table comments..."), [this] { ReverseTableComments(); });
    if (FExtractForeignKeys)
      RunPhase(QStringLiteral("Reading foreign keys..."), [this] {
        ReverseForeignKeys();
        ResolveParentKeys();
      });
    FinishTables();
    FCatalogTables.ForEach([this](TCatalogTable* t) {
      t->Validate();
      if (!FExtractTableIndexes) t->FIndexes.Clear();
    });
  }
  if (FCatalogViews.Count() > 0)
    RunPhase(QStringLiteral("Reading views..."), [this] { ReverseViews(); });
  if (FCatalogRoutines.Count() > 0)
    RunPhase(QStringLiteral("Reading routines..."), [this] { ReverseRoutines(); });
  if (FCatalogSequences.Count() > 0)
    RunPhase(QStringLiteral("Reading sequences..."), [this] { ReverseSequences(); });
  if (FCatalogGenerators.Count() > 0)
    RunPhase(QStringLiteral("Reading generators..."), [this] { ReverseGenerators(); });
  ClearNoActionRules();
  AppendScriptTerminators();
}

int TCatalogAdo::PhaseCount() const {
  int n = 0;
  if (FCatalogTables.Count() > 0) {
    n += 4;
    if (FObjectTypes.Contains(cotCheckConstraint) && FExtractTableCheckConstraints) ++n;
    if (FObjectTypes.Contains(cotTrigger) && FExtractTableTriggers) ++n;
    if (FObjectTypes.Contains(cotTableComment)) ++n;
    if (FExtractForeignKeys) ++n;
  }
  for (int count : {FCatalogViews.Count(), FCatalogRoutines.Count(), FCatalogSequences.Count(),
                    FCatalogGenerators.Count()})
    if (count > 0) ++n;
  return n;
}

void TCatalogAdo::ClearNoActionRules() {
  if (!FIgnoreForeignKeyNoAction) return;
  FCatalogTables.ForEach([](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      if (SameText(k->FUpdateRule, u"NO ACTION")) k->FUpdateRule.clear();
      if (SameText(k->FDeleteRule, u"NO ACTION")) k->FDeleteRule.clear();
    }
  });
}

void TCatalogAdo::AppendScriptTerminators() {
  if (FScriptTerm.trimmed().isEmpty()) return;
  auto append = [this](TCatalogObject* o) {
    QString s = o->Script();
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n')) ||
                            s.endsWith(QLatin1Char(' '))))
      s.chop(1);
    if (s.isEmpty()) return;
    if (SameText(s.right(FScriptTerm.size()), FScriptTerm)) return;
    o->SetScript(NormalizeScript(o->Script() + FScriptTerm));
  };
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FTriggers.Count(); ++i)
      append(t->FTriggers.Items(i));
  });
  FCatalogViews.ForEach([&](TCatalogView* v) { append(v); });
  FCatalogRoutines.ForEach([&](TCatalogRoutine* r) { append(r); });
}

QString TCatalogAdo::SchemaFilterClause(const QString& Prefix, const QString& Column) const {
  if (FSchemaFilter.isEmpty()) return QString();
  QStringList parts;
  for (const QString& s : FSchemaFilter)
    parts.append(QLatin1Char('(') + Column + QLatin1Char('=') + Quote(s) + QLatin1Char(')'));
  return QStringLiteral("\r\n") + Prefix + QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) +
         QStringLiteral(")\r\n");
}

bool TCatalogAdo::AcceptSchema(const QString& Schema) const {
  if (FSchemaFilter.isEmpty() || Schema.isEmpty()) return true;
  for (const QString& s : FSchemaFilter)
    if (SameText(s, Schema)) return true;
  return false;
}

std::unique_ptr<TCatalogQuery> TCatalogAdo::NewQuery(const QString& SqlText) {
  if (!FConnection) throw EQvError(QStringLiteral("Not connected to any database."));
  return std::make_unique<TCatalogQuery>(FConnection->Query(SqlText));
}

std::unique_ptr<TCatalogQuery> TCatalogAdo::NewDataSet(TSchemaInfo Kind,
                                                       const QStringList& Restrictions) {
  if (!FConnection) throw EQvError(QStringLiteral("Not connected to any database."));
  return std::make_unique<TCatalogQuery>(FConnection->OpenSchema(Kind, Restrictions));
}

void TCatalogAdo::DoProgress(const QString& Text) {
  if (FOnCatalogProgress) FOnCatalogProgress(Text);
}

QString TCatalogAdo::QualifyName(const QString& Schema, const QString& Name) {
  if (Schema.trimmed().isEmpty() || Name.contains(QLatin1Char('.'))) return Name;
  return Schema + QLatin1Char('.') + Name;
}

QString TCatalogAdo::NormalizeScript(const QString& Text) {
  QString s = Text;
  s.replace(QLatin1Char('\t'), QStringLiteral("    "));
  qsizetype start = 0;
  while (start < s.size() && (s[start] == QLatin1Char('\r') || s[start] == QLatin1Char('\n')))
    ++start;
  // Lines end at CR LF, CR or LF and lose their trailing blanks and controls;
  // a scan, not a pattern: every script of a large read passes here.
  QString out;
  out.reserve(s.size() - start + 16);
  const QChar* p = s.constData();
  const qsizetype n = s.size();
  qsizetype line = start;
  auto endLine = [&](qsizetype End) {
    qsizetype e = End;
    while (e > line && p[e - 1].unicode() <= 32)
      --e;
    out.append(p + line, e - line);
  };
  for (qsizetype i = start; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c != u'\r' && c != u'\n') continue;
    endLine(i);
    out.append(QLatin1String("\r\n"));
    if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
    line = i + 1;
  }
  endLine(n);
  s = std::move(out);
  while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n')) ||
                          s.endsWith(QLatin1Char(' '))))
    s.chop(1);
  return s;
}

QString TCatalogAdo::StripQuotes(const QString& Text) {
  static const QString quotes = QStringLiteral("\"'`");
  qsizetype a = 0, b = Text.size();
  while (a < b && quotes.contains(Text[a]))
    ++a;
  while (b > a && quotes.contains(Text[b - 1]))
    --b;
  return Text.mid(a, b - a);
}

QString TCatalogAdo::StripParentheses(const QString& Text) {
  // Only pairs that enclose the whole text: "(a) + (b)" stays as it is.
  return CatalogStripParentheses(Text);
}

// --- general-purpose implementations ------------------------------------------------

void TCatalogAdo::GetSchemata(QStringList& Names) {
  Names.clear();
  try {
    for (auto q = NewDataSet(siSchemata, {}); !q->Eof(); q->Next()) {
      const QString n = q->NameValue(u"SCHEMA_NAME");
      if (!n.isEmpty() && !Names.contains(n)) Names.append(n);
    }
  } catch (const EQvError&) {
    // the names found so far
  }
}

void TCatalogAdo::GetTableNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewDataSet(siTables, {}); !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"TABLE_SCHEMA");
    if (SameText(q->NameValue(u"TABLE_TYPE"), u"TABLE") && AcceptSchema(schema))
      Names.append(QualifyName(schema, q->NameValue(u"TABLE_NAME")));
  }
}

void TCatalogAdo::GetViewNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewDataSet(siTables, {QString(), QString(), QString(), QStringLiteral("VIEW")});
       !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"TABLE_SCHEMA");
    if (AcceptSchema(schema)) Names.append(QualifyName(schema, q->NameValue(u"TABLE_NAME")));
  }
}

void TCatalogAdo::GetRoutineNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewDataSet(siProcedures, {}); !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"PROCEDURE_SCHEMA");
    if (AcceptSchema(schema)) Names.append(QualifyName(schema, q->NameValue(u"PROCEDURE_NAME")));
  }
}

void TCatalogAdo::GetSequenceNames(QStringList& Names) {
  Names.clear();
}

void TCatalogAdo::GetGeneratorNames(QStringList& Names) {
  Names.clear();
}

void TCatalogAdo::ReadLengths(TCatalogQuery& Q, TCatalogColumn* Column, bool DateTimePrecision) {
  Column->WriteIntegerProperty(QStringLiteral("LENGTH"),
                               Q.IntegerValue(u"CHARACTER_MAXIMUM_LENGTH"));
  Column->WriteIntegerProperty(QStringLiteral("LENGTH"), Q.IntegerValue(u"NUMERIC_PRECISION"));
  if (DateTimePrecision)
    Column->WriteIntegerProperty(QStringLiteral("LENGTH"), Q.IntegerValue(u"DATETIME_PRECISION"));
  Column->WriteIntegerProperty(QStringLiteral("DECIMALS"), Q.IntegerValue(u"NUMERIC_SCALE"));
}

void TCatalogAdo::ReverseTableColumns() {
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    auto q = NewDataSet(siColumns, {QString(), t->ObjectSchema(), t->ObjectName()});
    int counter = 0;
    for (; !q->Eof(); q->Next())
      ReadColumnRow(*q, t, counter);
    t->FColumns.Sort([](const TCatalogColumn& a, const TCatalogColumn& b) {
      return a.FOrdinalPosition < b.FOrdinalPosition;
    });
  });
}

void TCatalogAdo::ReadColumnRow(TCatalogQuery& Q, TCatalogTable* Table, int& Counter) {
  TCatalogColumn* c = Table->FColumns.Add(Q.NameValue(u"COLUMN_NAME"));
  const int code = Q.IntegerValue(u"DATA_TYPE");
  c->FDataType = TranslateDataType(AdoTypeName(code));
  c->ProviderType = code;
  c->FOrdinalPosition =
      Q.StringValue(u"ORDINAL_POSITION").trimmed().isEmpty() || Q.IsNull(u"ORDINAL_POSITION")
          ? Counter++
          : Q.IntegerValue(u"ORDINAL_POSITION");
  c->FNullable = Q.BooleanValue(u"IS_NULLABLE");
  c->FDescription = Q.IsNull(u"DESCRIPTION") ? QString() : Q.StringValue(u"DESCRIPTION");
  if (FSaveAdoType)
    c->FDescription += QStringLiteral(" (sourcetype=") + AdoTypeName(code) + QLatin1Char(')');
  ReadLengths(Q, c);
  if (!Q.IsNull(u"CHARACTER_SET_NAME"))
    c->WriteStringProperty(QStringLiteral("CHARACTERSET"), Q.StringValue(u"CHARACTER_SET_NAME"));
  if (!FIgnoreCollationFlag && !Q.IsNull(u"COLLATION_NAME"))
    c->WriteStringProperty(QStringLiteral("COLLATE"), Q.StringValue(u"COLLATION_NAME"));
  if (!Q.IsNull(u"COLUMN_DEFAULT"))
    c->WriteStringProperty(QStringLiteral("DEFAULT"), Q.StringValue(u"COLUMN_DEFAULT"));
}

void TCatalogAdo::ReverseIndexes() {
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    auto q = NewDataSet(siIndexes,
                        {QString(), t->ObjectSchema(), QString(), QString(), t->ObjectName()});
    for (; !q->Eof(); q->Next()) {
      const QString name = q->NameValue(u"INDEX_NAME");
      if (name.isEmpty() || !AcceptIndex(name)) continue;
      TCatalogIndex* i = t->FIndexes.LocateObject(name);
      if (!i) {
        i = t->FIndexes.Add(name);
        if (q->BooleanValue(u"PRIMARY_KEY")) i->SetPrimary(true);
        if (q->BooleanValue(u"UNIQUE")) i->FUnique = true;
      }
      i->FColumns.append(q->NameValue(u"COLUMN_NAME"));
    }
  });
}

void TCatalogAdo::ReversePrimaryKeys() {
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    for (auto q = NewDataSet(siPrimaryKeys, {QString(), t->ObjectSchema(), t->ObjectName()});
         !q->Eof(); q->Next()) {
      QString name = q->HasField(u"PK_NAME") ? q->NameValue(u"PK_NAME") : QString();
      if (name.isEmpty()) name = QStringLiteral("PRIMARY_KEY");
      TCatalogIndex* i = t->FIndexes.GetIndexKey(name);
      i->SetPrimary(true);
      i->AppendColumn(q->NameValue(u"COLUMN_NAME"));
    }
  });
}

void TCatalogAdo::ReverseUniqueConstraints() {
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    for (auto q = NewDataSet(siTableConstraints, {QString(), QString(), QString(), QString(),
                                                  t->ObjectSchema(), t->ObjectName()});
         !q->Eof(); q->Next())
      if (SameText(q->NameValue(u"CONSTRAINT_TYPE"), u"UNIQUE")) {
        TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
        i->FUnique = true;
        i->FConstraint = true;
      }
  });
}

void TCatalogAdo::ReadForeignKeyRows(TCatalogQuery& Q) {
  for (; !Q.Eof(); Q.Next()) {
    const QString child =
        QualifyName(Q.NameValue(u"FK_TABLE_SCHEMA"), Q.NameValue(u"FK_TABLE_NAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString parent =
        QualifyName(Q.NameValue(u"PK_TABLE_SCHEMA"), Q.NameValue(u"PK_TABLE_NAME"));
    QString name = Q.IsNull(u"FK_NAME") ? QString() : Q.NameValue(u"FK_NAME");
    const bool unnamed = name.isEmpty() || SameText(name, u"NULL");
    if (unnamed) {
      const qsizetype p = parent.indexOf(QLatin1Char('.'));
      const qsizetype c = child.indexOf(QLatin1Char('.'));
      name = QStringLiteral("FK_") + (p < 0 ? parent : parent.mid(p + 1)) + QLatin1Char('_') +
             (c < 0 ? child : child.mid(c + 1));
    }
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    // Keys without names are told apart by their column position: a second
    // key of one child to one parent starts again at 1 and must not be
    // merged into the first.
    if (k && unnamed && Q.HasField(u"ORDINAL") && Q.IntegerValue(u"ORDINAL") == 1) {
      const QString base = name;
      for (int n = 2; t->FForeignKeys.GetConstraint(name, child); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
      k = nullptr;
    } else if (unnamed && Q.HasField(u"ORDINAL")) {
      // the latest key of that name takes the following columns
      for (int i = t->FForeignKeys.Count() - 1; i >= 0; --i)
        if (t->FForeignKeys.Items(i)->Name().startsWith(name, Qt::CaseInsensitive) &&
            SameText(t->FForeignKeys.Items(i)->FTargetTable, child)) {
          k = t->FForeignKeys.Items(i);
          break;
        }
    }
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FSourceTable = parent;
      k->FTargetTable = child;
      k->FParentKey.clear();
    }
    k->RegisterColumns(StripQuotes(Q.NameValue(u"PK_COLUMN_NAME")),
                       StripQuotes(Q.NameValue(u"FK_COLUMN_NAME")));
    k->FUpdateRule = Q.NameValue(u"UPDATE_RULE");
    k->FDeleteRule = Q.NameValue(u"DELETE_RULE");
  }
}

void TCatalogAdo::ReverseForeignKeys() {
  bool done = false;
  try {
    auto q = NewDataSet(siForeignKeys, {});
    done = q->RecordCount() > 0;
    ReadForeignKeyRows(*q);
  } catch (const EQvError&) {
    done = false;
  }
  if (done) return;
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    auto q = NewDataSet(siForeignKeys, {QString(), QString(), QString(), QString(),
                                        t->ObjectSchema(), t->ObjectName()});
    ReadForeignKeyRows(*q);
  });
}

void TCatalogAdo::ResolveParentKeys() {
  QStringList parents;
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      const QString& p = t->FForeignKeys.Items(i)->FSourceTable;
      if (!parents.contains(p, Qt::CaseInsensitive)) parents.append(p);
    }
  });
  TKeyTypes keys;
  for (const QString& parent : parents) {
    const qsizetype dot = parent.indexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QString() : parent.left(dot);
    const QString name = dot < 0 ? parent : parent.mid(dot + 1);
    for (auto q = NewDataSet(siIndexes, {QString(), schema, QString(), QString(), name}); !q->Eof();
         q->Next())
      if (q->BooleanValue(u"UNIQUE"))
        keys.AddColumn(parent, q->NameValue(u"INDEX_NAME"), q->NameValue(u"COLUMN_NAME"));
    for (auto q = NewDataSet(siPrimaryKeys, {QString(), schema, name}); !q->Eof(); q->Next()) {
      QString pk = q->HasField(u"PK_NAME") ? q->NameValue(u"PK_NAME") : QString();
      if (pk.isEmpty()) pk = QStringLiteral("PRIMARY_KEY");
      keys.AddColumn(parent, pk, q->NameValue(u"COLUMN_NAME"));
    }
  }
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      if (const TKeyType* key = keys.GetKeyType(k->FSourceTable, k->FSourceCols))
        k->FParentKey = key->IndexName;
    }
  });
}

void TCatalogAdo::ReverseViews() {
  for (auto q = NewDataSet(siViews, {}); !q->Eof(); q->Next())
    if (TCatalogView* v = GetCatalogView(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")))) {
      v->SetScript(q->StringValue(u"VIEW_DEFINITION"));
      v->FDescription = q->IsNull(u"DESCRIPTION") ? QString() : q->StringValue(u"DESCRIPTION");
    }
}

void TCatalogAdo::ReverseRoutines() {
  for (auto q = NewDataSet(siProcedures, {}); !q->Eof(); q->Next())
    if (TCatalogRoutine* r = GetCatalogRoutine(
            QualifyName(q->NameValue(u"PROCEDURE_SCHEMA"), q->NameValue(u"PROCEDURE_NAME")))) {
      r->SetScript(q->StringValue(u"PROCEDURE_DEFINITION"));
      r->FDescription = q->IsNull(u"DESCRIPTION") ? QString() : q->StringValue(u"DESCRIPTION");
    }
}

// --- information schema ---------------------------------------------------------------

QString TCatalogInformationSchema::TranslateDataType(const QString& AType) {
  return FDestSchema ? FDestSchema->TranslateDataType(AType, false) : AType;
}

void TCatalogInformationSchema::ListNames(const QString& Sql, const QString& SchemaField,
                                          const QString& NameField, QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(Sql); !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(SchemaField);
    if (AcceptSchema(schema)) Names.append(QualifyName(schema, q->NameValue(NameField)));
  }
}

void TCatalogInformationSchema::GetSchemata(QStringList& Names) {
  Names.clear();
  for (auto q =
           NewQuery(QStringLiteral("SELECT DISTINCT TABLE_SCHEMA FROM INFORMATION_SCHEMA.TABLES"));
       !q->Eof(); q->Next()) {
    const QString n = q->NameValue(u"TABLE_SCHEMA");
    if (!Names.contains(n)) Names.append(n);
  }
}

void TCatalogInformationSchema::GetTableNames(QStringList& Names) {
  ListNames(QStringLiteral(" SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES  "
                           "WHERE TABLE_TYPE = 'BASE TABLE'") +
                SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")),
            QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), Names);
}

void TCatalogInformationSchema::GetViewNames(QStringList& Names) {
  ListNames(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS") +
                SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA")),
            QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), Names);
}

void TCatalogInformationSchema::GetRoutineNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM INFORMATION_SCHEMA.ROUTINES") +
           SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("ROUTINE_SCHEMA")));
       !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"ROUTINE_SCHEMA");
    if (!AcceptSchema(schema)) continue;
    QString name = q->NameValue(u"ROUTINE_NAME");
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name = name.mid(dot + 1);
    const QString q2 = QualifyName(schema, name);
    if (!Names.contains(q2, Qt::CaseInsensitive)) Names.append(q2);
  }
}
