/*
 * Reads a PostgreSQL catalogue into the model, replacing most information-schema queries with
 * queries on the pg_ system tables, which are faster or hold data the views lack. Each Reverse
 * pass runs one query and finds each row's qualified table, view, routine or sequence with a
 * GetCatalog lookup, skipping rows for which that lookup gives nothing. Column comments only reach
 * columns that ReverseTableColumns has already added. Primary and unique constraints find their
 * index key by the constraint's name. TCatalogPostgreSQL9 first writes routine templates, then
 * replaces them with full definitions where the server provides them.
 */
#include "dbaccess/CatalogReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

// The object kinds this reader offers; table comments are read by ReverseTableComments, which
// fills column comments in the same pass.
TCatalogPostgreSQL8::TCatalogPostgreSQL8() {
  FObjectTypes = {cotTable,    cotForeignKey,      cotView,        cotRoutine,
                  cotSequence, cotCheckConstraint, cotTableComment};
}

// Lists tables as the base reader does, then appends one line to FSkipped for each object the
// model cannot hold, for example "[trigger] sales.orders.audit_row: triggers are not read from
// this product". Names itself is not changed by the second step.
void TCatalogPostgreSQL8::GetTableNames(QStringList& Names) {
  TCatalogInformationSchema::GetTableNames(Names);
  // What the model has no object for is named, not left out unseen.
  try {
    // Five catalogues are unioned: domains, enumerations, non-internal triggers, aggregates and
    // materialized views. System schemas are dropped on the server: pg_catalog, information_schema
    // and any name beginning with "pg_" (the backslash makes the underscore literal in LIKE). The
    // schema filter is applied afterwards, row by row, through AcceptSchema. Rows come sorted by
    // kind, schema and name, so FSkipped is in that order.
    for (auto q = NewQuery(QStringLiteral(
             "SELECT k.kind, n.nspname AS schema_name, k.name, k.reason FROM (SELECT 'domain' AS "
             "kind, typnamespace AS ns, typname::text AS name, 'domains are not read; its columns "
             "take its type' AS reason FROM pg_type WHERE typtype = 'd' UNION ALL SELECT 'type', "
             "typnamespace, typname::text, 'enumerations are not read; its columns keep its "
             "name' FROM pg_type WHERE typtype = 'e' UNION ALL SELECT 'trigger', c.relnamespace, "
             "c.relname || '.' || t.tgname, 'triggers are not read from this product' FROM "
             "pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid WHERE NOT t.tgisinternal UNION "
             "ALL SELECT 'aggregate', pronamespace, proname::text, 'aggregates are no routines of "
             "the model' FROM pg_proc WHERE prokind = 'a' UNION ALL SELECT 'materialized view', "
             "relnamespace, relname::text, 'materialized views are not read' FROM pg_class WHERE "
             "relkind = 'm') k JOIN pg_namespace n ON n.oid = k.ns WHERE n.nspname NOT IN "
             "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1, "
             "2, 3"));
         !q->Eof(); q->Next())
      if (AcceptSchema(q->NameValue(u"schema_name")))
        FSkipped.append(QLatin1Char('[') + q->NameValue(u"kind") + QStringLiteral("] ") +
                        q->NameValue(u"schema_name") + QLatin1Char('.') + q->NameValue(u"name") +
                        QStringLiteral(": ") + q->NameValue(u"reason"));
  } catch (const EQvError&) {
    // a server without these catalogues has nothing to name
  }
}

