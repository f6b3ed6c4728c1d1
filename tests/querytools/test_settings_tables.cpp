/*
 * Tests the query tool's saved settings, its history files, the paged table editor over a SQLite
 * file and the statement worker thread. The settings tests write and read a TQSQLSettings through
 * an in-memory ini and inspect the raw text. The table editor tests build a fresh database in a
 * temporary folder per test and check stored values with direct queries after each Save.
 */
#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "querytools/ExecuteThread.h"
#include "querytools/SQLToolSettings.h"
#include "querytools/TableEditModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Password values are removed whenever settings are written or read, whatever the case of the key,
// even a quoted value that holds a semicolon; the other parts keep their text and trailing
// semicolon.
TEST(SqlToolSettings, PasswordNeverStored) {
  TQVMIni ini;
  TQSQLSettings s;
  s.ConnectionString = QStringLiteral(
      "Provider=PostgreSQL;Data Source=db;User ID=ann;Password=\"se;cret\";password=again");
  s.BatchTerm = QStringLiteral(";");
  s.QueryTimeout = 5;
  s.Recent = QStringList{QStringLiteral("/a.sql"), QStringLiteral("/b.sql")};
  s.Write(ini);
  const QString text = ini.GetText();
  // Searching the raw ini text for fragments of the value shows that no part of it was written,
  // not just that it reads back empty.
  EXPECT_FALSE(text.contains(QStringLiteral("cret"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("again"))) << text.toStdString();
  TQSQLSettings back;
  back.Read(ini);
  EXPECT_EQ(back.ConnectionString,
            QStringLiteral("Provider=PostgreSQL;Data Source=db;User ID=ann;"));
  EXPECT_EQ(back.BatchTerm, QStringLiteral(";"));
  EXPECT_EQ(back.QueryTimeout, 5);
  EXPECT_EQ(back.Recent, s.Recent);
  // One written by hand is not taken over either.
  ini.WriteString(QStringLiteral("QSQL"), QStringLiteral("connectionstring"),
                  QStringLiteral("Provider=MySQL;PWD=x1;Password=x2"));
  back.Read(ini);
  EXPECT_EQ(back.ConnectionString, QStringLiteral("Provider=MySQL;"));
}

// Reading a section that was never written gives these default values.
TEST(SqlToolSettings, DefaultsOfAnEmptySection) {
  TQVMIni ini;
  TQSQLSettings s;
  s.Read(ini);
  EXPECT_EQ(s.BatchTerm, QStringLiteral("GO"));
  EXPECT_TRUE(s.RemoveComments);
  EXPECT_FALSE(s.CancelOnError);
  EXPECT_EQ(s.QueryTimeout, 30);
  EXPECT_EQ(s.QuoteStart, QStringLiteral("\""));
}

// Two files written with the same timestamp get different names, so the second never overwrites
// the first; the files are readable and writable by the owner only, and the folder is readable by
// neither group nor others.
TEST(SqlHistory, FilesArePrivateAndNeverOverwritten) {
  QTemporaryDir dir;
  const QString folder = HistoryFolder(dir.path());
  const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
  const QString first = WriteHistoryFile(folder, QStringLiteral("select 1"), when);
  const QString second = WriteHistoryFile(folder, QStringLiteral("select 2"), when);
  EXPECT_NE(first, second);
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("hist_")));
  EXPECT_EQ(QFileInfo(first).dir().dirName(), QStringLiteral("SQLHistory"));
  for (const QString& f : {first, second})
    EXPECT_EQ(QFile::permissions(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser)
        << f.toStdString();
  EXPECT_EQ(QFile::permissions(folder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  QFile f(second);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file holds exactly the statement text, with nothing added.
  EXPECT_EQ(f.readAll(), QByteArray("select 2"));
}

namespace {
// A SQLite file with a keyed table of 250 rows and one without a key.
class TableEditTest : public ::testing::Test {
protected:
  // The table name holds a double quote, written doubled in SQL, so the editor has to quote it
  // itself; the 250 inserts share one transaction.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FDb = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") +
                         FDir.filePath(QStringLiteral("t.db")));
    FDb->Open();
    FDb->ExecSQL(QStringLiteral("CREATE TABLE \"it\"\"em\" (id INTEGER PRIMARY KEY, name TEXT, "
                                "qty INTEGER NOT NULL)"));
    FDb->BeginTrans();
    for (int i = 1; i <= 250; ++i)
      FDb->ExecSQL(QStringLiteral("INSERT INTO \"it\"\"em\" VALUES (%1, 'n%1', %1)").arg(i));
    FDb->CommitTrans();
    FDb->ExecSQL(QStringLiteral("CREATE TABLE loose (a TEXT)"));
    FDb->ExecSQL(QStringLiteral("INSERT INTO loose VALUES ('x')"));
  }
  // Source for the keyed table: the raw unquoted name, the key column id, and the begin and end
  // quote strings.
  TTableEditSource Item() const {
    return {QStringLiteral("it\"em"),
            {QStringLiteral("id")},
            QStringLiteral("\""),
            QStringLiteral("\"")};
  }
  QVariant Read(const QString& Sql) {
    auto rows = FDb->Query(Sql);
    // A missing row yields a marker text, so it cannot be mistaken for a NULL value.
    return rows->Eof() ? QVariant(QStringLiteral("<no row>")) : rows->Value(0);
  }
  QTemporaryDir FDir;
  std::unique_ptr<TDbProvider> FDb;
};
} // namespace

