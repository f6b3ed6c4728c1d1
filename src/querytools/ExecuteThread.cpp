/*
 * Runs queues of SQL statements on a worker thread that owns its own named connection, and reports
 * each step by signals. run opens the connection, stores the driver name and the server's session
 * id, emits connected, and then sleeps on FEvent until Execute hands over a queue or Terminate
 * wakes it. Each queue goes to RunQueue, which emits resultStarted, batches of rowsFetched, and
 * statementDone or statementFailed for each statement, then completed. FMutex guards the
 * handed-over queue, its settings and FDriver, while the cancel, terminate and busy flags and the
 * session id are atomics read without it.
 */
#include "querytools/ExecuteThread.h"

#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {
// A batch is emitted once it holds 2000 rows or once 100 ms have passed since the last batch. The
// time is checked only as each row arrives, so a slow result still shows rows early and a fast one
// is not sent row by row.
constexpr int kBatchRows = 2000;
constexpr int kBatchMilliseconds = 100;

// Gives a non-empty message even when the driver reports none, so every failure signal carries
// some text.
QString ErrorText(const QSqlError& Error) {
  QString text = Error.text().trimmed();
  return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Only these two drivers get a session id, a server-side cancel and a per-session time-out.
bool IsPostgreSQL(const QString& Driver) {
  return Driver == QLatin1String("QPSQL");
}
bool IsMySQL(const QString& Driver) {
  return Driver == QLatin1String("QMYSQL");
}
} // namespace

// A fresh UUID makes the connection name unique, because Qt keeps named connections in one
// process-wide registry. TRowBatch is registered so that it can travel in queued signals between
// threads.
TQMExecuteThread::TQMExecuteThread(QString ConnectionString, QObject* Parent)
    : QThread(Parent), FConnectionString(std::move(ConnectionString)),
      FConnectionName(QStringLiteral("qv_sql_") + QUuid::createUuid().toString(QUuid::Id128)) {
  qRegisterMetaType<TRowBatch>("TRowBatch");
}

// Terminate flags the running queue to stop and wakes the idle loop. wait then blocks until run
// has closed and removed its connection, which can take until the driver returns from a running
// statement.
TQMExecuteThread::~TQMExecuteThread() {
  Terminate();
  wait();
}

// The call is refused while a queue is pending or running, or after the connection failed. FBusy
// is set here rather than when the thread picks the queue up, so a second call right after this
// one is refused too. wakeAll releases the wait in run.
bool TQMExecuteThread::Execute(const QStringList& Queue, int TimeoutSeconds, bool CancelOnError) {
  QMutexLocker lock(&FMutex);
  if (FBusy || FPending || FFailed) return false;
  FQueue = Queue;
  FTimeoutValue = TimeoutSeconds;
  FCancelOnError = CancelOnError;
  FCancel = false;
  FPending = true;
  FBusy = true;
  FEvent.wakeAll();
  return true;
}

// FCancel is set first, so the loops in RunQueue stop at their next check even when the server
// cannot be asked. The server is asked only while a queue runs and only when run found a session
// id.
void TQMExecuteThread::Cancel() {
  FCancel = true;
  const qint64 id = FBackendId;
  if (!FBusy || id < 0) return;
  QString driver;
  {
    QMutexLocker lock(&FMutex);
    driver = FDriver;
  }
  if (!IsPostgreSQL(driver) && !IsMySQL(driver)) return;
  // The running statement is stopped by the server, asked over a second,
  // short-lived session of the same user.
  const QString name = QStringLiteral("qv_cancel_") + QUuid::createUuid().toString(QUuid::Id128);
  // The temporary connection's handle goes out of scope at the end of the try block, before
  // removeDatabase, as Qt requires.
  try {
    QSqlDatabase db = AddQtDatabase(FConnectionString, name);
    if (db.open()) {
      QSqlQuery q(db);
      q.exec(IsPostgreSQL(driver) ? QStringLiteral("SELECT pg_cancel_backend(%1)").arg(id)
                                  : QStringLiteral("KILL QUERY %1").arg(id));
    }
    db.close();
  } catch (const EQvError&) {
    // Cancelling is best effort; the queue stops at the next statement anyway.
  }
  QSqlDatabase::removeDatabase(name);
}

void TQMExecuteThread::Terminate() {
  FTerminated = true;
  Cancel();
  QMutexLocker lock(&FMutex);
  FEvent.wakeAll();
}

