// The catalogue framework: helpers, the reading phases and the
// general-purpose reader, on catalogue rows replayed from recordings.

#include "dbaccess/Catalog.h"
#include "dbaccess/CatalogReaders.h"
#include "dbaccess/ReplayProvider.h"
#include "schema/Schema2.h"

#include <gtest/gtest.h>

namespace {

class CatalogTest : public ::testing::Test {
protected:
  void SetUp() override {
    Schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    Reader.Open(&Schema, &Db);
    Reader.FOnCatalogProgress = [this](const QString& s) { Progress.append(s); };
  }
  // Columns of a table: name, ADO type code, nullable, char length, precision, scale.
  void RecordColumns(const QString& Schema_, const QString& Table, const QStringList& Lines) {
    Db.RecordSchema(siColumns, {QString(), Schema_, Table},
                    MakeRowset(QStringLiteral("COLUMN_NAME|DATA_TYPE|ORDINAL_POSITION|IS_NULLABLE|"
                                              "CHARACTER_MAXIMUM_LENGTH|NUMERIC_PRECISION|"
                                              "NUMERIC_SCALE|COLUMN_DEFAULT|DESCRIPTION"),
                               Lines));
  }
  TSchema2 Schema;
  TReplayProvider Db;
  TCatalogAdo Reader;
  QStringList Progress;
};

} // namespace

TEST(CatalogHelpers, TextHelpers) {
  EXPECT_EQ(TCatalogAdo::QualifyName(QStringLiteral("s"), QStringLiteral("t")),
            QStringLiteral("s.t"));
  EXPECT_EQ(TCatalogAdo::QualifyName(QStringLiteral("  "), QStringLiteral("t")),
            QStringLiteral("t"));
  EXPECT_EQ(TCatalogAdo::QualifyName(QStringLiteral("s"), QStringLiteral("a.t")),
            QStringLiteral("a.t"));
  EXPECT_EQ(TCatalogAdo::StripQuotes(QStringLiteral("\"`'x'\"")), QStringLiteral("x"));
  EXPECT_EQ(TCatalogAdo::StripParentheses(QStringLiteral(" ((0)) ")), QStringLiteral("0"));
  EXPECT_EQ(TCatalogAdo::StripParentheses(QStringLiteral("(a) + (b)")),
            QStringLiteral("(a) + (b)"));
  EXPECT_EQ(TCatalogAdo::StripParentheses(QStringLiteral("((a > 0) AND (b > 0))")),
            QStringLiteral("(a > 0) AND (b > 0)"));
  EXPECT_EQ(TCatalogAdo::NormalizeScript(QStringLiteral("\r\n\nSELECT\t1  \nFROM x \t\n\n  ")),
            QStringLiteral("SELECT    1\r\nFROM x"));
  EXPECT_EQ(TCatalogAdo::AdoTypeName(131), QStringLiteral("adNumeric"));
  EXPECT_EQ(TCatalogAdo::AdoTypeName(999), QStringLiteral("adIUNknown"));
  EXPECT_EQ(CatalogName(15), QStringLiteral("PostgreSQL 9"));
  EXPECT_EQ(CatalogName(2), QStringLiteral("Unknown"));
}

// Every kind of line break ends a line and becomes CR LF; each line loses its
// trailing blanks and controls, the script its leading breaks and its end.
TEST(CatalogHelpers, NormalizeScriptBreaksLinesAtEveryKindOfBreak) {
  const struct {
    const char* In;
    const char* Want;
  } cases[] = {
      {"a\rb\r\nc\n\rd", "a\r\nb\r\nc\r\n\r\nd"},
      {"x \x01\r\r\n y\t", "x\r\n\r\n y"},
      {"\n\n", ""},
      {"SELECT 1\r\n\r\n", "SELECT 1"},
      {"\r\n  BEGIN\tEND ", "  BEGIN    END"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TCatalogAdo::NormalizeScript(QString::fromLatin1(c.In)), QString::fromLatin1(c.Want))
        << c.In;
}

TEST(CatalogHelpers, SchemaFilterClauseQuotesEveryEntry) {
  TCatalogAdo r;
  EXPECT_EQ(r.SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA")),
            QString());
  r.FSchemaFilter = QStringList{QStringLiteral("A"), QStringLiteral("B")};
  EXPECT_EQ(r.SchemaFilterClause(QStringLiteral("WHERE"), QStringLiteral("TABLE_SCHEMA")),
            QStringLiteral("\r\nWHERE((TABLE_SCHEMA='A') OR (TABLE_SCHEMA='B'))\r\n"));
  r.FSchemaFilter = QStringList{QStringLiteral("x') OR ('1'='1")};
  EXPECT_EQ(r.SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("S")),
            QStringLiteral("\r\nAND((S='x'') OR (''1''=''1'))\r\n"));
  EXPECT_TRUE(r.AcceptSchema(QString()));
  EXPECT_TRUE(r.AcceptSchema(QStringLiteral("X') OR ('1'='1")));
  EXPECT_FALSE(r.AcceptSchema(QStringLiteral("A")));
}

