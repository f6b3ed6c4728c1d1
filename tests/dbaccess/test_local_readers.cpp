// The readers of SQLite, Firebird and InterBase: the pure decoders on tables
// of cases, and the SQLite reader on a real database file.

#include "dbaccess/CatalogLocal.h"
#include "dbaccess/CompareRead.h"
#include "dbaccess/ReplayProvider.h"
#include "dbaccess/ReverseEngineering.h"
#include "foundation/Errors.h"
#include "model/InterfaceControl.h"
#include "model/ObjectData.h"
#include "schema/Schema2.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

TEST(FirebirdDecoders, TypeCodes) {
  struct {
    int Code, SubType;
    const char* Name;
  } cases[] = {
      {7, 0, "SMALLINT"},
      {7, 1, "NUMERIC"},
      {8, 2, "DECIMAL"},
      {8, 0, "INTEGER"},
      {16, 0, "INT64"},
      {16, 1, "NUMERIC"},
      {16, 2, "DECIMAL"},
      {9, 0, "QUAD"},
      {10, 0, "FLOAT"},
      {11, 0, "D_FLOAT"},
      {12, 0, "DATE"},
      {13, 0, "TIME"},
      {14, 0, "CHAR"},
      {17, 0, "BOOLEAN"},
      {23, 0, "BOOLEAN"}, // Firebird 3
      {27, 0, "DOUBLE PRECISION"},
      {35, 0, "TIMESTAMP"},
      {37, 0, "VARCHAR"},
      {40, 0, "CSTRING"},
      {261, 1, "BLOB"},
      {99, 0, "UNKNOWN"},
      {0, 0, "UNKNOWN"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirebirdTypeName(c.Code, c.SubType), QLatin1String(c.Name))
        << c.Code << "/" << c.SubType;
}

TEST(FirebirdDecoders, DefaultsChecksAndDimensions) {
  struct {
    const char* Source;
    bool Trim;
    const char* Default;
  } defaults[] = {
      {"DEFAULT 0", true, "0"},
      {"  DEFAULT 'N'  ", true, "'N'"},
      {"default CURRENT_TIMESTAMP", true, "CURRENT_TIMESTAMP"},
      {"DEFAULT 'a b'", false, "'a b'"},
  };
  for (const auto& d : defaults)
    EXPECT_EQ(FirebirdDefault(QString::fromLatin1(d.Source), d.Trim), QLatin1String(d.Default))
        << d.Source;

  struct {
    const char* Source;
    const char* Check;
  } checks[] = {
      {"CHECK (x > 0)", "x > 0"},
      {"check(x>0)", "x>0"}, // no blank after the keyword: the bracket stays a pair
      {"CHECK ((a > 0) AND (b > 0))", "(a > 0) AND (b > 0)"},
      {"CHECK (VALUE IN ('A', 'B'))", "VALUE IN ('A', 'B')"},
      {"CHECK ((a) = ')(')", "(a) = ')('"},
  };
  for (const auto& c : checks)
    EXPECT_EQ(FirebirdCheck(QString::fromLatin1(c.Source)), QLatin1String(c.Check)) << c.Source;

  EXPECT_EQ(FirebirdDimensions({{1, 5}}), QStringLiteral("5"));
  EXPECT_EQ(FirebirdDimensions({{1, 4}, {0, 3}, {-2, 2}}), QStringLiteral("4,0:3,-2:2"));
  EXPECT_EQ(FirebirdDimensions({}), QString());
}

TEST(FirebirdDecoders, ViewProcedureAndTriggerScripts) {
  EXPECT_EQ(FirebirdViewScript(QStringLiteral("V"), {}, QStringLiteral("SELECT 1 FROM T")),
            QStringLiteral("CREATE VIEW \"V\" AS\r\nSELECT 1 FROM T"));
  EXPECT_EQ(FirebirdViewScript(QStringLiteral("PHONE_LIST"),
                               {QStringLiteral("EMP_NO"), QStringLiteral("PHONE")},
                               QStringLiteral("SELECT a, b FROM e")),
            QStringLiteral("CREATE VIEW \"PHONE_LIST\"\r\n(\r\nEMP_NO, PHONE\r\n)\r\n AS\r\n"
                           "SELECT a, b FROM e"));

  TFirebirdParameter id{QStringLiteral("ID"), false, 8, 0, 0, 0, 0, 0, QString()};
  TFirebirdParameter amount{QStringLiteral("AMOUNT"), false, 16, 1, 0, 15, -2, 0, QString()};
  TFirebirdParameter name{QStringLiteral("NAME"), true, 37, 0, 20, 0, 0, 0, QStringLiteral("UTF8")};
  TFirebirdParameter memo{QStringLiteral("MEMO"), true, 261, 1, 0, 0, 0, 80,
                          QStringLiteral("NONE")};
  TFirebirdParameter big{QStringLiteral("BIG"), true, 16, 0, 0, 0, 0, 0, QString()};
  EXPECT_EQ(FirebirdProcedureScript(QStringLiteral("P"), {id, amount, name, memo, big},
                                    QStringLiteral("BEGIN END")),
            QStringLiteral("CREATE PROCEDURE \"P\"\r\n(\r\n\"ID\" INTEGER,\r\n\"AMOUNT\" "
                           "NUMERIC(15,2)\r\n)\r\nRETURNS \r\n(\r\n\"NAME\" VARCHAR(20) CHARACTER "
                           "SET UTF8,\r\n\"MEMO\" BLOB(80,1),\r\n\"BIG\" "
                           "BIGINT\r\n)\r\n AS\r\n\r\nBEGIN END"));
  EXPECT_EQ(FirebirdProcedureScript(QStringLiteral("Q"), {}, QStringLiteral("BEGIN END")),
            QStringLiteral("CREATE PROCEDURE \"Q\" AS\r\n\r\nBEGIN END"));

  struct {
    int Type, Sequence;
    bool Inactive;
    const char* Script;
  } triggers[] = {
      {3, 5, true, "CREATE TRIGGER \"TR\" FOR \"T\" INACTIVE\r\n  BEFORE UPDATE POSITION 5\r\nAS"},
      {2, 0, false, "CREATE TRIGGER \"TR\" FOR \"T\"\r\n  AFTER INSERT\r\nAS"},
      {6, 1, false, "CREATE TRIGGER \"TR\" FOR \"T\"\r\n  AFTER DELETE POSITION 1\r\nAS"},
      {17, 0, false, "CREATE TRIGGER \"TR\" FOR \"T\"\r\n\r\nAS"}, // several events: no text
  };
  for (const auto& t : triggers)
    EXPECT_EQ(InterbaseTriggerScript(QStringLiteral("TR"), QStringLiteral("T"), t.Type, t.Sequence,
                                     t.Inactive, QStringLiteral("AS")),
              QLatin1String(t.Script))
        << t.Type;
}

// Every catalogue name that reaches a query of its own is quoted: a field
// source with a quote must not end the literal.
TEST(FirebirdReplay, ColumnsDecodeTypesLengthsAndQuoteNames) {
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
  TReplayProvider db;
  TCatalogFirebird2 reader;
  reader.Open(&schema, &db);
  reader.PrepareCatalogTables({QStringLiteral("T")});
  // The database's own character set comes first.
  db.Record(QStringLiteral("select rdb$character_set_name as charset from rdb$database"),
            MakeRowset(QStringLiteral("charset"), {"UTF8"}));
  EXPECT_THROW(reader.ReverseTableColumns(), EQvError);
  ASSERT_EQ(db.Missed().size(), 1);
  const QString columns = db.Missed().first();
  db.Record(columns,
            MakeRowset(QStringLiteral("table_name|ordinal_pos|column_name|column_name_link|"
                                      "description|default_value|nullable|charlength|"
                                      "character_len|numeric_precision|numeric_scale|data_type|"
                                      "data_subtype|collation_id|character_set_id|check_condition|"
                                      "computed_source|segment_length|dimensions"),
                       {"T  |0|FLAG|RDB$1|\\N|DEFAULT FALSE|1|1|\\N|\\N|0|23|\\N|\\N|\\N|\\N|\\N|"
                        "\\N|\\N",
                        "T|1|NAME|RDB$2|who|\\N|\\N|40|10|\\N|0|37|0|\\N|\\N|\\N|\\N|\\N|\\N",
                        "T|2|PRICE|RDB$3|\\N|\\N|\\N|8|\\N|15|-2|16|1|\\N|\\N|\\N|\\N|\\N|\\N",
                        "T|3|GRID|A'B|\\N|\\N|\\N|4|\\N|\\N|0|8|0|\\N|\\N|\\N|\\N|\\N|1"}));
  const QString dims = QStringLiteral("SELECT RDB$DIMENSION, RDB$LOWER_BOUND, RDB$UPPER_BOUND FROM "
                                      "RDB$FIELD_DIMENSIONS WHERE  RDB$FIELD_NAME = 'A''B' ORDER "
                                      "BY RDB$DIMENSION");
  db.Record(dims, MakeRowset(QStringLiteral("RDB$DIMENSION|RDB$LOWER_BOUND|RDB$UPPER_BOUND"),
                             {"0|1|4", "1|0|2"}));
  reader.ReverseTableColumns();
  const TCatalogTable* t = reader.GetCatalogTable(QStringLiteral("T"));
  ASSERT_EQ(t->FColumns.Count(), 4);
  const TCatalogColumn* flag = t->FColumns.ColumnByName(u"FLAG");
  EXPECT_EQ(flag->FDataType, schema.TranslateDataType(QStringLiteral("BOOLEAN"), false));
  EXPECT_FALSE(flag->FNullable);
  EXPECT_EQ(flag->GetDefaultValue(), QStringLiteral("FALSE"));
  const TCatalogColumn* name = t->FColumns.ColumnByName(u"NAME");
  EXPECT_EQ(name->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("10"));
  EXPECT_TRUE(name->FNullable);
  EXPECT_EQ(name->FDescription, QStringLiteral("who"));
  const TCatalogColumn* price = t->FColumns.ColumnByName(u"PRICE");
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("15"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(t->FColumns.ColumnByName(u"GRID")->FDataTypeProperties.GetValue(u"DIMENSION"),
            QStringLiteral("4,0:2"));
}

namespace {
class SQLiteReaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    Schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/SQLITE3.ini"));
    Db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") +
                        Dir.filePath(QStringLiteral("t.db")));
    Db->Open();
  }
  void Read() {
    Reader.Open(&Schema, Db.get());
    Reader.FObjectTypes.Include(cotTrigger);
    Reader.PrepareReverseSchemata();
    Reader.Execute();
    ASSERT_TRUE(Reader.FErrors.isEmpty()) << Reader.FErrors.join(QLatin1Char('\n')).toStdString();
  }
  QTemporaryDir Dir;
  TSchema2 Schema;
  std::unique_ptr<TDbProvider> Db;
  TCatalogSQLite3 Reader;
};
} // namespace

