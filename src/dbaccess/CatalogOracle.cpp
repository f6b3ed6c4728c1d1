/*
 * Reads an Oracle catalog into catalog objects from the ALL_* dictionary views and
 * DBMS_METADATA.GET_DDL, and supplies text helpers for listing names, normalising line breaks,
 * trimming, removing enclosing parentheses and turning flags into "1" or "0". The Get methods fill
 * lists of schema-qualified names, and the Reverse methods fill tables and sequences that the
 * catalog already knows, skipping rows for any others. ObjectComment and ObjectText turn a failing
 * query into an empty string, so one unreadable object does not stop a pass. Foreign keys get
 * their parent key name straight from the dictionary, and routine text is tried as procedure, then
 * function, then package.
 */
#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

// Appends qualified names to Names without clearing it and skips any name already present in any
// letter case. When Accept is true, each schema must also pass AcceptSchema. Callers here omit
// Accept, so its declared default applies.
void ListCatalogNames(TCatalogAdo& Reader, const QString& Sql, const QString& SchemaField,
                      const QString& NameField, QStringList& Names, bool Accept) {
  for (auto q = Reader.NewQuery(Sql); !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(SchemaField);
    if (Accept && !Reader.AcceptSchema(schema)) continue;
    const QString name = TCatalogAdo::QualifyName(schema, q->NameValue(NameField));
    if (!Names.contains(name, Qt::CaseInsensitive)) Names.append(name);
  }
}

QString CatalogLines(const QString& Text) {
  QString s = Text;
  // CRLF is first folded to LF so that existing pairs do not become CR CR LF. Example: "a\r\nb\nc"
  // gives "a\r\nb\r\nc".
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}

QString CatalogTrimRight(const QString& Text) {
  // Trims only CR, LF and spaces, and only at the end; tabs and leading characters stay. Example:
  // "SYSDATE \n" gives "SYSDATE".
  qsizetype e = Text.size();
  while (e > 0 && (Text[e - 1] == QLatin1Char('\r') || Text[e - 1] == QLatin1Char('\n') ||
                   Text[e - 1] == QLatin1Char(' ')))
    --e;
  return Text.left(e);
}

namespace {
// Whether the "(" that opens Text is closed by its last character.
bool EnclosedInParentheses(const QString& Text) {
  // Counts nesting depth and ignores anything between single quotes; a doubled quote toggles twice
  // and so stays balanced. Example: "(a) AND (b)" is false because the first "(" closes at index
  // 2, while "((a) AND (b))" is true.
  if (Text.size() < 2 || !Text.startsWith(QLatin1Char('(')) || !Text.endsWith(QLatin1Char(')')))
    return false;
  int depth = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && --depth == 0) {
      // The outer "(" has just closed, and it must be the last character.
      return i == Text.size() - 1;
    }
  }
  // Reached only when the parentheses never balance.
  return false;
}
} // namespace

// Removes enclosing pairs until none remain, so "((x > 0))" gives "x > 0". Only the whole input is
// trimmed, so "( x )" gives " x ".
QString CatalogStripParentheses(const QString& Text) {
  QString s = Text.trimmed();
  while (EnclosedInParentheses(s))
    s = s.mid(1, s.size() - 2);
  return s;
}

// Gives "1" for whatever CatalogBoolean accepts as true and "0" for anything else.
QString CatalogFlag(const QString& Value) {
  return CatalogBoolean(Value) ? QStringLiteral("1") : QStringLiteral("0");
}

// Oracle adds sequences and check constraints to the kinds read; triggers and table comments are
// not among them.
TCatalogOracle10g::TCatalogOracle10g() {
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotRoutine, cotSequence, cotCheckConstraint};
}

QString TCatalogOracle10g::TranslateDataType(const QString& AType) {
  // Without a destination schema the type name is returned unchanged.
  return FDestSchema ? FDestSchema->TranslateDataType(AType, false) : AType;
}

void TCatalogOracle10g::GetTableNames(QStringList& Names) {
  Names.clear();
  // OWNER is aliased as TABLE_SCHEMA and becomes the qualifying schema.
  ListCatalogNames(*this,
                   QStringLiteral("SELECT OWNER AS TABLE_SCHEMA, TABLE_NAME FROM ALL_TABLES") +
                       SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("OWNER")),
                   QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), Names);
}

void TCatalogOracle10g::GetViewNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT OWNER AS TABLE_SCHEMA, VIEW_NAME FROM ALL_VIEWS") +
                       SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("OWNER")),
                   QStringLiteral("TABLE_SCHEMA"), QStringLiteral("VIEW_NAME"), Names);
}

