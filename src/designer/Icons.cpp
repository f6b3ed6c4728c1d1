#include "designer/Icons.h"

#include <QFile>
#include <QHash>

QIcon QvIcon(const QString& Name) {
  // Making an icon parses its picture: a list of thousands of rows would parse
  // the same few pictures for each. Icons live on the GUI thread only.
  static QHash<QString, QIcon> made;
  const auto it = made.constFind(Name);
  if (it != made.cend()) return *it;
  const QString path = QStringLiteral(":/icons/") + Name + QStringLiteral(".svg");
  const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
  made.insert(Name, icon);
  return icon;
}