TEST_F(SQLiteReaderTest, KeysIndexesAndForeignKeysOfAFile) {
  for (const char* sql : {
           "CREATE TABLE lang (id INTEGER PRIMARY KEY AUTOINCREMENT, code CHAR(2) NOT NULL "
           "UNIQUE, name NVARCHAR(40))",
           "CREATE TABLE film (id INTEGER NOT NULL, part INTEGER NOT NULL, lang INTEGER "
           "REFERENCES lang, orig INTEGER REFERENCES lang(id) ON DELETE SET NULL ON UPDATE "
           "CASCADE, price DECIMAL(4,2) DEFAULT 4.99, title VARCHAR(255) NOT NULL, PRIMARY KEY "
           "(part, id))",
           "CREATE TABLE cast_member (film INTEGER, part INTEGER, who TEXT, FOREIGN KEY (part, "
           "film) REFERENCES film (part, id))",
           "CREATE INDEX film_title ON film (title DESC, price)",
           "CREATE INDEX film_lower ON film (lower(title))",
           "CREATE VIEW titles AS SELECT title FROM film",
           "CREATE TRIGGER film_touch AFTER UPDATE ON film BEGIN SELECT 1; END",
       })
    Db->ExecSQL(QString::fromLatin1(sql));
  Read();

  // sqlite_sequence (made by AUTOINCREMENT) is the product's own
  EXPECT_EQ(
      Reader.FCatalogTables.Names(),
      (QStringList{QStringLiteral("cast_member"), QStringLiteral("film"), QStringLiteral("lang")}));
  EXPECT_EQ(Reader.FCatalogViews.Names(), QStringList{QStringLiteral("titles")});

  const TCatalogTable* film = Reader.GetCatalogTable(QStringLiteral("film"));
  ASSERT_EQ(film->FColumns.Count(), 6);
  EXPECT_EQ(film->FColumns.Items(0)->Name(), QStringLiteral("id"));
  const TCatalogColumn* price = film->FColumns.ColumnByName(u"price");
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"LENGTH"), QStringLiteral("4"));
  EXPECT_EQ(price->FDataTypeProperties.GetValue(u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(price->GetDefaultValue(), QStringLiteral("4.99"));
  EXPECT_FALSE(film->FColumns.ColumnByName(u"title")->FNullable);

  // one primary key, in key order, and no second one from the key's own index
  const TCatalogIndex* pk = film->FIndexes.GetPrimaryKey();
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(pk->FColumns, (QStringList{QStringLiteral("part"), QStringLiteral("id")}));
  int primaries = 0;
  for (int i = 0; i < film->FIndexes.Count(); ++i)
    primaries += film->FIndexes.Items(i)->FPrimary ? 1 : 0;
  EXPECT_EQ(primaries, 1);
  const TCatalogIndex* byTitle = film->FIndexes.LocateObject(u"film_title");
  ASSERT_NE(byTitle, nullptr);
  EXPECT_EQ(byTitle->FColumns, (QStringList{QStringLiteral("title"), QStringLiteral("price")}));
  EXPECT_EQ(byTitle->FKeyOrder, (QStringList{QStringLiteral("DESC"), QStringLiteral("ASC")}));
  // the expression index is named with its reason, not half read
  EXPECT_EQ(film->FIndexes.LocateObject(u"film_lower"), nullptr);
  ASSERT_EQ(Reader.FSkipped.size(), 1);
  EXPECT_TRUE(Reader.FSkipped.first().contains(QStringLiteral("film_lower")));

  // two keys to one parent stay two; a key without parent columns takes the
  // parent's primary key
  ASSERT_EQ(film->FForeignKeys.Count(), 2);
  QStringList children, rules;
  for (int i = 0; i < 2; ++i) {
    const TCatalogForeignKey* k = film->FForeignKeys.Items(i);
    EXPECT_EQ(k->FSourceTable, QStringLiteral("lang"));
    EXPECT_EQ(k->FSourceCols, QStringList{QStringLiteral("id")});
    children += k->FTargetCols;
    rules += k->FDeleteRule + QLatin1Char('/') + k->FUpdateRule;
  }
  children.sort();
  EXPECT_EQ(children, (QStringList{QStringLiteral("lang"), QStringLiteral("orig")}));
  EXPECT_TRUE(rules.contains(QStringLiteral("SET NULL/CASCADE")));
  EXPECT_NE(film->FForeignKeys.Items(0)->Name(), film->FForeignKeys.Items(1)->Name());

  // a two-column key keeps its pairs in order and finds the parent's key
  const TCatalogTable* members = Reader.GetCatalogTable(QStringLiteral("cast_member"));
  ASSERT_EQ(members->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* k = members->FForeignKeys.Items(0);
  EXPECT_EQ(k->FTargetCols, (QStringList{QStringLiteral("part"), QStringLiteral("film")}));
  EXPECT_EQ(k->FSourceCols, (QStringList{QStringLiteral("part"), QStringLiteral("id")}));
  EXPECT_EQ(k->FParentKey, QStringLiteral("PRIMARY_KEY"));

  // the unique constraint is a constraint, not a plain index
  const TCatalogTable* lang = Reader.GetCatalogTable(QStringLiteral("lang"));
  bool uniqueCode = false;
  for (int i = 0; i < lang->FIndexes.Count(); ++i) {
    const TCatalogIndex* x = lang->FIndexes.Items(i);
    if (x->FColumns == QStringList{QStringLiteral("code")})
      uniqueCode = x->FUnique && x->FConstraint && !x->FPrimary;
  }
  EXPECT_TRUE(uniqueCode);
  ASSERT_EQ(film->FTriggers.Count(), 1);
  EXPECT_TRUE(film->FTriggers.Items(0)->Script().startsWith(QStringLiteral("CREATE TRIGGER")));
  EXPECT_TRUE(Reader.GetCatalogView(QStringLiteral("titles"))
                  ->Script()
                  .startsWith(QStringLiteral("CREATE VIEW")));
}

TEST_F(SQLiteReaderTest, NamesWithQuotesAndEmptyFile) {
  Read();
  EXPECT_EQ(Reader.FCatalogTables.Count(), 0);
  Db->ExecSQL(QStringLiteral("CREATE TABLE \"it's\" (\"a'b\" INTEGER PRIMARY KEY, c INTEGER "
                             "REFERENCES \"it's\")"));
  TCatalogSQLite3 again;
  again.Open(&Schema, Db.get());
  again.PrepareReverseSchemata();
  again.Execute();
  EXPECT_TRUE(again.FErrors.isEmpty()) << again.FErrors.join(QLatin1Char('\n')).toStdString();
  const TCatalogTable* t = again.GetCatalogTable(QStringLiteral("it's"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->FColumns.Count(), 2);
  EXPECT_TRUE(t->FColumns.IsPrimaryKey(u"a'b"));
  ASSERT_EQ(t->FForeignKeys.Count(), 1);
  EXPECT_EQ(t->FForeignKeys.Items(0)->FSourceCols, QStringList{QStringLiteral("a'b")});
}

// Keys are named after their tables and numbered by their columns: a table
// made again with its keys in another order reads back with the same names,
// so that a comparison pairs them.
TEST_F(SQLiteReaderTest, KeyNamesDoNotFollowTheDeclarationOrder) {
  auto keyNames = [this](const char* File, const char* Film) {
    std::unique_ptr<TDbProvider> db = CreateProvider(
        QStringLiteral("Provider=SQLite;Data Source=") + Dir.filePath(QString::fromLatin1(File)));
    db->Open();
    db->ExecSQL(QStringLiteral("CREATE TABLE lang (id INTEGER PRIMARY KEY)"));
    db->ExecSQL(QString::fromLatin1(Film));
    TCatalogSQLite3 reader;
    reader.Open(&Schema, db.get());
    reader.PrepareReverseSchemata();
    reader.Execute();
    EXPECT_TRUE(reader.FErrors.isEmpty());
    QStringList out;
    const TCatalogTable* t = reader.GetCatalogTable(QStringLiteral("film"));
    for (int i = 0; t && i < t->FForeignKeys.Count(); ++i)
      out.append(t->FForeignKeys.Items(i)->Name() + QLatin1Char('=') +
                 t->FForeignKeys.Items(i)->FTargetCols.join(QLatin1Char(',')));
    out.sort();
    return out;
  };
  const QStringList first =
      keyNames("first.db", "CREATE TABLE film (id INTEGER, lang INTEGER REFERENCES "
                           "lang, orig INTEGER REFERENCES lang)");
  const QStringList second =
      keyNames("second.db", "CREATE TABLE film (id INTEGER, orig INTEGER REFERENCES "
                            "lang, lang INTEGER REFERENCES lang)");
  EXPECT_EQ(first, (QStringList{QStringLiteral("FK_lang_film=lang"),
                                QStringLiteral("FK_lang_film_2=orig")}));
  EXPECT_EQ(second, first);
}

// Checks are read from the table's statement: commas and brackets inside
// literals, quoted names and comments split nothing, and a column's own
// check is no table constraint.
TEST_F(SQLiteReaderTest, TableChecksAreReadFromTheStatementText) {
  EXPECT_EQ(SQLiteTableParts(QStringLiteral("CREATE TABLE \"t(\" (a INT DEFAULT ',)', "
                                            "[b,] TEXT -- x, )\n, CHECK (a IN (1, 2)))")),
            (QStringList{QStringLiteral("a INT DEFAULT ',)'"), QStringLiteral("[b,] TEXT"),
                         QStringLiteral("CHECK (a IN (1, 2))")}));
  Db->ExecSQL(QStringLiteral(
      "CREATE TABLE t (a INTEGER CHECK (a > 0), b TEXT DEFAULT 'x,)' /* c, ) */, c INTEGER, "
      "CONSTRAINT \"ck ,b\" CHECK (b IN ('(', ')')), CHECK (a < 10))"));
  Read();
  const TCatalogTable* t = Reader.GetCatalogTable(QStringLiteral("t"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FColumns.Count(), 3);
  QStringList checks;
  for (int i = 0; i < t->FCheckConstraints.Count(); ++i)
    checks.append(t->FCheckConstraints.Items(i)->Name() + QLatin1Char('=') +
                  t->FCheckConstraints.Items(i)->FDefinition);
  checks.sort();
  EXPECT_EQ(checks,
            (QStringList{QStringLiteral("CK_t=a < 10"), QStringLiteral("ck ,b=b IN ('(', ')')")}));
}

// The constraints a statement writes, table-level and a column's own, named
// or not; brackets, quotes and literals inside them split nothing.
TEST(SQLiteStatement, ConstraintsOfATable) {
  using C = TSQLiteConstraint;
  auto cols = [](std::initializer_list<const char*> Names) {
    QStringList out;
    for (const char* n : Names)
      out.append(QString::fromLatin1(n));
    return out;
  };
  struct {
    const char* Sql;
    QList<C> Want;
  } cases[] = {
      {"CREATE TABLE t (a INT CHECK (a > 0), b TEXT)", {C{"CHECK", "", "a", {}, "", "a > 0"}}},
      {"CREATE TABLE t (a INT CONSTRAINT ck_a CHECK (a IN (1, 2)) NOT NULL DEFAULT 1)",
       {C{"CHECK", "ck_a", "a", {}, "", "a IN (1, 2)"}}},
      {"CREATE TABLE t (\"check\" TEXT DEFAULT 'CHECK (x)', b INT)", {}},
      {"CREATE TABLE t (a INT, b INT, CONSTRAINT PK_T PRIMARY KEY (a DESC, [b]), "
       "CONSTRAINT \"U q\" UNIQUE (b COLLATE NOCASE), UNIQUE (a, b))",
       {C{"PRIMARY", "PK_T", "", cols({"a", "b"}), "", ""},
        C{"UNIQUE", "U q", "", cols({"b"}), "", ""},
        C{"UNIQUE", "", "", cols({"a", "b"}), "", ""}}},
      {"CREATE TABLE t (id INTEGER CONSTRAINT pk PRIMARY KEY, p INT CONSTRAINT fk_p "
       "REFERENCES par (id) ON DELETE CASCADE, q INT REFERENCES \"par\", CONSTRAINT FK_2 "
       "FOREIGN KEY (p, q) REFERENCES par (x, y))",
       {C{"PRIMARY", "pk", "id", cols({"id"}), "", ""},
        C{"FOREIGN", "fk_p", "p", cols({"p"}), "par", ""},
        C{"FOREIGN", "", "q", cols({"q"}), "par", ""},
        C{"FOREIGN", "FK_2", "", cols({"p", "q"}), "par", ""}}},
      // A name for a clause that is none of these goes with it.
      {"CREATE TABLE t (a INT CONSTRAINT nn NOT NULL CHECK (a < 3))",
       {C{"CHECK", "", "a", {}, "", "a < 3"}}},
      // A column whose name holds the word, table constraints without commas
      // between them, a quoted name with its quotes doubled.
      {"CREATE TABLE t (checked INT REFERENCES p, a INT, CONSTRAINT \"u \"\"x\"\"\" UNIQUE (a) "
       "CONSTRAINT [c k] CHECK (a <> 'CHECK (b)') FOREIGN KEY (checked) REFERENCES p)",
       {C{"FOREIGN", "", "checked", cols({"checked"}), "p", ""},
        C{"UNIQUE", "u \"x\"", "", cols({"a"}), "", ""},
        C{"CHECK", "c k", "", {}, "", "a <> 'CHECK (b)'"},
        C{"FOREIGN", "", "", cols({"checked"}), "p", ""}}},
      // Cut short: nothing is made up, nothing hangs.
      {"CREATE TABLE t (a INT REFERENCES", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sql);
    const QList<C> got = SQLiteTableConstraints(QString::fromLatin1(c.Sql));
    ASSERT_EQ(got.size(), c.Want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got.at(i).Kind, c.Want.at(i).Kind);
      EXPECT_EQ(got.at(i).Name, c.Want.at(i).Name);
      EXPECT_EQ(got.at(i).Column, c.Want.at(i).Column);
      EXPECT_EQ(got.at(i).Columns, c.Want.at(i).Columns);
      EXPECT_EQ(got.at(i).Parent, c.Want.at(i).Parent);
      EXPECT_EQ(got.at(i).Body, c.Want.at(i).Body);
    }
    // The named ones and the checks alone: the same, the others left out;
    // the reading of the whole statement finds the same in its one pass.
    QList<C> named;
    for (const C& k : got)
      if (!k.Name.isEmpty() || k.Kind == u"CHECK") named.append(k);
    EXPECT_EQ(SQLiteTableConstraints(QString::fromLatin1(c.Sql), true), named);
    TSQLiteTable table;
    if (SQLiteStatementTable(QString::fromLatin1(c.Sql), table)) {
      EXPECT_EQ(table.Constraints, named);
    }
  }
}

// The names a statement gives its keys are the names read, so that a table
// made from a model reads back with the model's names; a column's check is
// the column's. Keys the statement leaves unnamed keep the made-up names.
TEST_F(SQLiteReaderTest, NamesOfKeysAndColumnChecksComeFromTheStatement) {
  Db->ExecSQL(QStringLiteral("CREATE TABLE par (id INTEGER, code TEXT, CONSTRAINT PK_PAR "
                             "PRIMARY KEY (id), CONSTRAINT UQ_PAR_CODE UNIQUE (code), UNIQUE "
                             "(code, id))"));
  Db->ExecSQL(QStringLiteral(
      "CREATE TABLE kid (id INTEGER PRIMARY KEY, a INT CHECK (a > 0) NOT NULL, b INT "
      "CONSTRAINT ck_b CHECK (b <> 1) REFERENCES par, c INT, CONSTRAINT FK_KID_C FOREIGN KEY "
      "(c) REFERENCES par (id), CHECK (a < c))"));
  Read();
  const TCatalogTable* par = Reader.GetCatalogTable(QStringLiteral("par"));
  const TCatalogTable* kid = Reader.GetCatalogTable(QStringLiteral("kid"));
  ASSERT_TRUE(par && kid);
  ASSERT_NE(par->FIndexes.GetPrimaryKey(), nullptr);
  EXPECT_EQ(par->FIndexes.GetPrimaryKey()->Name(), QStringLiteral("PK_PAR"));
  EXPECT_EQ(kid->FIndexes.GetPrimaryKey()->Name(), QStringLiteral("PRIMARY_KEY"));
  QStringList uniques;
  for (int i = 0; i < par->FIndexes.Count(); ++i)
    if (!par->FIndexes.Items(i)->FPrimary && par->FIndexes.Items(i)->FConstraint)
      uniques.append(par->FIndexes.Items(i)->Name() + QLatin1Char('=') +
                     par->FIndexes.Items(i)->FColumns.join(QLatin1Char(',')));
  uniques.sort();
  EXPECT_EQ(uniques, (QStringList{QStringLiteral("UQ_PAR_CODE=code"),
                                  QStringLiteral("sqlite_autoindex_par_2=code,id")}));
  QStringList keys;
  for (int i = 0; i < kid->FForeignKeys.Count(); ++i)
    keys.append(kid->FForeignKeys.Items(i)->Name() + QLatin1Char('=') +
                kid->FForeignKeys.Items(i)->FTargetCols.join(QLatin1Char(',')) + QLatin1Char('>') +
                kid->FForeignKeys.Items(i)->FParentKey);
  keys.sort();
  EXPECT_EQ(keys, (QStringList{QStringLiteral("FK_KID_C=c>PK_PAR"),
                               QStringLiteral("FK_par_kid=b>PK_PAR")}));
  EXPECT_EQ(kid->FColumns.ColumnByName(u"a")->FDataTypeProperties.GetValue(u"CHECK"),
            QStringLiteral("a > 0"));
  EXPECT_EQ(kid->FColumns.ColumnByName(u"b")->FDataTypeProperties.GetValue(u"CHECK"),
            QStringLiteral("b <> 1"));
  EXPECT_TRUE(kid->FColumns.ColumnByName(u"c")->FDataTypeProperties.GetValue(u"CHECK").isEmpty());
  ASSERT_EQ(kid->FCheckConstraints.Count(), 1);
  EXPECT_EQ(kid->FCheckConstraints.Items(0)->FDefinition, QStringLiteral("a < c"));
}

// An unnamed check over one column is that column's own check, as the
// product stores a column's CHECK clause; a named one, one over two columns,
// and a second one on a column that has its check stay table constraints.
TEST(FirebirdReplay, AnUnnamedOneColumnCheckIsTheColumnsCheck) {
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
  TReplayProvider db;
  TCatalogFirebird2 reader;
  reader.Open(&schema, &db);
  reader.PrepareCatalogTables({QStringLiteral("T")});
  db.Record(QStringLiteral("select rdb$character_set_name as charset from rdb$database"),
            MakeRowset(QStringLiteral("charset"), {"UTF8"}));
  EXPECT_THROW(reader.ReverseTableColumns(), EQvError);
  ASSERT_FALSE(db.Missed().isEmpty());
  db.Record(db.Missed().last(),
            MakeRowset(QStringLiteral("table_name|ordinal_pos|column_name|column_name_link|"
                                      "description|default_value|nullable|charlength|"
                                      "character_len|numeric_precision|numeric_scale|data_type|"
                                      "data_subtype|collation_id|character_set_id|check_condition|"
                                      "computed_source|segment_length|dimensions"),
                       {"T|0|A|RDB$1|\\N|\\N|\\N|4|\\N|\\N|0|8|0|\\N|\\N|\\N|\\N|\\N|\\N",
                        "T|1|B|RDB$2|\\N|\\N|\\N|4|\\N|\\N|0|8|0|\\N|\\N|\\N|\\N|\\N|\\N"}));
  reader.ReverseTableColumns();
  EXPECT_THROW(reader.ReverseCheckConstraints(), EQvError);
  db.Record(
      db.Missed().last(),
      MakeRowset(QStringLiteral("constraint_name|table_name|first_field|last_field|definition"),
                 {"INTEG_1|T|A|A|CHECK (A > 0)", "INTEG_2|T|A|B|CHECK (A < B)",
                  "CK_B|T|B|B|CHECK (B > 1)", "INTEG_3|T|A|A|CHECK (A < 100)"}));
  reader.ReverseCheckConstraints();
  const TCatalogTable* t = reader.GetCatalogTable(QStringLiteral("T"));
  EXPECT_EQ(t->FColumns.ColumnByName(u"A")->FDataTypeProperties.GetValue(u"CHECK"),
            QStringLiteral("A > 0"));
  EXPECT_TRUE(t->FColumns.ColumnByName(u"B")->FDataTypeProperties.GetValue(u"CHECK").isEmpty());
  QStringList tableChecks;
  for (int i = 0; i < t->FCheckConstraints.Count(); ++i)
    tableChecks.append(t->FCheckConstraints.Items(i)->Name());
  tableChecks.sort();
  EXPECT_EQ(tableChecks, (QStringList{QStringLiteral("CK_B"), QStringLiteral("INTEG_2"),
                                      QStringLiteral("INTEG_3")}));
  // The product keeps a domain as the column's field source: a comparison
  // must match such a column with the domain's default and check.
  TModelHolder holder;
  holder.Schema2()->Assign(schema);
  EXPECT_TRUE(ImportForCompare(reader, TReverseEngineeringConfig(), holder).DomainPartsInColumns);
}

// A procedure's parameter in the database's own character set names none,
// as a column in it does; one in another set keeps its set.
TEST(FirebirdReplay, ParametersInTheDatabasesCharacterSetNameNone) {
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
  TReplayProvider db;
  TCatalogFirebird2 reader;
  reader.Open(&schema, &db);
  reader.PrepareCatalogRoutines({QStringLiteral("SP")});
  db.Record(QStringLiteral("select rdb$character_set_name as charset from rdb$database"),
            MakeRowset(QStringLiteral("charset"), {"UTF8   "}));
  // Each query the reader sends is answered in turn, until it has them all.
  const QStringList answers[] = {
      {QStringLiteral("procedure_name|parameter_name|parameter_type|field_type|field_sub_type|"
                      "char_len|field_precision|field_scale|segment_length|character_set_name"),
       QStringLiteral("SP|P|0|37|0|10|\\N|0|\\N|UTF8"),
       QStringLiteral("SP|Q|0|37|0|10|\\N|0|\\N|ISO8859_1"),
       QStringLiteral("SP|R|1|8|0|\\N|\\N|0|\\N|\\N")},
      {QStringLiteral("procedure_name|definition"), QStringLiteral("SP|BEGIN END")},
      {QStringLiteral("caller|callee")}};
  for (const QStringList& a : answers) {
    EXPECT_THROW(reader.ReverseRoutines(), EQvError);
    ASSERT_FALSE(db.Missed().isEmpty());
    db.Record(db.Missed().last(), MakeRowset(a.first(), a.mid(1)));
  }
  reader.ReverseRoutines();
  const QString script = reader.GetCatalogRoutine(QStringLiteral("SP"))->Script();
  EXPECT_TRUE(script.contains(QStringLiteral("\"P\" VARCHAR(10),\r\n"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("\"Q\" VARCHAR(10) CHARACTER SET ISO8859_1")))
      << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("\"R\" INTEGER"))) << script.toStdString();
}

TEST_F(SQLiteReaderTest, ReadForCompareAnnouncesItsPhasesAndNamesThePartsItRead) {
  Db->ExecSQL(QStringLiteral("CREATE TABLE lang (id INTEGER PRIMARY KEY, code CHAR(2) UNIQUE, "
                             "CHECK (length(code) = 2))"));
  Db->ExecSQL(QStringLiteral("CREATE VIEW codes AS SELECT code FROM lang"));
  // The announced count is what a progress window divides by: it must match
  // the phases the read reports, whichever parts are switched off.
  for (bool parts : {true, false}) {
    SCOPED_TRACE(parts);
    TCatalogSQLite3 reader;
    reader.Open(&Schema, Db.get());
    TReverseEngineeringConfig options;
    options.FTableCheckConstraints = parts;
    options.FTableTriggers = parts;
    options.FExtractForeignKeys = parts;
    QStringList lines;
    int announced = -1;
    reader.FOnCatalogProgress = [&lines](const QString& Line) { lines << Line; };
    ReadCatalogSchemata(reader, {}, options, Schema, QString(), [&](int Phases) {
      announced = Phases;
      lines.clear();
    });
    EXPECT_EQ(announced, lines.size()) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.contains(QStringLiteral("Reading foreign keys...")), parts);

    TModelHolder holder;
    holder.Schema2()->Assign(Schema);
    const TDatabaseReadParts read = ImportForCompare(reader, options, holder);
    EXPECT_EQ(holder.TableList()->Count(), 1);
    EXPECT_EQ(read.ForeignKeys, parts);
    // A kind the reader cannot read is not compared, even when asked for.
    EXPECT_EQ(read.CheckConstraints, parts && reader.FObjectTypes.Contains(cotCheckConstraint));
    EXPECT_EQ(read.Triggers, parts && reader.FObjectTypes.Contains(cotTrigger));
    EXPECT_FALSE(read.DomainPartsInColumns);
  }
  TCatalogSQLite3 reader;
  reader.Open(&Schema, Db.get());
  EXPECT_THROW(ReadCatalogSchemata(reader, {QStringLiteral("nowhere")}, TReverseEngineeringConfig(),
                                   Schema, QString()),
               EQvError);
}

namespace {
// Rows of a query straight from the library.
QList<QStringList> SQLiteRows(sqlite3* Db, const QString& Sql) {
  QList<QStringList> rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(Db);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    QStringList row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      row.append(p ? QString::fromUtf8(p) : QStringLiteral("<null>"));
    }
    rows.append(row);
  }
  sqlite3_finalize(stmt);
  return rows;
}

