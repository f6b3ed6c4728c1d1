// quorvane-cli reverse: a live database read into a new or an existing model.

#include "cli/CliSupport.h"
#include "cli/DatabaseRead.h"
#include "dbaccess/Catalog.h"
#include "dbaccess/CompareRead.h"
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

// Loads or creates the model, connects and reads the catalogue, then drops tables that came
// without columns. It imports and places the rest, saves, and ends with one summary line on
// standard error.
int Reverse(const TArgs& Args) {
  Args.Expect(
      {"--connection", "--target", "--schema", "--option", "--into", "--output", "--reader"}, 0);
  const QString output = Args.Value(QStringLiteral("--output"));
  QString connection = Args.Value(QStringLiteral("--connection"));
  const QString into = Args.Value(QStringLiteral("--into"));
  QString target = Args.Value(QStringLiteral("--target"));
  // --output and --connection are required, and at least one of --target and --into.
  if (output.isEmpty() || connection.isEmpty() || (target.isEmpty() && into.isEmpty()))
    throw TUsageError();

  TCliSettings settings;
  TReverseEngineeringConfig options = StoredReverseOptions(settings);
  for (const QString& item : Args.Values(QStringLiteral("--option"))) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    // Same KEY=VALUE rule as generate: no '=' or an empty key is a usage error.
    if (eq <= 0) throw TUsageError();
    options.SetOption(item.left(eq).trimmed(), item.mid(eq + 1));
  }

  // The model first: a bad file fails before any database is touched.
  TModelHolder& holder = NewModelHolder();
  if (!into.isEmpty()) {
    holder.LoadFromFile(into);
    holder.SetFileName(QFileInfo(into).absoluteFilePath());
    // With --into and no --target, the target is the base name of the definition file the model
    // was loaded with; a file named POSTGRESQL9.xml gives POSTGRESQL9.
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
    // A new model gets the target's definition and the default model options, as the new command
    // does.
    holder.Schema2()->LoadFromFile(file->SourceFile());
    ApplyDefaultModelOptions(settings.Config, holder);
  }

  // When target is still empty because the definition has no file name, the reader follows the
  // definition's name. --reader, if given, replaces the choice and must be an integer.
  int reader = ReaderForTarget(target.isEmpty() ? holder.Schema2()->Name() : target);
  if (Args.Has(QStringLiteral("--reader"))) {
    bool ok = false;
    reader = Args.Value(QStringLiteral("--reader")).toInt(&ok);
    if (!ok) throw TUsageError();
  }

  std::unique_ptr<TDbProvider> db = CreateProvider(WithEnvironmentPassword(connection));
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  // catalog is declared after db, so it is destroyed before the provider it was opened on.
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(reader);
  catalog->Open(holder.Schema2(), db.get());
  // Catalogue progress goes through the same Progress as the command's own lines.
  catalog->FOnCatalogProgress = Progress;
  Progress(QStringLiteral("Reader: %1").arg(CatalogName(reader)));

  ReadCatalogSchemata(*catalog, Args.Values(QStringLiteral("--schema")), options, *holder.Schema2(),
                      QStringLiteral("Reading the catalogue failed, nothing was written:\n"));

  // A table the catalogue gives without columns cannot become a model table.
  QStringList reasons;
  QStringList empty;
  // Names are gathered first and the container is rebuilt afterwards, rather than removing tables
  // inside ForEach.
  catalog->FCatalogTables.ForEach([&](TCatalogTable* t) {
    if (t->FColumns.Count() == 0) empty.append(t->Name());
  });
  for (const QString& name : empty)
    reasons.append(QStringLiteral("[table] %1 has no columns").arg(name));
  if (!empty.isEmpty()) {
    TCatalogStringObjects<TCatalogTable> kept;
    catalog->FCatalogTables.ForEach([&](TCatalogTable* t) {
      // The kept tables are copied into a new container by Assign. After the swap, the old one,
      // empty tables included, is freed when kept leaves scope.
      if (!empty.contains(t->Name())) kept.Add(t->Name())->Assign(*t);
    });
    std::swap(catalog->FCatalogTables, kept);
  }

  reasons.append(catalog->FSkipped);
  TReverseEngineering re(holder, *catalog);
  re.FExtractViewColumns = options.FExtractViewColumns;
  // Every log line is shown trimmed. Those containing "ignored", "not imported" or "no script"
  // also become reasons in the summary.
  re.OnLog = [&](const QString& Line) {
    Progress(Line.trimmed());
    if (Line.contains(QLatin1String("ignored")) || Line.contains(QLatin1String("not imported")) ||
        Line.contains(QLatin1String("no script")))
      reasons.append(Line.trimmed());
  };
  re.Import();
  TPagePainter painter;
  // A configured offset of zero or below falls back to 100.
  re.Place(painter,
           settings.Config.FAutoLayoutOffset > 0 ? settings.Config.FAutoLayoutOffset : 100);
  holder.SetModified(true);
  // Its own line: on large models writing the file takes a good part of the run.
  Progress(QStringLiteral("Writing the model..."));
  holder.SaveToFile(output);
  // The literal's leading line breaks are trimmed away, so this prints as one line.
  Progress(QStringLiteral("\r\n\r\nReverse engineering completed...").trimmed());

  const auto& c = re.FCounts;
  // The skipped count adds the tables dropped for having no columns to those the import skipped: 2
  // skipped and 1 empty table give 3.
  QString last = QStringLiteral("Read %1 tables, %2 relationships, %3 views, %4 routines, %5 "
                                "sequences, %6 generators; skipped %7")
                     .arg(c.Tables)
                     .arg(c.Relationships)
                     .arg(c.Views)
                     .arg(c.Routines)
                     .arg(c.Sequences)
                     .arg(c.Generators)
                     .arg(c.Skipped + empty.size());
  // Reasons follow a colon, separated by semicolons, with those for empty tables first and then
  // the catalogue's own.
  if (!reasons.isEmpty()) last += QStringLiteral(": ") + reasons.join(QStringLiteral("; "));
  Progress(last);
  // The records of a large database take a while to free one by one; the
  // exit gives their memory back at once.
  if (!FreeAtExit()) (void)catalog.release();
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
