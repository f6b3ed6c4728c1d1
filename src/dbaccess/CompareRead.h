#pragma once
// A live database read for a comparison, shared by the command line and the
// program. Free of the catalogue header on purpose: the compare kinds and the
// catalogue kinds share enumerator names, so a file that compares can include
// this one.

#include <QString>
#include <QStringList>

#include <functional>

class TCatalogAdo;
class TModelHolder;
class TSchema2;
struct TReverseEngineeringConfig;

// Which parts of tables were read, so that what the product's reader cannot
// read is not compared: the model's objects of that kind would all show as
// missing from the database.
struct TDatabaseReadParts {
  bool Indexes = true;
  bool CheckConstraints = true;
  bool Triggers = true;
  bool ForeignKeys = true;
  // A domain column was read with the domain's default and check.
  bool DomainPartsInColumns = false;
};

// Reads the schemata Asked (every one but the products' own catalogues when
// empty) into the open Catalog with Options applied for Target; an unknown
// schema or a failed phase raises EQvError, the catalogue's errors after
// Failure. Touches no model, so it may run on a worker thread. OnPhases gets
// the number of phases the read reports, before the first of them.
void ReadCatalogSchemata(TCatalogAdo& Catalog, const QStringList& Asked,
                         const TReverseEngineeringConfig& Options, const TSchema2& Target,
                         const QString& Failure,
                         const std::function<void(int Phases)>& OnPhases = {});

// The records of a read Catalog imported into Holder, which carries the
// model's definition; answers which parts of tables they hold.
TDatabaseReadParts ImportForCompare(TCatalogAdo& Catalog, const TReverseEngineeringConfig& Options,
                                    TModelHolder& Holder);
