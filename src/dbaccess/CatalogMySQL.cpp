/*
 * Reads a MySQL server's catalog into catalog objects, using INFORMATION_SCHEMA queries for
 * columns, indexes, keys, comments and triggers and SHOW CREATE text for views, routines and
 * foreign-key rules. Each Reverse method runs one query and fills only tables that GetCatalogTable
 * already knows; rows for any other table are skipped. ReversePrimaryKeys names primary keys
 * PRIMARY_KEY, and ResolveParentKeys renames the server's PRIMARY index the same way so the two
 * agree. ResolveParentKeys works from the source tables and columns that ReverseForeignKeys
 * records, so it has to run after it.
 */
#include "dbaccess/CatalogReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <QRegularExpression>

// Object kinds this reader fills; table comments are included, sequences and check constraints are
// not.
TCatalogMySQL5::TCatalogMySQL5() {
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotRoutine, cotTrigger, cotTableComment};
}

// Only the name INT is rewritten, to INTEGER, before the shared translation. Every other type only
// has its case raised, so "int" and "Int" both reach the base as INTEGER.
QString TCatalogMySQL5::TranslateDataType(const QString& AType) {
  QString t = UpperCase(AType);
  if (t == u"INT") t = QStringLiteral("INTEGER");
  return TCatalogInformationSchema::TranslateDataType(t);
}

namespace {
// The text between the first "(" and the last ")": enumeration values may
// themselves hold parentheses.
QString ParenthesisedPart(const QString& Text) {
  const qsizetype a = Text.indexOf(QLatin1Char('('));
  const qsizetype b = Text.lastIndexOf(QLatin1Char(')'));
  // Yields an empty string when either parenthesis is missing or the last ")" comes before the
  // first "(". Example: "enum('a','b(c)')" gives "'a','b(c)'".
  return a < 0 || b <= a ? QString() : Text.mid(a + 1, b - a - 1);
}

// Width the server reports for an integer type when none was requested; signed types take one more
// place for the minus sign. BIGINT is 20 either way, and any other type gives -1, which leaves its
// parsed length as it was read.
int DefaultDisplayWidth(const QString& DataType, bool Unsigned) {
  if (DataType == u"TINYINT") return Unsigned ? 3 : 4;
  if (DataType == u"SMALLINT") return Unsigned ? 5 : 6;
  if (DataType == u"MEDIUMINT") return Unsigned ? 8 : 9;
  if (DataType == u"INT" || DataType == u"INTEGER") return Unsigned ? 10 : 11;
  if (DataType == u"BIGINT") return 20;
  return -1;
}
} // namespace

