/*
 * Reads an Informix catalogue into the shared catalogue objects. The name listers query SYSTABLES,
 * SYSPROCEDURES and SYSSEQUENCES. The Reverse methods fill in columns, keys, indexes, checks,
 * triggers, foreign keys, views, routines and sequences for objects the catalogue already holds,
 * and skip rows whose owner and name they cannot find. Column types come from COLTYPE and
 * COLLENGTH through DecodeInformixColumnType and DecodeInformixQualifier. Keys and indexes store
 * columns as 1-based positions in INDEXKEYS, which InformixIndexColumns resolves against the
 * table's column list, so ReverseTableColumns has to run before the key, index and foreign-key
 * readers.
 */
#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <cstdlib>

namespace {
// Maps a qualifier nibble to a field name. The even codes 0 to 10 name YEAR through SECOND, and 11
// to 15 all give FRACTION. Anything else, including odd codes below 11, gives "--".
QString QualifierField(int Code) {
  switch (Code) {
  case 0:
    return QStringLiteral("YEAR");
  case 2:
    return QStringLiteral("MONTH");
  case 4:
    return QStringLiteral("DAY");
  case 6:
    return QStringLiteral("HOUR");
  case 8:
    return QStringLiteral("MINUTE");
  case 10:
    return QStringLiteral("SECOND");
  default:
    return Code >= 11 && Code <= 15 ? QStringLiteral("FRACTION") : QStringLiteral("--");
  }
}

// Bit in COLTYPE that marks a column NOT NULL; the type code is what remains once this bit is
// cleared.
const int kNotNull = 256;
} // namespace

// Divisions truncate towards zero, as the catalogue's own arithmetic does.
TInformixQualifier DecodeInformixQualifier(int ColLength) {
  // Fields not set below keep TInformixQualifier's defaults.
  TInformixQualifier r;
  // Only the low byte holds the range: its high nibble is the first field and its low nibble is
  // the last.
  const int b = ColLength % 256;
  const int first = b / 16;
  const int last = b % 16;
  // For ColLength 3594, b is 10, first is 0 and last is 10, giving "YEAR TO SECOND"; Length is
  // then 14 + 0 - 10 = 4.
  r.Range = QualifierField(first) + QStringLiteral(" TO ") + QualifierField(last);
  // A FRACTION end gives last - 10 digits, except code 13, which gives 0. So last 15 gives 5 and
  // last 11 gives 1. A non-fraction end leaves Decimals as it was.
  if (last > 10) r.Decimals = last == 13 ? 0 : last - 10;
  r.Length = ColLength / 256 + first - last;
  return r;
}