// One line a row, for a readable difference.
std::string Lines(const QList<QStringList>& Rows) {
  QStringList lines;
  for (const QStringList& r : Rows)
    lines.append(r.join(QLatin1Char('|')));
  return lines.join(QLatin1Char('\n')).toStdString();
}

QString Quoted(const QString& Text) {
  return QLatin1Char('\'') + QString(Text).replace(QStringLiteral("'"), QStringLiteral("''")) +
         QLatin1Char('\'');
}

// Statements the product takes but a plain reading gets wrong.
const char* const OddStatements =
    "CREATE TABLE \"Odd \"\"Name\"\"\" ([id] INTEGER PRIMARY KEY AUTOINCREMENT, `code` varchar "
    "( 10 ) COLLATE NOCASE NOT NULL CONSTRAINT uq_code UNIQUE, amount numeric(10, 2) DEFAULT (1 "
    "+ 2 ) CHECK (amount >= 0), total REAL GENERATED ALWAYS AS (amount * 2) VIRTUAL, twice AS "
    "(amount * 2) STORED, plain GENERATED ALWAYS AS (1), note text DEFAULT 'it''s', "
    "CONSTRAINT ck_odd CHECK (length(code) > 0), CHECK (id > 0));"
    "CREATE TABLE child (a INT, b Integer NOT NULL ON CONFLICT FAIL, c, 'quoted' BLOB, "
    "PRIMARY KEY (b DESC, \"A\" COLLATE NOCASE), UNIQUE (c, a), FOREIGN KEY (a) REFERENCES "
    "\"Odd \"\"Name\"\"\" ON DELETE SET NULL ON UPDATE SET DEFAULT, CONSTRAINT fk_named "
    "FOREIGN KEY (c) REFERENCES \"Odd \"\"Name\"\"\"(code) NOT DEFERRABLE) WITHOUT ROWID;"
    "CREATE TABLE defaults (a DEFAULT -  1, b DEFAULT +5, c DEFAULT 1.5e-3, d DEFAULT X'0aF1', "
    "e DEFAULT 0x1F, f DEFAULT current_timestamp, g DEFAULT \"word\", h DEFAULT NULL, i "
    "unsigned big int DEFAULT TRUE, j INT REFERENCES child ON DELETE SET DEFAULT, k);"
    "CREATE TABLE strict_one (id INT PRIMARY KEY, v ANY) STRICT, WITHOUT ROWID;"
    "CREATE TABLE copied AS SELECT id, note, amount FROM \"Odd \"\"Name\"\"\";"
    "ALTER TABLE copied ADD COLUMN added VARCHAR(5) DEFAULT 'n';"
    "CREATE TABLE commented (a INT, -- gone\n b /* inside */ TEXT);"
    "CREATE TABLE \"quoted type\" (a \"char\"(3));"
    "CREATE VIRTUAL TABLE search USING fts5(title, body);";

