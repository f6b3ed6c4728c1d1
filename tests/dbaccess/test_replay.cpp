// Product readers on recorded catalogue rows, replayed by exact SQL text:
// SQL Server (no server can run here) and MySQL's decoding rules. The rows
// are written from the products' documented catalogue views.

#include "dbaccess/CatalogReaders.h"
#include "dbaccess/ReplayProvider.h"
#include "schema/Schema2.h"

#include <gtest/gtest.h>

namespace {

// Filter puts this CR LF pair on both sides of every schema-filter tail, so each recorded key
// built with Filter has to carry it too.
const QString kCrLf = QStringLiteral("\r\n");

// Builds the schema-filter tail that the readers append to their catalogue queries: CR LF, the
// prefix word as given (WHERE, AND or where), "((Column='Value'))", then CR LF. For example,
// Filter("AND", "TABLE_SCHEMA", "dbo") gives "\r\nAND((TABLE_SCHEMA='dbo'))\r\n". No space goes
// between the prefix and the parentheses, and Value is pasted in unescaped. SchemaFilterClause
// produces the same shape at the end of this document.
QString Filter(const QString& Prefix, const QString& Column, const QString& Value) {
  return kCrLf + Prefix + QStringLiteral("((") + Column + QStringLiteral("='") + Value +
         QStringLiteral("'))") + kCrLf;
}

// Each test loads a product schema, creates a reader bound to the replay provider, records the
// rows it will ask for, runs it, then inspects the catalogue objects it built.
class ReplayTest : public ::testing::Test {
protected:
  // Must run before Rows, Column or any use of Reader, because Reader is empty until here. Target
  // names an .ini file under the source data directory's schema folder. ReaderId is only passed on
  // to CreateCatalog. Open receives the addresses of Schema and Db.
  void Load(const char* Target, int ReaderId) {
    Schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QLatin1String(Target) +
                        QStringLiteral(".ini"));
    Reader = CreateCatalog(ReaderId);
    Reader->Open(&Schema, &Db);
    // Each progress message the reader reports is appended to Progress.
    Reader->FOnCatalogProgress = [this](const QString& s) { Progress.append(s); };
  }
  // Header and each entry of Lines are pipe-separated. Every line is one row in header order, and
  // the data writes "\N" in fields with no value, as distinct from an empty field.
  void Rows(const QString& Sql, const QString& Header, const QStringList& Lines) {
    Db.Record(Sql, MakeRowset(Header, Lines));
  }
  // Table takes the qualified "schema.table" form. The result is nullptr when the table is
  // unknown, so the tests that dereference it directly rely on that table having been read.
  TCatalogColumn* Column(const QString& Table, const QString& Name) {
    TCatalogTable* t = Reader->GetCatalogTable(Table);
    return t ? t->FColumns.ColumnByName(Name) : nullptr;
  }
  // Declared before Reader, as Db is, so it is destroyed after Reader; Open gave the reader its
  // address.
  TSchema2 Schema;
  // Answers the reader's queries from what Rows and RecordSchema recorded.
  TReplayProvider Db;
  // Owned here and destroyed first of the four members, before the Schema and Db it was opened on.
  std::unique_ptr<TCatalogAdo> Reader;
  QStringList Progress;
};

} // namespace

// SQL Server 2012 ---------------------------------------------------------------

