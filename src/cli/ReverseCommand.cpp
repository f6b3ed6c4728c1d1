// quorvane-cli reverse: a live database read into a new or an existing model.

#include "cli/CliSupport.h"
#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/ReverseEngineering.h"
#include "designer/PagePainter.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/InterfaceControl.h"
#include "model/ModelFile.h"
#include "schema/Schema2.h"
#include "schema/SchemaVersion.h"

#include <QFileInfo>

#include <cstdio>

namespace qvcli {
namespace {

void Progress(const QString& Text) {
  std::fprintf(stderr, "%s\n", Text.toUtf8().constData());
  std::fflush(stderr);
}

// The reader that suits a target definition when none is named.
int ReaderForTarget(const QString& Target) {
  // A short name (POSTGRESQL9) or a definition's name (PostgreSQL 9).
  const QString t = UpperCase(Target).remove(QLatin1Char(' '));
  if (t == u"POSTGRESQL9") return 15;
  if (t.startsWith(QLatin1String("POSTGRESQL"))) return 5;
  if (t.startsWith(QLatin1String("MYSQL"))) return 6;
  if (t == u"MSSQLSERVER2005") return 3;
  if (t == u"MSSQLSERVER2008") return 14;
  if (t.startsWith(QLatin1String("MSSQLSERVER"))) return 20;
  return 1;
}

// The products' own catalogues are left out unless named.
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

int Reverse(const TArgs& Args) {
  Args.Expect(
      {"--connection", "--target", "--schema", "--option", "--into", "--output", "--reader"}, 0);
  const QString output = Args.Value(QStringLiteral("--output"));
  QString connection = Args.Value(QStringLiteral("--connection"));
  const QString into = Args.Value(QStringLiteral("--into"));
  QString target = Args.Value(QStringLiteral("--target"));
  if (output.isEmpty() || connection.isEmpty() || (target.isEmpty() && into.isEmpty()))
    throw TUsageError();

  TCliSettings settings;
  TReverseEngineeringConfig options = StoredOptions(settings);
  for (const QString& item : Args.Values(QStringLiteral("--option"))) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq <= 0) throw TUsageError();
    options.SetOption(item.left(eq).trimmed(), item.mid(eq + 1));
  }

  // The model first: a bad file fails before any database is touched.
  TModelHolder holder;
  if (!into.isEmpty()) {
    holder.LoadFromFile(into);
    holder.SetFileName(QFileInfo(into).absoluteFilePath());
    if (target.isEmpty()) target = QFileInfo(holder.Schema2()->FileName()).baseName();
  } else {
    TSchemaList list;
    list.ScanFolder(settings.SchemaFolder());
    const TSchemaFile* file = nullptr;
    for (int i = 0; i < list.Count() && !file; ++i)
      if (SameText(list.Items(i)->ShortFileName(), target)) file = list.Items(i);
    if (!file)
      throw EQvError(QStringLiteral("Unknown target \"%1\" (\"quorvane-cli targets\" lists the "
                                    "installed ones).")
                         .arg(target));
    holder.Schema2()->LoadFromFile(file->SourceFile());
    ApplyDefaultModelOptions(settings.Config, holder);
  }

  int reader = ReaderForTarget(target.isEmpty() ? holder.Schema2()->Name() : target);
  if (Args.Has(QStringLiteral("--reader"))) {
    bool ok = false;
    reader = Args.Value(QStringLiteral("--reader")).toInt(&ok);
    if (!ok) throw TUsageError();
  }

  // The password may come from the environment so that it stays off the
  // command line; it is never printed.
  TConnectionString items(connection);
  const QString password = qEnvironmentVariable("QUORVANE_PASSWORD");
  if (!items.Has(u"Password") && !password.isEmpty()) {
    items.SetValue(QStringLiteral("Password"), password);
    connection = items.Text();
  }

  std::unique_ptr<TDbProvider> db = CreateProvider(connection);
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(reader);
  catalog->Open(holder.Schema2(), db.get());
  catalog->FOnCatalogProgress = Progress;
  Progress(QStringLiteral("Reader: %1").arg(CatalogName(reader)));

  QStringList schemata;
  catalog->GetSchemata(schemata);
  QStringList wanted = Args.Values(QStringLiteral("--schema"));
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
  options.ApplyTo(*catalog, *holder.Schema2());
  catalog->Execute();
  if (!catalog->FErrors.isEmpty())
    throw EQvError(QStringLiteral("Reading the catalogue failed, nothing was written:\n") +
                   catalog->FErrors.join(QLatin1Char('\n')));

  // A table the catalogue gives without columns cannot become a model table.
  QStringList reasons;
  QStringList empty;
  catalog->FCatalogTables.ForEach([&](TCatalogTable* t) {
    if (t->FColumns.Count() == 0) empty.append(t->Name());
  });
  for (const QString& name : empty)
    reasons.append(QStringLiteral("[table] %1 has no columns").arg(name));
  if (!empty.isEmpty()) {
    TCatalogStringObjects<TCatalogTable> kept;
    catalog->FCatalogTables.ForEach([&](TCatalogTable* t) {
      if (!empty.contains(t->Name())) kept.Add(t->Name())->Assign(*t);
    });
    std::swap(catalog->FCatalogTables, kept);
  }

  TReverseEngineering re(holder, *catalog);
  re.FExtractViewColumns = options.FExtractViewColumns;
  re.OnLog = [&](const QString& Line) {
    Progress(Line.trimmed());
    if (Line.contains(QLatin1String("ignored")) || Line.contains(QLatin1String("not imported")) ||
        Line.contains(QLatin1String("no script")))
      reasons.append(Line.trimmed());
  };
  re.Import();
  TPagePainter painter;
  re.Place(painter,
           settings.Config.FAutoLayoutOffset > 0 ? settings.Config.FAutoLayoutOffset : 100);
  holder.SetModified(true);
  holder.SaveToFile(output);
  Progress(QStringLiteral("\r\n\r\nReverse engineering completed...").trimmed());

  const auto& c = re.FCounts;
  QString last = QStringLiteral("Read %1 tables, %2 relationships, %3 views, %4 routines, %5 "
                                "sequences, %6 generators; skipped %7")
                     .arg(c.Tables)
                     .arg(c.Relationships)
                     .arg(c.Views)
                     .arg(c.Routines)
                     .arg(c.Sequences)
                     .arg(c.Generators)
                     .arg(c.Skipped + empty.size());
  if (!reasons.isEmpty()) last += QStringLiteral(": ") + reasons.join(QStringLiteral("; "));
  Progress(last);
  return kDone;
}

const TCommandRegistrar kReverse(
    "reverse",
    "reverse --connection TEXT --target SHORT [--schema NAME ...] [--option KEY=VALUE ...] "
    "[--into MODEL.qvm] [--reader ID] -o OUT.qvm   read a live database into a model (KEY: a "
    "\"REVERSE ENGINEERING\" setting; the password may come from QUORVANE_PASSWORD)",
    Reverse);

} // namespace
} // namespace qvcli