// With Version56 set, sizes come from the numeric and datetime fields and DATETIME_PRECISION joins
// the query; otherwise they are parsed out of COLUMN_TYPE. No schema filter is applied: rows for
// tables outside the catalog are dropped when GetCatalogTable returns null.
void TCatalogMySQL5::ReadColumns(bool Version56) {
  auto q = NewQuery(
      QStringLiteral("SELECT A.TABLE_SCHEMA, A.TABLE_NAME, B.COLUMN_NAME, B.DATA_TYPE, "
                     "B.CHARACTER_MAXIMUM_LENGTH,        B.NUMERIC_PRECISION, B.NUMERIC_SCALE, ") +
      (Version56 ? QStringLiteral("B.DATETIME_PRECISION, ") : QString()) +
      QStringLiteral("B.CHARACTER_SET_NAME, B.COLLATION_NAME, B.COLUMN_COMMENT,        "
                     "B.IS_NULLABLE, B.COLUMN_DEFAULT, B.COLUMN_TYPE, B.EXTRA FROM "
                     "INFORMATION_SCHEMA.TABLES A, INFORMATION_SCHEMA.COLUMNS B WHERE "
                     "(A.TABLE_NAME = B.TABLE_NAME) AND (A.TABLE_SCHEMA = B.TABLE_SCHEMA) ORDER BY "
                     "A.TABLE_SCHEMA, A.TABLE_NAME, B.ORDINAL_POSITION"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"COLUMN_NAME"));
    // The count right after Add gives 1 for a table's first column. It matches the server's order
    // only because the query sorts by ORDINAL_POSITION.
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = q->BooleanValue(u"IS_NULLABLE");
    c->FDescription = q->StringValue(u"COLUMN_COMMENT");
    if (!q->IsNull(u"CHARACTER_SET_NAME"))
      c->WriteStringProperty(QStringLiteral("CHARACTERSET"), q->StringValue(u"CHARACTER_SET_NAME"));
    // When FIgnoreCollationFlag is set, collations are never copied, but character sets still are.
    if (!FIgnoreCollationFlag && !q->IsNull(u"COLLATION_NAME"))
      c->WriteStringProperty(QStringLiteral("COLLATE"), q->StringValue(u"COLLATION_NAME"));
    if (!q->IsNull(u"COLUMN_DEFAULT")) {
      QString def = q->StringValue(u"COLUMN_DEFAULT");
      // The update clause has no property of its own; it rides on the default
      // so that it is not lost.
      const QString extra = q->StringValue(u"EXTRA");
      // 10 is the length of "on update ". Example: default "CURRENT_TIMESTAMP" with EXTRA "on
      // update CURRENT_TIMESTAMP" is stored as "CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP". A
      // column without a default never keeps its update clause.
      const qsizetype on = extra.indexOf(QLatin1String("on update "), 0, Qt::CaseInsensitive);
      if (on >= 0) def += QStringLiteral(" ON UPDATE ") + extra.mid(on + 10).trimmed();
      c->WriteStringProperty(QStringLiteral("DEFAULT"), def);
    }
    const QString columnType = q->StringValue(u"COLUMN_TYPE");
    const QString upper = UpperCase(columnType);
    // Both flags come from the full type text, so "int(10) unsigned zerofill" writes both UNSIGNED
    // and ZEROFILL.
    if (upper.contains(QLatin1String("UNSIGNED")))
      c->WriteStringProperty(QStringLiteral("UNSIGNED"), QStringLiteral("1"));
    if (upper.contains(QLatin1String("ZEROFILL")))
      c->WriteStringProperty(QStringLiteral("ZEROFILL"), QStringLiteral("1"));
    if (q->StringValue(u"EXTRA").contains(QLatin1String("AUTO_INCREMENT"), Qt::CaseInsensitive))
      c->FAutoIncrement = true;
    const QString dataType = UpperCase(q->NameValue(u"DATA_TYPE"));
    // The value list is taken from columnType rather than the uppercased copy. Example:
    // "enum('Red','Green')" stores "'Red','Green'".
    if (dataType == u"ENUM" || dataType == u"SET") {
      // Values keep their letter case: they are the stored data.
      c->WriteStringProperty(QStringLiteral("ELEMENTS"), ParenthesisedPart(columnType));
    } else if (Version56) {
      c->WriteIntegerProperty(QStringLiteral("LENGTH"),
                              q->IntegerValue(u"CHARACTER_MAXIMUM_LENGTH"));
      c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"NUMERIC_PRECISION"));
      c->WriteIntegerProperty(QStringLiteral("DECIMALS"), q->IntegerValue(u"NUMERIC_SCALE"));
      c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"DATETIME_PRECISION"));
      c->WriteIntegerProperty(QStringLiteral("FRACTIONAL_PRECISION"),
                              q->IntegerValue(u"DATETIME_PRECISION"));
    } else {
      // Example: "DECIMAL(10,2)" gives length 10 and decimals 2. "INT(11)" gives 11, which equals
      // the signed default and so becomes 0, while "INT(10) UNSIGNED ZEROFILL" keeps 10. With no
      // parentheses the split yields one empty part, so both values are 0.
      const QString args = upper.contains(QLatin1Char('(')) ? ParenthesisedPart(upper) : QString();
      const QStringList parts = args.split(QLatin1Char(','));
      int length = parts.value(0).trimmed().toInt();
      // The display width the server shows for an integer type by itself is
      // none that was asked for (zero filling pads to it, so it counts there).
      if (!upper.contains(QLatin1String("ZEROFILL")) &&
          length == DefaultDisplayWidth(dataType, upper.contains(QLatin1String("UNSIGNED"))))
        length = 0;
      c->WriteIntegerProperty(QStringLiteral("LENGTH"), length);
      c->WriteIntegerProperty(QStringLiteral("DECIMALS"), parts.value(1).trimmed().toInt());
    }
    // The type is translated from DATA_TYPE, not COLUMN_TYPE, so a column typed int(11) ends up as
    // INTEGER.
    c->FDataType = TranslateDataType(q->NameValue(u"DATA_TYPE"));
  }
}

