// quorvane-cli compare: the database read into a scratch model.

#include "cli/CompareDatabase.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/ReverseEngineering.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QFileInfo>

#include <cstdio>

namespace qvcli {
namespace {

void Progress(const QString& Text) {
  std::fprintf(stderr, "%s\n", Text.toUtf8().constData());
  std::fflush(stderr);
}

// The reader that suits a target definition's name.
int ReaderFor(const QString& Target) {
  const QString t = UpperCase(Target).remove(QLatin1Char(' '));
  if (t == u"POSTGRESQL9") return 15;
  if (t.startsWith(QLatin1String("POSTGRESQL"))) return 5;
  if (t.startsWith(QLatin1String("MYSQL"))) return 6;
  if (t == u"MSSQLSERVER2005") return 3;
  if (t == u"MSSQLSERVER2008") return 14;
  if (t.startsWith(QLatin1String("MSSQLSERVER"))) return 20;
  return 1;
}

bool SystemSchema(const QString& Name) {
  static const char* const names[] = {"information_schema", "pg_catalog", "pg_toast", "mysql",
                                      "performance_schema", "sys"};
  for (const char* n : names)
    if (SameText(Name, QString::fromLatin1(n))) return true;
  return Name.startsWith(QLatin1String("pg_temp_")) || Name.startsWith(QLatin1String("pg_toast"));
}

TReverseEngineeringConfig StoredOptions(TCliSettings& Settings) {
  const QString file = Settings.Config.ConfigFileName();
  if (QFileInfo::exists(file)) {
    TQVMIni ini;
    ini.LoadFromFile(file);
    Settings.Config.FReverseEngineering.ReadIni(ini);
  }
  TReverseEngineeringConfig options;
  options.ReadConfig(Settings.Config.FReverseEngineering);
  return options;
}

// The database read into Holder, which carries the model's definition.
} // namespace

TReadOptions ReadDatabaseForCompare(TCliSettings& Settings, QString Connection,
                                    const QStringList& Schemata, TModelHolder& Holder) {
  const TReverseEngineeringConfig Options = StoredOptions(Settings);
  QString& connection = Connection;
  TConnectionString items(connection);
  const QString password = qEnvironmentVariable("QUORVANE_PASSWORD");
  if (!items.Has(u"Password") && !password.isEmpty()) {
    items.SetValue(QStringLiteral("Password"), password);
    connection = items.Text();
  }
  std::unique_ptr<TDbProvider> db = CreateProvider(connection);
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  const int reader = ReaderFor(Holder.Schema2()->Name());
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(reader);
  catalog->Open(Holder.Schema2(), db.get());
  QStringList schemata;
  catalog->GetSchemata(schemata);
  QStringList wanted = Schemata;
  for (const QString& s : wanted) {
    bool found = false;
    for (const QString& have : schemata)
      found = found || SameText(have, s);
    if (!found) throw EQvError(QStringLiteral("The database has no schema \"%1\".").arg(s));
  }
  if (wanted.isEmpty())
    for (const QString& s : schemata)
      if (!SystemSchema(s)) wanted.append(s);
  catalog->FSchemaFilter = wanted;
  catalog->PrepareReverseSchemata();
  Options.ApplyTo(*catalog, *Holder.Schema2());
  catalog->Execute();
  if (!catalog->FErrors.isEmpty())
    throw EQvError(QStringLiteral("Reading the catalogue failed:\n") +
                   catalog->FErrors.join(QLatin1Char('\n')));
  TReverseEngineering re(Holder, *catalog);
  re.FExtractViewColumns = Options.FExtractViewColumns;
  re.Import();
  TReadOptions read;
  read.Indexes = Options.FTableIndexes;
  read.CheckConstraints = Options.FTableCheckConstraints;
  read.Triggers = Options.FTableTriggers;
  read.ForeignKeys = Options.FExtractForeignKeys;
  return read;
}

} // namespace qvcli
