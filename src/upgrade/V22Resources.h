#pragma once
// The version-22 schema definitions carried as resources ("SCHEMAv22_" + short name).

#include <QString>
#include <QStringList>

// Resource path of the definition for a short name, looked up ignoring case;
// empty when there is none.
QString FindV22SchemaResource(const QString& shortName);
// Short names of every carried definition, sorted.
QStringList V22SchemaNames();