TEST(CatalogHelpers, KeyTypesMatchSortedColumnsOfTheSameTable) {
  TKeyTypes keys;
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("uq"), QStringLiteral("B"));
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("uq"), QStringLiteral("a"));
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("uq"), QStringLiteral("a"));
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("pk"), QStringLiteral("id"));
  ASSERT_EQ(keys.GetKey(u"S.P", u"UQ")->Columns.size(), 2);
  const TKeyType* k =
      keys.GetKeyType(QStringLiteral("s.p"), {QStringLiteral("A"), QStringLiteral("b")});
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->IndexName, QStringLiteral("uq"));
  EXPECT_EQ(keys.GetKeyType(QStringLiteral("S.P"), {QStringLiteral("id")}), nullptr);
  // Of two keys over the same columns the first added answers.
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("uq2"), QStringLiteral("a"));
  keys.AddColumn(QStringLiteral("s.p"), QStringLiteral("uq2"), QStringLiteral("b"));
  keys.AddColumn(QStringLiteral("s.q"), QStringLiteral("uq"), QStringLiteral("x"));
  EXPECT_EQ(
      keys.GetKeyType(QStringLiteral("s.p"), {QStringLiteral("b"), QStringLiteral("a")})->IndexName,
      QStringLiteral("uq"));
  EXPECT_EQ(keys.GetKey(u"s.q", u"uq")->Columns, QStringList{QStringLiteral("x")});
  EXPECT_EQ(keys.GetKey(u"s.p", u"uq")->Columns.size(), 2);
  EXPECT_EQ(keys.Count(), 4);
}