TInformixColumnType DecodeInformixColumnType(int ColType, int ColLength) {
  TInformixColumnType r;
  // A column is nullable exactly when the NOT NULL bit is clear.
  r.Nullable = (ColType & kNotNull) == 0;
  // Only bit 256 is cleared, so other high bits stay part of the code, as the 4118 case shows;
  // codes not listed reach the default branch.
  const int code = ColType & ~kNotNull;
  int l = ColLength;
  switch (code) {
  case 0:
    r.Name = QStringLiteral("CHAR");
    r.Length = l;
    break;
  case 1:
    r.Name = QStringLiteral("SMALLINT");
    break;
  case 2:
    r.Name = QStringLiteral("INTEGER");
    break;
  case 3:
    r.Name = QStringLiteral("FLOAT");
    break;
  case 4:
    r.Name = QStringLiteral("SMALLFLOAT");
    break;
  case 5:
  case 8:
    r.Name = code == 5 ? QStringLiteral("DECIMAL") : QStringLiteral("MONEY");
    // DECIMAL and MONEY keep precision in the high byte and scale in the low byte: 4098 gives
    // Length 16 and Decimals 2. A low byte of 255, as in 4351, gives Decimals 0.
    r.Length = l / 256;
    r.Decimals = l % 256 == 255 ? 0 : l % 256;
    break;
  case 6:
    r.Name = QStringLiteral("SERIAL");
    break;
  case 7:
    r.Name = QStringLiteral("DATE");
    break;
  case 9:
    r.Name = QStringLiteral("NULL");
    break;
  case 10:
  case 14: {
    r.Name = code == 10 ? QStringLiteral("DATETIME") : QStringLiteral("INTERVAL");
    // DATETIME and INTERVAL take range, length and decimals from the qualifier decoding of the
    // same column length.
    const TInformixQualifier q = DecodeInformixQualifier(l);
    r.Range = q.Range;
    r.Length = q.Length;
    r.Decimals = q.Decimals;
    break;
  }
  case 11:
    r.Name = QStringLiteral("BYTE");
    break;
  case 12:
    r.Name = QStringLiteral("TEXT");
    break;
  case 13:
  case 16:
    r.Name = code == 13 ? QStringLiteral("VARCHAR") : QStringLiteral("NVARCHAR");
    // A length of zero or below is raised by 65536 before it is split.
    if (l <= 0) l += 65536;
    // Minimum length sits in the high byte and maximum length in the low byte. So 2600 gives
    // MinLength 10 and Length 40, and 0, once raised to 65536, gives MinLength 256 and Length 0.
    r.MinLength = l / 256;
    r.Length = l % 256;
    break;
  case 15:
    // Stored like CHAR: the length is the column's length.
    r.Name = QStringLiteral("NCHAR");
    r.Length = l;
    break;
  case 17:
    r.Name = QStringLiteral("INT8");
    break;
  case 18:
    r.Name = QStringLiteral("SERIAL8");
    break;
  case 19:
    r.Name = QStringLiteral("SET");
    break;
  case 20:
    r.Name = QStringLiteral("MULTISET");
    break;
  case 21:
    r.Name = QStringLiteral("LIST");
    break;
  case 22:
    r.Name = QStringLiteral("*UNNAMED ROW");
    break;
  case 40:
    r.Name = QStringLiteral("*OPAQUE TYPE");
    break;
  case 4118:
    r.Name = QStringLiteral("*NAMED ROW");
    break;
  default:
    // An unlisted code keeps its number in the name, as in "*UNKNOWN 30".
    r.Name = QStringLiteral("*UNKNOWN ") + QString::number(code);
    break;
  }
  return r;
}

// Turns INDEXKEYS into column names. The first space-separated token of each item is read as an
// integer, or 0 when unreadable. Its absolute value is a 1-based position in TableColumns, and a
// negative sign means descending. Out-of-range items are skipped for both lists, so KeyOrder stays
// aligned with the result. With columns A, B, C and items "1" and "-3", the result is A, C with
// ASC, DESC. KeyOrder may be null, and it is appended to, never cleared.
QStringList InformixIndexColumns(const QString& IndexKeys, const QStringList& TableColumns,
                                 QStringList* KeyOrder) {
  QStringList columns;
  for (const QString& item : FromCommaText(IndexKeys)) {
    const int n = StrToIntDef(item.section(QLatin1Char(' '), 0, 0), 0);
    const int position = std::abs(n);
    if (position < 1 || position > TableColumns.size()) continue;
    columns.append(TableColumns[position - 1]);
    if (KeyOrder) KeyOrder->append(n < 0 ? QStringLiteral("DESC") : QStringLiteral("ASC"));
  }
  return columns;
}

// Declares the seven kinds of object this reader handles.
TCatalogInformix10::TCatalogInformix10() {
  FObjectTypes = {cotTable,   cotForeignKey, cotView,           cotRoutine,
                  cotTrigger, cotSequence,   cotCheckConstraint};
}

// Without a destination schema, the Informix type name is returned unchanged.
QString TCatalogInformix10::TranslateDataType(const QString& AType) {
  return FDestSchema ? FDestSchema->TranslateDataType(AType, false) : AType;
}

// Names come in FColumns order, the order that INDEXKEYS positions index into; a null table gives
// an empty list.
QStringList TCatalogInformix10::ColumnNames(const TCatalogTable* Table) const {
  QStringList names;
  if (Table)
    for (int i = 0; i < Table->FColumns.Count(); ++i)
      names.append(Table->FColumns.Items(i)->Name());
  return names;
}

// Lists tables of type 'T' with TABID above 99, narrowed by the schema filter.
void TCatalogInformix10::GetTableNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT TABNAME, OWNER FROM SYSTABLES WHERE (TABTYPE = 'T') AND "
                                  "(TABID > 99) ") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("OWNER")),
                   QStringLiteral("OWNER"), QStringLiteral("TABNAME"), Names, false);
}

