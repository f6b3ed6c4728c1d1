// What `reverse` and `compare --connection` share: choosing the reader,
// the stored options, the password from the environment and reading the
// chosen schemata of a catalogue.
#pragma once

#include "cli/CliSupport.h"
#include "dbaccess/ReverseEngineering.h"

#include <QString>
#include <QStringList>

class TCatalogAdo;
class TSchema2;

namespace qvcli {

// One progress line on standard error.
void Progress(const QString& Text);

// The reader that suits a target (a short name such as POSTGRESQL9 or a
// definition's name such as "PostgreSQL 9") when none is named.
int ReaderForTarget(const QString& Target);

// The reverse-engineering settings as stored in the user's configuration.
TReverseEngineeringConfig StoredReverseOptions(TCliSettings& Settings);

// Connection with the password of QUORVANE_PASSWORD when it names none, so the
// password stays off the command line.
QString WithEnvironmentPassword(const QString& Connection);

// Reads the schemata Asked (every one but the products' own catalogues when
// empty) into Catalog; an unknown schema or a failed phase throws, the
// catalogue's errors after Failure.
void ReadSchemata(TCatalogAdo& Catalog, const QStringList& Asked,
                  const TReverseEngineeringConfig& Options, const TSchema2& Target,
                  const QString& Failure);

} // namespace qvcli