// Table comments and, in the same pass, column comments (the information
// schema has neither).
void TCatalogPostgreSQL8::ReverseTableComments() {
  // Only comments stored against pg_class rows of ordinary or partitioned tables are read. An
  // objsubid of 0 is the table's own comment, and any other value is a column number. The LEFT
  // JOIN keeps table comments, whose column name is then null.
  for (auto q = NewQuery(QStringLiteral("SELECT n.nspname AS table_schema, c.relname AS "
                                        "table_name, d.objsubid AS column_number, a.attname AS "
                                        "column_name, d.description FROM pg_description d JOIN "
                                        "pg_class c ON c.oid = d.objoid AND d.classoid = "
                                        "'pg_class'::regclass JOIN pg_namespace n ON n.oid = "
                                        "c.relnamespace LEFT JOIN pg_attribute a ON a.attrelid = "
                                        "c.oid AND a.attnum = d.objsubid WHERE c.relkind IN "
                                        "('r', 'p') ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("n.nspname")));
       !q->Eof(); q->Next()) {
    // Rows for tables the lookup does not give are skipped.
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"table_schema"), q->NameValue(u"table_name")));
    if (!t) continue;
    // Column comments are matched by name to columns already read; a comment for a column not in
    // FColumns is dropped.
    if (q->IntegerValue(u"column_number") == 0)
      t->FComments = q->StringValue(u"description");
    else if (TCatalogColumn* c = t->FColumns.ColumnByName(q->NameValue(u"column_name")))
      c->FDescription = q->StringValue(u"description");
  }
}

// Shortens the two spelled-out character type names before the base translation, for example
// "character varying" becomes "VARCHAR". Every other name reaches the base translation
// upper-cased.
QString TCatalogPostgreSQL8::TranslateDataType(const QString& AType) {
  QString t = UpperCase(AType);
  if (t == u"CHARACTER")
    t = QStringLiteral("CHAR");
  else if (t == u"CHARACTER VARYING")
    t = QStringLiteral("VARCHAR");
  return TCatalogInformationSchema::TranslateDataType(t);
}

// Leaves out any sequence with an automatic ('a') or internal ('i') dependency on a table column
// (refobjsubid above 0), as serial and identity columns have. Also drops sequences on which the
// user holds none of SELECT, USAGE or UPDATE.
void TCatalogPostgreSQL8::GetSequenceNames(QStringList& Names) {
  // A sequence that belongs to a serial or identity column is part of that
  // column, which is read as SERIAL: not an object of its own.
  ListNames(
      QStringLiteral(
          "SELECT n.nspname AS SEQUENCE_SCHEMA, c.relname AS SEQUENCE_NAME FROM pg_class c JOIN "
          "pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'S' AND NOT EXISTS (SELECT "
          "1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND "
          "d.deptype IN ('a', 'i') AND d.refobjsubid > 0) AND CASE WHEN c.relkind = 'S' THEN "
          "has_sequence_privilege(c.oid, 'SELECT, USAGE, UPDATE') END ") +
          SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("n.nspname")),
      QStringLiteral("SEQUENCE_SCHEMA"), QStringLiteral("SEQUENCE_NAME"), Names);
}

// Tells whether a column default is the nextval call of the column's own sequence. For example,
// Default "nextval('orders_id_seq'::regclass)" with Sequence "sales.orders_id_seq" gives true:
// mid(9) skips "nextval('", the text up to the next quote is "orders_id_seq", and Sequence ends in
// ".orders_id_seq". Sequence arrives quote_ident-ed, and a quoted name in the default is quoted
// the same way.
bool TCatalogPostgreSQL8::IsSerialDefault(const QString& Default, const QString& Sequence) {
  // A column without an owned sequence is never serial, whatever its default.
  if (Sequence.isEmpty() || !Default.startsWith(QLatin1String("nextval('"))) return false;
  // The default names the sequence as the search path shows it: with or
  // without its schema.
  const QString named = Default.mid(9).section(QLatin1Char('\''), 0, 0);
  // The default must end exactly in the regclass cast, so an expression such as nextval(...) + 1
  // gives false and stays a DEFAULT.
  return Default.endsWith(QLatin1String("'::regclass)")) &&
         (named == Sequence || Sequence.endsWith(QLatin1Char('.') + named));
}