void TCatalogOracle10g::GetSequenceNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(
      *this,
      QStringLiteral("SELECT SEQUENCE_OWNER, SEQUENCE_NAME FROM ALL_SEQUENCES") +
          SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SEQUENCE_OWNER")),
      QStringLiteral("SEQUENCE_OWNER"), QStringLiteral("SEQUENCE_NAME"), Names);
}

void TCatalogOracle10g::GetRoutineNames(QStringList& Names) {
  Names.clear();
  // ALL_SOURCE holds one row per source line, hence DISTINCT; packages are listed as routines too.
  ListCatalogNames(*this,
                   QStringLiteral("SELECT DISTINCT OWNER, NAME FROM ALL_SOURCE WHERE (TYPE = "
                                  "'FUNCTION') OR (TYPE = 'PROCEDURE') OR (TYPE = 'PACKAGE') ") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("OWNER")),
                   QStringLiteral("OWNER"), QStringLiteral("NAME"), Names);
}

QString TCatalogOracle10g::ObjectComment(const QString& Owner, const QString& Name,
                                         const QString& Kind) {
  try {
    // Kind selects TABLE_TYPE, TABLE or VIEW here. No row, a null comment or an EQvError all give
    // an empty string.
    auto q = NewQuery(QStringLiteral("SELECT COMMENTS FROM ALL_TAB_COMMENTS WHERE (OWNER = ") +
                      Quote(Owner) + QStringLiteral(") AND (TABLE_NAME = ") + Quote(Name) +
                      QStringLiteral(") AND (TABLE_TYPE = ") + Quote(Kind) + QLatin1Char(')'));
    return q->Eof() || q->IsNull(u"COMMENTS") ? QString() : q->StringValue(u"COMMENTS");
  } catch (const EQvError&) {
    return QString();
  }
}

QString TCatalogOracle10g::ObjectText(const QString& Kind, const QString& Name,
                                      const QString& Owner) {
  try {
    // Asks for the generated DDL of one object of the given kind. An empty result, including one
    // from an EQvError, is what lets ReverseRoutines move on to the next kind.
    auto q = NewQuery(QStringLiteral("SELECT dbms_metadata.get_ddl(") + Quote(Kind) +
                      QStringLiteral(", ") + Quote(Name) + QStringLiteral(", ") + Quote(Owner) +
                      QStringLiteral(") AS TEXT FROM dual"));
    return q->Eof() || q->IsNull(u"TEXT") ? QString() : CatalogLines(q->StringValue(u"TEXT"));
  } catch (const EQvError&) {
    return QString();
  }
}