// Keys the product makes, folds or cannot follow.
const char* const KeyStatements =
    "CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE, a INT, b INT, "
    "CONSTRAINT uq_ab UNIQUE (a DESC, b COLLATE NOCASE));"
    "CREATE TABLE \"Two Keys\" (x TEXT PRIMARY KEY DESC, y INTEGER UNIQUE, z INT, UNIQUE (z, "
    "y));"
    "CREATE TABLE wr (k INTEGER, v TEXT UNIQUE, PRIMARY KEY (k DESC)) WITHOUT ROWID;"
    "CREATE TABLE rowdesc (k INTEGER PRIMARY KEY DESC, v);"
    "CREATE TABLE tdesc (k INTEGER, v, PRIMARY KEY (k DESC));"
    "CREATE TABLE dup (a INT UNIQUE, b, UNIQUE (A));"
    "CREATE TABLE kids (p INTEGER REFERENCES parent ON DELETE CASCADE ON UPDATE SET NULL, "
    "q TEXT CONSTRAINT fk_q REFERENCES parent(code) MATCH FULL DEFERRABLE INITIALLY DEFERRED "
    "NOT NULL, r INT, s INT, FOREIGN KEY (R, s) REFERENCES \"Parent\" (a, b) ON INSERT "
    "CASCADE ON DELETE RESTRICT ON DELETE SET DEFAULT NOT DEFERRABLE, CONSTRAINT fk_two "
    "FOREIGN KEY (s) REFERENCES \"Two Keys\" ON UPDATE NO ACTION FOREIGN KEY (r) REFERENCES "
    "nowhere, FOREIGN KEY ('r', s) REFERENCES wr);"
    "CREATE INDEX ix_kids ON kids (q COLLATE NOCASE DESC, \"R\");"
    "CREATE UNIQUE INDEX \"ix (odd)\" ON kids (s) WHERE s > 0;"
    "CREATE INDEX ix_expr ON kids (r + 1, s);"
    "CREATE INDEX ix_literal ON parent ('code');"
    "CREATE INDEX ix_quoted ON wr (\"v\" DESC);"
    "CREATE TABLE commented (a INT PRIMARY KEY, -- gone\n b TEXT UNIQUE);"
    "CREATE TABLE refs (a REFERENCES parent (\"id\"), b REFERENCES commented, c REFERENCES "
    "rowdesc);";

