/*
 * Reads a MaxDB catalogue from the DOMAIN system views into the catalogue's tables, columns, keys,
 * indexes, checks, triggers, foreign keys, views, routines and sequences. Each Reverse method runs
 * one query narrowed by SchemaFilterClause, qualifies every row's schema and object name, and
 * skips rows whose object the catalogue does not hold. ReverseForeignKeys has to run before
 * ResolveParentKeys, which matches each key's parent columns against the primary and unique
 * constraints read afresh. CatalogIntegerText normalises the number text that sequence rows carry.
 */
#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <QLocale>

#include <cmath>

// Returns plain integer text, e.g. " -007 " gives "-7", "-0" gives "0" and "123.0" gives "123";
// anything else goes through the C-locale double reading, and text that is not a finite whole
// number (empty, "12.5", "abc") gives "0".
QString CatalogIntegerText(const QString& Text) {
  QString t = Text.trimmed();
  bool negative = false;
  if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
    negative = t.startsWith(QLatin1Char('-'));
    t = t.mid(1);
  }
  // Decimal columns may come as "123.0" or "1E+38" from a driver.
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  QString digits = t;
  if (dot >= 0) {
    bool zeros = true;
    for (qsizetype i = dot + 1; i < t.size(); ++i)
      if (t[i] != QLatin1Char('0')) zeros = false;
    if (zeros) digits = t.left(dot);
  }
  bool allDigits = !digits.isEmpty();
  for (const QChar c : digits)
    if (!c.isDigit() || c.unicode() > 127) allDigits = false;
  if (allDigits) {
    qsizetype z = 0;
    // Stops one short of the end so that "000" keeps a single "0".
    while (z < digits.size() - 1 && digits[z] == QLatin1Char('0'))
      ++z;
    digits = digits.mid(z);
    return (negative && digits != u"0" ? QStringLiteral("-") : QString()) + digits;
  }
  bool ok = false;
  // Reads the untrimmed-of-sign text again, so "1E+38" or "-1E+3" is taken with its exponent and
  // sign and written out in full digits.
  const double d = QLocale::c().toDouble(Text.trimmed(), &ok);
  if (!ok || !std::isfinite(d) || d != std::floor(d)) return QStringLiteral("0");
  return QString::number(d, 'f', 0);
}

// The object kinds this reader fills in.
TCatalogMaxDB7::TCatalogMaxDB7() {
  FObjectTypes = {cotTable,   cotForeignKey, cotView,           cotRoutine,
                  cotTrigger, cotSequence,   cotCheckConstraint};
}

// Maps the two names first and hands the result to the destination schema's own translation when
// one is set; without one the mapped name is returned as is.
QString TCatalogMaxDB7::TranslateDataType(const QString& AType) {
  QString t = AType;
  if (SameText(t, u"INTEGER"))
    t = QStringLiteral("INT");
  else if (SameText(t, u"VARCHAR2"))
    t = QStringLiteral("VARCHAR");
  return FDestSchema ? FDestSchema->TranslateDataType(t, false) : t;
}

// Only user tables: the type must be TABLE and the row not a system one.
void TCatalogMaxDB7::GetTableNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT SCHEMANAME, TABLENAME FROM DOMAIN.TABLES WHERE TABLETYPE "
                                  "= 'TABLE' AND   TYPE <> 'SYSTEM'") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("SCHEMANAME")),
                   QStringLiteral("SCHEMANAME"), QStringLiteral("TABLENAME"), Names);
}

void TCatalogMaxDB7::GetViewNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(
      *this,
      QStringLiteral("SELECT SCHEMANAME, VIEWNAME FROM DOMAIN.VIEWS WHERE TYPE <> 'SYSTEM'") +
          SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("SCHEMANAME")),
      QStringLiteral("SCHEMANAME"), QStringLiteral("VIEWNAME"), Names);
}

void TCatalogMaxDB7::GetRoutineNames(QStringList& Names) {
  Names.clear();
  // One filter serves both queries; functions and procedures go into the same list, cleared only
  // once before them.
  const QString filter = SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME"));
  ListCatalogNames(
      *this, QStringLiteral("SELECT SCHEMANAME, FUNCTIONNAME FROM DOMAIN.FUNCTIONS ") + filter,
      QStringLiteral("SCHEMANAME"), QStringLiteral("FUNCTIONNAME"), Names);
  ListCatalogNames(
      *this, QStringLiteral("SELECT SCHEMANAME, DBPROCNAME FROM DOMAIN.DBPROCEDURES ") + filter,
      QStringLiteral("SCHEMANAME"), QStringLiteral("DBPROCNAME"), Names);
}

void TCatalogMaxDB7::GetSequenceNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT SCHEMANAME, SEQUENCE_NAME FROM DOMAIN.SEQUENCES") +
                       SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")),
                   QStringLiteral("SCHEMANAME"), QStringLiteral("SEQUENCE_NAME"), Names);
}