// Always takes the COLUMN_TYPE parsing path.
void TCatalogMySQL5::ReverseTableColumns() {
  ReadColumns(false);
}

// Only schemas passed by SchemaFilterClause are read. A comment replaces FComments even when it is
// empty.
void TCatalogMySQL5::ReverseTableComments() {
  for (auto q =
           NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_COMMENT FROM "
                                   "INFORMATION_SCHEMA.TABLES") +
                    SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME"))))
      t->FComments = q->StringValue(u"TABLE_COMMENT");
}

// STATISTICS returns one row per index column, sorted by SEQ_IN_INDEX. The first row of an index
// creates it and sets its uniqueness and type; every row then appends one entry to FColumns,
// FKeyOrder and FKeyLength, which keeps the three lists parallel.
void TCatalogMySQL5::ReverseIndexes() {
  for (auto q = NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, NON_UNIQUE, "
                                        "COLUMN_NAME, INDEX_TYPE, COLLATION, SUB_PART FROM  "
                                        "INFORMATION_SCHEMA.STATISTICS ORDER BY TABLE_SCHEMA, "
                                        "TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX "));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"INDEX_NAME");
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      // A null NON_UNIQUE counts as non-unique.
      i->FUnique = !q->IsNull(u"NON_UNIQUE") && q->IntegerValue(u"NON_UNIQUE") == 0;
      const QString type = UpperCase(q->NameValue(u"INDEX_TYPE"));
      // The server's index type is kept only when the destination schema lists it. Without a
      // destination schema it is never set.
      if (FDestSchema && FDestSchema->IndexTypes().contains(type, Qt::CaseInsensitive))
        i->FIndexType = type;
    }
    i->FColumns.append(q->NameValue(u"COLUMN_NAME"));
    // Only COLLATION "D" gives DESC; "A" or null gives ASC.
    i->FKeyOrder.append(!q->IsNull(u"COLLATION") && q->StringValue(u"COLLATION") == u"D"
                            ? QStringLiteral("DESC")
                            : QStringLiteral("ASC"));
    // SUB_PART is the prefix length of a partly indexed column. An empty entry means the whole
    // column is indexed.
    i->FKeyLength.append(q->IsNull(u"SUB_PART") ? QString() : q->StringValue(u"SUB_PART"));
  }
}

// The index found by its constraint name is marked primary and renamed PRIMARY_KEY, the same name
// ResolveParentKeys gives the server's PRIMARY index.
void TCatalogMySQL5::ReversePrimaryKeys() {
  for (auto q = NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME FROM "
                                        "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE "
                                        "(CONSTRAINT_TYPE = 'PRIMARY KEY') ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")))) {
      TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
      i->SetPrimary(true);
      i->SetName(QStringLiteral("PRIMARY_KEY"));
    }
}