// Indexes and foreign keys as people write them: names in every kind of
// quotes and case, keywords in any case, odd blanks, actions, MATCH and
// DEFERRABLE, composite keys, keys to a parent's implicit primary key
// (composite, a rowid alias, none at all), partial, descending, collated
// and expression indexes, a table without rowid, and comments that leave a
// table or an index to the pragmas.
const char* const EdgeStatements =
    "CREATE TABLE \"Parent \"\"P\"\"\" ([Id] INTEGER, `Code` TEXT COLLATE NOCASE, \"Kind\" "
    "INT, PRIMARY KEY ([Id], \"Kind\"), UNIQUE (`Code`));"
    "CREATE TABLE [order] (\"key\" INTEGER PRIMARY KEY, \"Gr\u00f6\u00dfe\" REAL UNIQUE, note "
    "TEXT);"
    "CREATE TABLE no_key (x INT, y INT);"
    "CREATE TABLE child_edges (\n\ta INTEGER\tNOT NULL,\r\n  b INT ,c TEXT references "
    "\"Parent \"\"P\"\"\" ( Code ) on delete CASCADE On Update set null,\n  \"d d\" INT "
    "REFERENCES [order] MATCH SIMPLE ON UPDATE RESTRICT DEFERRABLE INITIALLY IMMEDIATE,\n  `e` "
    "INT CONSTRAINT fk_e REFERENCES child_edges (a) NOT DEFERRABLE INITIALLY DEFERRED,\n  g INT "
    "UNIQUE REFERENCES [ORDER] ON DELETE CASCADE NOT NULL DEFAULT 5,\n  FOREIGN KEY (a, b) "
    "REFERENCES \"Parent \"\"P\"\"\" ON DELETE SET DEFAULT,\n  CONSTRAINT [fk two] FOREIGN KEY "
    "( b , a ) REFERENCES \"PARENT \"\"P\"\"\" ( \"Id\" , Kind ) MATCH FULL ON DELETE NO ACTION "
    "ON UPDATE CASCADE,FOREIGN KEY(c)REFERENCES nowhere,FOREIGN KEY (b) REFERENCES no_key,\n  "
    "CHECK (c <> 'REFERENCES x'), UNIQUE (b DESC, c COLLATE nocase)\n);"
    "CREATE TABLE wr_edges (a TEXT, b INT, c INT REFERENCES [order], PRIMARY KEY (b DESC, a "
    "COLLATE NOCASE)) WITHOUT ROWID;"
    "CREATE TABLE commented_parent (k INT PRIMARY KEY /* the key */, v TEXT UNIQUE);"
    "CREATE TABLE commented_check (a INT UNIQUE CHECK (a > 0 /* positive */), b TEXT DEFAULT "
    "('x' -- why\n) REFERENCES [order]);"
    "CREATE TABLE refs_commented (r INT REFERENCES commented_parent, s INT REFERENCES "
    "wr_edges);"
    "CREATE INDEX \"ix \"\"q\"\"\" ON child_edges ( `e` DESC , [d d] COLLATE \"NOCASE\" ASC );"
    "CREATE UNIQUE INDEX [ix partial] ON child_edges (c) WHERE c IS NOT NULL AND b > 0;"
    "CREATE INDEX ix_expr2 ON child_edges (a, lower(c));"
    "CREATE INDEX ix_ws ON child_edges\n\t(\tb\tDESC,\r\n a\t);"
    "CREATE INDEX ix_commented ON child_edges (a /* first */, b);"
    "CREATE INDEX ix_unicode ON [order] (\"Gr\u00f6\u00dfe\" DESC);"
    "CREATE INDEX ix_case ON [ORDER] (NOTE);"
    "CREATE INDEX ix_wr ON wr_edges (c, b);";