void TCatalogMaxDB7::ReverseTableColumns() {
  // Rows must come in POS order within each table, since a column's ordinal is the count of
  // columns after it is added: the third column added gets 3.
  for (auto q = NewQuery(QStringLiteral(" SELECT *  FROM DOMAIN.COLUMNS ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")) +
                         QStringLiteral(" ORDER BY SCHEMANAME, TABLENAME, POS"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")));
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"COLUMNNAME"));
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = q->BooleanValue(u"NULLABLE");
    c->FDescription = q->IsNull(u"COMMENT") ? QString() : q->StringValue(u"COMMENT");
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"LEN"));
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"), q->IntegerValue(u"DEC"));
    if (!q->IsNull(u"DEFAULT"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"),
                             CatalogTrimRight(q->StringValue(u"DEFAULT")));
    // The code attribute has a column of its own; a comment is no code type.
    const QString code = q->NameValue(u"CODETYPE");
    // A column with any other code type gets no ATTRIBUTE property.
    if (SameText(code, u"ASCII"))
      c->WriteStringProperty(QStringLiteral("ATTRIBUTE"), QStringLiteral("1"));
    else if (SameText(code, u"BYTE"))
      c->WriteStringProperty(QStringLiteral("ATTRIBUTE"), QStringLiteral("2"));
    else if (SameText(code, u"UNICODE"))
      c->WriteStringProperty(QStringLiteral("ATTRIBUTE"), QStringLiteral("3"));
    // The data type is set last, after the length and decimals, from the name mapped by
    // TranslateDataType.
    c->FDataType = TranslateDataType(q->NameValue(u"DATATYPE"));
  }
}

void TCatalogMaxDB7::ReversePrimaryKeys() {
  // Every column in KEY mode joins the one index named PRIMARY_KEY of its table; the KEYPOS order
  // fixes the key's column order.
  for (auto q = NewQuery(QStringLiteral(" SELECT SCHEMANAME, TABLENAME, COLUMNNAME  FROM "
                                        "DOMAIN.COLUMNS  WHERE MODE = 'KEY' ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("SCHEMANAME")) +
                         QStringLiteral(" ORDER BY SCHEMANAME, TABLENAME, KEYPOS"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")));
    if (!t) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(QStringLiteral("PRIMARY_KEY"));
    i->SetPrimary(true);
    i->FColumns.append(q->NameValue(u"COLUMNNAME"));
  }
}

void TCatalogMaxDB7::ReverseIndexes() {
  // Rows are ordered by table and column number, not by index, so an index's rows can arrive
  // between those of another; each row finds its index by name.
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, TABLENAME, INDEXNAME, COLUMNNAME, "
                                        "TYPE, SORT, COMMENT FROM DOMAIN.INDEXCOLUMNS ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")) +
                         QStringLiteral(" ORDER BY SCHEMANAME, TABLENAME, COLUMNNO"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"INDEXNAME");
    // Names AcceptIndex rejects are left out entirely.
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    // Uniqueness and the comment come from the first row of an index only; later rows just add a
    // column and its sort order.
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->NameValue(u"TYPE") == u"UNIQUE";
      i->FComment = q->IsNull(u"COMMENT") ? QString() : q->StringValue(u"COMMENT");
    }
    i->FColumns.append(q->NameValue(u"COLUMNNAME"));
    i->FKeyOrder.append(q->NameValue(u"SORT"));
  }
}

void TCatalogMaxDB7::ReverseCheckConstraints() {
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, TABLENAME, CONSTRAINTNAME, DEFINITION "
                                        "FROM DOMAIN.CONSTRAINTS ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")) +
                         QStringLiteral(" ORDER BY CONSTRAINTNAME"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"CONSTRAINTNAME");
    // A name already present is skipped, so of duplicate rows the first definition stands; the
    // stored definition has its enclosing parentheses removed.
    if (!t->FCheckConstraints.LocateObject(name))
      t->FCheckConstraints.Add(name)->FDefinition =
          CatalogStripParentheses(q->StringValue(u"DEFINITION"));
  }
}

void TCatalogMaxDB7::ReverseTableTriggers() {
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, TABLENAME, TRIGGERNAME, DEFINITION, "
                                        "COMMENT FROM DOMAIN.TRIGGERS ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")));
    if (!t) continue;
    // Every row adds a trigger; no check for a name already there.
    TCatalogTrigger* tr = t->FTriggers.Add(q->NameValue(u"TRIGGERNAME"));
    tr->FComment = q->IsNull(u"COMMENT") ? QString() : q->StringValue(u"COMMENT");
    tr->SetScript(q->StringValue(u"DEFINITION"));
  }
}

void TCatalogMaxDB7::ReverseForeignKeys() {
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, TABLENAME, COLUMNNAME, FKEYNAME, "
                                        "REFSCHEMANAME, REFTABLENAME, REFCOLUMNNAME, RULE FROM "
                                        "DOMAIN.FOREIGNKEYCOLUMNS") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")));
       !q->Eof(); q->Next()) {
    const QString child = QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"FKEYNAME");
    // A key is found by its name and child table, so one row per column builds a single
    // multi-column key.
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      // The target holds the child table and the source the referenced one, the names
      // ResolveParentKeys then matches on.
      k->FTargetTable = child;
      k->FSourceTable = QualifyName(q->NameValue(u"REFSCHEMANAME"), q->NameValue(u"REFTABLENAME"));
    }
    // Parent column first, child column second, in the rows' order.
    k->RegisterColumns(q->NameValue(u"REFCOLUMNNAME"), q->NameValue(u"COLUMNNAME"));
    // Dropping seven characters turns "DELETE CASCADE" into "CASCADE"; every row rewrites the
    // rule, so the last row of a key sets it.
    k->FDeleteRule = q->NameValue(u"RULE").mid(7).trimmed(); // after "DELETE "
  }
}

