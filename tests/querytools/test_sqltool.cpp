// The SQL tool against a database: compiled into the unit tests for SQLite
// and into the live tests (QV_LIVE) for the servers.
#include "dbaccess/DbAccess.h"
#include "foundation/UnitConfig.h"
#include "querytools/ResultModel.h"
#include "querytools/ui/SQLTool.h"
#include "shell/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
class TNoPrompts : public TDialogPrompts {};

QString Env(const char* Name) {
  return qEnvironmentVariable(Name);
}

// The connection string for a kind, empty when its server is not running.
QString ConnectionFor(const QString& Kind, const QString& Folder) {
  if (Kind == QLatin1String("lite"))
    return QStringLiteral("Provider=SQLite;Data Source=") + Folder + QStringLiteral("/t.db");
  const auto items = [](const char* Provider, const char* P) {
    const QString port = Env((QByteArray("QV_") + P + "_PORT").constData());
    if (port.isEmpty()) return QString();
    TConnectionString c;
    c.SetValue(QStringLiteral("Provider"), QString::fromLatin1(Provider));
    c.SetValue(QStringLiteral("Data Source"), Env((QByteArray("QV_") + P + "_HOST").constData()));
    c.SetValue(QStringLiteral("Port"), port);
    c.SetValue(QStringLiteral("Initial Catalog"),
               Env((QByteArray("QV_") + P + "_DATABASE").constData()));
    c.SetValue(QStringLiteral("User ID"), Env((QByteArray("QV_") + P + "_USER").constData()));
    c.SetValue(QStringLiteral("Password"), Env((QByteArray("QV_") + P + "_PASSWORD").constData()));
    return c.Text();
  };
  if (Kind == QLatin1String("pg")) return items("PostgreSQL", "PG");
  if (Kind == QLatin1String("my")) return items("MySQL", "MY");
  if (Kind == QLatin1String("fb")) return items("Firebird", "FB");
  return {};
}

class SqlTool : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    TFolderBases bases;
    bases.UserData = FDir.filePath(QStringLiteral("data"));
    bases.UserConfig = FDir.filePath(QStringLiteral("cfg"));
    bases.CommonData = bases.ProgramData = FDir.path();
    QDir().mkpath(bases.UserConfig);
    FConfig = std::make_unique<TConfig>(bases);
    FConnection = ConnectionFor(QString::fromLatin1(GetParam()), FDir.path());
    if (FConnection.isEmpty()) GTEST_SKIP() << "server not running: " << GetParam();
  }
  std::unique_ptr<TfrmSQLTool> Open(const QString& Script) {
    auto tool = std::make_unique<TfrmSQLTool>(nullptr, *FConfig, FPrompts, FConnection, Script);
    tool->show();
    return tool;
  }
  // Runs the editor text and waits for the queue to finish.
  static bool Run(TfrmSQLTool& Tool, int Seconds = 60) {
    QSignalSpy done(&Tool, &TfrmSQLTool::queryCompleted);
    if (!Tool.Execute()) return false;
    return done.wait(Seconds * 1000);
  }
  QTemporaryDir FDir;
  std::unique_ptr<TConfig> FConfig;
  TNoPrompts FPrompts;
  QString FConnection;
};

QString Unique(const char* Stem) {
  return QString::fromLatin1(Stem) + QString::number(::getpid());
}
} // namespace

TEST_P(SqlTool, BatchWithResultUpdateAndAnErrorInTheMiddle) {
  const QString t = Unique("qt_batch_");
  auto tool = Open(QStringLiteral("create table %1 (id int not null primary key, name "
                                  "varchar(20))\nGO\ninsert into %1 values (1, 'a')\nGO\n"
                                  "select * from qt_no_such_table\nGO\n"
                                  "update %1 set name = 'b' where id = 1\nGO\n"
                                  "-- the rows\nselect id, name from %1\nGO\ndrop table %1\nGO\n")
                       .arg(t));
  ASSERT_TRUE(Run(*tool));
  EXPECT_EQ(tool->StatusText(), QStringLiteral("Query completed with errors..."));
  EXPECT_TRUE(tool->TimeText().startsWith(QStringLiteral("Completed in ")));
  EXPECT_TRUE(tool->TimeText().endsWith(QStringLiteral(" ms  ")));
  // The log and one result tab; the statements without rows have none.
  ASSERT_EQ(tool->Results()->count(), 2);
  EXPECT_EQ(tool->Results()->tabText(1), QStringLiteral("Result (1 rows)"));
  TResultModel* rows = tool->ResultModel(1);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->data(rows->index(0, 0)).toInt(), 1);
  EXPECT_EQ(rows->data(rows->index(0, 1)).toString(), QStringLiteral("b"));

  const QStringList log = tool->Log()->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(log.count(QStringLiteral("Statement completed successfully")), 5)
      << tool->Log()->toPlainText().toStdString();
  const qsizetype bad = log.indexOf(QStringLiteral("select * from qt_no_such_table"));
  ASSERT_GE(bad, 2);
  EXPECT_TRUE(log[bad - 2].isEmpty());
  EXPECT_FALSE(log[bad + 1].trimmed().isEmpty());
  EXPECT_NE(log[bad + 1], QStringLiteral("Statement completed successfully"));
  // The comment was left out of what ran.
  EXPECT_TRUE(log.contains(QStringLiteral("select id, name from %1").arg(t)));
  // The run went to the history.
  const QStringList history =
      QDir(FConfig->FFolder.GetUserConfigPath() + QStringLiteral("/SQLHistory"))
          .entryList({QStringLiteral("hist_*")}, QDir::Files);
  EXPECT_EQ(history.size(), 1);
}

