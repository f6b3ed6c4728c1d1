/*
 * Reads the DB2 system catalog (the SYSCAT views) into the in-memory catalog model. The Get…Names
 * methods fill string lists with qualified names. Each Reverse method runs one query and attaches
 * columns, keys, indexes, constraints, view text, routine text or sequence properties to objects
 * looked up by qualified name. Rows whose object lookup returns null are skipped, so details land
 * only on objects the catalog already holds. Routine names leave GetRoutineNames with a " /p" or "
 * /f" suffix, and ReverseRoutines later strips it to choose the routine type and fetch the body.
 */
#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

namespace {
// Parenthesized list of system schemas, ready to follow NOT IN in the key and constraint queries.
const QString kSystemSchemas = QStringLiteral("('SYSIBM', 'SYSCAT', 'SYSSTAT', 'SYSTOOLS')");
// Same list plus SYSIBMADM, used only to exclude system views.
const QString kViewSystemSchemas =
    QStringLiteral("('SYSIBM', 'SYSCAT', 'SYSSTAT', 'SYSTOOLS', 'SYSIBMADM')");

// Turns a catalog flag into "1" only for exactly "Y"; "N", empty or any other value gives "0".
QString Yes(const QString& Value) {
  return Value == u"Y" ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// Only the first character of the trimmed code counts, case-insensitively, so " c" gives
// "CASCADE". Any other code, or an empty one, returns an empty string, which leaves the rule text
// empty.
QString DB2RuleName(const QString& Code) {
  const QString c = UpperCase(Code.trimmed().left(1));
  if (c == u"C") return QStringLiteral("CASCADE");
  if (c == u"N") return QStringLiteral("SET NULL");
  if (c == u"R") return QStringLiteral("RESTRICT");
  return QString();
}

TCatalogDB2UD9::TCatalogDB2UD9() {
  // Object kinds this reader declares it can reverse.
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotRoutine, cotSequence, cotCheckConstraint};
}

QString TCatalogDB2UD9::TranslateDataType(const QString& AType) {
  QString t = UpperCase(AType);
  // CHARACTER is shortened to CHAR before translation. Without a destination schema, the
  // upper-cased catalog name is returned unchanged.
  if (t == u"CHARACTER") t = QStringLiteral("CHAR");
  return FDestSchema ? FDestSchema->TranslateDataType(t, false) : t;
}

void TCatalogDB2UD9::GetSchemata(QStringList& Names) {
  // Unlike the other listings, no schema filter clause is applied here; only SYS% schemas are
  // excluded. Duplicates are dropped with a case-sensitive check.
  Names.clear();
  for (auto q = NewQuery(QStringLiteral(
           "SELECT SCHEMANAME FROM SYSCAT.SCHEMATA  WHERE SCHEMANAME NOT LIKE 'SYS%'"));
       !q->Eof(); q->Next()) {
    const QString n = q->NameValue(u"SCHEMANAME");
    if (!Names.contains(n)) Names.append(n);
  }
}

void TCatalogDB2UD9::GetTableNames(QStringList& Names) {
  Names.clear();
  // TYPE 'T' keeps base tables only. ListCatalogNames receives the schema and name column names to
  // build each entry.
  ListCatalogNames(*this,
                   QStringLiteral(" SELECT TABSCHEMA, TABNAME FROM SYSCAT.TABLES  WHERE TABSCHEMA "
                                  "NOT LIKE 'SYS%' AND TYPE = 'T'") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABSCHEMA")),
                   QStringLiteral("TABSCHEMA"), QStringLiteral("TABNAME"), Names);
}

void TCatalogDB2UD9::GetViewNames(QStringList& Names) {
  Names.clear();
  // Same query as the table listing, but TYPE 'V' selects views.
  ListCatalogNames(*this,
                   QStringLiteral(" SELECT TABSCHEMA, TABNAME FROM SYSCAT.TABLES  WHERE TABSCHEMA "
                                  "NOT LIKE 'SYS%' AND TYPE = 'V'") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABSCHEMA")),
                   QStringLiteral("TABSCHEMA"), QStringLiteral("TABNAME"), Names);
}

// A procedure and a function of one name stay apart by a marker.
void TCatalogDB2UD9::GetRoutineNames(QStringList& Names) {
  Names.clear();
  for (auto q =
           NewQuery(QStringLiteral("SELECT ROUTINESCHEMA, ROUTINENAME, ROUTINETYPE FROM "
                                   "SYSCAT.ROUTINES  WHERE ROUTINESCHEMA NOT LIKE 'SYS%' AND "
                                   "ROUTINETYPE in ('P', 'F') ") +
                    SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("ROUTINESCHEMA")));
       !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"ROUTINESCHEMA");
    // Schemas are checked again in code after the SQL filter.
    if (!AcceptSchema(schema)) continue;
    // The three-character suffix " /p" or " /f" is what ReverseRoutines cuts off to recover the
    // plain name and the routine type.
    const QString name = QualifyName(schema, q->NameValue(u"ROUTINENAME")) +
                         (UpperCase(q->NameValue(u"ROUTINETYPE")) == u"P" ? QStringLiteral(" /p")
                                                                          : QStringLiteral(" /f"));
    // The comparison is case-insensitive, so overloads sharing a name and type produce a single
    // entry.
    if (!Names.contains(name, Qt::CaseInsensitive)) Names.append(name);
  }
}