// Rows arrive by schema, table and attnum; system columns (attnum 0 or below) and dropped columns
// are left out. A domain column reports its base type's name, length and scale, and gets the
// domain's not-null as well. Generated columns get a null default. For one type id the modifier
// minus 4 packs precision in its high 16 bits and scale in its low 16 bits: a modifier of 655366
// gives precision 10 and scale 2. DISTINCT ON keeps the owned sequence with the lowest oid for
// each column, and serial_sequence is set only for three integer type ids.
void TCatalogPostgreSQL8::ReverseTableColumns() {
  // The rows of information_schema.columns, computed from the system tables
  // directly: the view's helper functions cost most of a large read. For the
  // same reason the owned sequences (what pg_get_serial_sequence answers) are
  // joined once rather than looked up by name per column, and the owner test
  // runs once per role rather than per column.
  auto q = NewQuery(
      QStringLiteral(
          "SELECT nc.nspname AS table_schema, c.relname AS table_name, a.attname AS column_name, "
          "CASE WHEN a.attgenerated = '' THEN pg_get_expr(ad.adbin, ad.adrelid) END AS "
          "column_default, CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' "
          "ELSE 'YES' END AS is_nullable, CASE WHEN t.typtype = 'd' THEN CASE WHEN bt.typelem <> "
          "0 AND bt.typlen = -1 THEN 'ARRAY' WHEN nbt.nspname = 'pg_catalog' THEN "
          "format_type(t.typbasetype, NULL) ELSE 'USER-DEFINED' END ELSE CASE WHEN t.typelem <> 0 "
          "AND t.typlen = -1 THEN 'ARRAY' WHEN nt.nspname = 'pg_catalog' THEN "
          "format_type(a.atttypid, NULL) ELSE 'USER-DEFINED' END END AS data_type, CASE WHEN "
          "m.tmod = -1 THEN NULL WHEN m.tid IN (1042, 1043) THEN m.tmod - 4 WHEN m.tid IN (1560, "
          "1562) THEN m.tmod END AS character_maximum_length, CASE m.tid WHEN 21 THEN 16 WHEN 23 "
          "THEN 32 WHEN 20 THEN 64 WHEN 1700 THEN CASE WHEN m.tmod = -1 THEN NULL ELSE ((m.tmod - "
          "4) >> 16) & 65535 END WHEN 700 THEN 24 WHEN 701 THEN 53 END AS numeric_precision, CASE "
          "WHEN m.tid IN (21, 23, 20) THEN 0 WHEN m.tid = 1700 THEN CASE WHEN m.tmod = -1 THEN "
          "NULL ELSE (m.tmod - 4) & 65535 END END AS numeric_scale, CASE WHEN m.tid = 1082 THEN 0 "
          "WHEN m.tid IN (1083, 1114, 1184, 1266) THEN CASE WHEN m.tmod < 0 THEN 6 ELSE m.tmod END "
          "WHEN m.tid = 1186 THEN CASE WHEN m.tmod < 0 OR m.tmod & 65535 = 65535 THEN 6 ELSE "
          "m.tmod & 65535 END END AS datetime_precision, NULL::name AS character_set_name, "
          "co.collname AS collation_name, CASE WHEN a.atttypid IN (20, 21, 23) THEN sq.name END AS "
          "serial_sequence FROM pg_attribute a LEFT JOIN (SELECT DISTINCT ON (d.refobjid, "
          "d.refobjsubid) d.refobjid, d.refobjsubid, quote_ident(sn.nspname) || '.' || "
          "quote_ident(s.relname) AS name FROM pg_depend d JOIN pg_class s ON s.oid = d.objid AND "
          "s.relkind = 'S' JOIN pg_namespace sn ON sn.oid = s.relnamespace WHERE d.classid = "
          "'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', "
          "'i') ORDER BY d.refobjid, d.refobjsubid, d.objid) sq ON sq.refobjid = a.attrelid AND "
          "sq.refobjsubid = a.attnum LEFT JOIN pg_attrdef ad ON "
          "a.attrelid = ad.adrelid AND a.attnum = ad.adnum JOIN (pg_class c JOIN pg_namespace nc "
          "ON c.relnamespace = nc.oid) ON a.attrelid = c.oid JOIN (pg_type t JOIN pg_namespace nt "
          "ON t.typnamespace = nt.oid) ON a.atttypid = t.oid LEFT JOIN (pg_type bt JOIN "
          "pg_namespace nbt ON bt.typnamespace = nbt.oid) ON t.typtype = 'd' AND t.typbasetype = "
          "bt.oid LEFT JOIN (pg_collation co JOIN pg_namespace nco ON co.collnamespace = nco.oid) "
          "ON a.attcollation = co.oid AND (nco.nspname <> 'pg_catalog' OR co.collname <> "
          "'default') CROSS JOIN LATERAL (SELECT CASE WHEN t.typtype = 'd' THEN t.typbasetype "
          "ELSE a.atttypid END AS tid, CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE "
          "a.atttypmod END AS tmod) m WHERE NOT pg_is_other_temp_schema(nc.oid) AND a.attnum > 0 "
          "AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'f', 'p') AND (c.relowner IN "
          "(SELECT oid FROM pg_roles WHERE pg_has_role(oid, 'USAGE')) OR "
          "has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES')) ") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("nc.nspname")) +
      QStringLiteral(" ORDER BY nc.nspname, c.relname, a.attnum"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"table_schema"), q->NameValue(u"table_name")));
    if (!t) continue;
    // The position is the count after adding, so it numbers only the columns kept: attnums 1 and 3
    // (column 2 dropped) become positions 1 and 2.
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"column_name"));
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = SameText(q->NameValue(u"is_nullable"), u"YES");
    ReadLengths(*q, c);
    if (!q->IsNull(u"character_set_name"))
      c->WriteStringProperty(QStringLiteral("CHARACTERSET"), q->StringValue(u"character_set_name"));
    // The query already leaves out the default collation, so only collations chosen explicitly are
    // written, and none at all while FIgnoreCollationFlag is set.
    if (!FIgnoreCollationFlag && !q->IsNull(u"collation_name"))
      c->WriteStringProperty(QStringLiteral("COLLATE"), q->StringValue(u"collation_name"));
    // Upper-cased here because every type comparison below uses upper case.
    QString type = UpperCase(q->NameValue(u"data_type"));
    const QString def =
        q->IsNull(u"column_default") ? QString() : q->StringValue(u"column_default");
    // An owned sequence's nextval default turns the type into its serial form, and no DEFAULT
    // property is written for it. For example, INTEGER becomes SERIAL, BIGINT becomes BIGSERIAL
    // and SMALLINT becomes SMALLSERIAL.
    if (IsSerialDefault(def, q->IsNull(u"serial_sequence") ? QString()
                                                           : q->StringValue(u"serial_sequence"))) {
      // What SERIAL stands for: the owned sequence's next value, not null.
      type = type == u"BIGINT"     ? QStringLiteral("BIGSERIAL")
             : type == u"SMALLINT" ? QStringLiteral("SMALLSERIAL")
                                   : QStringLiteral("SERIAL");
    } else if (!def.isNull()) {
      c->WriteStringProperty(QStringLiteral("DEFAULT"), def);
    }
    // Decided before the renaming below, so the zone types keep their long names and still get a
    // precision.
    const bool withZone = type == u"TIME WITH TIME ZONE" || type == u"TIMESTAMP WITH TIME ZONE";
    if (type == u"TIME WITHOUT TIME ZONE")
      type = QStringLiteral("TIME");
    else if (type == u"TIMESTAMP WITHOUT TIME ZONE")
      type = QStringLiteral("TIMESTAMP");
    // The query reports 6 when no precision was declared, so "timestamp without time zone" gives
    // TIMESTAMP with PRECISION 6.
    if (withZone || type == u"TIME" || type == u"TIMESTAMP")
      if (!q->IsNull(u"datetime_precision"))
        c->WriteStringProperty(QStringLiteral("PRECISION"), q->StringValue(u"datetime_precision"));
    // Translated last, after the serial and time renamings have settled the name.
    c->FDataType = TranslateDataType(type);
  }
}