// Marks the index that carries each UNIQUE constraint as both unique and a constraint.
void TCatalogMySQL5::ReverseUniqueConstraints() {
  for (auto q = NewQuery(QStringLiteral("SELECT CONSTRAINT_NAME, TABLE_SCHEMA, TABLE_NAME FROM "
                                        "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE "
                                        "CONSTRAINT_TYPE = 'UNIQUE'") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")))) {
      TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
      i->FUnique = true;
      i->FConstraint = true;
    }
}

// Rows are grouped by LocateByCondition on trigger name and timing. A repeated name and timing
// adds its event to the existing trigger, for example "INSERT OR UPDATE". The script keeps a
// %EVENTS% placeholder until every row has been read.
void TCatalogMySQL5::ReverseTableTriggers() {
  auto q =
      NewQuery(QStringLiteral("SELECT event_object_schema AS table_schema, event_object_table AS "
                              "table_name, trigger_name, event_manipulation AS event_type, "
                              "action_timing, action_orientation, action_statement FROM "
                              "information_schema.triggers ") +
               SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("event_object_schema")) +
               QStringLiteral(" ORDER BY event_object_schema, event_object_table, "
                              "action_order"));
  // Only triggers created in this pass are finished below; triggers already on a table are left
  // untouched.
  QList<TCatalogTrigger*> made;
  for (; !q->Eof(); q->Next()) {
    const QString table = QualifyName(q->NameValue(u"table_schema"), q->NameValue(u"table_name"));
    TCatalogTable* t = GetCatalogTable(table);
    if (!t) continue;
    const QString name = q->NameValue(u"trigger_name");
    const QString timing = q->NameValue(u"action_timing");
    const QString event = q->NameValue(u"event_type");
    if (TCatalogTrigger* tr = t->FTriggers.LocateByCondition(name, timing)) {
      tr->FEvents += QStringLiteral(" OR ") + event;
      continue;
    }
    TCatalogTrigger* tr = t->FTriggers.Add(name);
    // Lines are joined with CRLF, the same line break ShowCreate produces.
    tr->FScript = QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral("\r\n") + timing +
                  QStringLiteral(" %EVENTS% ON ") + table + QStringLiteral("\r\nFOR EACH ") +
                  q->NameValue(u"action_orientation") + QStringLiteral("\r\n") +
                  q->StringValue(u"action_statement");
    tr->FEvents = event;
    tr->FCondition = timing;
    made.append(tr);
  }
  for (TCatalogTrigger* tr : made) {
    // SetScript runs once per trigger, after all of its events have been merged, and the event
    // list doubles as the description.
    tr->SetScript(QString(tr->FScript).replace(QStringLiteral("%EVENTS%"), tr->FEvents));
    tr->FDescription = tr->FEvents;
  }
}

// Kind is placed into the statement as given, while Name is split at its first dot and each part
// is backquoted with inner backquotes doubled. Example: "db.my`t" becomes "`db`.`my``t`".
QString TCatalogMySQL5::ShowCreate(const QString& Kind, const QString& Name) {
  auto tick = [](const QString& s) {
    return QLatin1Char('`') + QString(s).replace(QLatin1Char('`'), QStringLiteral("``")) +
           QLatin1Char('`');
  };
  const qsizetype dot = Name.indexOf(QLatin1Char('.'));
  const QString quoted =
      dot < 0 ? tick(Name) : tick(Name.left(dot)) + QLatin1Char('.') + tick(Name.mid(dot + 1));
  try {
    auto q = NewQuery(QStringLiteral("SHOW CREATE ") + Kind + QLatin1Char(' ') + quoted);
    // No row, a null text and an EQvError all return an empty string; callers use empty to mean
    // the object is missing.
    if (q->Eof()) return QString();
    QString s = q->IsNull(QStringLiteral("CREATE ") + Kind)
                    ? QString()
                    : q->StringValue(QStringLiteral("CREATE ") + Kind);
    // LF becomes CRLF so the text matches the catalog's line breaks.
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
  } catch (const EQvError&) {
    return QString();
  }
}