void TCatalogDB2UD9::GetSequenceNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT SEQSCHEMA, SEQNAME FROM SYSCAT.SEQUENCES WHERE SEQSCHEMA "
                                  "NOT LIKE 'SYS%'") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("SEQSCHEMA")),
                   QStringLiteral("SEQSCHEMA"), QStringLiteral("SEQNAME"), Names);
}

void TCatalogDB2UD9::ReverseTableColumns() {
  // Rows are ordered by COLNO within each table, which the ordinal numbering below relies on.
  auto q = NewQuery(
      QStringLiteral("SELECT TABSCHEMA, TABNAME, COLNAME, TYPENAME, LENGTH, SCALE,        DEFAULT, "
                     "NULLS, IDENTITY, LOGGED, COMPACT, REMARKS FROM SYSCAT.COLUMNS  WHERE "
                     "TABSCHEMA NOT LIKE 'SYS%'") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABSCHEMA")) +
      QStringLiteral(" ORDER BY TABSCHEMA, TABNAME, COLNO"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABSCHEMA"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"COLNAME"));
    // The ordinal is the column count right after the add, so columns of one table are numbered 1,
    // 2, 3… in COLNO order.
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = q->NameValue(u"NULLS") == u"Y";
    c->FDataType = TranslateDataType(q->NameValue(u"TYPENAME"));
    // LENGTH and SCALE are stored as the raw catalog integers under LENGTH and DECIMALS.
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"LENGTH"));
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"), q->IntegerValue(u"SCALE"));
    // For identity columns, seed and increment are both written as the constant "1", not read from
    // the catalog.
    if (q->NameValue(u"IDENTITY") == u"Y") {
      c->FAutoIncrement = true;
      c->WriteStringProperty(QStringLiteral("IDENTITYSEED"), QStringLiteral("1"));
      c->WriteStringProperty(QStringLiteral("IDENTITYINCREMENT"), QStringLiteral("1"));
    }
    if (q->NameValue(u"LOGGED") == u"Y")
      c->WriteStringProperty(QStringLiteral("LOGGED"), QStringLiteral("1"));
    if (q->NameValue(u"COMPACT") == u"Y")
      c->WriteStringProperty(QStringLiteral("COMPACT"), QStringLiteral("1"));
    // A null REMARKS becomes an empty description.
    c->FDescription = q->IsNull(u"REMARKS") ? QString() : q->StringValue(u"REMARKS");
    // A DEFAULT property is written only when the catalog holds a default.
    if (!q->IsNull(u"DEFAULT"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"), q->StringValue(u"DEFAULT"));
  }
}

void TCatalogDB2UD9::ReversePrimaryKeys() {
  // Each row is one key column. Ordering by COLSEQ makes AppendColumn rebuild a multi-column key
  // in key order.
  for (auto q =
           NewQuery(QStringLiteral(
                        "SELECT TC.CONSTNAME AS CN, TC.TABSCHEMA, TC.TABNAME, TC.TYPE, "
                        "CU.COLNAME FROM SYSCAT.TABCONST TC JOIN SYSCAT.KEYCOLUSE CU ON "
                        "(CU.CONSTNAME = TC.CONSTNAME) AND (CU.TABSCHEMA = TC.TABSCHEMA) AND "
                        "(CU.TABNAME = TC.TABNAME) WHERE TC.TYPE = 'P' AND TC.TABSCHEMA NOT IN ") +
                    kSystemSchemas +
                    SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TC.TABSCHEMA")) +
                    QStringLiteral(" ORDER BY TC.TABSCHEMA, TC.TABNAME, CU.COLSEQ"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABSCHEMA"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    // Every row of the same constraint reaches the same index through its constraint name and adds
    // one column to it.
    TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CN"));
    i->SetPrimary(true);
    i->AppendColumn(q->NameValue(u"COLNAME"));
  }
}

void TCatalogDB2UD9::ReverseIndexes() {
  // Indexes the system requires are excluded. The literal ends with a space so the appended ORDER
  // BY stays a separate token.
  auto q = NewQuery(
      QStringLiteral("SELECT IN.TABSCHEMA,IN.TABNAME,IN.INDSCHEMA,IN.INDNAME,IN.UNIQUERULE,"
                     "IN.INDEXTYPE, IC.COLORDER,IC.COLNAME FROM SYSCAT.INDEXES AS IN, "
                     "SYSCAT.INDEXCOLUSE AS IC WHERE IN.INDNAME = IC.INDNAME AND IN.INDSCHEMA = "
                     "IC.INDSCHEMA AND IN.SYSTEM_REQUIRED = 0 AND IN.TABSCHEMA <> 'SYSIBM' AND "
                     "IN.TABSCHEMA <> 'SYSCAT' AND IN.TABSCHEMA <> 'SYSSTAT' AND IN.TABSCHEMA <> "
                     "'SYSTOOLS' ") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("IN.TABSCHEMA")) +
      QStringLiteral("ORDER BY IN.TABSCHEMA, IN.TABNAME, IC.COLSEQ"));
  for (; !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"TABSCHEMA");
    TCatalogTable* t = GetCatalogTable(QualifyName(schema, q->NameValue(u"TABNAME")));
    if (!t) continue;
    const QString indexSchema = q->NameValue(u"INDSCHEMA");
    QString name = q->NameValue(u"INDNAME");
    // An index living in a schema other than its table's gets a schema-qualified name. One in the
    // table's schema keeps its bare name.
    if (!SameText(indexSchema, schema)) name = QualifyName(indexSchema, name);
    // Indexes rejected by AcceptIndex are skipped on every row, not only the first.
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    // The first row of an index creates it, and uniqueness is set only there: true only when
    // UNIQUERULE is 'U'.
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->NameValue(u"UNIQUERULE") == u"U";
    }
    i->FColumns.append(q->NameValue(u"COLNAME"));
    // COLORDER 'A' gives ASC; any other value gives DESC.
    i->FKeyOrder.append(q->NameValue(u"COLORDER") == u"A" ? QStringLiteral("ASC")
                                                          : QStringLiteral("DESC"));
  }
}