// Index columns in key order; the first ten columns of an index are read.
// Each column's name is looked up by its number (the fenced subquery): joined
// plainly, the server reads every column of the table once per index key.
void TCatalogPostgreSQL8::ReverseIndexes() {
  // The slice [0:9] takes the first ten key positions, and WITH ORDINALITY numbers them from 1.
  // indoption is indexed from 0, hence pos - 1, and its lowest bit marks a descending key.
  // Expression keys have attnum 0 and no pg_attribute row, so the lateral join drops them. Indexes
  // behind primary and unique constraints are read here as well.
  auto q = NewQuery(
      QStringLiteral("SELECT n.nspname AS TABLE_SCHEMA, a.relname AS TABLE_NAME, b.relname AS "
                     "INDEX_NAME, c.attname AS COLUMN_NAME, i.indisunique AS IS_UNIQUE, "
                     "(i.indoption[k.pos - 1] & 1) = 1 AS IS_DESCENDING FROM "
                     "pg_namespace n JOIN pg_class a ON a.relnamespace = n.oid JOIN pg_index i ON "
                     "i.indrelid = a.oid JOIN pg_class b ON b.oid = i.indexrelid CROSS JOIN "
                     "LATERAL unnest(i.indkey[0:9]) WITH ORDINALITY AS k(attnum, pos) JOIN "
                     "LATERAL (SELECT attname FROM pg_attribute WHERE attrelid = a.oid AND "
                     "attnum = k.attnum OFFSET 0) c ON true WHERE a.relkind IN ('r', 'p') ") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("n.nspname")) +
      QStringLiteral(" ORDER BY n.nspname, a.relname, b.relname, k.pos"));
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    const QString name = q->NameValue(u"INDEX_NAME");
    // Indexes refused by AcceptIndex get no key and no columns.
    if (!AcceptIndex(name)) continue;
    // The ORDER BY keeps one index's rows together in key order. The first row creates the index
    // and sets its uniqueness, and each row then adds one column.
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->BooleanValue(u"IS_UNIQUE");
    }
    // FColumns and FKeyOrder each grow by one per row, so their entries stay paired.
    i->FColumns.append(q->NameValue(u"COLUMN_NAME"));
    i->FKeyOrder.append(q->BooleanValue(u"IS_DESCENDING") ? QStringLiteral("DESC")
                                                          : QStringLiteral("ASC"));
  }
}

