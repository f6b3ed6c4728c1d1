#pragma once
// One running quorvane per user: a later start hands its files to the running
// one as "[Open("file")]" lines over a local socket and ends. The socket lives
// in the user's private runtime folder and only accepts peers of the same user.

#include <QObject>
#include <QStringList>

class QLocalServer;

// The socket path of the current user; empty when the user has no private
// runtime folder.
QString InstanceSocketPath();

// Hands Lines to a running instance; false when none answers.
bool SendToRunningInstance(const QStringList& Lines, int TimeoutMs = 3000);

class TInstanceServer : public QObject {
  Q_OBJECT

public:
  explicit TInstanceServer(QObject* Parent = nullptr);
  ~TInstanceServer() override;

  // Starts listening; a socket left behind by an instance that ended without
  // cleaning up is replaced. False when the socket cannot be created.
  bool Listen(const QString& Path = InstanceSocketPath());
  QString ServerPath() const;

signals:
  // The lines of one connection, once its sender is done.
  void linesReceived(const QStringList& Lines);

private:
  void Accept();
  QLocalServer* FServer;
};