void TCatalogOracle10g::ReverseTableColumns() {
  // Column comments are joined in, and the rows are sorted by owner, table and COLUMN_ID, so each
  // table's columns arrive together and in order.
  auto q = NewQuery(
      QStringLiteral(" SELECT A.OWNER AS TABLE_SCHEMA, A.TABLE_NAME, A.COLUMN_NAME, A.DATA_TYPE, "
                     "A.DATA_LENGTH, A.CHAR_LENGTH,  A.DATA_PRECISION, A.DATA_SCALE, A.NULLABLE, "
                     "A.DATA_DEFAULT, A.CHARACTER_SET_NAME, A.CHAR_USED, B.COMMENTS  FROM "
                     "ALL_TAB_COLUMNS A JOIN ALL_COL_COMMENTS B ON (B.OWNER = A.OWNER) AND "
                     "(B.TABLE_NAME = A.TABLE_NAME) AND (B.COLUMN_NAME = A.COLUMN_NAME) ") +
      SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("A.OWNER")) +
      QStringLiteral(" ORDER BY A.OWNER, A.TABLE_NAME, A.COLUMN_ID"));
  TCatalogTable* last = nullptr;
  for (; !q->Eof(); q->Next()) {
    const QString schema = q->NameValue(u"TABLE_SCHEMA");
    const QString table = q->NameValue(u"TABLE_NAME");
    TCatalogTable* t = GetCatalogTable(QualifyName(schema, table));
    if (!t) continue;
    // The table comment query runs once per table, when the table changes; this depends on the
    // rows being grouped by table.
    if (t != last) {
      t->FComments = ObjectComment(schema, table, QStringLiteral("TABLE"));
      last = t;
    }
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"COLUMN_NAME"));
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = q->BooleanValue(u"NULLABLE");
    c->FDescription = q->IsNull(u"COMMENTS") ? QString() : q->StringValue(u"COMMENTS");
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"DATA_LENGTH"));
    if (q->IntegerValue(u"CHAR_LENGTH") > 0)
      c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"CHAR_LENGTH"));
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"DATA_PRECISION"));
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"), q->IntegerValue(u"DATA_SCALE"));
    if (!q->IsNull(u"CHARACTER_SET_NAME"))
      c->WriteStringProperty(QStringLiteral("CHARACTERSET"), q->StringValue(u"CHARACTER_SET_NAME"));
    if (!q->IsNull(u"DATA_DEFAULT"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"),
                             CatalogTrimRight(q->StringValue(u"DATA_DEFAULT")));
    // CHAR_USED B and C become BYTE and CHAR, any other non-empty value is stored as it is, and an
    // empty value writes nothing.
    const QString used = q->NameValue(u"CHAR_USED");
    if (used == u"B")
      c->WriteStringProperty(QStringLiteral("Length_semantics"), QStringLiteral("BYTE"));
    else if (used == u"C")
      c->WriteStringProperty(QStringLiteral("Length_semantics"), QStringLiteral("CHAR"));
    else if (!used.isEmpty())
      c->WriteStringProperty(QStringLiteral("Length_semantics"), used);

    QString type = q->NameValue(u"DATA_TYPE");
    const QString upper = UpperCase(type);
    // Oracle reports a name like "TIMESTAMP(6) WITH LOCAL TIME ZONE". Here precision 6 comes from
    // DATA_SCALE, both LOCALTIMEZONE and TIMEZONE are set because the text holds both words, and
    // the type becomes plain TIMESTAMP.
    if (upper.startsWith(QLatin1String("TIMESTAMP"))) {
      if (!q->IsNull(u"DATA_SCALE"))
        c->WriteStringProperty(QStringLiteral("PRECISION"),
                               QString::number(q->IntegerValue(u"DATA_SCALE")));
      if (upper.contains(QLatin1String("LOCAL")))
        c->WriteStringProperty(QStringLiteral("LOCALTIMEZONE"), QStringLiteral("1"));
      if (upper.contains(QLatin1String("TIME ZONE")))
        c->WriteStringProperty(QStringLiteral("TIMEZONE"), QStringLiteral("1"));
      type = QStringLiteral("TIMESTAMP");
    } else if (upper.startsWith(QLatin1String("INTERVAL DAY"))) {
      c->WriteIntegerProperty(QStringLiteral("DAYPRECISION"), q->IntegerValue(u"DATA_PRECISION"));
      c->WriteIntegerProperty(QStringLiteral("SECONDSPRECISION"), q->IntegerValue(u"DATA_SCALE"));
      type = QStringLiteral("INTERVAL DAY TO SECOND");
    } else if (upper.startsWith(QLatin1String("INTERVAL YEAR"))) {
      c->WriteIntegerProperty(QStringLiteral("YEARPRECISION"), q->IntegerValue(u"DATA_PRECISION"));
      type = QStringLiteral("INTERVAL YEAR TO MONTH");
    }
    c->FDataType = TranslateDataType(type);
  }
}

void TCatalogOracle10g::ReadKeyConstraints(const QString& Type, bool Primary) {
  // Type is the dictionary's one-letter constraint code, passed quoted. Unlike the MySQL reader,
  // primary keys keep their own names.
  for (auto q = NewQuery(QStringLiteral("SELECT OWNER AS TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME "
                                        "FROM ALL_CONSTRAINTS WHERE CONSTRAINT_TYPE = ") +
                         Quote(Type) +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("OWNER")));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
    if (Primary) {
      i->SetPrimary(true);
    } else {
      i->FUnique = true;
      i->FConstraint = true;
    }
  }
}

void TCatalogOracle10g::ReversePrimaryKeys() {
  ReadKeyConstraints(QStringLiteral("P"), true);
}

void TCatalogOracle10g::ReverseUniqueConstraints() {
  ReadKeyConstraints(QStringLiteral("U"), false);
}