// Same query as for tables, but for TABTYPE 'V'.
void TCatalogInformix10::GetViewNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT TABNAME, OWNER FROM SYSTABLES WHERE (TABTYPE = 'V') AND "
                                  "(TABID > 99) ") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("OWNER")),
                   QStringLiteral("OWNER"), QStringLiteral("TABNAME"), Names, false);
}

// Sequences are SYSTABLES rows of type 'Q' that join SYSSEQUENCES on TABID.
void TCatalogInformix10::GetSequenceNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("SELECT T.TABNAME, T.OWNER FROM SYSSEQUENCES S, SYSTABLES T "
                                  "WHERE S.TABID = T.TABID AND T.TABTYPE = 'Q' ") +
                       SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")),
                   QStringLiteral("OWNER"), QStringLiteral("TABNAME"), Names, false);
}

namespace {
// ISPROC 't', in either case, gives the procedure prefix; every other value gives the function
// prefix.
QString RoutinePrefix(const QString& IsProc) {
  return UpperCase(IsProc) == u"T" ? QStringLiteral("[PROCEDURE] ") : QStringLiteral("[FUNCTION] ");
}
} // namespace

// A procedure and a function of one name stay apart by a prefix until read.
void TCatalogInformix10::GetRoutineNames(QStringList& Names) {
  Names.clear();
  // Only rows whose ISPROC is 't' or 'f' are listed.
  for (auto q = NewQuery(QStringLiteral("SELECT PROCNAME, OWNER, ISPROC FROM SYSPROCEDURES WHERE "
                                        "((ISPROC = 't') OR (ISPROC = 'f')) ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("OWNER")));
       !q->Eof(); q->Next()) {
    const QString name = RoutinePrefix(q->NameValue(u"ISPROC")) +
                         QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"PROCNAME"));
    // Each name is kept once, compared without case, so overloads of one routine share one entry.
    if (!Names.contains(name, Qt::CaseInsensitive)) Names.append(name);
  }
}

