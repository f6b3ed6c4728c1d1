#include "foundation/AtomicFile.h"

#include "foundation/Errors.h"

#include <QFile>
#include <QSaveFile>

void WriteFileAtomic(const QString& fileName, const QByteArray& data) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw EQvError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  }
  if (file.write(data) != data.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EQvError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason));
  }
  if (!file.commit()) {
    throw EQvError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
  }
}

QByteArray ReadWholeFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EQvError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  }
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw EQvError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  }
  return data;
}