// A file made from the statements.
void MakeFile(const QString& Path, const QString& Script) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.toUtf8().constData(), &db), SQLITE_OK);
  char* error = nullptr;
  // Loading without waiting for the disk.
  sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  EXPECT_EQ(sqlite3_exec(db, Script.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
      << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

QString SampleFile(const char* Path) {
  QFile f(QStringLiteral(QV_SAMPLES_DIR "/") + QLatin1String(Path));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path;
  return QString::fromUtf8(f.readAll());
}
} // namespace

// The columns read from the statements equal what the product's pragma
// gives, over real schemas and a file of odd statements; a statement the
// reader cannot follow is left to the pragma, and the provider's columns
// rowset equals the pragma's for every table either way.
TEST(SQLiteStatement, ColumnsFromTheStatementEqualThePragma) {
  const char* odd = OddStatements;
  struct TFixture {
    const char* Name;
    QString Script;
    QStringList Refused; // tables the pragma has to give
  };
  auto file = [](const char* Path) {
    QFile f(QStringLiteral(QV_SAMPLES_DIR "/") + QLatin1String(Path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Path;
    return QString::fromUtf8(f.readAll());
  };
  const TFixture fixtures[] = {
      {"odd",
       QString::fromLatin1(odd),
       {QStringLiteral("commented"), QStringLiteral("quoted type"), QStringLiteral("search")}},
      {"chinook", file("chinook/Chinook_Sqlite.schema.sql"), {}},
      {"sakila", file("sakila/sqlite-sakila-schema.sql"), {}},
  };
  QTemporaryDir dir;
  for (const TFixture& f : fixtures) {
    SCOPED_TRACE(f.Name);
    const QString path = dir.filePath(QLatin1String(f.Name) + QStringLiteral(".db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // Loading without waiting for the disk.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(db, f.Script.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << error;

    // Table by table: the statement against the pragma.
    QStringList refused;
    QList<QStringList> expected; // table, name, type, not null, default, key
    int tables = 0;
    for (const QStringList& t :
         SQLiteRows(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
      const QList<QStringList> pragma =
          SQLiteRows(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                        "pragma_table_xinfo(%1) WHERE hidden <> 1 ORDER BY cid")
                             .arg(Quoted(t[0])));
      for (const QStringList& p : pragma)
        expected.append(QStringList{t[0]} + p);
      ++tables;
      QList<TSQLiteColumn> parsed;
      if (!SQLiteStatementColumns(t[1], parsed)) {
        refused.append(t[0]);
        continue;
      }
      QList<QStringList> got;
      for (const TSQLiteColumn& c : parsed)
        got.append({c.Name, c.Type, QString::number(c.NotNull),
                    c.Default.isNull() ? QStringLiteral("<null>") : c.Default.toString(),
                    QString::number(c.Key)});
      EXPECT_EQ(Lines(got), Lines(pragma)) << t[1].toStdString();
    }
    sqlite3_close(db);
    EXPECT_EQ(refused, f.Refused);
    EXPECT_GT(tables, f.Refused.size() + 2);

    // The provider's rowset, the refused tables from the pragma included.
    auto provider = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") + path);
    provider->Open();
    TCatalogQuery q(provider->OpenSchema(siColumns, {}));
    QList<QStringList> got;
    for (int ordinal = 1; !q.Eof(); q.Next(), ++ordinal) {
      if (!got.isEmpty() && got.last()[0] != q.StringValue(u"TABLE_NAME")) ordinal = 1;
      EXPECT_EQ(q.IntegerValue(u"ORDINAL_POSITION"), ordinal);
      got.append({q.StringValue(u"TABLE_NAME"), q.StringValue(u"COLUMN_NAME"),
                  q.StringValue(u"NATIVE_TYPE"), QString::number(!q.BooleanValue(u"IS_NULLABLE")),
                  q.IsNull(u"COLUMN_DEFAULT") ? QStringLiteral("<null>")
                                              : q.StringValue(u"COLUMN_DEFAULT"),
                  q.StringValue(u"PRIMARY_KEY_ORDINAL")});
    }
    EXPECT_EQ(Lines(got), Lines(expected));
  }
}

// The indexes and foreign keys read from the statements equal what the
// product's pragmas give, over real schemas and files of odd statements; what
// the reader cannot follow (an expression key, a constraint the product folds
// into another, a parent whose statement was not read) is left to the
// pragmas, and the provider's rowsets equal the pragmas' for every table.
TEST(SQLiteStatement, IndexesAndForeignKeysFromTheStatementsEqualThePragmas) {
  const char* keys = KeyStatements;
  struct TFixture {
    const char* Name;
    QString Script;
    QStringList Refused; // tables, then indexes, the pragmas have to give
  };
  const TFixture fixtures[] = {
      {"odd",
       QString::fromLatin1(OddStatements),
       {QStringLiteral("keys commented"), QStringLiteral("foreign commented"),
        QStringLiteral("keys quoted type"), QStringLiteral("foreign quoted type"),
        QStringLiteral("keys search"), QStringLiteral("foreign search")}},
      {"keys",
       QString::fromLatin1(keys),
       {QStringLiteral("keys commented"), QStringLiteral("foreign commented"),
        QStringLiteral("keys dup"), QStringLiteral("index ix_expr"),
        QStringLiteral("index ix_literal")}},
      {"edges",
       QString::fromUtf8(EdgeStatements),
       {QStringLiteral("keys commented_check"), QStringLiteral("foreign commented_check"),
        QStringLiteral("keys commented_parent"), QStringLiteral("foreign commented_parent"),
        QStringLiteral("index ix_commented"), QStringLiteral("index ix_expr2")}},
      // Names ordered by the file's UTF-16 bytes, not by their UTF-8 ones.
      {"edges16",
       QStringLiteral("PRAGMA encoding = 'UTF-16le';") + QString::fromUtf8(EdgeStatements) +
           QString::fromUtf8("CREATE TABLE \"\u0100 first\" (a INT UNIQUE REFERENCES [order], b "
                             "INT REFERENCES b_last);"
                             "CREATE TABLE b_last (k INT PRIMARY KEY, \"\u0101\" INT UNIQUE);"),
       {QStringLiteral("keys commented_check"), QStringLiteral("foreign commented_check"),
        QStringLiteral("keys commented_parent"), QStringLiteral("foreign commented_parent"),
        QStringLiteral("index ix_commented"), QStringLiteral("index ix_expr2")}},
      {"chinook", SampleFile("chinook/Chinook_Sqlite.schema.sql"), {}},
      {"sakila", SampleFile("sakila/sqlite-sakila-schema.sql"), {}},
  };
  const QString indexRows = QStringLiteral(
      "SELECT m.name, l.name, l.origin = 'pk', l.\"unique\", x.name, x.\"desc\", l.origin FROM "
      "sqlite_master m JOIN pragma_index_list(m.name) l JOIN pragma_index_xinfo(l.name) x WHERE "
      "m.type = 'table' AND m.name NOT LIKE 'sqlite%' AND x.key = 1 ORDER BY m.name, l.name, "
      "x.seqno");
  const QString keyRows = QStringLiteral(
      "SELECT m.name, f.id, f.seq, f.\"table\", f.\"from\", COALESCE(f.\"to\", (SELECT k.name "
      "FROM pragma_table_info(f.\"table\") k WHERE k.pk = f.seq + 1)), f.on_update, f.on_delete "
      "FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND "
      "m.name NOT LIKE 'sqlite%' ORDER BY m.name, f.id, f.seq");
  QTemporaryDir dir;
  for (const TFixture& f : fixtures) {
    SCOPED_TRACE(f.Name);
    const QString path = dir.filePath(QLatin1String(f.Name) + QStringLiteral(".db"));
    MakeFile(path, f.Script);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);

    // Statement by statement against the pragmas.
    QStringList refused;
    QHash<QString, QList<TSQLiteColumn>> columns;
    int keysRead = 0, foreignRead = 0;
    for (const QStringList& t :
         SQLiteRows(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
      TSQLiteTable parsed;
      SQLiteStatementTable(t[1], parsed);
      columns.insert(t[0], parsed.Columns);
      if (!parsed.KeysRead) refused.append(QStringLiteral("keys ") + t[0]);
      if (!parsed.ForeignKeysRead) refused.append(QStringLiteral("foreign ") + t[0]);
      if (parsed.KeysRead) {
        ++keysRead;
        QList<QStringList> got;
        for (qsizetype i = 0; i < parsed.AutoIndexes.size(); ++i) {
          const TSQLiteIndex& x = parsed.AutoIndexes.at(i);
          for (qsizetype k = 0; k < x.Columns.size(); ++k)
            got.append({QStringLiteral("sqlite_autoindex_%1_%2").arg(t[0]).arg(i + 1),
                        QString::number(x.Unique), x.Columns.at(k),
                        QString::number(x.Descending.at(k)), x.Origin});
        }
        const QList<QStringList> pragma = SQLiteRows(
            db, QStringLiteral("SELECT l.name, l.\"unique\", x.name, x.\"desc\", l.origin FROM "
                               "pragma_index_list(%1) l JOIN pragma_index_xinfo(l.name) x WHERE "
                               "l.origin <> 'c' AND x.key = 1 ORDER BY l.name, x.seqno")
                    .arg(Quoted(t[0])));
        EXPECT_EQ(Lines(got), Lines(pragma)) << t[1].toStdString();
      }
      if (parsed.ForeignKeysRead) {
        ++foreignRead;
        QList<QStringList> got;
        for (qsizetype id = 0; id < parsed.ForeignKeys.size(); ++id) {
          const TSQLiteForeignKey& k = parsed.ForeignKeys.at(id);
          for (qsizetype i = 0; i < k.From.size(); ++i)
            got.append({QString::number(id), QString::number(i), k.Parent, k.From.at(i),
                        k.To.isEmpty() ? QStringLiteral("<null>") : k.To.at(i), k.OnUpdate,
                        k.OnDelete});
        }
        const QList<QStringList> pragma =
            SQLiteRows(db, QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", "
                                          "on_update, on_delete FROM pragma_foreign_key_list(%1) "
                                          "ORDER BY id, seq")
                               .arg(Quoted(t[0])));
        EXPECT_EQ(Lines(got), Lines(pragma)) << t[1].toStdString();
      }
    }
    for (const QStringList& x :
         SQLiteRows(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = "
                                       "'index' AND sql IS NOT NULL ORDER BY name"))) {
      TSQLiteIndex parsed;
      if (!SQLiteIndexStatement(x[2], columns.value(x[1]), parsed)) {
        refused.append(QStringLiteral("index ") + x[0]);
        continue;
      }
      QList<QStringList> got;
      for (qsizetype k = 0; k < parsed.Columns.size(); ++k)
        got.append({QString::number(parsed.Unique), parsed.Columns.at(k),
                    QString::number(parsed.Descending.at(k)), parsed.Origin});
      const QList<QStringList> pragma = SQLiteRows(
          db, QStringLiteral("SELECT l.\"unique\", x.name, x.\"desc\", l.origin FROM "
                             "pragma_index_list(%1) l JOIN pragma_index_xinfo(l.name) x WHERE "
                             "l.name = %2 AND x.key = 1 ORDER BY x.seqno")
                  .arg(Quoted(x[1]), Quoted(x[0])));
      EXPECT_EQ(Lines(got), Lines(pragma)) << x[2].toStdString();
    }
    EXPECT_EQ(refused.join(u'|').toStdString(), f.Refused.join(u'|').toStdString());
    EXPECT_GT(keysRead, 2);
    EXPECT_GT(foreignRead, 2);

    // The provider's rowsets, what was refused read by the pragmas.
    auto provider = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") + path);
    provider->Open();
    auto indexes = [&] {
      TCatalogQuery q(provider->OpenSchema(siIndexes, {}));
      QList<QStringList> got;
      for (; !q.Eof(); q.Next())
        got.append(
            {q.StringValue(u"TABLE_NAME"), q.StringValue(u"INDEX_NAME"),
             QString::number(q.BooleanValue(u"PRIMARY_KEY")),
             QString::number(q.BooleanValue(u"UNIQUE")),
             q.IsNull(u"COLUMN_NAME") ? QStringLiteral("<null>") : q.StringValue(u"COLUMN_NAME"),
             QString::number(q.IntegerValue(u"COLLATION") == 2), q.StringValue(u"ORIGIN")});
      return got;
    };
    EXPECT_EQ(Lines(indexes()), Lines(SQLiteRows(db, indexRows)));
    {
      TCatalogQuery q(provider->OpenSchema(siForeignKeys, {}));
      QList<QStringList> got;
      for (; !q.Eof(); q.Next())
        got.append({q.StringValue(u"FK_TABLE_NAME"), q.StringValue(u"FK_ID"),
                    QString::number(q.IntegerValue(u"ORDINAL") - 1),
                    q.StringValue(u"PK_TABLE_NAME"), q.StringValue(u"FK_COLUMN_NAME"),
                    q.IsNull(u"PK_COLUMN_NAME") ? QStringLiteral("<null>")
                                                : q.StringValue(u"PK_COLUMN_NAME"),
                    q.StringValue(u"UPDATE_RULE"), q.StringValue(u"DELETE_RULE")});
      EXPECT_EQ(Lines(got), Lines(SQLiteRows(db, keyRows)));
    }
    // A change to the schema made elsewhere is seen on the next read.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE late (a INT UNIQUE); CREATE INDEX late_a ON late (a);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QList<QStringList> after = indexes();
    EXPECT_EQ(Lines(after), Lines(SQLiteRows(db, indexRows)));
    EXPECT_TRUE(std::any_of(after.cbegin(), after.cend(),
                            [](const QStringList& r) { return r[1] == u"late_a"; }));
    sqlite3_close(db);
  }
}

namespace {
// The same file through the general rowsets and the statement query alone: a
// provider that hands every call on and offers nothing of its own reading.
class TRowsetsOnly : public TDbProvider {
public:
  explicit TRowsetsOnly(TDbProvider& Db) : FDb(Db) {}
  QString ProviderName() const override { return FDb.ProviderName(); }
  void Open() override { FDb.Open(); }
  void Close() override { FDb.Close(); }
  bool Connected() const override { return FDb.Connected(); }
  std::unique_ptr<TDbRowset> Query(const QString& Sql) override { return FDb.Query(Sql); }
  void ExecSQL(const QString& Sql) override { FDb.ExecSQL(Sql); }
  std::unique_ptr<TDbRowset> OpenSchema(TSchemaInfo Kind, const QStringList& R) override {
    return FDb.OpenSchema(Kind, R);
  }
  void BeginTrans() override { FDb.BeginTrans(); }
  void CommitTrans() override { FDb.CommitTrans(); }
  void RollbackTrans() override { FDb.RollbackTrans(); }
  bool InTransaction() const override { return FDb.InTransaction(); }

private:
  TDbProvider& FDb;
};

// Everything a reader read, a line a fact, in the reader's order.
std::string CatalogLines(const TCatalogAdo& Reader) {
  QStringList out;
  auto values = [](const TInputFieldValues& V) {
    QStringList l;
    for (const TNameValue& i : V.Lines().Items())
      l.append(i.Name + QLatin1Char('=') + i.Value);
    return l.join(QLatin1Char(','));
  };
  Reader.FCatalogTables.ForEach([&](const TCatalogTable* t) {
    out.append(QStringLiteral("table ") + t->Name());
    for (int i = 0; i < t->FColumns.Count(); ++i) {
      const TCatalogColumn* c = t->FColumns.Items(i);
      out.append(QStringLiteral("  column %1 %2 %3 #%4 null %5 pk %6 auto %7 '%8' {%9}")
                     .arg(c->Name(), c->FDataType)
                     .arg(c->ProviderType)
                     .arg(c->FOrdinalPosition)
                     .arg(int(c->FNullable))
                     .arg(int(c->FPrimaryKey))
                     .arg(int(c->FAutoIncrement))
                     .arg(c->FDescription, values(c->FDataTypeProperties)));
    }
    for (int i = 0; i < t->FIndexes.Count(); ++i) {
      const TCatalogIndex* x = t->FIndexes.Items(i);
      out.append(QStringLiteral("  index %1 (%2) (%3) primary %4 unique %5 constraint %6")
                     .arg(x->Name(), x->FColumns.join(QLatin1Char(',')),
                          x->FKeyOrder.join(QLatin1Char(',')))
                     .arg(int(x->FPrimary))
                     .arg(int(x->FUnique))
                     .arg(int(x->FConstraint)));
    }
    for (int i = 0; i < t->FCheckConstraints.Count(); ++i)
      out.append(QStringLiteral("  check %1: %2")
                     .arg(t->FCheckConstraints.Items(i)->Name(),
                          t->FCheckConstraints.Items(i)->FDefinition));
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      const TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      out.append(QStringLiteral("  key %1 %2(%3) -> %4(%5) %6/%7 by %8")
                     .arg(k->Name(), k->FTargetTable, k->FTargetCols.join(QLatin1Char(',')),
                          k->FSourceTable, k->FSourceCols.join(QLatin1Char(',')), k->FUpdateRule,
                          k->FDeleteRule, k->FParentKey));
    }
    for (int i = 0; i < t->FTriggers.Count(); ++i)
      out.append(QStringLiteral("  trigger ") + t->FTriggers.Items(i)->Name());
  });
  for (const QString& s : Reader.FSkipped)
    out.append(QStringLiteral("skipped ") + s);
  for (const QString& e : Reader.FErrors)
    out.append(QStringLiteral("error ") + e);
  return out.join(QLatin1Char('\n')).toStdString();
}
} // namespace

// A provider that reads the statements itself hands the reader the columns
// and the constraints written in them from that one reading; the reader ends
// with the same catalogue as through the columns rowset and a second reading
// of every statement: names of keys named, unnamed, quoted and odd, checks of
// columns and tables, and statements only the pragmas can read.
TEST(SQLiteStatement, TheReaderReadsTheSameFromTheProvidersReadingAsFromTheRowsets) {
  const char* names =
      "CREATE TABLE par (id INTEGER, code TEXT, CONSTRAINT PK_PAR PRIMARY KEY (id), CONSTRAINT "
      "UQ_PAR_CODE UNIQUE (code), UNIQUE (code, id));"
      "CREATE TABLE kid (id INTEGER PRIMARY KEY, a INT CHECK (a > 0) NOT NULL, b INT CONSTRAINT "
      "ck_b CHECK (b <> 1) REFERENCES par, c INT, checked INT REFERENCES par, CONSTRAINT FK_KID_C "
      "FOREIGN KEY (c) REFERENCES par (id), CHECK (a < c), CHECK (c > 0), CONSTRAINT \"ck "
      "\"\"q\"\"\" CHECK (c <> 'CHECK (x)') CONSTRAINT [fk two] FOREIGN KEY (a, b) REFERENCES "
      "par (id, code));"
      "CREATE TABLE noted (a INT CONSTRAINT pk_noted PRIMARY KEY, -- a comment\n b INT "
      "CONSTRAINT ck_noted CHECK (b > 0), CHECK (a <> b), CONSTRAINT fk_noted FOREIGN KEY (b) "
      "REFERENCES par);"
      "CREATE TRIGGER kid_touch AFTER UPDATE ON kid BEGIN SELECT 1; END;";
  const struct {
    const char* Name;
    QString Script;
  } fixtures[] = {
      {"odd", QString::fromLatin1(OddStatements)},
      {"keys", QString::fromLatin1(KeyStatements)},
      {"names", QString::fromLatin1(names)},
      {"edges", QString::fromUtf8(EdgeStatements)},
      {"chinook", SampleFile("chinook/Chinook_Sqlite.schema.sql")},
      {"sakila", SampleFile("sakila/sqlite-sakila-schema.sql")},
  };
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/SQLITE3.ini"));
  QTemporaryDir dir;
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.Name);
    const QString path = dir.filePath(QLatin1String(f.Name) + QStringLiteral(".db"));
    MakeFile(path, f.Script);
    auto db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") + path);
    db->Open();
    ASSERT_NE(dynamic_cast<TSQLiteStatementSource*>(db.get()), nullptr);
    auto read = [&](TDbProvider& Db) {
      TCatalogSQLite3 reader;
      reader.Open(&schema, &Db);
      reader.FObjectTypes.Include(cotTrigger);
      reader.PrepareReverseSchemata();
      reader.Execute();
      EXPECT_GT(reader.FCatalogTables.Count(), 2);
      return CatalogLines(reader);
    };
    TRowsetsOnly rowsets(*db);
    EXPECT_EQ(read(*db), read(rowsets));
  }
}