// Reads every column of each known table in column-number order, building its type, sizes,
// default, storage and collection element details.
void TCatalogInformix10::ReverseTableColumns() {
  for (auto q = NewQuery(
           QStringLiteral(
               "SELECT T.OWNER, T.TABNAME, C.COLNAME, C.COLNO, C.COLTYPE, C.COLLENGTH, E.NAME, "
               "D.DEFAULT, X.DESCRIPTION AS DEFINITION, B.SPACENAME AS BLOBSPACE FROM SYSCOLUMNS "
               "C JOIN SYSTABLES T ON (C.TABID = T.TABID) LEFT JOIN SYSXTDTYPES E ON "
               "(E.EXTENDED_ID = C.EXTENDED_ID) LEFT JOIN SYSDEFAULTS D ON (D.TABID = C.TABID) "
               "AND (D.COLNO = C.COLNO) LEFT JOIN SYSXTDDESC X ON (X.EXTENDED_ID = "
               "C.EXTENDED_ID) LEFT JOIN SYSBLOBS B ON (B.TABID = C.TABID) AND (B.COLNO = "
               "C.COLNO) WHERE (T.TABTYPE = 'T') AND (T.TABID > 99) ") +
           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")) +
           QStringLiteral(" ORDER BY T.TABNAME, C.COLNO"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    // Rows for tables not in the catalogue are dropped.
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"COLNAME"));
    // The position is the count after adding, so columns are numbered 1, 2, 3 in arrival order,
    // which the ORDER BY makes COLNO order.
    c->FOrdinalPosition = t->FColumns.Count();
    const int colType = q->IntegerValue(u"COLTYPE");
    const int colLength = q->IntegerValue(u"COLLENGTH");
    TInformixColumnType d = DecodeInformixColumnType(colType, colLength);
    const QString extended = q->IsNull(u"NAME") ? QString() : UpperCase(q->NameValue(u"NAME"));
    // An extended type name, upper-cased, replaces the decoded name.
    if (!extended.isEmpty()) d.Name = extended;
    if (d.Name == u"LVARCHAR") {
      // LVARCHAR with length 2048 becomes the MAX form; any other length is kept as the column's
      // length.
      if (colLength == 2048)
        d.Name = QStringLiteral("LVARCHAR(MAX)");
      else
        d.Length = colLength;
    }
    c->FNullable = d.Nullable;
    c->FDescription.clear();
    // Length goes to both LENGTH and PRECISION, and decimals to both DECIMALS and SCALE, so a
    // reader of either name finds the value.
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), d.Length);
    c->WriteIntegerProperty(QStringLiteral("PRECISION"), d.Length);
    c->WriteIntegerProperty(QStringLiteral("MINLENGTH"), d.MinLength);
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"), d.Decimals);
    c->WriteIntegerProperty(QStringLiteral("SCALE"), d.Decimals);
    // The range is written under both the DATETIME and INTERVAL names, and only when a qualifier
    // was decoded.
    if (!d.Range.isEmpty()) {
      c->WriteStringProperty(QStringLiteral("DATETIME_RANGE"), d.Range);
      c->WriteStringProperty(QStringLiteral("INTERVAL_RANGE"), d.Range);
    }
    if (!q->IsNull(u"DEFAULT"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"), q->StringValue(u"DEFAULT"));
    const QString space = q->IsNull(u"BLOBSPACE") ? QString() : q->NameValue(u"BLOBSPACE");
    // Storage is recorded only for a named blobspace other than rootdbs, compared without case.
    if (!space.isEmpty() && !SameText(space, u"rootdbs"))
      c->WriteStringProperty(QStringLiteral("STORAGE"), space);
    // Collections keep their element type, NOT NULL or not.
    const int code = colType & ~kNotNull;
    // For codes 19, 20 and 21 (SET, MULTISET, LIST), the definition drops as many leading
    // characters as the type name has before its parentheses are handled.
    if ((code == 19 || code == 20 || code == 21) && !q->IsNull(u"DEFINITION"))
      c->WriteStringProperty(
          QStringLiteral("ELEMENTS"),
          CatalogStripParentheses(q->StringValue(u"DEFINITION").mid(d.Name.size())));
    // Translated last, after the extended-name and LVARCHAR overrides have settled d.Name.
    c->FDataType = TranslateDataType(d.Name);
  }
}

// Shared by the primary and unique readers. Each row marks the named key as unique and as a
// constraint, and as primary when asked. Columns are filled only while the key has none, so a key
// that already lists columns keeps them and a repeated row adds nothing.
void TCatalogInformix10::ReadKeyConstraints(const QString& Sql, bool Primary) {
  for (auto q = NewQuery(Sql); !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
    if (Primary) i->SetPrimary(true);
    i->FUnique = true;
    i->FConstraint = true;
    if (!i->FColumns.isEmpty()) continue;
    i->FColumns = InformixIndexColumns(q->StringValue(u"INDEXKEYS"), ColumnNames(t), &i->FKeyOrder);
  }
}

void TCatalogInformix10::ReversePrimaryKeys() {
  // Reads primary-key constraints ('P'), joined to their backing index for INDEXKEYS.
  ReadKeyConstraints(
      QStringLiteral("SELECT C.CONSTRNAME AS CONSTRAINT_NAME, T.OWNER, T.TABNAME, I.INDEXKEYS FROM "
                     "SYSCONSTRAINTS C JOIN SYSTABLES T ON (C.TABID = T.TABID) JOIN SYSINDICES I "
                     "ON ((C.TABID = I.TABID) AND (C.IDXNAME = I.IDXNAME)) WHERE (C.CONSTRTYPE = "
                     "'P') and (T.TABID > 99) ") +
          SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")),
      true);
}

void TCatalogInformix10::ReverseUniqueConstraints() {
  // Reads unique constraints ('U'), restricted to tables of type 'T'.
  ReadKeyConstraints(
      QStringLiteral("SELECT C.CONSTRNAME AS CONSTRAINT_NAME, T.OWNER, T.TABNAME, I.INDEXKEYS FROM "
                     "SYSCONSTRAINTS C JOIN SYSTABLES T ON (C.TABID = T.TABID) JOIN SYSINDICES I "
                     "ON ((C.TABID = I.TABID) AND (C.IDXNAME = I.IDXNAME)) WHERE (C.CONSTRTYPE = "
                     "'U') and (T.TABTYPE = 'T') and (T.TABID > 99) ") +
          SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")),
      false);
}

