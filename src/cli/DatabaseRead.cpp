/*
 * Helpers for the commands that read a live database. Progress lines go to standard error and are
 * flushed at once, and a target name is mapped to a reader number. Stored reverse-engineering
 * options are loaded, and a connection string gets a password from the environment. Only
 * StoredReverseOptions touches outside state, refreshing the settings object it is given from the
 * configuration file.
 */
#include "cli/DatabaseRead.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "schema/Schema2.h"

#include <QFileInfo>

#include <cstdio>

namespace qvcli {

void Progress(const QString& Text) {
  std::fprintf(stderr, "%s\n", Text.toUtf8().constData());
  std::fflush(stderr);
}

int ReaderForTarget(const QString& Target) {
  // Case and spaces are ignored: "PostgreSQL 9" becomes POSTGRESQL9 and gives 15.
  const QString t = UpperCase(Target).remove(QLatin1Char(' '));
  // Exact names come before the prefix test of their family, which would otherwise catch them. A
  // name matching nothing gives 1.
  if (t == u"POSTGRESQL9") return 15;
  if (t.startsWith(QLatin1String("POSTGRESQL"))) return 5;
  if (t.startsWith(QLatin1String("MYSQL"))) return 6;
  if (t == u"MSSQLSERVER2005") return 3;
  if (t == u"MSSQLSERVER2008") return 14;
  if (t.startsWith(QLatin1String("MSSQLSERVER"))) return 20;
  if (t == u"ORACLE9") return 7;
  if (t == u"ORACLE10G") return 4;
  if (t == u"ORACLE11G") return 13;
  if (t.startsWith(QLatin1String("ORACLE"))) return 26;
  if (t == u"DB2UD10") return 23;
  if (t.startsWith(QLatin1String("DB2"))) return 16;
  if (t.startsWith(QLatin1String("INGRES"))) return 21;
  if (t.startsWith(QLatin1String("MAXDB"))) return 8;
  if (t == u"INFORMIX11") return 11;
  if (t.startsWith(QLatin1String("INFORMIX"))) return 10;
  if (t.startsWith(QLatin1String("SQLITE"))) return 19;
  // FIREBIRD3 gives 31, and any other Firebird name gives 12.
  if (t.startsWith(QLatin1String("FIREBIRD"))) return t == u"FIREBIRD3" ? 31 : 12;
  if (t == u"INTERBASE2007") return 17;
  if (t == u"INTERBASE2009") return 18;
  if (t.startsWith(QLatin1String("INTERBASEXE"))) return 22;
  if (t.startsWith(QLatin1String("INTERBASE"))) return 17;
  return 1;
}

TReverseEngineeringConfig StoredReverseOptions(TCliSettings& Settings) {
  const QString file = Settings.Config.ConfigFileName();
  // Without a configuration file, the settings keep the values they already hold.
  if (QFileInfo::exists(file)) {
    TQVMIni ini;
    ini.LoadFromFile(file);
    Settings.Config.FReverseEngineering.ReadIni(ini);
  }
  TReverseEngineeringConfig options;
  options.ReadConfig(Settings.Config.FReverseEngineering);
  return options;
}

QString WithEnvironmentPassword(const QString& Connection) {
  TConnectionString items(Connection);
  const QString password = qEnvironmentVariable("QUORVANE_PASSWORD");
  // A password already in the connection wins. An unset or empty variable leaves the text
  // untouched.
  if (items.Has(u"Password") || password.isEmpty()) return Connection;
  items.SetValue(QStringLiteral("Password"), password);
  return items.Text();
}

} // namespace qvcli
