/*
 * Loads and stores the SQL tool's options through TQVMIni, and keeps the history of executed
 * statements in files. Read takes every missing key from a default-constructed TQSQLSettings. Read
 * and Write both pass the connection string through StripPassword, so a password is neither read
 * from the file nor written to it. WriteHistoryFile makes the history folder when needed and
 * writes each file under a name no other file has.
 */
#include "querytools/SQLToolSettings.h"

#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
const QString kSection = QStringLiteral("QSQL");
const QString kRecent = QStringLiteral("QSQL_RECENT");
} // namespace

void TQSQLSettings::Read(const TQVMIni& Ini) {
  // The defaults come from the member initializers, so a key missing from the file keeps the value
  // a new object has.
  const TQSQLSettings d;
  QuoteStart = Ini.ReadString(kSection, u"quotestart", d.QuoteStart);
  QuoteEnd = Ini.ReadString(kSection, u"quoteend", d.QuoteEnd);
  QuoteIdent = Ini.ReadBool(kSection, u"quoteident", d.QuoteIdent);
  BatchTerm = Ini.ReadString(kSection, u"batchterm", d.BatchTerm);
  CancelOnError = Ini.ReadBool(kSection, u"cancelonerror", d.CancelOnError);
  RemoveComments = Ini.ReadBool(kSection, u"removecomments", d.RemoveComments);
  LogErrorsOnly = Ini.ReadBool(kSection, u"logerrorsonly", d.LogErrorsOnly);
  // A password put there by hand or by an older version is not taken over.
  ConnectionString = StripPassword(Ini.ReadString(kSection, u"connectionstring", QString()));
  PromptLogin = Ini.ReadBool(kSection, u"promptlogin", d.PromptLogin);
  StartNewQuery = Ini.ReadBool(kSection, u"startnewquery", d.StartNewQuery);
  QueryTimeout = Ini.ReadInteger(kSection, u"querytimeout", d.QueryTimeout);
  // Recent files are kept in a section of their own, as a plain list.
  Recent = Ini.ReadStrings(kRecent);
}

void TQSQLSettings::Write(TQVMIni& Ini) const {
  Ini.WriteString(kSection, QStringLiteral("quotestart"), QuoteStart);
  Ini.WriteString(kSection, QStringLiteral("quoteend"), QuoteEnd);
  Ini.WriteBool(kSection, QStringLiteral("quoteident"), QuoteIdent);
  Ini.WriteString(kSection, QStringLiteral("batchterm"), BatchTerm);
  Ini.WriteBool(kSection, QStringLiteral("cancelonerror"), CancelOnError);
  Ini.WriteBool(kSection, QStringLiteral("removecomments"), RemoveComments);
  Ini.WriteBool(kSection, QStringLiteral("logerrorsonly"), LogErrorsOnly);
  Ini.WriteString(kSection, QStringLiteral("connectionstring"), StripPassword(ConnectionString));
  Ini.WriteBool(kSection, QStringLiteral("promptlogin"), PromptLogin);
  Ini.WriteBool(kSection, QStringLiteral("startnewquery"), StartNewQuery);
  Ini.WriteInteger(kSection, QStringLiteral("querytimeout"), QueryTimeout);
  Ini.WriteStrings(kRecent, Recent);
}

QString StripPassword(const QString& ConnectionString) {
  // A blank string answers a null QString without being parsed.
  if (ConnectionString.trimmed().isEmpty()) return QString();
  TConnectionString items(ConnectionString);
  // The removal repeats until no item is left, so a key given twice is removed both times. Both
  // the "Password" and the "PWD" spelling are stripped.
  while (items.Has(u"Password"))
    items.Remove(u"Password");
  while (items.Has(u"PWD"))
    items.Remove(u"PWD");
  return items.Text();
}

QString HistoryFolder(const QString& UserConfigFolder) {
  return QDir(UserConfigFolder).filePath(QStringLiteral("SQLHistory"));
}

QString WriteHistoryFile(const QString& Folder, const QString& Text, const QDateTime& When) {
  QDir dir(Folder);
  if (!dir.exists()) {
    if (!QDir().mkpath(Folder))
      throw EQvError(QStringLiteral("Cannot create the folder \"%1\".").arg(Folder));
    // The owner-only permissions are set only on a folder created here; a folder that already
    // exists keeps its own permissions.
    QFile::setPermissions(Folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QString stem =
      QStringLiteral("hist_") + When.toString(QStringLiteral("yyyyMMdd_HHmmsszzz"));
  QString name = dir.filePath(stem + QStringLiteral(".sql"));
  // Milliseconds in the stem make clashes rare. When one occurs, the name gets "_2", then "_3",
  // and so on until it is free.
  for (int n = 2; QFile::exists(name); ++n)
    name = dir.filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".sql"));
  // QSaveFile writes to a temporary file, and only commit puts it in place under name, so a failed
  // write leaves no partial history file.
  QSaveFile file(name);
  const QByteArray bytes = Text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(bytes) != bytes.size() || !file.commit()) {
    // The error text is taken first, then the pending write is discarded before the exception is
    // raised.
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EQvError(QStringLiteral("Cannot write file \"%1\". %2").arg(name, reason));
  }
  return name;
}