TEST_F(ReplayTest, SqlServer2012ReplayedColumnsIndexesKeysAndCode) {
  // The reader id is used only as CreateCatalog's argument.
  Load("MSSQLSERVER2012", 20);
  // With only "dbo" in the filter, the object-list queries below end in Filter(..., "dbo"), and
  // their recorded keys match only with that tail. The column query has no such tail, so its
  // sales.Album row reaches the reader and has to be dropped there (checked at 205).
  Reader->FSchemaFilter = QStringList{QStringLiteral("dbo")};
  // Three base tables, one of them named with a single quote. Its later description lookup is
  // recorded with the quote doubled ('O''Brien').
  Rows(QStringLiteral(" SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.TABLES  WHERE "
                      "TABLE_TYPE = 'BASE TABLE'") +
           Filter(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("dbo")),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME"),
       {QStringLiteral("dbo|Artist"), QStringLiteral("dbo|Album"), QStringLiteral("dbo|O'Brien")});
  // One view, which later gets its definition from sys.sql_modules.
  Rows(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM INFORMATION_SCHEMA.VIEWS") +
           Filter(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("dbo")),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME"), {QStringLiteral("dbo|AlbumList")});
  // One routine in the list. Its type and full text come from the queries at 178 and 182.
  Rows(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM INFORMATION_SCHEMA.ROUTINES") +
           Filter(QStringLiteral("WHERE"), QStringLiteral("ROUTINE_SCHEMA"), QStringLiteral("dbo")),
       QStringLiteral("ROUTINE_SCHEMA|ROUTINE_NAME"), {QStringLiteral("dbo|AlbumCount")});
  // Sequence names. The properties come from the sys.sequences query at 186.
  Rows(
      QStringLiteral("select sequence_name, sequence_schema from information_schema.sequences ") +
          Filter(QStringLiteral("where"), QStringLiteral("sequence_schema"), QStringLiteral("dbo")),
      QStringLiteral("sequence_schema|sequence_name"), {QStringLiteral("dbo|InvoiceNo")});

  // Worked cases traced through the expectations. Price has default ((0)), which reads back as
  // "0", with LENGTH 10 and DECIMALS 2. Notes has length -1 and becomes VARCHAR(MAX). Total has
  // IS_COMPUTED 1 and becomes COMPUTED_COLUMN. Artist.ArtistId has IS_IDENTITY 1 and turns into an
  // auto-increment column. Name's ('n/a') reads back as 'n/a'.
  Rows(QStringLiteral(
           "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
           "NUMERIC_PRECISION, NUMERIC_SCALE, DATETIME_PRECISION, CHARACTER_SET_NAME, "
           "COLLATION_NAME, IS_NULLABLE, COLUMN_DEFAULT, "
           "COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA+'.'+TABLE_NAME), COLUMN_NAME, 'isIdentity') AS "
           "IS_IDENTITY, COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA+'.'+TABLE_NAME), COLUMN_NAME, "
           "'isComputed') AS IS_COMPUTED FROM INFORMATION_SCHEMA.COLUMNS ORDER BY TABLE_SCHEMA, "
           "TABLE_NAME, ORDINAL_POSITION"),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|COLUMN_NAME|DATA_TYPE|CHARACTER_MAXIMUM_LENGTH|"
                      "NUMERIC_PRECISION|NUMERIC_SCALE|DATETIME_PRECISION|CHARACTER_SET_NAME|"
                      "COLLATION_NAME|IS_NULLABLE|COLUMN_DEFAULT|IS_IDENTITY|IS_COMPUTED"),
       {
           QStringLiteral("dbo|Album|AlbumId|int|\\N|10|0|\\N|\\N|\\N|NO|\\N|0|0"),
           QStringLiteral("dbo|Album|Title|nvarchar|160|\\N|\\N|\\N|UNICODE|SQL_Latin1_General_CP1_"
                          "CI_AS|NO|\\N|0|0"),
           QStringLiteral("dbo|Album|ArtistId|int|\\N|10|0|\\N|\\N|\\N|NO|\\N|0|0"),
           QStringLiteral("dbo|Album|Price|numeric|\\N|10|2|\\N|\\N|\\N|YES|((0))|0|0"),
           QStringLiteral("dbo|Album|Notes|varchar|-1|\\N|\\N|\\N|iso_1|SQL_Latin1_General_CP1_CI_"
                          "AS|YES|\\N|0|0"),
           QStringLiteral("dbo|Album|Total|numeric|\\N|21|2|\\N|\\N|\\N|NO|\\N|0|1"),
           QStringLiteral("dbo|Album|Released|datetime2|\\N|\\N|\\N|3|\\N|\\N|YES|(getdate())|0|0"),
           QStringLiteral("dbo|Artist|ArtistId|int|\\N|10|0|\\N|\\N|\\N|NO|\\N|1|0"),
           QStringLiteral("dbo|Artist|Name|nvarchar|120|\\N|\\N|\\N|UNICODE|SQL_Latin1_General_CP1_"
                          "CI_AS|YES|('n/a')|0|0"),
           QStringLiteral("dbo|O'Brien|Id|int|\\N|10|0|\\N|\\N|\\N|NO|\\N|0|0"),
           QStringLiteral("sales|Album|Other|int|\\N|10|0|\\N|\\N|\\N|NO|\\N|0|0"),
       });
  // Table-level descriptions pass NULL, NULL as the last two arguments; column-level ones pass
  // 'column' and the column name. Nothing is recorded for Artist or for columns other than Title,
  // yet the run is still expected to finish with no errors.
  const QString ext = QStringLiteral(
      "SELECT * FROM ::fn_listextendedproperty ('MS_Description', 'user', 'dbo', 'table', ");
  Rows(ext + QStringLiteral("'Album', NULL, NULL)"), QStringLiteral("objtype|objname|name|value"),
       {QStringLiteral("TABLE|Album|MS_Description|Albums of an artist")});
  Rows(ext + QStringLiteral("'O''Brien', NULL, NULL)"),
       QStringLiteral("objtype|objname|name|value"),
       {QStringLiteral("TABLE|O'Brien|MS_Description|Named with a quote")});
  Rows(ext + QStringLiteral("'Album', 'column', 'Title')"),
       QStringLiteral("objtype|objname|name|value"),
       {QStringLiteral("COLUMN|Title|MS_Description|The album's title")});
  // The computed Total column's formula is looked up by schema, table and column. The stored
  // "([Price]*(2))" is expected back as "[Price]*(2)", with only the enclosing pair removed.
  Rows(QStringLiteral("SELECT CC.DEFINITION AS FORMULA FROM sys.computed_columns CC JOIN "
                      "sys.objects O ON O.OBJECT_ID = CC.OBJECT_ID WHERE "
                      "SCHEMA_NAME(O.SCHEMA_ID) = 'dbo' AND OBJECT_NAME(O.OBJECT_ID) = 'Album' AND "
                      "COL_NAME(O.OBJECT_ID, CC.COLUMN_ID) = 'Total'"),
       QStringLiteral("FORMULA"), {QStringLiteral("([Price]*(2))")});

  // IX_Album_Artist spans two rows: KEY_ORDINAL 1 and 2, IS_DESCENDING_KEY 0 and 1. These become
  // columns ArtistId,Title with key order ASC,DESC. Its FILTER_DEFINITION "([ArtistId]>(0))"
  // becomes "where [ArtistId]>(0)". UQ_Album_Title has IS_UNIQUE_CONSTRAINT 1, so FConstraint is
  // set. Album ends with 4 indexes.
  Rows(
      QStringLiteral(
          "SELECT SCHEMA_NAME(OBJECTPROPERTY(SO.OBJECT_ID, 'SchemaID')) AS TABLE_SCHEMA, SO.NAME "
          "AS TABLE_NAME, I.NAME AS INDEX_NAME, I.IS_UNIQUE, I.IS_PRIMARY_KEY, "
          "I.IS_UNIQUE_CONSTRAINT, IC.IS_DESCENDING_KEY, IC.KEY_ORDINAL, C.NAME AS COLUMN_NAME, "
          "I.TYPE_DESC, I.FILTER_DEFINITION FROM sys.indexes I JOIN sys.objects SO ON "
          "SO.OBJECT_ID = I.OBJECT_ID JOIN sys.index_columns IC ON IC.OBJECT_ID = I.OBJECT_ID AND "
          "IC.INDEX_ID = I.INDEX_ID JOIN sys.columns C ON C.OBJECT_ID = IC.OBJECT_ID AND "
          "C.COLUMN_ID = IC.COLUMN_ID WHERE I.IS_HYPOTHETICAL = 0 AND I.INDEX_ID <> 0 ORDER BY "
          "TABLE_SCHEMA, TABLE_NAME, IC.KEY_ORDINAL"),
      QStringLiteral("TABLE_SCHEMA|TABLE_NAME|INDEX_NAME|IS_UNIQUE|IS_PRIMARY_KEY|IS_UNIQUE_"
                     "CONSTRAINT|IS_DESCENDING_KEY|KEY_ORDINAL|COLUMN_NAME|TYPE_DESC|FILTER_"
                     "DEFINITION"),
      {
          QStringLiteral("dbo|Album|PK_Album|1|1|0|0|1|AlbumId|CLUSTERED|\\N"),
          QStringLiteral(
              "dbo|Album|IX_Album_Artist|0|0|0|0|1|ArtistId|NONCLUSTERED|([ArtistId]>(0))"),
          QStringLiteral("dbo|Album|IX_Album_Artist|0|0|0|1|2|Title|NONCLUSTERED|([ArtistId]>(0))"),
          QStringLiteral("dbo|Album|UQ_Album_Title|1|0|1|0|1|Title|NONCLUSTERED|\\N"),
          QStringLiteral("dbo|Album|PXML_Album|0|0|0|0|1|Notes|XML|\\N"),
          QStringLiteral("dbo|Artist|PK_Artist|1|1|0|0|1|ArtistId|CLUSTERED|\\N"),
      });
  // The XML index's using_xml_index_id has no value, and the index type is expected to be "PRIMARY
  // XML" (236). Only that case is recorded here.
  Rows(QStringLiteral("select using_xml_index_id from sys.xml_indexes where name = 'PXML_Album'"),
       QStringLiteral("using_xml_index_id"), {QStringLiteral("\\N")});
  // Primary keys are recorded through the provider's schema interface, keyed by an empty catalog,
  // the schema and the table. The key is not SQL, so O'Brien appears with its quote undoubled, and
  // its rowset has no rows.
  const QString pk = QStringLiteral("TABLE_SCHEMA|TABLE_NAME|COLUMN_NAME|PK_NAME");
  Db.RecordSchema(siPrimaryKeys, {QString(), QStringLiteral("dbo"), QStringLiteral("Album")},
                  MakeRowset(pk, {QStringLiteral("dbo|Album|AlbumId|PK_Album")}));
  Db.RecordSchema(siPrimaryKeys, {QString(), QStringLiteral("dbo"), QStringLiteral("Artist")},
                  MakeRowset(pk, {QStringLiteral("dbo|Artist|ArtistId|PK_Artist")}));
  Db.RecordSchema(siPrimaryKeys, {QString(), QStringLiteral("dbo"), QStringLiteral("O'Brien")},
                  MakeRowset(pk, {}));
  // The single check constraint's clause "([Price]>=(0))" is expected as "[Price]>=(0)" on Album.
  Rows(
      QStringLiteral("SELECT A.CONSTRAINT_NAME,        A.TABLE_SCHEMA,        A.TABLE_NAME,        "
                     "B.CHECK_CLAUSE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS A,      "
                     "INFORMATION_SCHEMA.CHECK_CONSTRAINTS B WHERE (A.CONSTRAINT_SCHEMA = "
                     "B.CONSTRAINT_SCHEMA) AND       (A.CONSTRAINT_NAME = B.CONSTRAINT_NAME)"),
      QStringLiteral("CONSTRAINT_NAME|TABLE_SCHEMA|TABLE_NAME|CHECK_CLAUSE"),
      {QStringLiteral("CK_Album_Price|dbo|Album|([Price]>=(0))")});
  // Only table-level triggers are asked for, with parent class 1. The definition becomes the
  // trigger's script.
  Rows(
      QStringLiteral("SELECT OBJECT_SCHEMA_NAME(T.PARENT_ID) AS TABLE_SCHEMA, "
                     "OBJECT_NAME(T.PARENT_ID) AS TABLE_NAME, T.NAME AS TRIGGER_NAME, M.DEFINITION "
                     "AS TRIGGER_DEFINITION FROM sys.triggers T JOIN sys.sql_modules M ON "
                     "M.OBJECT_ID = T.OBJECT_ID WHERE T.PARENT_CLASS = 1 ORDER BY TABLE_SCHEMA, "
                     "TABLE_NAME, TRIGGER_NAME"),
      QStringLiteral("TABLE_SCHEMA|TABLE_NAME|TRIGGER_NAME|TRIGGER_DEFINITION"),
      {QStringLiteral("dbo|Album|TR_Album_Touch|CREATE TRIGGER TR_Album_Touch ON dbo.Album "
                      "AFTER UPDATE AS SET NOCOUNT ON")});
  // One foreign key, from Album.ArtistId to Artist.ArtistId. The test expects FSourceTable to be
  // the referenced table dbo.Artist and FParentKey to be the referenced constraint PK_Artist.
  Rows(
      QStringLiteral(
          "SELECT KCU1.CONSTRAINT_NAME AS FK_CONSTRAINT_NAME, KCU1.TABLE_SCHEMA AS "
          "FK_TABLE_SCHEMA, KCU1.TABLE_NAME AS FK_TABLE_NAME, KCU1.COLUMN_NAME AS FK_COLUMN_NAME, "
          "KCU2.TABLE_SCHEMA AS PK_TABLE_SCHEMA, KCU2.TABLE_NAME AS PK_TABLE_NAME, "
          "KCU2.COLUMN_NAME AS PK_COLUMN_NAME, RC.UPDATE_RULE, RC.DELETE_RULE, "
          "RC.UNIQUE_CONSTRAINT_NAME FROM INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS RC JOIN "
          "INFORMATION_SCHEMA.KEY_COLUMN_USAGE KCU1 ON KCU1.CONSTRAINT_CATALOG = "
          "RC.CONSTRAINT_CATALOG AND KCU1.CONSTRAINT_SCHEMA = RC.CONSTRAINT_SCHEMA AND "
          "KCU1.CONSTRAINT_NAME = RC.CONSTRAINT_NAME JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE KCU2 "
          "ON KCU2.CONSTRAINT_CATALOG = RC.UNIQUE_CONSTRAINT_CATALOG AND KCU2.CONSTRAINT_SCHEMA = "
          "RC.UNIQUE_CONSTRAINT_SCHEMA AND KCU2.CONSTRAINT_NAME = RC.UNIQUE_CONSTRAINT_NAME AND "
          "KCU2.ORDINAL_POSITION = KCU1.ORDINAL_POSITION ORDER BY KCU1.ORDINAL_POSITION"),
      QStringLiteral("FK_CONSTRAINT_NAME|FK_TABLE_SCHEMA|FK_TABLE_NAME|FK_COLUMN_NAME|PK_TABLE_"
                     "SCHEMA|PK_TABLE_NAME|PK_COLUMN_NAME|UPDATE_RULE|DELETE_RULE|UNIQUE_"
                     "CONSTRAINT_NAME"),
      {QStringLiteral("FK_Album_Artist|dbo|Album|ArtistId|dbo|Artist|ArtistId|NO "
                      "ACTION|CASCADE|PK_Artist")});
  // The view text is looked up with OBJECT_ID of the schema-qualified name.
  Rows(QStringLiteral("SELECT definition FROM sys.sql_modules WHERE object_id = "
                      "OBJECT_ID('dbo.AlbumList')"),
       QStringLiteral("definition"),
       {QStringLiteral("CREATE VIEW dbo.AlbumList AS SELECT Title FROM dbo.Album")});
  // ROUTINE_DEFINITION here holds only the placeholder "cut at 4000 characters". Since the script
  // is expected to start with CREATE FUNCTION (252), the reader has to take the text from
  // sys.sql_modules at 182 rather than from this column.
  Rows(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME, ROUTINE_DEFINITION, ROUTINE_TYPE FROM "
                      "INFORMATION_SCHEMA.ROUTINES"),
       QStringLiteral("ROUTINE_SCHEMA|ROUTINE_NAME|ROUTINE_DEFINITION|ROUTINE_TYPE"),
       {QStringLiteral("dbo|AlbumCount|cut at 4000 characters|FUNCTION")});
  Rows(QStringLiteral("SELECT definition FROM sys.sql_modules WHERE object_id = "
                      "OBJECT_ID('dbo.AlbumCount')"),
       QStringLiteral("definition"),
       {QStringLiteral("CREATE FUNCTION dbo.AlbumCount() RETURNS int AS BEGIN RETURN 1 END")});
  // The filter column here is the expression SCHEMA_NAME(ss.schema_id). The row's is_cycling
  // "True" is expected as CYCLE "1", start_value becomes STARTWITH and cache_size becomes CACHE.
  Rows(QStringLiteral("select SCHEMA_NAME(ss.schema_id) as sequence_schema, name as sequence_name, "
                      "start_value, increment, minimum_value, maximum_value, is_cycling, "
                      "cache_size FROM sys.sequences ss ") +
           Filter(QStringLiteral("where"), QStringLiteral("SCHEMA_NAME(ss.schema_id)"),
                  QStringLiteral("dbo")),
       QStringLiteral("sequence_schema|sequence_name|start_value|increment|minimum_value|maximum_"
                      "value|is_cycling|cache_size"),
       {QStringLiteral("dbo|InvoiceNo|1000|1|1|99999|True|20")});

  // This test readies every schema object before Execute runs the queries. The MySQL test instead
  // names its tables with PrepareCatalogTables.
  Reader->PrepareReverseSchemata();
  Reader->Execute();
  // Any messages the reader gathered in FErrors are printed one per line when this fails.
  EXPECT_TRUE(Reader->FErrors.isEmpty()) << Reader->FErrors.join('\n').toStdString();

  // Artist, Album and O'Brien come from the filtered table list; the view is not counted among
  // them.
  ASSERT_EQ(Reader->FCatalogTables.Count(), 3);
  TCatalogTable* album = Reader->GetCatalogTable(QStringLiteral("dbo.Album"));
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->FComments, QStringLiteral("Albums of an artist"));
  EXPECT_EQ(Reader->GetCatalogTable(QStringLiteral("dbo.O'Brien"))->FComments,
            QStringLiteral("Named with a quote"));
  // 7 of the 8 Album rows are in dbo.
  ASSERT_EQ(album->FColumns.Count(), 7); // not the column of sales.Album
  EXPECT_EQ(Column(QStringLiteral("dbo.Album"), QStringLiteral("Title"))->FDescription,
            QStringLiteral("The album's title"));
  const TCatalogColumn* price = Column(QStringLiteral("dbo.Album"), QStringLiteral("Price"));
  EXPECT_EQ(price->GetDefaultValue(), QStringLiteral("0"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"DECIMALS"), QStringLiteral("2"));
  const TCatalogColumn* notes = Column(QStringLiteral("dbo.Album"), QStringLiteral("Notes"));
  EXPECT_EQ(notes->FDataType, QStringLiteral("VARCHAR(MAX)"));
  EXPECT_EQ(notes->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("-1"));
  const TCatalogColumn* total = Column(QStringLiteral("dbo.Album"), QStringLiteral("Total"));
  // Total's row says IS_NULLABLE NO, yet the column is expected nullable (218). A computed column
  // is reported nullable here whatever that field holds.
  EXPECT_EQ(total->FDataType, QStringLiteral("COMPUTED_COLUMN"));
  EXPECT_EQ(total->FDataTypeProperties.GetValue(u"STATEMENT"), QStringLiteral("[Price]*(2)"));
  EXPECT_TRUE(total->FNullable);
  const TCatalogColumn* id = Column(QStringLiteral("dbo.Artist"), QStringLiteral("ArtistId"));
  EXPECT_TRUE(id->FAutoIncrement);
  // No seed query is recorded, yet IDENTITYSEED reads "1".
  EXPECT_EQ(id->FDataTypeProperties.GetValue(u"IDENTITYSEED"), QStringLiteral("1"));
  EXPECT_TRUE(id->FPrimaryKey);
  EXPECT_EQ(Column(QStringLiteral("dbo.Artist"), QStringLiteral("Name"))->GetDefaultValue(),
            QStringLiteral("'n/a'"));

  ASSERT_EQ(album->FIndexes.Count(), 4);
  const TCatalogIndex* pkIndex = album->FIndexes.LocateObject(u"PK_Album");
  EXPECT_TRUE(pkIndex->FPrimary);
  EXPECT_EQ(pkIndex->FProperties.GetValue(u"CLUSTERING"), QStringLiteral("CLUSTERED"));
  const TCatalogIndex* ix = album->FIndexes.LocateObject(u"IX_Album_Artist");
  EXPECT_EQ(ix->FColumns, (QStringList{QStringLiteral("ArtistId"), QStringLiteral("Title")}));
  EXPECT_EQ(ix->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));
  // The filter gains a leading "where " and loses its enclosing parentheses.
  EXPECT_EQ(ix->FProperties.GetValue(u"FILTER"), QStringLiteral("where [ArtistId]>(0)"));
  EXPECT_FALSE(ix->FUnique);
  EXPECT_TRUE(album->FIndexes.LocateObject(u"UQ_Album_Title")->FConstraint);
  EXPECT_EQ(album->FIndexes.LocateObject(u"PXML_Album")->FIndexType, QStringLiteral("PRIMARY XML"));

  ASSERT_EQ(album->FCheckConstraints.Count(), 1);
  EXPECT_EQ(album->FCheckConstraints.Items(0)->FDefinition, QStringLiteral("[Price]>=(0)"));
  ASSERT_EQ(album->FTriggers.Count(), 1);
  EXPECT_TRUE(album->FTriggers.Items(0)->Script().startsWith(QStringLiteral("CREATE TRIGGER")));
  ASSERT_EQ(album->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = album->FForeignKeys.Items(0);
  // The source table is the referenced table, not Album, which holds the key.
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("dbo.Artist"));
  EXPECT_EQ(fk->FParentKey, QStringLiteral("PK_Artist"));
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));

  EXPECT_EQ(Reader->GetCatalogView(QStringLiteral("dbo.AlbumList"))->Script(),
            QStringLiteral("CREATE VIEW dbo.AlbumList AS SELECT Title FROM dbo.Album"));
  // The routine comes from the list at 58 and takes its type from ROUTINE_TYPE.
  const TCatalogRoutine* r = Reader->GetCatalogRoutine(QStringLiteral("dbo.AlbumCount"));
  EXPECT_EQ(r->FRoutineType, QStringLiteral("FUNCTION"));
  EXPECT_TRUE(r->Script().startsWith(QStringLiteral("CREATE FUNCTION"))); // the whole text
  const TCatalogSequence* s = Reader->GetCatalogSequence(QStringLiteral("dbo.InvoiceNo"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FProperties.GetValue(u"STARTWITH"), QStringLiteral("1000"));
  // Recorded as "True", read back as "1".
  EXPECT_EQ(s->FProperties.GetValue(u"CYCLE"), QStringLiteral("1"));
  EXPECT_EQ(s->FProperties.GetValue(u"CACHE"), QStringLiteral("20"));
}