void TCatalogDB2UD9::ReverseUniqueConstraints() {
  // Only the fixed system schemas are excluded here; no schema filter clause is appended, unlike
  // the primary-key query.
  for (auto q = NewQuery(
           QStringLiteral(
               "SELECT TC.CONSTNAME AS CN, TC.TABSCHEMA, TC.TABNAME, TC.TYPE, "
               "CU.COLNAME FROM SYSCAT.TABCONST TC JOIN SYSCAT.KEYCOLUSE CU ON "
               "(CU.CONSTNAME = TC.CONSTNAME) AND (CU.TABSCHEMA = TC.TABSCHEMA) AND "
               "(CU.TABNAME = TC.TABNAME) WHERE TC.TYPE = 'U' AND TC.TABSCHEMA NOT IN ") +
           kSystemSchemas + QStringLiteral(" ORDER BY TC.TABSCHEMA, TC.TABNAME, CU.COLSEQ"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABSCHEMA"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CN"));
    // FConstraint marks the index as backed by a unique constraint rather than by a plain index.
    i->FUnique = true;
    i->FConstraint = true;
    // An index of the same name read before already holds the columns.
    i->AppendColumn(q->NameValue(u"COLNAME"));
  }
}

void TCatalogDB2UD9::ReverseCheckConstraints() {
  // The left join to COLCHECKS yields one row per constrained column, and a check with no column
  // rows still gives one row. ORDER BY 2,3,1 sorts by schema, table and constraint name.
  for (auto q = NewQuery(
           QStringLiteral("SELECT CH.CONSTNAME, CH.TABSCHEMA, CH.TABNAME, CC.COLNAME, "
                          "TC.ENFORCED, TC.ENABLEQUERYOPT, CH.COLCOUNT, CAST(CH.TEXT AS LONG "
                          "VARCHAR) AS TEXT FROM SYSCAT.CHECKS CH JOIN SYSCAT.TABCONST TC ON "
                          "(TC.CONSTNAME = CH.CONSTNAME) AND (TC.TABSCHEMA = CH.TABSCHEMA) AND "
                          "(TC.TABNAME = CH.TABNAME) LEFT JOIN SYSCAT.COLCHECKS CC ON "
                          "(CC.CONSTNAME = CH.CONSTNAME) AND (CC.TABSCHEMA = CH.TABSCHEMA) AND "
                          "(CC.TABNAME = CH.TABNAME) WHERE TC.TYPE = 'K'") +
           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("CH.TABSCHEMA")) +
           QStringLiteral(" ORDER BY 2,3,1"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABSCHEMA"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"CONSTNAME");
    // Only the first row of a constraint creates it. Later rows for its other columns carry the
    // same text and are ignored.
    if (!t->FCheckConstraints.LocateObject(name))
      t->FCheckConstraints.Add(name)->FDefinition = q->StringValue(u"TEXT");
  }
}

void TCatalogDB2UD9::ReverseForeignKeys() {
  // Each row pairs one child key column with the parent key column of the same COLSEQ, so a
  // two-column key gives two rows.
  auto q = NewQuery(
      QStringLiteral(
          "SELECT RE.TABSCHEMA AS FK_TABSCHEMA, RE.TABNAME AS FK_TABNAME, RE.CONSTNAME AS CN, "
          "RE.UPDATERULE, RE.DELETERULE, RE.REFTABSCHEMA AS PK_TABSCHEMA, RE.REFTABNAME AS "
          "PK_TABNAME, RE.REFKEYNAME, CU.COLNAME AS PKCOLNAME, FK.COLNAME AS FKCOLNAME FROM "
          "SYSCAT.REFERENCES RE JOIN SYSCAT.TABCONST TC ON (TC.CONSTNAME = RE.CONSTNAME) AND "
          "(TC.TABSCHEMA = RE.TABSCHEMA) AND (TC.TABNAME = RE.TABNAME) JOIN SYSCAT.KEYCOLUSE FK "
          "ON (FK.CONSTNAME = RE.CONSTNAME) AND (FK.TABSCHEMA = RE.TABSCHEMA) AND (FK.TABNAME = "
          "RE.TABNAME) JOIN SYSCAT.KEYCOLUSE CU ON (CU.CONSTNAME = RE.REFKEYNAME) AND "
          "(CU.TABSCHEMA = RE.REFTABSCHEMA) AND (CU.TABNAME = RE.REFTABNAME) AND (CU.COLSEQ = "
          "FK.COLSEQ) WHERE TC.TYPE = 'F' AND RE.TABSCHEMA NOT IN ") +
      kSystemSchemas + SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("RE.TABSCHEMA")) +
      QStringLiteral(" ORDER BY RE.TABSCHEMA, RE.TABNAME, CU.COLSEQ"));
  for (; !q->Eof(); q->Next()) {
    const QString child = QualifyName(q->NameValue(u"FK_TABSCHEMA"), q->NameValue(u"FK_TABNAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"CN");
    // The lookup uses both the constraint name and the child table, so same-named keys on
    // different tables stay separate.
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      // FTargetTable is set to the child table that holds the key, and FSourceTable to the
      // referenced table.
      k->FTargetTable = child;
      k->FSourceTable = QualifyName(q->NameValue(u"PK_TABSCHEMA"), q->NameValue(u"PK_TABNAME"));
      k->FParentKey = q->NameValue(u"REFKEYNAME");
    }
    // Each row adds one parent/child column pair in COLSEQ order.
    k->RegisterColumns(q->NameValue(u"PKCOLNAME"), q->NameValue(u"FKCOLNAME"));
    // The rules are rewritten on every row of the key. All of a key's rows carry the same codes,
    // so the result does not change.
    k->FUpdateRule = DB2RuleName(q->NameValue(u"UPDATERULE"));
    k->FDeleteRule = DB2RuleName(q->NameValue(u"DELETERULE"));
  }
}

void TCatalogDB2UD9::ReverseViews() {
  // The join to TABLES with TYPE 'V' keeps only entries that are actually views.
  for (auto q = NewQuery(
           QStringLiteral("SELECT V.VIEWSCHEMA, V.VIEWNAME, V.TEXT FROM SYSCAT.VIEWS V JOIN "
                          "SYSCAT.TABLES T ON (T.TABSCHEMA = V.VIEWSCHEMA) AND (T.TABNAME = "
                          "V.VIEWNAME) WHERE T.TYPE = 'V' AND V.VIEWSCHEMA NOT IN ") +
           kViewSystemSchemas +
           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("V.VIEWSCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogView* v =
            GetCatalogView(QualifyName(q->NameValue(u"VIEWSCHEMA"), q->NameValue(u"VIEWNAME"))))
      v->SetScript(q->StringValue(u"TEXT"));
}

// Schema and name are quoted into the SQL. A missing row, a null TEXT or a thrown EQvError all
// return an empty string.
QString TCatalogDB2UD9::RoutineText(const QString& Schema, const QString& Name, bool Procedure) {
  try {
    auto q = NewQuery(QStringLiteral("SELECT TEXT FROM SYSCAT.ROUTINES WHERE ROUTINESCHEMA = %1 "
                                     "AND ROUTINENAME = %2")
                          .arg(Quote(Schema), Quote(Name)) +
                      QStringLiteral(" AND ROUTINETYPE = ") +
                      (Procedure ? QStringLiteral("'P'") : QStringLiteral("'F'")));
    // Only the first matching row is read.
    return q->Eof() || q->IsNull(u"TEXT") ? QString() : CatalogLines(q->StringValue(u"TEXT"));
  } catch (const EQvError&) {
    return QString();
  }
}

void TCatalogDB2UD9::ReverseRoutines() {
  // For example, a listed name ending in " /p" gives the marker "/p", a name without the suffix,
  // and the type PROCEDURE.
  FCatalogRoutines.ForEach([this](TCatalogRoutine* r) {
    const QString listed = r->Name();
    const QString marker = listed.right(3).trimmed();
    // Assumes every routine name ends in the three-character suffix from GetRoutineNames. The last
    // three characters are always removed.
    r->SetName(listed.left(listed.size() - 3).trimmed());
    // Any marker other than "/p" makes the routine a FUNCTION.
    const bool procedure = SameText(marker, u"/p");
    r->FRoutineType = procedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION");
    r->SetScript(RoutineText(r->ObjectSchema(), r->ObjectName(), procedure));
  });
}

void TCatalogDB2UD9::ReverseSequences() {
  // Unlike GetSequenceNames, there is no SYS% exclusion here; the filter clause opens the WHERE
  // itself, and the sequence lookup then decides which rows are used.
  for (auto q = NewQuery(QStringLiteral("SELECT SEQSCHEMA, SEQNAME, INCREMENT, START, MINVALUE, "
                                        "MAXVALUE, CYCLE, ORDER, CACHE FROM SYSCAT.SEQUENCES ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SEQSCHEMA")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s =
        GetCatalogSequence(QualifyName(q->NameValue(u"SEQSCHEMA"), q->NameValue(u"SEQNAME")));
    if (!s) continue;
    // The sequence starts where it was told to, not at its minimum.
    s->FProperties.Write(QStringLiteral("STARTWITH"), q->NameValue(u"START"));
    // Bounds, increment and cache are copied as the catalog's text values.
    s->FProperties.Write(QStringLiteral("MINVALUE"), q->NameValue(u"MINVALUE"));
    s->FProperties.Write(QStringLiteral("MAXVALUE"), q->NameValue(u"MAXVALUE"));
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"INCREMENT"));
    // CYCLE and ORDER become "1" or "0" through Yes.
    s->FProperties.Write(QStringLiteral("CYCLE"), Yes(q->NameValue(u"CYCLE")));
    s->FProperties.Write(QStringLiteral("ORDER"), Yes(q->NameValue(u"ORDER")));
    s->FProperties.Write(QStringLiteral("CACHE"), q->NameValue(u"CACHE"));
  }
}