void TCatalogMaxDB7::ResolveParentKeys() {
  const QString filter = SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME"));
  TKeyTypes keys;
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, TABLENAME, CONSTRAINTNAME, COLUMNNAME "
                                        "FROM DOMAIN.CONSTRAINTCOLUMNS") +
                         filter + QLatin1Char(' ') +
                         (filter.isEmpty() ? QStringLiteral("WHERE") : QStringLiteral("AND")) +
                         QStringLiteral(" (CONSTRAINTTYPE = 'KEY' OR CONSTRAINTTYPE = "
                                        "'UNIQUE_CONST') ORDER BY SCHEMANAME, TABLENAME, "
                                        "CONSTRAINTNAME"));
       !q->Eof(); q->Next())
    keys.AddColumn(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"TABLENAME")),
                   q->NameValue(u"CONSTRAINTNAME"), q->NameValue(u"COLUMNNAME"));
  // Each foreign key of every catalogue table gets the name of the key or unique constraint of its
  // parent table whose columns match its parent columns; one with no match keeps its parent key
  // unchanged.
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      if (const TKeyType* key = keys.GetKeyType(k->FSourceTable, k->FSourceCols))
        k->FParentKey = key->IndexName;
    }
  });
}

void TCatalogMaxDB7::ReverseViews() {
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, VIEWNAME, DEFINITION FROM "
                                        "DOMAIN.VIEWDEFS") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")));
       !q->Eof(); q->Next())
    if (TCatalogView* v =
            GetCatalogView(QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"VIEWNAME"))))
      v->SetScript(q->StringValue(u"DEFINITION"));
}

void TCatalogMaxDB7::ReverseRoutines() {
  const QString filter = SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME"));
  const struct {
    const char* Sql;
    const char16_t* NameField;
    const char* Type;
  } sources[] = {
      {"SELECT SCHEMANAME, FUNCTIONNAME, DEFINITION FROM DOMAIN.FUNCTIONS", u"FUNCTIONNAME",
       "FUNCTION"},
      {"SELECT SCHEMANAME, DBPROCNAME, DEFINITION FROM DOMAIN.DBPROCEDURES", u"DBPROCNAME",
       "PROCEDURE"},
  };
  // Functions are read first, then procedures; each routine found gets its definition and the type
  // of the source it came from.
  for (const auto& s : sources)
    for (auto q = NewQuery(QLatin1String(s.Sql) + filter); !q->Eof(); q->Next())
      if (TCatalogRoutine* r = GetCatalogRoutine(
              QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(s.NameField)))) {
        r->SetScript(q->StringValue(u"DEFINITION"));
        r->FRoutineType = QLatin1String(s.Type);
      }
}

// A sequence keeps where it stands (the catalogue holds no start value of its
// own; a new sequence stands at its start) and a maximum of any size.
void TCatalogMaxDB7::ReverseSequences() {
  for (auto q = NewQuery(QStringLiteral("SELECT SCHEMANAME, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, "
                                        "INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, "
                                        "LAST_NUMBER FROM DOMAIN.SEQUENCES ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("SCHEMANAME")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s = GetCatalogSequence(
        QualifyName(q->NameValue(u"SCHEMANAME"), q->NameValue(u"SEQUENCE_NAME")));
    if (!s) continue;
    // A null last number makes the minimum the start value; otherwise the last number is
    // normalised, e.g. "42.0" becomes "42".
    const QString last = q->IsNull(u"LAST_NUMBER") ? QString() : q->NameValue(u"LAST_NUMBER");
    s->FProperties.Write(QStringLiteral("STARTWITH"),
                         last.isEmpty() ? q->NameValue(u"MIN_VALUE") : CatalogIntegerText(last));
    s->FProperties.Write(QStringLiteral("MINVALUE"), q->NameValue(u"MIN_VALUE"));
    // The maximum may be written as a decimal or with an exponent; CatalogIntegerText turns it
    // into whole digits.
    s->FProperties.Write(QStringLiteral("MAXVALUE"),
                         CatalogIntegerText(q->NameValue(u"MAX_VALUE")));
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"INCREMENT_BY"));
    // The cycle and order flags go through CatalogFlag; increment and cache are stored as the
    // query returns them.
    s->FProperties.Write(QStringLiteral("CYCLE"), CatalogFlag(q->NameValue(u"CYCLE_FLAG")));
    s->FProperties.Write(QStringLiteral("ORDER"), CatalogFlag(q->NameValue(u"ORDER_FLAG")));
    s->FProperties.Write(QStringLiteral("CACHE"), q->NameValue(u"CACHE_SIZE"));
  }
}