// Each key column usage row of a FOREIGN KEY constraint is one column pair. The first row creates
// the key, with the child table as FTargetTable and the referenced table as FSourceTable, and
// every row registers the parent and child column, without quotes.
void TCatalogMySQL5::ReverseForeignKeys() {
  for (auto q = NewQuery(QStringLiteral(
           "select b.constraint_name as fk_constraint_name, b.table_schema as fk_table_schema, "
           "b.table_name as fk_table_name, b.column_name as fk_column_name, "
           "b.referenced_table_schema as pk_table_schema, b.referenced_table_name as "
           "pk_table_name, b.referenced_column_name as pk_column_name from "
           "information_schema.table_constraints a, information_schema.key_column_usage b where "
           "(a.constraint_schema = b.constraint_schema) and (a.constraint_name = "
           "b.constraint_name) and       (a.constraint_type = 'FOREIGN KEY' ) order by "
           "b.ordinal_position "));
       !q->Eof(); q->Next()) {
    const QString child =
        QualifyName(q->NameValue(u"fk_table_schema"), q->NameValue(u"fk_table_name"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"fk_constraint_name");
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FTargetTable = child;
      k->FSourceTable =
          QualifyName(q->NameValue(u"pk_table_schema"), q->NameValue(u"pk_table_name"));
    }
    k->RegisterColumns(StripQuotes(q->NameValue(u"pk_column_name")),
                       StripQuotes(q->NameValue(u"fk_column_name")));
  }
  // The rules are read from each table's creation text.
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    // Tables without foreign keys skip the SHOW CREATE round trip.
    if (t->FForeignKeys.Count() == 0) return;
    const QStringList lines =
        UpperCase(ShowCreate(QStringLiteral("TABLE"), t->Name())).split(QStringLiteral("\r\n"));
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      // The whole text is uppercased, so the name is uppercased too and its backquotes are
      // doubled. The closing backquote keeps FK1 from matching a line for FK10.
      const QString head = QStringLiteral("CONSTRAINT `") +
                           UpperCase(k->Name()).replace(QLatin1Char('`'), QStringLiteral("``")) +
                           QLatin1Char('`');
      for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(head)) continue;
        // Both rules reset to NO ACTION only when the key's line is found; otherwise they stay as
        // they were. Example: "... REFERENCES `P` (`ID`) ON DELETE CASCADE" gives delete CASCADE
        // and update NO ACTION.
        k->FUpdateRule = k->FDeleteRule = QStringLiteral("NO ACTION");
        for (const char* rule : {"RESTRICT", "CASCADE", "SET NULL"}) {
          if (line.contains(QStringLiteral("ON UPDATE ") + QLatin1String(rule)))
            k->FUpdateRule = QLatin1String(rule);
          if (line.contains(QStringLiteral("ON DELETE ") + QLatin1String(rule)))
            k->FDeleteRule = QLatin1String(rule);
        }
      }
    }
  });
}

// Collects the columns of each unique index per table, then sets each foreign key's FParentKey to
// the index that GetKeyType matches on its source table and columns. A key with no match keeps its
// current FParentKey.
void TCatalogMySQL5::ResolveParentKeys() {
  TKeyTypes keys;
  for (auto q =
           NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME "
                                   "FROM  INFORMATION_SCHEMA.STATISTICS WHERE NON_UNIQUE = 0 ") +
                    SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")) +
                    QStringLiteral(" ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME "));
       !q->Eof(); q->Next()) {
    QString index = q->NameValue(u"INDEX_NAME");
    // Matches the name ReversePrimaryKeys gives primary keys.
    if (index == u"PRIMARY") index = QStringLiteral("PRIMARY_KEY");
    keys.AddColumn(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")), index,
                   q->NameValue(u"COLUMN_NAME"));
  }
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      if (const TKeyType* key = keys.GetKeyType(k->FSourceTable, k->FSourceCols))
        k->FParentKey = key->IndexName;
    }
  });
}

// Each view's script is its SHOW CREATE VIEW text, which is empty when the view cannot be read.
void TCatalogMySQL5::ReverseViews() {
  FCatalogViews.ForEach(
      [this](TCatalogView* v) { v->SetScript(ShowCreate(QStringLiteral("VIEW"), v->Name())); });
}

// PROCEDURE is tried first. Only when its text is empty is FUNCTION tried and FRoutineType set to
// FUNCTION; otherwise FRoutineType is left as it was.
void TCatalogMySQL5::ReverseRoutines() {
  FCatalogRoutines.ForEach([this](TCatalogRoutine* r) {
    QString s = ShowCreate(QStringLiteral("PROCEDURE"), r->Name());
    if (s.isEmpty()) {
      s = ShowCreate(QStringLiteral("FUNCTION"), r->Name());
      r->FRoutineType = QStringLiteral("FUNCTION");
    }
    r->SetScript(s);
  });
}