TEST_P(SqlTool, CancelOnErrorStopsTheBatch) {
  const QString t = Unique("qt_stop_");
  auto tool = Open(QStringLiteral("create table %1 (id int)\nGO\nselect * from qt_no_such_table\n"
                                  "GO\ndrop table %1\nGO\n")
                       .arg(t));
  tool->Settings().CancelOnError = true;
  ASSERT_TRUE(Run(*tool));
  const QString log = tool->Log()->toPlainText();
  EXPECT_EQ(log.count(QStringLiteral("Statement completed successfully")), 1);
  EXPECT_FALSE(log.contains(QStringLiteral("drop table")));
  tool->Settings().CancelOnError = false;
  tool->Editor()->setText(QStringLiteral("drop table %1").arg(t));
  ASSERT_TRUE(Run(*tool));
  EXPECT_EQ(tool->StatusText(), QStringLiteral("Query completed successfully"));
}

#ifdef QV_LIVE
INSTANTIATE_TEST_SUITE_P(Live, SqlTool, ::testing::Values("pg", "my", "fb"),
                         [](const auto& Info) { return std::string(Info.param); });

// Closing the window while a long statement runs stops it in the server, and
// the window is gone without waiting for the statement.
class SqlToolClose : public SqlTool {};

TEST_P(SqlToolClose, ClosingCancelsTheRunningStatement) {
  const bool pg = QString::fromLatin1(GetParam()) == QLatin1String("pg");
  const QString marker = Unique("qt_sleep_");
  const QString sleep = pg ? QStringLiteral("select pg_sleep(30) as %1").arg(marker)
                           : QStringLiteral("select sleep(30) as %1").arg(marker);
  const QString running =
      pg ? QStringLiteral("select count(*) from pg_stat_activity where state = 'active' and "
                          "query like '%%1%' and pid <> pg_backend_pid()")
               .arg(marker)
         : QStringLiteral("select count(*) from information_schema.processlist where info like "
                          "'%%1%' and id <> connection_id()")
               .arg(marker);
  auto observer = CreateProvider(FConnection);
  observer->Open();
  const auto count = [&] {
    auto rows = observer->Query(running);
    return rows->Value(0).toInt();
  };
  auto tool = Open(sleep);
  ASSERT_TRUE(tool->Execute());
  QElapsedTimer wait;
  wait.start();
  while (count() == 0 && wait.elapsed() < 15000)
    QTest::qWait(100);
  ASSERT_EQ(count(), 1) << "the statement never showed as running";
  QElapsedTimer closing;
  closing.start();
  tool->close();
  tool.reset();
  EXPECT_LT(closing.elapsed(), 20000);
  QElapsedTimer gone;
  gone.start();
  while (count() != 0 && gone.elapsed() < 10000)
    QTest::qWait(100);
  EXPECT_EQ(count(), 0);
  // Late reports of the worker, if any, find no window.
  QTest::qWait(200);
}

INSTANTIATE_TEST_SUITE_P(Live, SqlToolClose, ::testing::Values("pg", "my"),
                         [](const auto& Info) { return std::string(Info.param); });

class SqlToolStream : public SqlTool {};

// 100,000 rows fill the grid while the statement still runs, and the window
// keeps answering.
TEST_P(SqlToolStream, RowsArriveWhileTheQueryRuns) {
  auto tool = Open(QStringLiteral(
      "select g, case when g = 100000 then (select 'last' from pg_sleep(1.5)) else 'row' end "
      "as kind from generate_series(1, 100000) g"));
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(50);
  QElapsedTimer clock;
  qint64 firstRows = -1;
  int batches = 0;
  QMetaObject::Connection watch;
  clock.start();
  QSignalSpy done(tool.get(), &TfrmSQLTool::queryCompleted);
  ASSERT_TRUE(tool->Execute());
  while (done.isEmpty() && clock.elapsed() < 60000) {
    QTest::qWait(20);
    if (TResultModel* m = tool->Results()->count() > 1 ? tool->ResultModel(1) : nullptr) {
      if (!watch)
        watch = QObject::connect(m, &QAbstractItemModel::rowsInserted, [&] {
          ++batches;
          if (firstRows < 0) firstRows = clock.elapsed();
        });
    }
  }
  ASSERT_FALSE(done.isEmpty());
  const qint64 finished = clock.elapsed();
  ASSERT_NE(tool->ResultModel(1), nullptr);
  EXPECT_EQ(tool->ResultModel(1)->rowCount(), 100000);
  EXPECT_EQ(tool->Results()->tabText(1), QStringLiteral("Result (100000 rows)"));
  EXPECT_GT(batches, 1);
  ASSERT_GE(firstRows, 0);
  // The last row takes 1.5 s on the server: the others were shown before.
  EXPECT_GT(finished - firstRows, 1000);
  EXPECT_GT(ticks, 10);
}

INSTANTIATE_TEST_SUITE_P(Live, SqlToolStream, ::testing::Values("pg"),
                         [](const auto& Info) { return std::string(Info.param); });
#else
INSTANTIATE_TEST_SUITE_P(File, SqlTool, ::testing::Values("lite"),
                         [](const auto& Info) { return std::string(Info.param); });
#endif
