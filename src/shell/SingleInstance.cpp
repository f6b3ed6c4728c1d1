#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
// Whether the peer of a connected local socket runs as this user.
bool PeerIsSameUser(qintptr Descriptor) {
  struct ucred credentials = {};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(static_cast<int>(Descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return false;
  return credentials.uid == ::getuid();
}
} // namespace

QString InstanceSocketPath() {
  // The runtime folder is private to the user (mode 0700), unlike /tmp.
  // Without one every start runs on its own: a shared folder such as /tmp
  // would let other users take the name.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return QString();
  return folder + QStringLiteral("/quorvane-instance");
}

bool SendToRunningInstance(const QStringList& Lines, int TimeoutMs) {
  if (InstanceSocketPath().isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(InstanceSocketPath());
  if (!socket.waitForConnected(TimeoutMs)) return false;
  QByteArray data;
  for (const QString& line : Lines)
    data += line.toUtf8() + '\n';
  socket.write(data);
  if (!data.isEmpty() && !socket.waitForBytesWritten(TimeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(TimeoutMs);
  return true;
}

TInstanceServer::TInstanceServer(QObject* Parent)
    : QObject(Parent), FServer(new QLocalServer(this)) {
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

TInstanceServer::~TInstanceServer() {
  FServer->close();
}

bool TInstanceServer::Listen(const QString& Path) {
  if (Path.isEmpty()) return false;
  // Listening with access options replaces whatever socket is there, so a live
  // instance is looked for first; a socket nobody answers is a leftover.
  {
    QLocalSocket probe;
    probe.connectToServer(Path);
    if (probe.waitForConnected(500)) return false;
  }
  QLocalServer::removeServer(Path);
  return FServer->listen(Path);
}

QString TInstanceServer::ServerPath() const {
  return FServer->fullServerName();
}

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = FServer->nextPendingConnection()) {
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket,
            [socket, buffer] { buffer->append(socket->readAll()); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      QStringList lines;
      for (const QByteArray& line : buffer->split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromUtf8(line).trimmed();
      socket->deleteLater();
      emit linesReceived(lines);
    });
  }
}