// In PostgreSQL a primary key constraint and the index behind it share a name, so the key read by
// ReverseIndexes is found by the constraint's name.
void TCatalogPostgreSQL8::ReversePrimaryKeys() {
  for (auto q = NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME FROM "
                                        "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE "
                                        "(CONSTRAINT_TYPE = 'PRIMARY KEY') ") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME"))))
      t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"))->SetPrimary(true);
}

void TCatalogPostgreSQL8::ReverseUniqueConstraints() {
  for (auto q = NewQuery(QStringLiteral("SELECT CONSTRAINT_NAME,       TABLE_SCHEMA,       "
                                        "TABLE_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS "
                                        "WHERE CONSTRAINT_TYPE = 'UNIQUE'") +
                         SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")))) {
      // The index behind the constraint already has FUnique from ReverseIndexes. FConstraint is
      // what tells a unique constraint apart from a plain unique index.
      TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"CONSTRAINT_NAME"));
      i->FUnique = true;
      i->FConstraint = true;
    }
}

// Check constraint names are unique only per table here, so the clause is
// taken from the table's own constraint rather than joined by name.
void TCatalogPostgreSQL8::ReverseCheckConstraints() {
  // Reads clauses with pg_get_constraintdef, which gives text such as "CHECK ((price > 0)) NOT
  // VALID".
  for (auto q = NewQuery(
           QStringLiteral("SELECT c.conname AS CONSTRAINT_NAME, n.nspname AS TABLE_SCHEMA, "
                          "t.relname AS TABLE_NAME, pg_get_constraintdef(c.oid) AS "
                          "CHECK_CLAUSE FROM pg_constraint c JOIN pg_class t ON t.oid = "
                          "c.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace WHERE "
                          "c.contype = 'c' ") +
           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("n.nspname")) +
           QStringLiteral(" ORDER BY n.nspname, t.relname, c.conname"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME")));
    if (!t) continue;
    QString clause = q->StringValue(u"CHECK_CLAUSE").trimmed();
    // Drops the five letters of "CHECK" and then the nine of a trailing "NOT VALID", leaving
    // "((price > 0))" for StripParentheses.
    if (clause.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive))
      clause = clause.mid(5).trimmed();
    if (clause.endsWith(QLatin1String("NOT VALID"), Qt::CaseInsensitive))
      clause = clause.chopped(9).trimmed();
    clause = StripParentheses(clause);
    // A clause such as "name IS NOT NULL" is not kept as a check constraint.
    if (clause.endsWith(QLatin1String("IS NOT NULL"), Qt::CaseInsensitive)) continue;
    const QString name = q->NameValue(u"CONSTRAINT_NAME");
    // A second row with the same name on the same table replaces the definition rather than adding
    // a constraint.
    TCatalogCheckConstraint* c = t->FCheckConstraints.LocateObject(name);
    if (!c) c = t->FCheckConstraints.Add(name);
    c->FDefinition = clause;
  }
}