void TCatalogInformix10::ReverseIndexes() {
  // Leaves out any index whose name appears in a SYSCONSTRAINTS row; those indexes come through
  // the key readers instead.
  for (auto q = NewQuery(QStringLiteral("SELECT I.IDXNAME, T.TABNAME, T.OWNER, I.IDXTYPE, "
                                        "I.INDEXKEYS FROM SYSINDICES I JOIN SYSTABLES  T ON "
                                        "(I.TABID = T.TABID) WHERE (T.TABTYPE = 'T') and (T.TABID "
                                        "> 99) ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")) +
                         QStringLiteral(" AND NOT EXISTS (SELECT C.IDXNAME FROM SYSCONSTRAINTS C "
                                        "WHERE (C.IDXNAME = I.IDXNAME))"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"IDXNAME");
    // AcceptIndex can drop an index by name before it is created.
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(name);
    // IDXTYPE 'U' marks a unique index; any other type is non-unique.
    i->FUnique = q->NameValue(u"IDXTYPE") == u"U";
    // Cleared because InformixIndexColumns appends to it, keeping it aligned with the replaced
    // column list.
    i->FKeyOrder.clear();
    i->FColumns = InformixIndexColumns(q->StringValue(u"INDEXKEYS"), ColumnNames(t), &i->FKeyOrder);
  }
}

// A long condition comes in several rows; they are joined in order so that
// no check is cut.
void TCatalogInformix10::ReverseCheckConstraints() {
  // Checks created in this pass. Only these receive text, so a check already on the table keeps
  // its definition.
  QList<TCatalogCheckConstraint*> made;
  for (auto q = NewQuery(QStringLiteral("SELECT T.OWNER, T.TABNAME, C.CONSTRNAME AS "
                                        "CONSTRAINT_NAME, CC.CHECKTEXT FROM SYSCHECKS CC JOIN "
                                        "SYSCONSTRAINTS C ON (CC.CONSTRID = C.CONSTRID) JOIN "
                                        "SYSTABLES T ON (C.TABID = T.TABID) WHERE (CC.TYPE = 'T') "
                                        "AND (T.TABTYPE = 'T') AND (T.TABID > 99) ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")) +
                         QStringLiteral(" ORDER BY CC.SEQNO"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"CONSTRAINT_NAME");
    TCatalogCheckConstraint* c = t->FCheckConstraints.LocateObject(name);
    if (!c) {
      c = t->FCheckConstraints.Add(name);
      made.append(c);
    }
    // Pieces are appended in SEQNO order, the query's only sort.
    if (made.contains(c)) c->FDefinition += q->StringValue(u"CHECKTEXT");
  }
  // Parentheses are handled once per check, on the joined text, never on a single piece.
  for (TCatalogCheckConstraint* c : made)
    c->FDefinition = CatalogStripParentheses(c->FDefinition);
}

// Works in two passes. First it adds each trigger found and keeps its TRIGID; then it runs one
// SYSTRIGBODY query per trigger.
void TCatalogInformix10::ReverseTableTriggers() {
  struct TFound {
    TCatalogTrigger* Trigger;
    int Id;
  };
  std::vector<TFound> found;
  for (auto q = NewQuery(QStringLiteral("SELECT TA.OWNER, TA.TABNAME, TR.TRIGNAME AS "
                                        "TRIGGER_NAME, TR.EVENT, TR.TRIGID FROM SYSTRIGGERS TR "
                                        "JOIN SYSTABLES   TA ON (TR.TABID = TA.TABID) ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TA.OWNER")));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    if (!t) continue;
    // The new trigger's pointer is paired with its TRIGID for the second pass.
    found.push_back({t->FTriggers.Add(q->NameValue(u"TRIGGER_NAME")), q->IntegerValue(u"TRIGID")});
  }
  for (const TFound& f : found) {
    QString head, body;
    // Only DATAKEY 'D' and 'A' rows are read, in SEQNO order.
    for (auto q = NewQuery(QStringLiteral("SELECT DATAKEY, DATA FROM SYSTRIGBODY WHERE TRIGID = ") +
                           QString::number(f.Id) +
                           QStringLiteral(" AND ((DATAKEY = 'D') OR (DATAKEY = 'A')) ORDER BY "
                                          "SEQNO"));
         !q->Eof(); q->Next()) {
      const QString key = q->NameValue(u"DATAKEY");
      if (key == u"D")
        head += q->StringValue(u"DATA");
      else if (key == u"A")
        body += q->StringValue(u"DATA");
    }
    // The script is the 'D' text, a CRLF, then the 'A' text; a trigger with no body rows gets just
    // the CRLF.
    f.Trigger->SetScript(head + QStringLiteral("\r\n") + body);
  }
}

