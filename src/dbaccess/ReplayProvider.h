#pragma once
// A provider that answers from recorded rows instead of a server: each query
// is looked up by its exact SQL text, each catalogue rowset by its kind and
// restrictions. Used to exercise the readers of products that cannot run here.

#include "dbaccess/DbAccess.h"

#include <QHash>

class TReplayProvider : public TDbProvider {
public:
  explicit TReplayProvider(QString Name = QStringLiteral("Replay")) : FName(std::move(Name)) {}

  // Registers the answer to one SQL text (compared exactly, byte for byte).
  void Record(const QString& Sql, const TDbRowset& Rows) { FAnswers.insert(Sql, Rows); }
  void RecordSchema(TSchemaInfo Kind, const QStringList& Restrictions, const TDbRowset& Rows) {
    FAnswers.insert(SchemaKey(Kind, Restrictions), Rows);
  }
  // Texts asked for that had no recording, in order; a test reads them to see
  // which query a reader sent.
  const QStringList& Missed() const { return FMissed; }
  const QStringList& Asked() const { return FAsked; }

  QString ProviderName() const override { return FName; }
  void Open() override { FOpen = true; }
  void Close() override { FOpen = false; }
  bool Connected() const override { return FOpen; }
  std::unique_ptr<TDbRowset> Query(const QString& Sql) override;
  void ExecSQL(const QString& Sql) override { Query(Sql); }
  std::unique_ptr<TDbRowset> OpenSchema(TSchemaInfo Kind, const QStringList& Restrictions) override;
  void BeginTrans() override { FInTrans = true; }
  void CommitTrans() override { FInTrans = false; }
  void RollbackTrans() override { FInTrans = false; }
  bool InTransaction() const override { return FInTrans; }

  static QString SchemaKey(TSchemaInfo Kind, const QStringList& Restrictions);

private:
  QString FName;
  QHash<QString, TDbRowset> FAnswers;
  QStringList FMissed;
  QStringList FAsked;
  bool FOpen = true;
  bool FInTrans = false;
};

// Rows written as text: "A|B|C" header and "1|x|\N" lines ("\N" is Null).
TDbRowset MakeRowset(const QString& Header, const QStringList& Lines);