// The connection is opened and used only inside run, because a Qt connection belongs to the thread
// that opened it. The inner scope ends every QSqlDatabase handle before removeDatabase is called.
void TQMExecuteThread::run() {
  QString error;
  {
    QSqlDatabase db;
    try {
      db = AddQtDatabase(FConnectionString, FConnectionName);
      if (!db.open()) error = ErrorText(db.lastError());
    } catch (const EQvError& e) {
      error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty()) {
      {
        QMutexLocker lock(&FMutex);
        FDriver = db.driverName();
      }
      QSqlQuery q(db);
      // The session id lets Cancel address this session from a second connection. For other
      // drivers it stays -1.
      if (IsPostgreSQL(FDriver) && q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
        FBackendId = q.value(0).toLongLong();
      else if (IsMySQL(FDriver) && q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
        FBackendId = q.value(0).toLongLong();
    }
    emit connected(error);
    if (!error.isEmpty()) {
      // A queue handed over before the connection failed is answered too.
      QStringList queue;
      {
        QMutexLocker lock(&FMutex);
        // FFailed makes every later Execute refuse. A pending queue is answered with its first
        // statement failed with the connection error, followed by completed(1).
        FFailed = true;
        if (FPending) queue = FQueue;
        FPending = false;
      }
      FBusy = false;
      if (!queue.isEmpty()) {
        emit statementFailed(0, queue.first(), error);
        emit completed(1);
      }
    }
    // Clearing FPending under the lock before running keeps a queue from being picked up twice.
    // FBusy stays set until RunQueue ends.
    while (error.isEmpty()) {
      QStringList queue;
      int timeout;
      bool cancelOnError;
      {
        QMutexLocker lock(&FMutex);
        while (!FTerminated && !FPending)
          FEvent.wait(&FMutex);
        if (FTerminated) break;
        queue = FQueue;
        timeout = FTimeoutValue;
        cancelOnError = FCancelOnError;
        FPending = false;
      }
      RunQueue(queue, timeout, cancelOnError);
    }
    FBusy = false;
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(FConnectionName);
}

// The time-out is set on the session for each queue, and negative values become 0. PostgreSQL gets
// milliseconds, so 30 seconds become statement_timeout = 30000, while the MySQL branch passes the
// seconds unchanged.
void TQMExecuteThread::RunQueue(QStringList Queue, int Timeout, bool CancelOnError) {
  QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
  {
    // A command time-out where the product has one per session.
    QSqlQuery q(db);
    if (IsPostgreSQL(FDriver))
      q.exec(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, Timeout) * 1000));
    else if (IsMySQL(FDriver))
      q.exec(QStringLiteral("SET SESSION max_statement_time = %1").arg(qMax(0, Timeout)));
  }
  int errors = 0;
  // Each statement gets its own forward-only query, so earlier rows need not be kept. With
  // CancelOnError the first failure ends the queue; otherwise the failure is counted and the next
  // statement runs.
  for (int index = 0; index < Queue.size() && !FTerminated && !FCancel; ++index) {
    const QString& statement = Queue[index];
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(statement)) {
      ++errors;
      emit statementFailed(index, statement, ErrorText(q.lastError()));
      if (CancelOnError) break;
      continue;
    }
    if (!q.isSelect()) {
      emit statementDone(index, statement, q.numRowsAffected(), false);
      continue;
    }
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
      columns << record.fieldName(i);
    emit resultStarted(index, statement, columns);
    TRowBatch batch;
    qint64 count = 0;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    while (!FCancel && !FTerminated && q.next()) {
      QVariantList row;
      row.reserve(columns.size());
      for (int i = 0; i < columns.size(); ++i)
        row.append(q.value(i));
      batch.append(std::move(row));
      ++count;
      if (batch.size() >= kBatchRows || sinceBatch.elapsed() >= kBatchMilliseconds) {
        emit rowsFetched(index, batch);
        batch.clear();
        sinceBatch.restart();
      }
    }
    if (!batch.isEmpty()) emit rowsFetched(index, batch);
    // An error raised while fetching counts as a failure, even though rows for this index were
    // already emitted.
    if (q.lastError().isValid()) {
      ++errors;
      emit statementFailed(index, statement, ErrorText(q.lastError()));
      if (CancelOnError) break;
      continue;
    }
    emit statementDone(index, statement, count, true);
  }
  // FBusy is cleared before completed is emitted, so a receiver of that signal can hand over the
  // next queue at once.
  FBusy = false;
  emit completed(errors);
}
