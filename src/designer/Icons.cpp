#include "designer/Icons.h"

#include <QFile>
#include <QHash>

QIcon QvIcon(const QString& Name) {
  // Making an icon parses its SVG: a list of thousands of objects asks for
  // the same few kinds again and again, so each is made once and shared.
  static QHash<QString, QIcon> made;
  if (auto it = made.constFind(Name); it != made.constEnd()) return *it;
  const QString path = QStringLiteral(":/icons/") + Name + QStringLiteral(".svg");
  const QIcon icon = QFile::exists(path) ? QIcon(path) : QIcon();
  made.insert(Name, icon);
  return icon;
}
