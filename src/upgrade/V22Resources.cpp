#include "upgrade/V22Resources.h"

#include <QDir>

namespace {
const QString kPrefix = QStringLiteral("SCHEMAv22_");
}

QStringList V22SchemaNames() {
  QStringList names;
  for (const QString& entry : QDir(QStringLiteral(":/")).entryList(QDir::Files, QDir::Name)) {
    if (entry.startsWith(kPrefix)) names.append(entry.mid(kPrefix.size()));
  }
  return names;
}

QString FindV22SchemaResource(const QString& shortName) {
  // Resource names are case-sensitive; short names in model files are not.
  for (const QString& name : V22SchemaNames()) {
    if (name.compare(shortName, Qt::CaseInsensitive) == 0)
      return QStringLiteral(":/") + kPrefix + name;
  }
  return QString();
}