// Columns are paired by their position in the constraint (foreign-key names
// are unique only per table, so a join on the name could pair wrong columns).
void TCatalogPostgreSQL8::ReverseForeignKeys() {
  // unnest over conkey and confkey pairs the child and parent column numbers element by element,
  // and pos keeps their order. Rule codes outside the four mapped letters read as NO ACTION. The
  // parent key name is the parent's primary or unique constraint on the same index, or the index's
  // own name when no such constraint exists.
  auto q = NewQuery(
      QStringLiteral(
          "SELECT c.conname AS FK_CONSTRAINT_NAME, fn.nspname AS FK_TABLE_SCHEMA, ft.relname AS "
          "FK_TABLE_NAME, fa.attname AS FK_COLUMN_NAME, pn.nspname AS PK_TABLE_SCHEMA, "
          "pt.relname AS PK_TABLE_NAME, pa.attname AS PK_COLUMN_NAME, CASE c.confupdtype WHEN "
          "'r' THEN 'RESTRICT' WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN 'SET NULL' WHEN 'd' THEN "
          "'SET DEFAULT' ELSE 'NO ACTION' END AS UPDATE_RULE, CASE c.confdeltype WHEN 'r' THEN "
          "'RESTRICT' WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN 'SET NULL' WHEN 'd' THEN 'SET "
          "DEFAULT' ELSE 'NO ACTION' END AS DELETE_RULE, COALESCE(uc.conname, ui.relname) AS "
          "UNIQUE_CONSTRAINT_NAME FROM pg_constraint c CROSS JOIN LATERAL unnest(c.conkey, "
          "c.confkey) WITH ORDINALITY AS k(fk, pk, pos) JOIN pg_class ft ON ft.oid = c.conrelid "
          "JOIN pg_namespace fn ON fn.oid = ft.relnamespace JOIN pg_class pt ON pt.oid = "
          "c.confrelid JOIN pg_namespace pn ON pn.oid = pt.relnamespace JOIN pg_attribute fa ON "
          "fa.attrelid = ft.oid AND fa.attnum = k.fk JOIN pg_attribute pa ON pa.attrelid = "
          "pt.oid AND pa.attnum = k.pk LEFT JOIN pg_class ui ON ui.oid = c.conindid LEFT JOIN "
          "pg_constraint uc ON uc.conindid = c.conindid AND uc.conrelid = c.confrelid AND "
          "uc.contype IN ('p', 'u') WHERE c.contype = 'f' ") +
      SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("fn.nspname")) +
      QStringLiteral(" ORDER BY fn.nspname, ft.relname, c.conname, k.pos"));
  for (; !q->Eof(); q->Next()) {
    const QString child =
        QualifyName(q->NameValue(u"FK_TABLE_SCHEMA"), q->NameValue(u"FK_TABLE_NAME"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"FK_CONSTRAINT_NAME");
    // Rows of one key arrive together in column order. Only the first row creates the key and sets
    // its tables and parent key: FTargetTable holds the child table and FSourceTable the parent.
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FTargetTable = child;
      k->FSourceTable =
          QualifyName(q->NameValue(u"PK_TABLE_SCHEMA"), q->NameValue(u"PK_TABLE_NAME"));
      k->FParentKey = q->NameValue(u"UNIQUE_CONSTRAINT_NAME");
    }
    // The parent column is passed first and the child column second.
    k->RegisterColumns(StripQuotes(q->NameValue(u"PK_COLUMN_NAME")),
                       StripQuotes(q->NameValue(u"FK_COLUMN_NAME")));
    // Every row of a key carries the same rules, so rewriting them on each row changes nothing.
    k->FUpdateRule = q->NameValue(u"UPDATE_RULE");
    k->FDeleteRule = q->NameValue(u"DELETE_RULE");
  }
}