TEST_F(CatalogTest, ReplayedGeneralReaderReadsColumnsKeysAndForeignKeys) {
  Reader.PrepareCatalogTables({QStringLiteral("S.CUSTOMER"), QStringLiteral("S.ORDERS")});
  RecordColumns(QStringLiteral("S"), QStringLiteral("CUSTOMER"),
                {QStringLiteral("ID|3|2|NO|\\N|10|0|\\N|\\N"),
                 QStringLiteral("NAME|200|1|YES|40|0|0|'x'|Who")});
  // No ordinal positions: a counter from 0 orders them as delivered.
  RecordColumns(QStringLiteral("S"), QStringLiteral("ORDERS"),
                {QStringLiteral("NO|3||NO|0|10|0|\\N|\\N"),
                 QStringLiteral("AMOUNT|131||YES|0|10|2|\\N|\\N"),
                 QStringLiteral("CUST|3||YES|0|0|0|\\N|\\N")});
  const QString idx = QStringLiteral("INDEX_NAME|PRIMARY_KEY|UNIQUE|COLUMN_NAME");
  Db.RecordSchema(
      siIndexes, {QString(), QStringLiteral("S"), QString(), QString(), QStringLiteral("CUSTOMER")},
      MakeRowset(idx, {QStringLiteral("PK_C|1|1|ID"), QStringLiteral("|0|0|X"),
                       QStringLiteral("UQ_NAME|0|1|NAME")}));
  Db.RecordSchema(siIndexes,
                  {QString(), QStringLiteral("S"), QString(), QString(), QStringLiteral("ORDERS")},
                  MakeRowset(idx, {}));
  const QString pk = QStringLiteral("PK_NAME|COLUMN_NAME");
  Db.RecordSchema(siPrimaryKeys, {QString(), QStringLiteral("S"), QStringLiteral("CUSTOMER")},
                  MakeRowset(pk, {QStringLiteral("PK_C|ID")}));
  Db.RecordSchema(siPrimaryKeys, {QString(), QStringLiteral("S"), QStringLiteral("ORDERS")},
                  MakeRowset(QStringLiteral("COLUMN_NAME"), {QStringLiteral("NO")}));
  const QString tc = QStringLiteral("CONSTRAINT_TYPE|CONSTRAINT_NAME");
  Db.RecordSchema(
      siTableConstraints,
      {QString(), QString(), QString(), QString(), QStringLiteral("S"), QStringLiteral("CUSTOMER")},
      MakeRowset(tc, {QStringLiteral("UNIQUE|UQ_NAME")}));
  Db.RecordSchema(
      siTableConstraints,
      {QString(), QString(), QString(), QString(), QStringLiteral("S"), QStringLiteral("ORDERS")},
      MakeRowset(tc, {}));
  // The provider gives the foreign key no name.
  Db.RecordSchema(
      siForeignKeys, {},
      MakeRowset(QStringLiteral("FK_TABLE_SCHEMA|FK_TABLE_NAME|FK_COLUMN_NAME|PK_TABLE_"
                                "SCHEMA|PK_TABLE_NAME|PK_COLUMN_NAME|FK_NAME|UPDATE_"
                                "RULE|DELETE_RULE"),
                 {QStringLiteral("S|ORDERS|\"CUST\"|S|CUSTOMER|ID|NULL|NO ACTION|CASCADE"),
                  QStringLiteral("T|OTHER|A|S|CUSTOMER|ID|FK_X|NO ACTION|NO ACTION")}));
  Reader.Execute();

  TCatalogTable* c = Reader.GetCatalogTable(QStringLiteral("s.customer"));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->FColumns.Count(), 2);
  EXPECT_EQ(c->FColumns.Items(0)->Name(), QStringLiteral("NAME")); // sorted by position
  EXPECT_EQ(c->FColumns.Items(0)->FDataType, QStringLiteral("VARCHAR"));
  EXPECT_TRUE(c->FColumns.Items(0)->FNullable);
  EXPECT_EQ(c->FColumns.Items(0)->GetDefaultValue(), QStringLiteral("'x'"));
  EXPECT_EQ(c->FColumns.Items(0)->FDescription, QStringLiteral("Who"));
  EXPECT_TRUE(c->FColumns.Items(1)->FPrimaryKey);
  EXPECT_FALSE(c->FColumns.Items(1)->FNullable);
  ASSERT_EQ(c->FIndexes.Count(), 2); // the nameless row is skipped
  EXPECT_TRUE(c->FIndexes.Items(0)->FPrimary);
  EXPECT_TRUE(c->FIndexes.Items(1)->FUnique && c->FIndexes.Items(1)->FConstraint);

  TCatalogTable* o = Reader.GetCatalogTable(QStringLiteral("S.ORDERS"));
  EXPECT_EQ(o->FColumns.Items(0)->Name(), QStringLiteral("NO"));
  // Length 0 with precision 10 and scale 2: LENGTH 10 and DECIMALS 2; precision 0 writes nothing.
  EXPECT_EQ(o->FColumns.Items(1)->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(o->FColumns.Items(1)->FDataTypeProperties.GetValue(u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(o->FColumns.Items(2)->FDataTypeProperties.GetValue(u"LENGTH"), QString());
  EXPECT_EQ(o->FIndexes.Items(0)->Name(), QStringLiteral("PRIMARY_KEY"));
  ASSERT_EQ(o->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = o->FForeignKeys.Items(0);
  EXPECT_EQ(fk->Name(), QStringLiteral("FK_CUSTOMER_ORDERS"));
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("S.CUSTOMER"));
  EXPECT_EQ(fk->FTargetCols, QStringList{QStringLiteral("CUST")});
  EXPECT_EQ(fk->FParentKey, QStringLiteral("PK_C")); // resolved in the same phase
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));
  // The general reader has no check constraints: neither read nor announced.
  EXPECT_FALSE(Progress.contains(QStringLiteral("Reading check constraints...")));
  EXPECT_TRUE(Reader.FErrors.isEmpty()) << Reader.FErrors.join('\n').toStdString();
}

TEST_F(CatalogTest, APhaseThatFailsIsReportedAndTheNextPhasesRun) {
  Reader.PrepareCatalogTables({QStringLiteral("T")});
  Reader.PrepareCatalogViews({QStringLiteral("V")});
  Reader.FExtractForeignKeys = false;
  Db.RecordSchema(siIndexes, {QString(), QString(), QString(), QString(), QStringLiteral("T")},
                  MakeRowset(QStringLiteral("INDEX_NAME|PRIMARY_KEY|UNIQUE|COLUMN_NAME"), {}));
  Db.RecordSchema(siPrimaryKeys, {QString(), QString(), QStringLiteral("T")},
                  MakeRowset(QStringLiteral("COLUMN_NAME"), {}));
  Db.RecordSchema(siTableConstraints,
                  {QString(), QString(), QString(), QString(), QString(), QStringLiteral("T")},
                  MakeRowset(QStringLiteral("CONSTRAINT_TYPE|CONSTRAINT_NAME"), {}));
  Db.RecordSchema(
      siViews, {},
      MakeRowset(QStringLiteral("TABLE_SCHEMA|TABLE_NAME|VIEW_DEFINITION|DESCRIPTION"),
                 {QStringLiteral("|V|SELECT 1;\n\n  |d"), QStringLiteral("|W|SELECT 2|\\N")}));
  Reader.FScriptTerm = QStringLiteral(";");
  Reader.Execute();
  ASSERT_EQ(Reader.FErrors.size(), 1); // the columns had no recording
  EXPECT_TRUE(Reader.FErrors.first().startsWith(QStringLiteral("Reading table columns...")));
  const int error = Progress.indexOf(QStringLiteral("Reading table columns...")) + 1;
  EXPECT_TRUE(Progress.value(error).startsWith(QStringLiteral("No recorded rows")));
  EXPECT_EQ(Progress.value(error + 1), QStringLiteral("Reading indexes..."));
  EXPECT_TRUE(Progress.contains(QStringLiteral("Reading views...")));
  // The terminator is not appended a second time.
  EXPECT_EQ(Reader.GetCatalogView(QStringLiteral("v"))->Script(), QStringLiteral("SELECT 1;"));
  EXPECT_EQ(Reader.GetCatalogView(QStringLiteral("V"))->FDescription, QStringLiteral("d"));
}