// With 100 rows per page, pages 0 to 2 hold 100, 100 and 50 rows, and only the last reports no
// next page; the vertical header numbers rows across pages, so here it matches the id.
TEST_F(TableEditTest, RowsComeInPages) {
  TTableEditModel m(FDb.get(), Item(), 100);
  const int expected[][3] = {{0, 100, 1}, {1, 100, 101}, {2, 50, 201}};
  for (const auto& [page, rows, firstId] : expected) {
    m.LoadPage(page);
    EXPECT_EQ(m.rowCount(), rows) << page;
    EXPECT_EQ(m.HasNextPage(), page < 2) << page;
    EXPECT_EQ(m.data(m.index(0, 0)).toInt(), firstId) << page;
    EXPECT_EQ(m.headerData(0, Qt::Vertical).toInt(), firstId) << page;
  }
}

// An empty string is saved as empty text, SetNull as NULL, and a single quote as written; cells
// that were not edited keep their values.
TEST_F(TableEditTest, EditsAreWrittenByKeyWithNullApartFromEmptyText) {
  TTableEditModel m(FDb.get(), Item(), 100);
  m.LoadPage(1);
  EXPECT_FALSE(m.ReadOnly());
  ASSERT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(m.setData(m.index(0, 1), QString()));              // id 101: empty text
  m.SetNull(m.index(1, 1));                                      // id 102: Null
  EXPECT_TRUE(m.setData(m.index(2, 1), QStringLiteral("it's"))); // id 103: a quote
  EXPECT_TRUE(m.Modified());
  // A NULL cell displays as (null), while the empty-text cell gives an empty edit value.
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("(null)"));
  EXPECT_EQ(m.data(m.index(0, 1), Qt::EditRole).toString(), QString());
  m.Save();
  EXPECT_FALSE(m.Modified());
  const QVariant empty = Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 101"));
  EXPECT_FALSE(empty.isNull());
  EXPECT_EQ(empty.toString(), QString());
  EXPECT_TRUE(Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 102")).isNull());
  EXPECT_EQ(Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 103")).toString(),
            QStringLiteral("it's"));
  EXPECT_EQ(Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 104")).toString(),
            QStringLiteral("n104"));
}