void TCatalogPostgreSQL8::ReverseViews() {
  for (auto q =
           NewQuery(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION FROM "
                                   "INFORMATION_SCHEMA.VIEWS") +
                    SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA")));
       !q->Eof(); q->Next()) {
    const QString name = QualifyName(q->NameValue(u"TABLE_SCHEMA"), q->NameValue(u"TABLE_NAME"));
    if (TCatalogView* v = GetCatalogView(name)) {
      QString def = q->StringValue(u"VIEW_DEFINITION");
      // Line feeds become CR LF, and the script reads "CREATE VIEW schema.view AS", a line break,
      // two blanks, then the definition.
      def.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
      v->SetScript(QStringLiteral("CREATE VIEW ") + name + QStringLiteral(" AS \r\n  ") + def);
    }
  }
}

// Writes a placeholder script built from the information schema, with "(*unknown*)" in place of
// the parameters. This query has no schema filter; routines the lookup does not give are skipped.
// Rows of overloads with one name each rewrite the same routine, so the last row read wins.
void TCatalogPostgreSQL8::ReverseRoutines() {
  for (auto q = NewQuery(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_DEFINITION, "
                                        "DATA_TYPE, EXTERNAL_LANGUAGE FROM "
                                        "INFORMATION_SCHEMA.ROUTINES"));
       !q->Eof(); q->Next()) {
    const QString name =
        QualifyName(q->NameValue(u"ROUTINE_SCHEMA"), q->NameValue(u"ROUTINE_NAME"));
    TCatalogRoutine* r = GetCatalogRoutine(name);
    if (!r) continue;
    r->FRoutineType = QStringLiteral("FUNCTION");
    r->SetScript(QStringLiteral("--template, full DDL unavailable\r\nCREATE OR REPLACE FUNCTION ") +
                 name + QStringLiteral("(*unknown*)\r\nRETURNS ") + q->StringValue(u"DATA_TYPE") +
                 QStringLiteral(" AS \r\n'\r\n") + q->StringValue(u"ROUTINE_DEFINITION") +
                 QStringLiteral("\r\n'\r\nLANGUAGE ") +
                 SqlQuote(q->StringValue(u"EXTERNAL_LANGUAGE")));
  }
}

// The definitions of all routines in one query, by oid (a name cast would
// fail on overloaded names and splice the name into the text). Overloads of
// one name are kept together, one complete statement after the other.
void TCatalogPostgreSQL8::ReadFunctionDefinitions() {
  // Keyed by the upper-cased qualified name, matching the lookup in the loop below.
  QHash<QString, QString> bodies;
  try {
    for (auto q = NewQuery(QStringLiteral("SELECT n.nspname AS routine_schema, p.proname AS "
                                          "routine_name, pg_catalog.pg_get_functiondef(p.oid) AS "
                                          "body FROM pg_catalog.pg_proc p JOIN "
                                          "pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                                          "WHERE p.prokind IN ('f', 'p') ") +
                           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("n.nspname")) +
                           QStringLiteral(" ORDER BY n.nspname, p.proname, p.oid"));
         !q->Eof(); q->Next()) {
      const QString name =
          QualifyName(q->NameValue(u"routine_schema"), q->NameValue(u"routine_name"));
      if (!GetCatalogRoutine(name)) continue;
      const QString body = q->StringValue(u"body").trimmed();
      // Routines whose definition text is empty after trimming are left out.
      if (body.isEmpty()) continue;
      // Overloads are joined in oid order with ";" and a blank line: f(integer) then f(text) gives
      // their two CREATE statements, one after the other.
      QString& all = bodies[UpperCase(name)];
      if (!all.isEmpty()) all += QStringLiteral(";\r\n\r\n");
      all += body;
    }
  } catch (const EQvError&) {
    return; // the templates stay
  }
  // Only routines that got a body lose their template. Any routine without one keeps the script
  // written by ReverseRoutines, so that method has to run first.
  FCatalogRoutines.ForEach([&](TCatalogRoutine* r) {
    const QString body = bodies.value(UpperCase(r->Name()));
    if (!body.trimmed().isEmpty()) r->SetScript(body);
  });
}