// Joins each reference to its own constraint, the parent constraint, both tables and both backing
// indexes, and builds one foreign key per new constraint name.
void TCatalogInformix10::ReverseForeignKeys() {
  for (auto q = NewQuery(
           QStringLiteral(
               "SELECT PKTABLE.OWNER AS PK_OWNER, PKTABLE.TABNAME AS PK_TABLE, FKTABLE.OWNER AS "
               "FK_OWNER, FKTABLE.TABNAME AS FK_TABLE, C.CONSTRNAME AS CONSTRAINT_NAME, R.UPDRULE "
               "AS UPDATE_RULE, R.DELRULE AS DELETE_RULE, PKINDEX.INDEXKEYS AS PK_KEYS, "
               "FKINDEX.INDEXKEYS AS FK_KEYS, C2.CONSTRNAME AS PARENTKEY FROM SYSREFERENCES R "
               "JOIN SYSCONSTRAINTS C ON (R.CONSTRID = C.CONSTRID) JOIN SYSCONSTRAINTS C2 ON "
               "(R.PRIMARY = C2.CONSTRID) JOIN SYSTABLES FKTABLE ON (C.TABID = FKTABLE.TABID) "
               "JOIN SYSTABLES PKTABLE ON (R.PTABID = PKTABLE.TABID) JOIN SYSINDICES FKINDEX ON "
               "(FKINDEX.TABID = C.TABID) AND (FKINDEX.IDXNAME = C.IDXNAME) JOIN SYSINDICES "
               "PKINDEX ON (PKINDEX.TABID = C2.TABID) AND (PKINDEX.IDXNAME = C2.IDXNAME) ") +
           SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("FKTABLE.OWNER")));
       !q->Eof(); q->Next()) {
    const QString child = QualifyName(q->NameValue(u"FK_OWNER"), q->NameValue(u"FK_TABLE"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"CONSTRAINT_NAME");
    // A key already on the child table is left as it is.
    if (t->FForeignKeys.GetConstraint(name, child)) continue;
    TCatalogForeignKey* k = t->FForeignKeys.Add(name);
    // The target is the referencing table and the source is the referenced one; ParentKey names
    // the referenced constraint.
    k->FTargetTable = child;
    k->FSourceTable = QualifyName(q->NameValue(u"PK_OWNER"), q->NameValue(u"PK_TABLE"));
    k->FParentKey = q->NameValue(u"PARENTKEY");
    k->FTargetCols = InformixIndexColumns(q->StringValue(u"FK_KEYS"), ColumnNames(t));
    // Source columns are resolved only when the parent table is in the catalogue; otherwise they
    // stay empty.
    if (const TCatalogTable* parent = GetCatalogTable(k->FSourceTable))
      k->FSourceCols = InformixIndexColumns(q->StringValue(u"PK_KEYS"), ColumnNames(parent));
    // Only DELRULE 'C' gives CASCADE; every other rule leaves the delete rule empty.
    k->FDeleteRule = q->NameValue(u"DELETE_RULE") == u"C" ? QStringLiteral("CASCADE") : QString();
  }
}

