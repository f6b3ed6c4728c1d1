// The catalogue rowsets over ODBC: type codes and patterns on their own, and
// the rowsets and the general-purpose reader over the SQLite driver on a file.

#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/OdbcCatalog.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each pair is an ODBC SQL type code and the ADO type code that OdbcTypeToAdoCode must return for
// it. Streaming the input code names the failing pair, because the loop runs every pair rather
// than stopping at the first mismatch.
TEST(Odbc, TypeCodesAndPatterns) {
  struct {
    int SqlType, Ado;
  } types[] = {{1, 129},  {12, 200}, {-1, 201}, {-8, 130}, {-9, 202}, {-10, 203}, {2, 131},
               {3, 131},  {5, 2},    {4, 3},    {7, 4},    {6, 5},    {8, 5},     {-7, 11},
               {-6, 16},  {-5, 20},  {-2, 128}, {-3, 204}, {-4, 205}, {91, 133},  {92, 134},
               {93, 135}, {-11, 72}, {9, 133},  {11, 135}, {1111, 13}};
  for (const auto& t : types)
    EXPECT_EQ(OdbcTypeToAdoCode(t.SqlType), t.Ado) << t.SqlType;
  // The underscore, the percent sign and the escape text itself are each prefixed with the escape
  // text. A name such as my_table therefore matches only itself in a catalogue LIKE pattern, and
  // no longer matches myXtable as well.
  EXPECT_EQ(OdbcPatternLiteral(QStringLiteral("my_table%"), QStringLiteral("\\")),
            QStringLiteral("my\\_table\\%"));
  EXPECT_EQ(OdbcPatternLiteral(QStringLiteral("a\\b"), QStringLiteral("\\")),
            QStringLiteral("a\\\\b"));
  // With an empty escape text nothing can be escaped, so the name comes back unchanged, wildcard
  // characters included.
  EXPECT_EQ(OdbcPatternLiteral(QStringLiteral("a_b"), QString()), QStringLiteral("a_b"));
}

// Over the SQLite driver on a file: names with pattern characters match only
// themselves, and two unnamed keys of one child to one parent stay two.
TEST(Odbc, SQLiteDriverRowsetsAndGeneralReader) {
  // Asks odbcinst whether a driver named SQLite3 is registered. A non-zero exit status, or a
  // process that never finishes (for example because odbcinst is absent), skips the test instead
  // of failing it.
  QProcess odbcinst;
  odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d"),
                                              QStringLiteral("-n"), QStringLiteral("SQLite3")});
  if (!odbcinst.waitForFinished() || odbcinst.exitCode() != 0)
    GTEST_SKIP() << "the SQLite ODBC driver is not installed";
  QTemporaryDir dir;
  // The database file lives in a temporary directory, so each run starts from an empty file.
  const QString file = dir.filePath(QStringLiteral("t.db"));
  {
    // The tables are created through the native SQLite provider inside an inner scope. That
    // provider's lifetime therefore ends before the ODBC connection opens the same file.
    auto lite = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") + file);
    lite->Open();
    // The names a_b and axb differ only at the position of the underscore, which is a
    // single-character wildcard in a pattern. a_b has two unnamed references to lang, one of them
    // with a delete rule.
    for (const char* sql : {"CREATE TABLE lang (id INTEGER PRIMARY KEY, name VARCHAR(20))",
                            "CREATE TABLE a_b (x INTEGER NOT NULL, lang INTEGER REFERENCES "
                            "lang(id), orig INTEGER REFERENCES lang(id) ON DELETE CASCADE)",
                            "CREATE TABLE axb (y NUMERIC(8,2) DEFAULT 1.5)"})
      lite->ExecSQL(QString::fromLatin1(sql));
  }
  // The same file is opened again through the ODBC driver, which is the path under test.
  auto db = CreateProvider(QStringLiteral("Driver={SQLite3};Database=") + file);
  db->Open();
  // The third restriction is the table name. If the name were passed as a raw pattern, it would
  // also pick up the column y of axb.
  auto cols = db->OpenSchema(siColumns, {QString(), QString(), QStringLiteral("a_b")});
  QStringList names;
  for (; !cols->Eof(); cols->Next())
    names.append(cols->Value(cols->FindField(u"COLUMN_NAME")).toString());
  // Exactly the three columns of a_b, in their declared order.
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("x"), QStringLiteral("lang"), QStringLiteral("orig")}));

  // The reader takes its type definitions from the SQLite3 schema file; Open must precede
  // PrepareReverseSchemata and Execute.
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/SQLITE3.ini"));
  TCatalogAdo reader;
  reader.Open(&schema, db.get());
  reader.PrepareReverseSchemata();
  reader.Execute();
  EXPECT_TRUE(reader.FErrors.isEmpty()) << reader.FErrors.join(QLatin1Char('\n')).toStdString();
  // lang, a_b and axb: three tables, and no table is lost or duplicated by the pattern matching.
  EXPECT_EQ(reader.FCatalogTables.Count(), 3);
  const TCatalogTable* t = reader.GetCatalogTable(QStringLiteral("a_b"));
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->FColumns.ColumnByName(u"x")->FNullable);
  ASSERT_EQ(t->FForeignKeys.Count(), 2);
  // Both references are unnamed and point to the same parent. They must come out as two keys with
  // distinct names, not be merged under one empty name.
  EXPECT_NE(t->FForeignKeys.Items(0)->Name(), t->FForeignKeys.Items(1)->Name());
  QStringList children;
  // In these rowsets FTargetCols holds the child-side columns, so the two keys together must cover
  // lang and orig, in either order.
  for (int i = 0; i < 2; ++i)
    children += t->FForeignKeys.Items(i)->FTargetCols;
  children.sort();
  EXPECT_EQ(children, (QStringList{QStringLiteral("lang"), QStringLiteral("orig")}));
  const TCatalogTable* lang = reader.GetCatalogTable(QStringLiteral("lang"));
  // An INTEGER PRIMARY KEY column must surface as the table's primary key, with id as its only
  // column.
  ASSERT_NE(lang->FIndexes.GetPrimaryKey(), nullptr);
  EXPECT_EQ(lang->FIndexes.GetPrimaryKey()->FColumns, QStringList{QStringLiteral("id")});
  // the key's own index is not a second index
  EXPECT_EQ(lang->FIndexes.Count(), 1);
}