// Runs the templates first so that the definitions read next replace them; in the other order the
// templates would overwrite the definitions.
void TCatalogPostgreSQL9::ReverseRoutines() {
  TCatalogPostgreSQL8::ReverseRoutines();
  ReadFunctionDefinitions();
}

// Gives the highest value of a sequence's type as text, for example "integer" gives "2147483647".
// Any other name, including "bigint" or an empty one, gives the bigint maximum.
QString TCatalogPostgreSQL8::SequenceTypeMaximum(const QString& DataType) {
  // The lowest value of each type is one below minus its highest.
  if (SameText(DataType, u"smallint")) return QStringLiteral("32767");
  if (SameText(DataType, u"integer")) return QStringLiteral("2147483647");
  return QStringLiteral("9223372036854775807");
}

// This query has no schema filter; sequences the lookup does not give are skipped.
void TCatalogPostgreSQL8::ReverseSequences() {
  for (auto q = NewQuery(QStringLiteral("SELECT SEQUENCE_SCHEMA, SEQUENCE_NAME, START_VALUE, "
                                        "MAXIMUM_VALUE, MINIMUM_VALUE, INCREMENT, CYCLE_OPTION, "
                                        "DATA_TYPE FROM INFORMATION_SCHEMA.SEQUENCES"));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s = GetCatalogSequence(
        QualifyName(q->NameValue(u"SEQUENCE_SCHEMA"), q->NameValue(u"SEQUENCE_NAME")));
    if (!s) continue;
    // The start value is a column of its own; taking it from the minimum
    // would lose a sequence that starts elsewhere.
    s->FProperties.Write(QStringLiteral("STARTWITH"), q->NameValue(u"START_VALUE"));
    // Bounds the server chose itself (none were given) are left unset, as
    // they were written.
    const bool ascending = !q->NameValue(u"INCREMENT").startsWith(QLatin1Char('-'));
    // DATA_TYPE selects the type maximum that the bound comparisons below test against.
    const QString typeMax = SequenceTypeMaximum(q->NameValue(u"DATA_TYPE"));
    const QString min = q->NameValue(u"MINIMUM_VALUE");
    const QString max = q->NameValue(u"MAXIMUM_VALUE");
    // For an ascending integer sequence, a minimum of 1 and a maximum of 2147483647 count as the
    // server's own bounds and are not written. A minimum of 10 would be written as MINVALUE 10.
    // For a descending sequence, a maximum of -1 counts as the server's bound.
    const bool defaultMin = ascending ? min == u"1" : min == QLatin1Char('-') + typeMax;
    const bool defaultMax = ascending ? max == typeMax : max == u"-1";
    if (!defaultMin) s->FProperties.Write(QStringLiteral("MINVALUE"), min);
    if (!defaultMax) s->FProperties.Write(QStringLiteral("MAXVALUE"), max);
    // The increment is always written, even when it is 1.
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"INCREMENT"));
    const QString cycle = q->NameValue(u"CYCLE_OPTION");
    // CYCLE is "1" for option text beginning with Y or T (YES, TRUE), and "0" for anything else,
    // including empty text.
    s->FProperties.Write(QStringLiteral("CYCLE"),
                         cycle.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive) ||
                                 cycle.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)
                             ? QStringLiteral("1")
                             : QStringLiteral("0"));
  }
}