void TCatalogOracle10g::ReverseIndexes() {
  // The left joins let an index without readable columns still come back, with null column fields.
  // Rows are sorted by table and column position, so different indexes' rows interleave, but
  // LocateObject finds each index again and each gets its columns in position order.
  auto q = NewQuery(
      QStringLiteral("SELECT A.OWNER, A.INDEX_NAME, A.TABLE_OWNER, A.TABLE_NAME, A.UNIQUENESS, "
                     "A.INDEX_TYPE, B.COLUMN_NAME, B.COLUMN_POSITION, B.DESCEND, "
                     "C.COLUMN_EXPRESSION FROM ALL_INDEXES A LEFT JOIN ALL_IND_COLUMNS B ON "
                     "(A.OWNER = B.INDEX_OWNER) AND (A.INDEX_NAME = B.INDEX_NAME) LEFT JOIN "
                     "ALL_IND_EXPRESSIONS C ON (B.INDEX_OWNER = C.INDEX_OWNER) AND (B.INDEX_NAME = "
                     "C.INDEX_NAME) AND (B.COLUMN_POSITION = C.COLUMN_POSITION) ") +
      SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("A.TABLE_OWNER")) +
      QStringLiteral("ORDER BY A.TABLE_OWNER, A.TABLE_NAME, B.COLUMN_POSITION"));
  for (; !q->Eof(); q->Next()) {
    const QString tableOwner = q->NameValue(u"TABLE_OWNER");
    TCatalogTable* t = GetCatalogTable(QualifyName(tableOwner, q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString owner = q->NameValue(u"OWNER");
    QString name = q->NameValue(u"INDEX_NAME");
    // An index owned by a schema other than its table's is qualified with that owner, so equal
    // names from two owners stay apart.
    if (!SameText(owner, tableOwner)) name = QualifyName(owner, name);
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->NameValue(u"UNIQUENESS") == u"UNIQUE";
      const QString type = q->NameValue(u"INDEX_TYPE");
      // Both bitmap kinds map to BITMAP; other kinds leave FIndexType unset.
      if (type == u"BITMAP" || type == u"FUNCTION-BASED BITMAP")
        i->FIndexType = QStringLiteral("BITMAP");
    }
    QString column = q->NameValue(u"COLUMN_NAME");
    const QString expression = q->IsNull(u"COLUMN_EXPRESSION")
                                   ? QString()
                                   : q->StringValue(u"COLUMN_EXPRESSION").trimmed();
    // A function-based index reports an expression in place of a column name. One pair of outer
    // double quotes is removed, so "\"COL\"" gives COL, while UPPER("NAME") is kept whole.
    if (!expression.isEmpty()) {
      column = expression;
      if (column.size() >= 2 && column.startsWith(QLatin1Char('"')) &&
          column.endsWith(QLatin1Char('"')))
        column = column.mid(1, column.size() - 2);
    }
    if (column.isEmpty()) continue; // an index whose columns cannot be read
    i->FColumns.append(column);
    // Only DESCEND "ASC" gives ASC; any other value gives DESC.
    i->FKeyOrder.append(q->NameValue(u"DESCEND") == u"ASC" ? QStringLiteral("ASC")
                                                           : QStringLiteral("DESC"));
  }
}