TEST_F(ReplayTest, SqlServerReplayedNamesWithQuotesAreEscapedInEveryLookup) {
  // The dynamic_cast below requires that this id yields a TCatalogSQLServer2005 or a type derived
  // from it, since GetColumnFormula is called through that type.
  Load("MSSQLSERVER2012", 14);
  auto* reader = dynamic_cast<TCatalogSQLServer2005*>(Reader.get());
  ASSERT_NE(reader, nullptr);
  // Every single quote in the schema, table and column values is doubled in this key. The table
  // name "x') OR ('1'='1" therefore stays inside its literal, and the key matches only if the
  // reader escapes all three values.
  Rows(QStringLiteral("SELECT CC.DEFINITION AS FORMULA FROM sys.computed_columns CC JOIN "
                      "sys.objects O ON O.OBJECT_ID = CC.OBJECT_ID WHERE "
                      "SCHEMA_NAME(O.SCHEMA_ID) = 'a''b' AND OBJECT_NAME(O.OBJECT_ID) = 'x'') OR "
                      "(''1''=''1' AND COL_NAME(O.OBJECT_ID, CC.COLUMN_ID) = 'c'"),
       QStringLiteral("FORMULA"), {QStringLiteral("(1)")});
  // The recorded "(1)" comes back as "1", with the enclosing pair removed as at 103.
  EXPECT_EQ(reader->GetColumnFormula(QStringLiteral("a'b"), QStringLiteral("x') OR ('1'='1"),
                                     QStringLiteral("c")),
            QStringLiteral("1"));
  // An unknown column gives an empty formula, not an error.
  EXPECT_EQ(reader->GetColumnFormula(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")),
            QString());
}

// MySQL ---------------------------------------------------------------------------

TEST_F(ReplayTest, MySQLReplayedTypesEnumsTriggersAndRules) {
  // As at 48, the id only selects what CreateCatalog builds.
  Load("MYSQL5", 6);
  Reader->FSchemaFilter = QStringList{QStringLiteral("app")};
  // The two tables are named up front, so no table-list query is recorded for this test.
  Reader->PrepareCatalogTables({QStringLiteral("app.film"), QStringLiteral("app.actor")});
  // Worked cases: actor_id's COLUMN_TYPE "int(10) unsigned zerofill" gives INTEGER with LENGTH 10,
  // UNSIGNED 1 and ZEROFILL 1, and EXTRA auto_increment makes it auto-increment. rating's enum
  // list is read from COLUMN_TYPE. changed's EXTRA "on update current_timestamp()" is joined to
  // its default as "current_timestamp() ON UPDATE current_timestamp()".
  Rows(QStringLiteral(
           "SELECT A.TABLE_SCHEMA, A.TABLE_NAME, B.COLUMN_NAME, B.DATA_TYPE, "
           "B.CHARACTER_MAXIMUM_LENGTH,        B.NUMERIC_PRECISION, B.NUMERIC_SCALE, "
           "B.CHARACTER_SET_NAME, B.COLLATION_NAME, B.COLUMN_COMMENT,        B.IS_NULLABLE, "
           "B.COLUMN_DEFAULT, B.COLUMN_TYPE, B.EXTRA FROM INFORMATION_SCHEMA.TABLES A, "
           "INFORMATION_SCHEMA.COLUMNS B WHERE (A.TABLE_NAME = B.TABLE_NAME) AND (A.TABLE_SCHEMA = "
           "B.TABLE_SCHEMA) ORDER BY A.TABLE_SCHEMA, A.TABLE_NAME, B.ORDINAL_POSITION"),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|COLUMN_NAME|DATA_TYPE|CHARACTER_MAXIMUM_LENGTH|"
                      "NUMERIC_PRECISION|NUMERIC_SCALE|CHARACTER_SET_NAME|COLLATION_NAME|COLUMN_"
                      "COMMENT|IS_NULLABLE|COLUMN_DEFAULT|COLUMN_TYPE|EXTRA"),
       {
           QStringLiteral("app|actor|actor_id|int|\\N|10|0|\\N|\\N||NO|\\N|int(10) unsigned "
                          "zerofill|auto_increment"),
           QStringLiteral("app|actor|name|varchar|45|\\N|\\N|utf8mb4|utf8mb4_bin|Full name|YES|"
                          "NULL|varchar(45)|"),
           QStringLiteral("app|film|rating|enum|5|\\N|\\N|utf8mb4|utf8mb4_bin||YES|'G'|"
                          "enum('G','PG-13','Nc (x)')|"),
           QStringLiteral("app|film|features|set|40|\\N|\\N|utf8mb4|utf8mb4_bin||YES|\\N|"
                          "set('Trailers','Deleted Scenes')|"),
           QStringLiteral("app|film|price|decimal|\\N|5|2|\\N|\\N||NO|4.99|decimal(5,2)|"),
           QStringLiteral("app|film|lead_id|int|\\N|10|0|\\N|\\N||YES|NULL|int(11)|"),
           QStringLiteral("app|film|stars|tinyint|\\N|3|0|\\N|\\N||YES|NULL|tinyint(2)|"),
           QStringLiteral("app|film|changed|timestamp|\\N|\\N|\\N|\\N|\\N||NO|current_timestamp()|"
                          "timestamp|on update current_timestamp()"),
       });
  // ix_part's second row has COLLATION D and SUB_PART 10, which become key order DESC and key
  // length "10"; the first column gets an empty length. PRIMARY is renamed PRIMARY_KEY (403).
  // ix_null has no NON_UNIQUE value and is expected not unique (412).
  Rows(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, "
                      "INDEX_TYPE, COLLATION, SUB_PART FROM  INFORMATION_SCHEMA.STATISTICS ORDER "
                      "BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX "),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|INDEX_NAME|NON_UNIQUE|COLUMN_NAME|INDEX_TYPE|"
                      "COLLATION|SUB_PART"),
       {QStringLiteral("app|actor|PRIMARY|0|actor_id|BTREE|A|\\N"),
        QStringLiteral("app|actor|ft_name|1|name|FULLTEXT|\\N|\\N"),
        QStringLiteral("app|actor|ix_part|1|actor_id|BTREE|A|\\N"),
        QStringLiteral("app|actor|ix_part|1|name|BTREE|D|10"),
        QStringLiteral("app|film|ix_null|\\N|price|BTREE|A|\\N")});
  // The one primary-key constraint is actor's PRIMARY.
  Rows(QStringLiteral(
           "SELECT TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME FROM "
           "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE (CONSTRAINT_TYPE = 'PRIMARY KEY') ") +
           Filter(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("app")),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|CONSTRAINT_NAME"),
       {QStringLiteral("app|actor|PRIMARY")});
  // Recorded with no rows, so the query gets an empty result.
  Rows(QStringLiteral("SELECT CONSTRAINT_NAME, TABLE_SCHEMA, TABLE_NAME FROM "
                      "INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'UNIQUE'") +
           Filter(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("app")),
       QStringLiteral("CONSTRAINT_NAME|TABLE_SCHEMA|TABLE_NAME"), {});
  // film_touch comes in two rows, INSERT and UPDATE. They are merged into one trigger described as
  // "INSERT OR UPDATE", so three rows give film two triggers (414).
  Rows(QStringLiteral("SELECT event_object_schema AS table_schema, event_object_table AS "
                      "table_name, trigger_name, event_manipulation AS event_type, action_timing, "
                      "action_orientation, action_statement FROM information_schema.triggers ") +
           Filter(QStringLiteral("WHERE"), QStringLiteral("event_object_schema"),
                  QStringLiteral("app")) +
           QStringLiteral(" ORDER BY event_object_schema, event_object_table, action_order"),
       QStringLiteral("table_schema|table_name|trigger_name|event_type|action_timing|action_"
                      "orientation|action_statement"),
       {QStringLiteral("app|film|film_touch|INSERT|BEFORE|ROW|SET NEW.changed = NOW()"),
        QStringLiteral("app|film|film_touch|UPDATE|BEFORE|ROW|SET NEW.changed = NOW()"),
        QStringLiteral("app|film|film_log|DELETE|AFTER|ROW|DO 1")});
  // Only film has a comment, and it becomes FComments.
  Rows(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, TABLE_COMMENT FROM "
                      "INFORMATION_SCHEMA.TABLES") +
           Filter(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("app")),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|TABLE_COMMENT"), {QStringLiteral("app|film|Films")});
  // These rows give the foreign keys' columns and targets but no rules. The rules come from the
  // SHOW CREATE TABLE text at 356.
  Rows(QStringLiteral(
           "select b.constraint_name as fk_constraint_name, b.table_schema as fk_table_schema, "
           "b.table_name as fk_table_name, b.column_name as fk_column_name, "
           "b.referenced_table_schema as pk_table_schema, b.referenced_table_name as "
           "pk_table_name, b.referenced_column_name as pk_column_name from "
           "information_schema.table_constraints a, information_schema.key_column_usage b where "
           "(a.constraint_schema = b.constraint_schema) and (a.constraint_name = "
           "b.constraint_name) and       (a.constraint_type = 'FOREIGN KEY' ) order by "
           "b.ordinal_position "),
       QStringLiteral("fk_constraint_name|fk_table_schema|fk_table_name|fk_column_name|pk_table_"
                      "schema|pk_table_name|pk_column_name"),
       {QStringLiteral("fk_lead|app|film|lead_id|app|actor|actor_id"),
        QStringLiteral("fk_second|app|film|second_id|app|actor|actor_id")});
  // fk_lead has ON DELETE CASCADE and no ON UPDATE, and is expected with update rule "NO ACTION".
  // fk_second gives SET NULL and RESTRICT. The row's second field is the statement text.
  Rows(QStringLiteral("SHOW CREATE TABLE `app`.`film`"), QStringLiteral("Table|Create Table"),
       {QStringLiteral("film|CREATE TABLE `film` (\n  `lead_id` int,\n  CONSTRAINT `fk_lead` "
                       "FOREIGN KEY (`lead_id`) REFERENCES `actor` (`actor_id`) ON DELETE "
                       "CASCADE,\n  CONSTRAINT `fk_second` FOREIGN KEY (`second_id`) REFERENCES "
                       "`actor` (`actor_id`) ON DELETE SET NULL ON UPDATE RESTRICT\n)")});
  // Unique index columns per table. actor's PRIMARY on actor_id is what fk_lead is expected to
  // point at, under the renamed PRIMARY_KEY (425).
  Rows(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM  "
                      "INFORMATION_SCHEMA.STATISTICS WHERE NON_UNIQUE = 0 ") +
           Filter(QStringLiteral("AND"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("app")) +
           QStringLiteral(" ORDER BY TABLE_SCHEMA, TABLE_NAME, INDEX_NAME "),
       QStringLiteral("TABLE_SCHEMA|TABLE_NAME|INDEX_NAME|COLUMN_NAME"),
       {QStringLiteral("app|actor|PRIMARY|actor_id")});
  // Execute runs here without PrepareReverseSchemata, on the tables named at 282.
  Reader->Execute();
  EXPECT_TRUE(Reader->FErrors.isEmpty()) << Reader->FErrors.join('\n').toStdString();

  const TCatalogColumn* id = Column(QStringLiteral("app.actor"), QStringLiteral("actor_id"));
  EXPECT_EQ(id->FDataType, QStringLiteral("INTEGER"));
  EXPECT_EQ(id->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(id->FDataTypeProperties.GetValue(u"UNSIGNED"), QStringLiteral("1"));
  EXPECT_EQ(id->FDataTypeProperties.GetValue(u"ZEROFILL"), QStringLiteral("1"));
  EXPECT_TRUE(id->FAutoIncrement);
  EXPECT_FALSE(id->FNullable); // "NO" is false, whatever a variant would make of it
  const TCatalogColumn* name = Column(QStringLiteral("app.actor"), QStringLiteral("name"));
  EXPECT_TRUE(name->FNullable);
  EXPECT_EQ(name->FDescription, QStringLiteral("Full name"));
  EXPECT_EQ(name->FDataTypeProperties.GetValue(u"COLLATE"), QStringLiteral("utf8mb4_bin"));
  // Enumeration values keep their case and their parentheses.
  EXPECT_EQ(Column(QStringLiteral("app.film"), QStringLiteral("rating"))
                ->FDataTypeProperties.GetValue(u"ELEMENTS"),
            QStringLiteral("'G','PG-13','Nc (x)'"));
  EXPECT_EQ(Column(QStringLiteral("app.film"), QStringLiteral("features"))
                ->FDataTypeProperties.GetValue(u"ELEMENTS"),
            QStringLiteral("'Trailers','Deleted Scenes'"));
  // Taken from decimal(5,2).
  const TCatalogColumn* price = Column(QStringLiteral("app.film"), QStringLiteral("price"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("5"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"DECIMALS"), QStringLiteral("2"));
  // The width an integer type shows by itself was not asked for; another was,
  // and so is any with zero filling (actor_id).
  EXPECT_EQ(Column(QStringLiteral("app.film"), QStringLiteral("lead_id"))
                ->FDataTypeProperties.GetValue(u"LENGTH"),
            QString());
  EXPECT_EQ(Column(QStringLiteral("app.film"), QStringLiteral("stars"))
                ->FDataTypeProperties.GetValue(u"LENGTH"),
            QStringLiteral("2"));
  EXPECT_EQ(Column(QStringLiteral("app.film"), QStringLiteral("changed"))->GetDefaultValue(),
            QStringLiteral("current_timestamp() ON UPDATE current_timestamp()"));

  TCatalogTable* actor = Reader->GetCatalogTable(QStringLiteral("app.actor"));
  // PRIMARY_KEY is first because PRIMARY is the first actor row recorded at 308.
  EXPECT_EQ(actor->FIndexes.Items(0)->Name(), QStringLiteral("PRIMARY_KEY"));
  EXPECT_TRUE(actor->FIndexes.Items(0)->FPrimary);
  EXPECT_EQ(actor->FIndexes.LocateObject(u"ft_name")->FIndexType, QStringLiteral("FULLTEXT"));
  // Descending columns and indexed prefixes.
  const TCatalogIndex* part = actor->FIndexes.LocateObject(u"ix_part");
  EXPECT_EQ(part->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));
  EXPECT_EQ(part->FKeyLength, (QStringList{QString(), QStringLiteral("10")}));
  TCatalogTable* film = Reader->GetCatalogTable(QStringLiteral("app.film"));
  EXPECT_EQ(film->FComments, QStringLiteral("Films"));
  EXPECT_FALSE(film->FIndexes.LocateObject(u"ix_null")->FUnique);

  ASSERT_EQ(film->FTriggers.Count(), 2);
  const TCatalogTrigger* touch = film->FTriggers.LocateObject(u"film_touch");
  EXPECT_EQ(touch->FDescription, QStringLiteral("INSERT OR UPDATE"));
  // Built as "CREATE TRIGGER name", then the timing and merged events "ON schema.table", then "FOR
  // EACH ROW", then the statement, with CR LF between the parts.
  EXPECT_EQ(touch->Script(), QStringLiteral("CREATE TRIGGER film_touch\r\nBEFORE INSERT OR UPDATE "
                                            "ON app.film\r\nFOR EACH ROW\r\nSET NEW.changed = "
                                            "NOW()"));

  ASSERT_EQ(film->FForeignKeys.Count(), 2);
  const TCatalogForeignKey* lead = film->FForeignKeys.LocateObject(u"fk_lead");
  EXPECT_EQ(lead->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_EQ(lead->FUpdateRule, QStringLiteral("NO ACTION"));
  EXPECT_EQ(lead->FParentKey, QStringLiteral("PRIMARY_KEY"));
  const TCatalogForeignKey* second = film->FForeignKeys.LocateObject(u"fk_second");
  EXPECT_EQ(second->FDeleteRule, QStringLiteral("SET NULL"));
  EXPECT_EQ(second->FUpdateRule, QStringLiteral("RESTRICT"));
}

TEST_F(ReplayTest, MySQLReplayedShowCreateQuotesNamesAndSwallowsErrors) {
  // As at 261, the cast below checks that this id yields a TCatalogMySQL5 or a type derived from
  // it.
  Load("MYSQL5", 27);
  auto* reader = dynamic_cast<TCatalogMySQL5*>(Reader.get());
  ASSERT_NE(reader, nullptr);
  // ShowCreate splits "a`b.v`x" at the dot, wraps each part in backticks and doubles the backticks
  // inside. That gives `a``b`.`v``x`, which the key matches only in this exact form.
  Rows(QStringLiteral("SHOW CREATE VIEW `a``b`.`v``x`"), QStringLiteral("View|Create View"),
       {QStringLiteral("v`x|CREATE VIEW x AS\nSELECT 1")});
  // The second field of the row is returned with "\n" turned into "\r\n".
  EXPECT_EQ(reader->ShowCreate(QStringLiteral("VIEW"), QStringLiteral("a`b.v`x")),
            QStringLiteral("CREATE VIEW x AS\r\nSELECT 1"));
  // No key is recorded for this name, and ShowCreate returns an empty string instead of failing.
  EXPECT_EQ(reader->ShowCreate(QStringLiteral("VIEW"), QStringLiteral("nosuch")), QString());
  // Backslashes are escapes inside this product's literals.
  reader->FSchemaFilter = QStringList{QStringLiteral("a\\'b")};
  // The value a\'b comes out with its backslash doubled and its quote doubled, giving 'a\\''b' in
  // the SQL text. The rest has the same CR LF and double-parenthesis shape that Filter builds.
  EXPECT_EQ(reader->SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("S")),
            QStringLiteral("\r\nWHERE((S='a\\\\''b'))\r\n"));
}
