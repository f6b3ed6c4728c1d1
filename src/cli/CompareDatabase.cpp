// quorvane-cli compare: the database read into a scratch model.

#include "cli/CompareDatabase.h"

#include "cli/DatabaseRead.h"
#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/ReverseEngineering.h"
#include "foundation/Errors.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

namespace qvcli {

TReadOptions ReadDatabaseForCompare(TCliSettings& Settings, const QString& Connection,
                                    const QStringList& Schemata, TModelHolder& Holder) {
  const TReverseEngineeringConfig Options = StoredReverseOptions(Settings);
  std::unique_ptr<TDbProvider> db = CreateProvider(WithEnvironmentPassword(Connection));
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(ReaderForTarget(Holder.Schema2()->Name()));
  catalog->Open(Holder.Schema2(), db.get());
  ReadSchemata(*catalog, Schemata, Options, *Holder.Schema2(),
               QStringLiteral("Reading the catalogue failed:\n"));
  TReverseEngineering re(Holder, *catalog);
  re.FExtractViewColumns = Options.FExtractViewColumns;
  re.Import();
  TReadOptions read;
  read.Indexes = Options.FTableIndexes;
  // What the reader of this product cannot read is not compared: the model's
  // objects of that kind would all show as missing from the database.
  read.CheckConstraints =
      Options.FTableCheckConstraints && catalog->FObjectTypes.Contains(cotCheckConstraint);
  read.Triggers = Options.FTableTriggers && catalog->FObjectTypes.Contains(cotTrigger);
  read.ForeignKeys = Options.FExtractForeignKeys;
  return read;
}

} // namespace qvcli
