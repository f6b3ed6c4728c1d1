// quorvane-cli compare: the database read into a scratch model.

#include "cli/CompareDatabase.h"

#include "cli/DatabaseRead.h"
#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/ReverseEngineering.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

namespace qvcli {

TDatabaseReadParts ReadDatabaseForCompare(TCliSettings& Settings, const QString& Connection,
                                          const QStringList& Schemata, TModelHolder& Holder) {
  const TReverseEngineeringConfig options = StoredReverseOptions(Settings);
  std::unique_ptr<TDbProvider> db = CreateProvider(WithEnvironmentPassword(Connection));
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(ReaderForTarget(Holder.Schema2()->Name()));
  catalog->Open(Holder.Schema2(), db.get());
  ReadCatalogSchemata(*catalog, Schemata, options, *Holder.Schema2(),
                      QStringLiteral("Reading the catalogue failed:\n"));
  return ImportForCompare(*catalog, options, Holder);
}

} // namespace qvcli
