#include "designer/Icons.h"

#include <QFile>

QIcon QvIcon(const QString& Name) {
  const QString path = QStringLiteral(":/icons/") + Name + QStringLiteral(".svg");
  return QFile::exists(path) ? QIcon(path) : QIcon();
}