TEST_F(CatalogTest, NoActionRulesAreClearedWhenAskedEvenAfterFailedPhases) {
  Reader.PrepareCatalogTables({QStringLiteral("C")});
  TCatalogForeignKey* k =
      Reader.GetCatalogTable(QStringLiteral("C"))->FForeignKeys.Add(QStringLiteral("F"));
  k->FUpdateRule = QStringLiteral("no action");
  k->FDeleteRule = QStringLiteral("CASCADE");
  Reader.FExtractForeignKeys = false;
  Reader.FIgnoreForeignKeyNoAction = true;
  Reader.Execute(); // every table phase fails here: nothing is recorded
  EXPECT_EQ(Reader.FErrors.size(), 4);
  EXPECT_EQ(k->FUpdateRule, QString());
  EXPECT_EQ(k->FDeleteRule, QStringLiteral("CASCADE"));
}

TEST(CatalogIds, ReadersAndTheKindsTheyRead) {
  struct TCase {
    int Id;
    const char* Name;
    bool Sequence, Trigger, Check;
  } cases[] = {
      {1, "Ado Framework (general purpose)", false, false, false},
      {3, "SQL Server 2005", false, true, true},
      {14, "SQL Server 2008", false, true, true},
      {20, "SQL Server 2012", true, true, true},
      {25, "SQL Server 2014", true, true, true},
      {5, "PostgreSQL 8", true, false, true},
      {29, "PostgreSQL 9.4", true, false, true},
      {6, "MySQL 5", false, true, false},
      {27, "MySQL 5.6", false, true, false},
      {99, "Unknown", false, false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CatalogName(c.Id), QString::fromUtf8(c.Name));
    const auto reader = CreateCatalog(c.Id);
    EXPECT_TRUE(reader->FObjectTypes.Contains(cotTable) &&
                reader->FObjectTypes.Contains(cotForeignKey));
    EXPECT_EQ(reader->FObjectTypes.Contains(cotSequence), c.Sequence) << c.Id;
    EXPECT_EQ(reader->FObjectTypes.Contains(cotTrigger), c.Trigger) << c.Id;
    EXPECT_EQ(reader->FObjectTypes.Contains(cotCheckConstraint), c.Check) << c.Id;
  }
  EXPECT_EQ(CatalogIds().size(), 29);
}

TEST(CatalogHelpers, SerialDefaultIsTheNextValueOfTheColumnsOwnSequence) {
  struct Case {
    const char* Default;
    const char* Sequence;
    bool Serial;
  };
  const Case cases[] = {
      {"nextval('orders_order_id_seq'::regclass)", "public.orders_order_id_seq", true},
      {"nextval('sales.orders_order_id_seq'::regclass)", "sales.orders_order_id_seq", true},
      {"nextval('\"Odd Name_id_seq\"'::regclass)", "public.\"Odd Name_id_seq\"", true},
      // Another sequence, or none owned by the column: a default of its own.
      {"nextval('seq_invoice_number'::regclass)", "public.orders_order_id_seq", false},
      {"nextval('orders_order_id_seq'::regclass)", "", false},
      {"nextval('x_orders_order_id_seq'::regclass)", "public.orders_order_id_seq", false},
      {"(nextval('orders_order_id_seq'::regclass) + 1)", "public.orders_order_id_seq", false},
      {"0", "public.orders_order_id_seq", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCatalogPostgreSQL8::IsSerialDefault(QString::fromUtf8(c.Default),
                                                   QString::fromUtf8(c.Sequence)),
              c.Serial)
        << c.Default;
}
