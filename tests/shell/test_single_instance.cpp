/*
 * Tests the channel that lets a later launch hand lines to an instance that is already running.
 * TInstanceServer listens on a local socket whose path InstanceSocketPath builds from
 * XDG_RUNTIME_DIR. SendToRunningInstance delivers lines, and the server hands them on through its
 * linesReceived signal. The fixture points XDG_RUNTIME_DIR at a fresh temporary folder for each
 * test and puts the old value back afterwards, so no test meets the socket of a real session.
 * Delivery is asynchronous, so WaitForLines runs the event loop until the signal arrives.
 */
#include "shell/ShellSupport.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FTmp.isValid());
    FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Owner-only rights on the folder match what the XDG base directory rules require of a runtime
    // folder.
    QFile::setPermissions(FTmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", FTmp.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", FOldRuntime); }

  QTemporaryDir FTmp;
  QByteArray FOldRuntime;
};

QStringList WaitForLines(TInstanceServer& Server) {
  QStringList received;
  bool done = false;
  QObject::connect(&Server, &TInstanceServer::linesReceived, &Server,
                   [&](const QStringList& Lines) {
                     received = Lines;
                     done = true;
                   });
  // After five seconds without a signal the loop gives up and the returned list stays empty.
  QDeadlineTimer deadline(5000);
  while (!done && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return received;
}
} // namespace

TEST_F(SingleInstanceTest, SocketLivesInThePrivateRuntimeFolder) {
  EXPECT_EQ(InstanceSocketPath(), FTmp.path() + QStringLiteral("/quorvane-instance"));
}

TEST_F(SingleInstanceTest, LinesReachTheRunningInstance) {
  EXPECT_FALSE(SendToRunningInstance({QStringLiteral("[Open(\"x\")]")}, 200));
  TInstanceServer server;
  ASSERT_TRUE(server.Listen());
  // The first path holds a non-ASCII letter and a space, so the round trip must keep both
  // unchanged and in order.
  const QStringList lines = {FormatOpenRequest(QStringLiteral("/tmp/ä b.qvm")),
                             FormatOpenRequest(QStringLiteral("/tmp/second.qvm"))};
  ASSERT_TRUE(SendToRunningInstance(lines));
  EXPECT_EQ(WaitForLines(server), lines);
  // Only the user may connect.
  const QFileInfo socket(InstanceSocketPath());
  EXPECT_FALSE(socket.permissions() &
               (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
  // A second server of the same user does not take over a live one.
  TInstanceServer other;
  EXPECT_FALSE(other.Listen());
}

TEST_F(SingleInstanceTest, LeftoverSocketIsReplaced) {
  // A socket file whose owner died without removing it.
  const QByteArray path = InstanceSocketPath().toUtf8();
  // Binding creates the socket file. Closing the descriptor without unlinking the file leaves a
  // path that no process listens on.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Strictly less, so that the zeroed struct keeps a terminating zero after the copied path.
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(InstanceSocketPath()));

  TInstanceServer server;
  ASSERT_TRUE(server.Listen());
  // An empty batch is still a successful send, and it arrives as an empty list.
  ASSERT_TRUE(SendToRunningInstance({}));
  EXPECT_TRUE(WaitForLines(server).isEmpty());
}
