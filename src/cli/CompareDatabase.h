// The database side of quorvane-cli compare, kept apart from the compare
// headers (the catalogue has kind names of its own).
#pragma once

#include "cli/CliSupport.h"
#include "dbaccess/CompareRead.h"

#include <QString>
#include <QStringList>

class TModelHolder;

namespace qvcli {

// The database of Connection (its schemata Schemata, or every non-system one)
// read into Holder, which already carries the model's definition.
TDatabaseReadParts ReadDatabaseForCompare(TCliSettings& Settings, const QString& Connection,
                                          const QStringList& Schemata, TModelHolder& Holder);

} // namespace qvcli
