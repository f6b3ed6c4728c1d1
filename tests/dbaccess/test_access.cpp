// Connection strings, rowsets, the truth-value rule and the SQLite provider.

#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ConnectionString, ParsesQuotedAndBracedValuesAndKeepsOrder) {
  struct TCase {
    const char* Text;
    const char* Name;
    const char* Value;
  } cases[] = {
      {"Provider=PostgreSQL;Data Source=db.local;Port=5432", "Data Source", "db.local"},
      {"User ID = bob ;Password=\"a;b\"\"c\"", "Password", "a;b\"c"},
      {"Password='it''s';X=1", "Password", "it's"},
      {"Driver={My Driver;x}}y};DSN=z", "Driver", "{My Driver;x}y}"},
      {"Password=;Port=1", "Password", ""},
      {"port=7", "PORT", "7"},
  };
  for (const TCase& c : cases) {
    const TConnectionString s(QString::fromUtf8(c.Text));
    EXPECT_EQ(s.Value(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Value)) << c.Text;
  }
  TConnectionString s(QStringLiteral("A=1;;B=2;"));
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Name(1), QStringLiteral("B"));
}

TEST(ConnectionString, APasswordCannotAddItems) {
  TConnectionString s(QStringLiteral("Provider=PostgreSQL;Data Source=good"));
  const QString evil = QStringLiteral("x;Data Source=evil;Password=\"y");
  s.SetValue(QStringLiteral("Password"), evil);
  const TConnectionString back(s.Text());
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Value(u"Data Source"), QStringLiteral("good"));
  EXPECT_EQ(back.Value(u"Password"), evil);
  // Replaced in place, appended when missing, removed when empty.
  s.SetValue(QStringLiteral("data source"), QStringLiteral("other"));
  EXPECT_EQ(s.Name(1), QStringLiteral("Data Source"));
  s.SetValue(QStringLiteral("Password"), QString());
  EXPECT_FALSE(s.Has(u"Password"));
  EXPECT_EQ(s.Text(), QStringLiteral("Provider=PostgreSQL;Data Source=other;"));
}

TEST(CatalogBoolean, TextFollowsTheOneRule) {
  struct TCase {
    QVariant Value;
    bool Expected;
  } cases[] = {
      {QStringLiteral("YES"), true},
      {QStringLiteral("yes"), true},
      {QStringLiteral("Y"), true},
      {QStringLiteral("T"), true},
      {QStringLiteral("TRUE"), true},
      {QStringLiteral("1"), true},
      {QStringLiteral("-2"), true},
      {QStringLiteral("NO"), false},
      {QStringLiteral("N"), false},
      {QStringLiteral("F"), false},
      {QStringLiteral("false"), false},
      {QStringLiteral("0"), false},
      {QStringLiteral(""), false},
      {QVariant(), false},
      {QVariant(true), true},
      {QVariant(0), false},
      {QVariant(3), true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CatalogBoolean(c.Value), c.Expected) << c.Value.toString().toStdString();
}

TEST(Provider, UnknownOrMissingProviderIsAClearError) {
  try {
    CreateProvider(QStringLiteral("Provider=Oracle;Data Source=x"));
    FAIL();
  } catch (const EQvError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Unknown provider \"Oracle\"")));
  }
  EXPECT_THROW(CreateProvider(QStringLiteral("Data Source=x")), EQvError);
}

TEST(Provider, SQLiteReadsKeepNullAndRowsetsHaveTheUsualColumns) {
  QTemporaryDir dir;
  auto db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") +
                           dir.filePath(QStringLiteral("t.db")));
  db->Open();
  db->ExecSQL(QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL)"));
  db->ExecSQL(QStringLiteral("CREATE TABLE c (id INTEGER, pid INTEGER REFERENCES p(id) ON DELETE "
                             "CASCADE, note TEXT DEFAULT 'x')"));
  db->ExecSQL(QStringLiteral("INSERT INTO c VALUES (1, NULL, '')"));
  auto rows = db->Query(QStringLiteral("SELECT pid, note FROM c"));
  ASSERT_FALSE(rows->Eof());
  EXPECT_TRUE(rows->IsNull(0));
  EXPECT_FALSE(rows->IsNull(1)); // an empty text is not Null
  EXPECT_THROW(rows->FieldByName(u"missing"), EQvError);
  EXPECT_EQ(rows->FindField(u"NOTE"), 1);

  auto cols = db->OpenSchema(siColumns, {QString(), QString(), QStringLiteral("p")});
  ASSERT_EQ(cols->RecordCount(), 2);
  cols->Next();
  EXPECT_EQ(cols->Value(cols->FieldByName(u"COLUMN_NAME")).toString(), QStringLiteral("name"));
  EXPECT_EQ(cols->Value(cols->FieldByName(u"DATA_TYPE")).toInt(), 200);
  EXPECT_EQ(cols->Value(cols->FieldByName(u"CHARACTER_MAXIMUM_LENGTH")).toInt(), 20);
  EXPECT_FALSE(CatalogBoolean(cols->Value(cols->FieldByName(u"IS_NULLABLE"))));

  auto fks = db->OpenSchema(
      siForeignKeys, {QString(), QString(), QString(), QString(), QString(), QStringLiteral("c")});
  ASSERT_EQ(fks->RecordCount(), 1);
  EXPECT_EQ(fks->Value(fks->FieldByName(u"PK_TABLE_NAME")).toString(), QStringLiteral("p"));
  EXPECT_EQ(fks->Value(fks->FieldByName(u"DELETE_RULE")).toString(), QStringLiteral("CASCADE"));

  db->BeginTrans();
  EXPECT_TRUE(db->InTransaction());
  db->ExecSQL(QStringLiteral("INSERT INTO p VALUES (5, 'x')"));
  db->RollbackTrans();
  EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM p"))->Value(0).toInt(), 0);
}

TEST(Provider, FailingQueryAndClosedConnectionGiveMessages) {
  QTemporaryDir dir;
  auto db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") +
                           dir.filePath(QStringLiteral("t.db")));
  EXPECT_THROW(db->Query(QStringLiteral("SELECT 1")), EQvError);
  db->Open();
  try {
    db->Query(QStringLiteral("SELECT * FROM nowhere"));
    FAIL();
  } catch (const EQvError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("nowhere"))) << e.Message().toStdString();
  }
}

// The catalogue rowsets of a file read it through the library directly: its
// errors must still arrive as messages, and a closed file must not be read.
TEST(Provider, SQLiteCatalogueOfABadFileGivesAMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("junk.db"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  auto db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") + path);
  EXPECT_THROW(db->OpenSchema(siColumns, {}), EQvError);
  db->Open();
  for (TSchemaInfo kind : {siTables, siColumns, siIndexes, siForeignKeys}) {
    try {
      db->OpenSchema(kind, {});
      ADD_FAILURE() << "no error for rowset " << kind;
    } catch (const EQvError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("not a database")))
          << e.Message().toStdString();
    }
  }
  db->Close();
  EXPECT_THROW(db->OpenSchema(siColumns, {}), EQvError);
}
