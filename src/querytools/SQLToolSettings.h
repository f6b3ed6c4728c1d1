#pragma once
// The SQL tool's settings (section "QSQL" of Config.ini), its recent files and
// the history of executed statements.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TQVMIni;

struct TQSQLSettings {
  QString QuoteStart = QStringLiteral("\"");
  QString QuoteEnd = QStringLiteral("\"");
  bool QuoteIdent = false;
  QString BatchTerm = QStringLiteral("GO");
  bool CancelOnError = false;
  bool RemoveComments = true;
  bool LogErrorsOnly = false;
  QString ConnectionString; // never holds a password
  bool PromptLogin = false;
  bool StartNewQuery = true;
  int QueryTimeout = 30;
  QStringList Recent; // "QSQL_RECENT"

  void Read(const TQVMIni& Ini);
  // The connection string is written without its password.
  void Write(TQVMIni& Ini) const;
};

// The connection string without its "Password" item.
QString StripPassword(const QString& ConnectionString);

// "SQLHistory" inside the user configuration folder.
QString HistoryFolder(const QString& UserConfigFolder);
// Writes one run's statements to a new "hist_..." file readable by the user
// only (the folder is made when missing, also private); answers its path.
// Raises EQvError when it cannot be written.
QString WriteHistoryFile(const QString& Folder, const QString& Text, const QDateTime& When);
