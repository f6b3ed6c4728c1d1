#include "schemasmith/core/EditorLink.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QRandomGenerator>

namespace EditorLink {

QString NewToken() {
  QRandomGenerator* rng = QRandomGenerator::system();
  QString token = QString::number(rng->bounded(1, 10));
  while (token.size() < 18)
    token += QString::number(rng->bounded(10));
  return token;
}

int TimeoutMs() {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(kTimeoutEnv, &ok);
  // Converting a large model takes a while; the window answers after it.
  return ok && v > 0 ? v : 120000;
}

QByteArray EncodeRequest(const QString& Token, const QString& Path) {
  QByteArray data = Token.toUtf8();
  data.append('\0');
  data.append(Path.toUtf8());
  data.append('\0');
  return data;
}

bool DecodeRequest(QByteArray& Buffer, QString& Token, QString& Path) {
  const qsizetype first = Buffer.indexOf('\0');
  if (first < 0) return false;
  const qsizetype second = Buffer.indexOf('\0', first + 1);
  if (second < 0) return false;
  Token = QString::fromUtf8(Buffer.left(first));
  Path = QString::fromUtf8(Buffer.mid(first + 1, second - first - 1));
  Buffer.remove(0, second + 1);
  return true;
}

bool SendPath(const QString& Server, const QString& Token, const QString& Path, int TimeoutMs) {
  if (Server.isEmpty()) return false;
  const QDeadlineTimer deadline(TimeoutMs);
  QLocalSocket socket;
  socket.connectToServer(Server);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(EncodeRequest(Token, Path));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  while (socket.bytesAvailable() < 1) {
    const qint64 left = deadline.remainingTime();
    if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == '1';
}

} // namespace EditorLink
