/*
 * Reads chosen schemata from an open catalogue, then imports the read records into a model holder
 * and reports which parts of tables the read covered. ImportForCompare works on the records that
 * ReadCatalogSchemata left in the catalogue.
 */
#include "dbaccess/CompareRead.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/ReverseEngineering.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "schema/Schema2.h"

void ReadCatalogSchemata(TCatalogAdo& Catalog, const QStringList& Asked,
                         const TReverseEngineeringConfig& Options, const TSchema2& Target,
                         const QString& Failure, const std::function<void(int)>& OnPhases) {
  QStringList schemata;
  Catalog.GetSchemata(schemata);
  QStringList wanted = Asked;
  // Each asked name is checked with SameText against the database's schemata, and the first
  // unknown one throws before anything is read.
  for (const QString& s : wanted) {
    bool found = false;
    for (const QString& have : schemata)
      found = found || SameText(have, s);
    if (!found) throw EQvError(QStringLiteral("The database has no schema \"%1\".").arg(s));
  }
  // An empty request becomes every schema that IsSystemSchema does not reject; otherwise the
  // filter is exactly Asked.
  if (wanted.isEmpty())
    for (const QString& s : schemata)
      if (!IsSystemSchema(s)) wanted.append(s);
  Catalog.FSchemaFilter = wanted;
  Catalog.PrepareReverseSchemata();
  Options.ApplyTo(Catalog, Target);
  // The count reaches the caller before Execute, so progress can be sized before the first phase
  // runs.
  if (OnPhases) OnPhases(Catalog.PhaseCount());
  Catalog.Execute();
  // Failure is prepended with no separator, and the catalogue's errors follow one per line.
  if (!Catalog.FErrors.isEmpty()) throw EQvError(Failure + Catalog.FErrors.join(QLatin1Char('\n')));
}

TDatabaseReadParts ImportForCompare(TCatalogAdo& Catalog, const TReverseEngineeringConfig& Options,
                                    TModelHolder& Holder) {
  TReverseEngineering re(Holder, Catalog);
  re.FExtractViewColumns = Options.FExtractViewColumns;
  re.Import();
  TDatabaseReadParts parts;
  parts.Indexes = Options.FTableIndexes;
  // A part counts as read only when the option asks for it and the catalogue reads that object
  // type: with the option on but cotTrigger absent, Triggers is false.
  parts.CheckConstraints =
      Options.FTableCheckConstraints && Catalog.FObjectTypes.Contains(cotCheckConstraint);
  parts.Triggers = Options.FTableTriggers && Catalog.FObjectTypes.Contains(cotTrigger);
  parts.ForeignKeys = Options.FExtractForeignKeys;
  parts.DomainPartsInColumns = Catalog.FColumnsTakeDomainParts;
  return parts;
}