// A NOT NULL violation makes Save throw EQvError and roll back the whole write, the valid change
// to row 1 included, while the model keeps its edits and stays modified.
TEST_F(TableEditTest, FailedWriteIsRolledBackAndTheEditsStay) {
  TTableEditModel m(FDb.get(), Item(), 100);
  m.LoadPage(0);
  m.setData(m.index(0, 1), QStringLiteral("changed"));
  m.SetNull(m.index(1, 2)); // qty NOT NULL
  EXPECT_THROW(m.Save(), EQvError);
  EXPECT_TRUE(m.Modified());
  EXPECT_FALSE(FDb->InTransaction());
  EXPECT_EQ(Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 1")).toString(),
            QStringLiteral("n1"));
  // Mended by the user, the same edits go through.
  m.setData(m.index(1, 2), QStringLiteral("7"));
  // With the bad cell fixed, the same pending edits, the earlier name change included, are written
  // in one Save.
  m.Save();
  EXPECT_EQ(Read(QStringLiteral("SELECT name FROM \"it\"\"em\" WHERE id = 1")).toString(),
            QStringLiteral("changed"));
  EXPECT_EQ(Read(QStringLiteral("SELECT qty FROM \"it\"\"em\" WHERE id = 2")).toInt(), 7);
}

// Without a usable primary key the model stays read-only and gives a reason; no cell is editable
// and setData returns false.
TEST_F(TableEditTest, WithoutPrimaryKeyRowsAreReadOnly) {
  TTableEditModel m(FDb.get(), {QStringLiteral("loose"), {}}, 100);
  m.LoadPage(0);
  EXPECT_EQ(m.rowCount(), 1);
  EXPECT_TRUE(m.ReadOnly());
  EXPECT_TRUE(m.ReadOnlyReason().contains(QStringLiteral("no primary key")));
  EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.setData(m.index(0, 0), QStringLiteral("y")));
  // A key the database table lacks is no key either.
  TTableEditModel wrong(FDb.get(), {QStringLiteral("loose"), {QStringLiteral("id")}}, 100);
  wrong.LoadPage(0);
  EXPECT_TRUE(wrong.ReadOnly());
  // The reason names the missing key column in quotes.
  EXPECT_TRUE(wrong.ReadOnlyReason().contains(QStringLiteral("\"id\"")));
}

// A queue handed over before the connection fails is answered, not left
// waiting; a later one is refused.
TEST(SqlWorker, FailedConnectionAnswersThePendingQueue) {
  // The database path points into a folder that does not exist, so opening the connection fails.
  TQMExecuteThread worker(QStringLiteral("Provider=SQLite;Data Source=/no/such/folder/x.db"));
  QSignalSpy failed(&worker, &TQMExecuteThread::statementFailed);
  QSignalSpy completed(&worker, &TQMExecuteThread::completed);
  QSignalSpy connected(&worker, &TQMExecuteThread::connected);
  // Execute is called before start, so the statement is queued before the connection is tried.
  ASSERT_TRUE(worker.Execute({QStringLiteral("select 1")}, 30, false));
  worker.start();
  ASSERT_TRUE(completed.wait(10000));
  ASSERT_EQ(connected.size(), 1);
  // connected fires once even though the connection fails, carrying a non-empty text.
  EXPECT_FALSE(connected.first().first().toString().isEmpty());
  ASSERT_EQ(failed.size(), 1);
  // The failed statement arrives as the second argument of statementFailed, and completed's first
  // argument is 1.
  EXPECT_EQ(failed.first().at(1).toString(), QStringLiteral("select 1"));
  EXPECT_EQ(completed.first().first().toInt(), 1);
  EXPECT_FALSE(worker.Busy());
  // Once the connection has failed, later work is refused and the thread ends on its own.
  EXPECT_FALSE(worker.Execute({QStringLiteral("select 2")}, 30, false));
  EXPECT_TRUE(worker.wait(10000));
}