void TCatalogInformix10::ReverseViews() {
  // Views seen in this pass. Each is cleared on its first row, so earlier text is replaced rather
  // than extended.
  QList<TCatalogView*> made;
  for (auto q = NewQuery(QStringLiteral("SELECT T.OWNER, T.TABNAME, V.VIEWTEXT FROM SYSVIEWS V "
                                        "JOIN SYSTABLES T ON (V.TABID = T.TABID) WHERE (T.TABID > "
                                        "99) ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("T.OWNER")) +
                         QStringLiteral(" ORDER BY V.TABID, V.SEQNO"));
       !q->Eof(); q->Next())
    if (TCatalogView* v =
            GetCatalogView(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")))) {
      if (!made.contains(v)) {
        made.append(v);
        v->FScript.clear();
      }
      v->FScript += q->StringValue(u"VIEWTEXT");
    }
  // SetScript gets each view's whole joined text once.
  for (TCatalogView* v : made)
    v->SetScript(v->FScript);
}

void TCatalogInformix10::ReverseRoutines() {
  // Body text for each routine, collected before any script is set.
  QMap<TCatalogRoutine*, QString> texts;
  for (auto q = NewQuery(QStringLiteral("SELECT P.OWNER, P.PROCNAME, P.ISPROC, B.DATA FROM "
                                        "SYSPROCBODY B JOIN SYSPROCEDURES P ON (P.PROCID = "
                                        "B.PROCID) WHERE (P.MODE <> 'P') AND (B.DATAKEY = 'T') ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("P.OWNER")) +
                         QStringLiteral(" ORDER BY P.OWNER, P.PROCNAME, B.SEQNO"));
       !q->Eof(); q->Next()) {
    const QString isProc = q->NameValue(u"ISPROC");
    // The lookup name carries the same prefix as GetRoutineNames, so a procedure and a function of
    // one name reach different routines.
    TCatalogRoutine* r = GetCatalogRoutine(
        RoutinePrefix(isProc) + QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"PROCNAME")));
    if (!r) continue;
    r->FRoutineType =
        UpperCase(isProc) == u"T" ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION");
    const QString piece = q->StringValue(u"DATA");
    QString& text = texts[r];
    // Overloads of one name follow each other; each begins a statement.
    if (!text.isEmpty() && piece.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
      text += QStringLiteral("\r\n\r\n");
    text += piece;
  }
  // Every routine in the catalogue loses everything up to its first blank, which removes the
  // prefix. Routines with no body rows get an empty script from texts.value.
  FCatalogRoutines.ForEach([&](TCatalogRoutine* r) {
    const qsizetype blank = r->Name().indexOf(QLatin1Char(' '));
    if (blank >= 0) r->SetName(r->Name().mid(blank + 1));
    r->SetScript(texts.value(r));
  });
}

void TCatalogInformix10::ReverseSequences() {
  for (auto q = NewQuery(QStringLiteral("SELECT TAB.OWNER, TAB.TABNAME, SEQ.START_VAL, "
                                        "SEQ.INC_VAL, SEQ.MIN_VAL, SEQ.MAX_VAL, SEQ.CYCLE, "
                                        "SEQ.RESTART_VAL, SEQ.CACHE, SEQ.ORDER FROM SYSSEQUENCES "
                                        "SEQ JOIN SYSTABLES    TAB ON (SEQ.TABID = TAB.TABID) ") +
                         SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TAB.OWNER")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s =
        GetCatalogSequence(QualifyName(q->NameValue(u"OWNER"), q->NameValue(u"TABNAME")));
    if (!s) continue;
    // Values are eight-byte integers: written from their text, not squeezed.
    const auto value = [&](QStringView Field) { return CatalogIntegerText(q->NameValue(Field)); };
    s->FProperties.Write(QStringLiteral("STARTWITH"), value(u"START_VAL"));
    s->FProperties.Write(QStringLiteral("MINVALUE"), value(u"MIN_VAL"));
    s->FProperties.Write(QStringLiteral("MAXVALUE"), value(u"MAX_VAL"));
    s->FProperties.Write(QStringLiteral("INCREMENT"), value(u"INC_VAL"));
    // CYCLE and ORDER go through the same integer-text helper as the numeric values.
    s->FProperties.Write(QStringLiteral("CYCLE"), value(u"CYCLE"));
    s->FProperties.Write(QStringLiteral("ORDER"), value(u"ORDER"));
    s->FProperties.Write(QStringLiteral("CACHE"), value(u"CACHE"));
  }
}