void TCatalogOracle10g::ReverseCheckConstraints() {
  // One row per constraint column. Checks that only enforce NOT NULL are skipped, and a constraint
  // spanning several columns is added once, from its first row.
  for (auto q = NewQuery(QStringLiteral("SELECT A.CONSTRAINT_NAME, B.OWNER AS TABLE_SCHEMA, "
                                        "B.TABLE_NAME AS TABLE_NAME, B.COLUMN_NAME AS COLUMN_NAME, "
                                        "A.SEARCH_CONDITION FROM ALL_CONSTRAINTS A JOIN "
                                        "ALL_CONS_COLUMNS B ON (B.CONSTRAINT_NAME = "
                                        "A.CONSTRAINT_NAME) AND (B.OWNER = A.OWNER) WHERE "
                                        "A.CONSTRAINT_TYPE = 'C' ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("B.OWNER")));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString condition = q->StringValue(u"SEARCH_CONDITION");
    // The product's own checks behind NOT NULL columns.
    if (SameText(condition.trimmed(), QLatin1Char('"') + q->NameValue(u"COLUMN_NAME") +
                                          QStringLiteral("\" IS NOT NULL")))
      continue;
    const QString name = q->NameValue(u"CONSTRAINT_NAME");
    if (t->FCheckConstraints.LocateObject(name)) continue;
    // The stored definition has its enclosing parentheses removed, so "(SAL > 0)" is saved as "SAL
    // > 0".
    t->FCheckConstraints.Add(name)->FDefinition = CatalogStripParentheses(condition);
  }
}

void TCatalogOracle10g::ReverseForeignKeys() {
  // Child and parent columns are paired by equal POSITION in the two constraints. The parent key
  // name comes straight from R_CONSTRAINT_NAME, so no later pass has to resolve it.
  auto q = NewQuery(
      QStringLiteral(
          "SELECT RC.CONSTRAINT_NAME AS FK_CONSTRAINT_NAME, KCU1.OWNER AS FK_TABLE_SCHEMA, "
          "KCU1.TABLE_NAME AS FK_TABLE_NAME, KCU1.COLUMN_NAME AS FK_COLUMN_NAME, KCU2.OWNER AS "
          "PK_TABLE_SCHEMA, KCU2.TABLE_NAME AS PK_TABLE_NAME, KCU2.COLUMN_NAME AS PK_COLUMN_NAME, "
          "RC.DELETE_RULE, RC.R_CONSTRAINT_NAME FROM ALL_CONSTRAINTS RC JOIN ALL_CONS_COLUMNS "
          "KCU1 ON (KCU1.OWNER = RC.OWNER) AND (KCU1.CONSTRAINT_NAME = RC.CONSTRAINT_NAME) JOIN "
          "ALL_CONS_COLUMNS KCU2 ON (KCU2.OWNER = RC.R_OWNER) AND (KCU2.CONSTRAINT_NAME = "
          "RC.R_CONSTRAINT_NAME) AND (KCU2.POSITION = KCU1.POSITION) WHERE RC.CONSTRAINT_TYPE = "
          "'R'") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("RC.OWNER")) +
      QStringLiteral(" ORDER BY KCU1.POSITION"));
  for (; !q->Eof(); q->Next()) {
    const QString child =
        QualifyName(q->NameValue(u"FK_TABLE_SCHEMA"), q->NameValue(u"FK_TABLE_NAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"FK_CONSTRAINT_NAME");
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FTargetTable = child;
      k->FSourceTable =
          QualifyName(q->NameValue(u"PK_TABLE_SCHEMA"), q->NameValue(u"PK_TABLE_NAME"));
      k->FParentKey = q->NameValue(u"R_CONSTRAINT_NAME");
    }
    k->RegisterColumns(q->NameValue(u"PK_COLUMN_NAME"), q->NameValue(u"FK_COLUMN_NAME"));
    // Only the delete rule is read, and it is rewritten from each row of the key; the update rule
    // is never set here.
    k->FDeleteRule = q->NameValue(u"DELETE_RULE");
  }
}

void TCatalogOracle10g::ReverseViews() {
  FCatalogViews.ForEach([this](TCatalogView* v) {
    // Both script and description are looked up by owner and bare name, and each is empty when its
    // query fails.
    v->SetScript(ObjectText(QStringLiteral("VIEW"), v->ObjectName(), v->ObjectSchema()));
    v->FDescription = ObjectComment(v->ObjectSchema(), v->ObjectName(), QStringLiteral("VIEW"));
  });
}

void TCatalogOracle10g::ReverseRoutines() {
  FCatalogRoutines.ForEach([this](TCatalogRoutine* r) {
    // Tries PROCEDURE, then FUNCTION, then PACKAGE, moving on while the text is blank after
    // trimming. FRoutineType names the last kind tried, even when all three come back empty.
    QString text = ObjectText(QStringLiteral("PROCEDURE"), r->ObjectName(), r->ObjectSchema());
    r->FRoutineType = QStringLiteral("PROCEDURE");
    if (text.trimmed().isEmpty()) {
      text = ObjectText(QStringLiteral("FUNCTION"), r->ObjectName(), r->ObjectSchema());
      r->FRoutineType = QStringLiteral("FUNCTION");
    }
    if (text.trimmed().isEmpty()) {
      text = ObjectText(QStringLiteral("PACKAGE"), r->ObjectName(), r->ObjectSchema());
      r->FRoutineType = QStringLiteral("PACKAGE");
    }
    r->SetScript(text);
  });
}

void TCatalogOracle10g::ReverseSequences() {
  // Only sequences the catalog already holds are filled; CYCLE_FLAG and ORDER_FLAG are stored as
  // "1" or "0".
  for (auto q =
           NewQuery(QStringLiteral("SELECT * FROM ALL_SEQUENCES ") +
                    SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SEQUENCE_OWNER")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s = GetCatalogSequence(
        QualifyName(q->NameValue(u"SEQUENCE_OWNER"), q->NameValue(u"SEQUENCE_NAME")));
    if (!s) continue;
    s->FProperties.Write(QStringLiteral("STARTWITH"), q->NameValue(u"MIN_VALUE"));
    s->FProperties.Write(QStringLiteral("MINVALUE"), q->NameValue(u"MIN_VALUE"));
    s->FProperties.Write(QStringLiteral("MAXVALUE"), q->NameValue(u"MAX_VALUE"));
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"INCREMENT_BY"));
    s->FProperties.Write(QStringLiteral("CYCLE"), CatalogFlag(q->NameValue(u"CYCLE_FLAG")));
    s->FProperties.Write(QStringLiteral("ORDER"), CatalogFlag(q->NameValue(u"ORDER_FLAG")));
    s->FProperties.Write(QStringLiteral("CACHE"), q->NameValue(u"CACHE_SIZE"));
  }
}
