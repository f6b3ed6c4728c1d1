#pragma once
// The SQL tool's worker: one thread with a database connection of its own
// (Qt's connections belong to the thread that made them) that runs a queue of
// statements and reports every outcome by queued signals. Rows are handed on
// in batches while they arrive, so a large result is neither waited for nor
// held twice.

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <atomic>

using TRowBatch = QList<QVariantList>;

class TQMExecuteThread : public QThread {
  Q_OBJECT

public:
  // ConnectionString is opened by the thread itself when it starts.
  explicit TQMExecuteThread(QString ConnectionString, QObject* Parent = nullptr);
  ~TQMExecuteThread() override;

  // Hands over a queue; refused (false) while one runs.
  bool Execute(const QStringList& Queue, int TimeoutSeconds, bool CancelOnError);
  // Stops the queue and asks the server to stop the running statement.
  void Cancel();
  // Cancels and lets the thread leave; it ends once the driver returns.
  void Terminate();
  bool Busy() const { return FBusy; }

signals:
  // Empty Error when the connection is open.
  void connected(const QString& Error);
  void resultStarted(int Index, const QString& Statement, const QStringList& Columns);
  void rowsFetched(int Index, const TRowBatch& Rows);
  // OnResult: HasRows false for a statement that returns no rows.
  void statementDone(int Index, const QString& Statement, qint64 RowCount, bool HasRows);
  // OnError.
  void statementFailed(int Index, const QString& Statement, const QString& Message);
  // OnCompleted.
  void completed(int Errors);

protected:
  void run() override;

private:
  void RunQueue(QStringList Queue, int Timeout, bool CancelOnError);

  const QString FConnectionString;
  const QString FConnectionName;
  QString FDriver;
  mutable QMutex FMutex;
  QWaitCondition FEvent;
  QStringList FQueue;
  bool FPending = false;
  bool FFailed = false;
  int FTimeoutValue = 30;
  bool FCancelOnError = false;
  std::atomic_bool FCancel{false};
  std::atomic_bool FTerminated{false};
  std::atomic_bool FBusy{false};
  std::atomic<qint64> FBackendId{-1};
};
