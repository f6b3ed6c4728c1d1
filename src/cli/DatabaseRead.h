// What `reverse` and `compare --connection` share: choosing the reader,
// the stored options and the password from the environment.
#pragma once

#include "cli/CliSupport.h"
#include "dbaccess/ReverseEngineering.h"

#include <QString>
#include <QStringList>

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

} // namespace qvcli
