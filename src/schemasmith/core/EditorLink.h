#pragma once
// The channel over which the definition editor hands a saved file back to the
// model window that started it: a local socket whose name the editor finds in
// its environment, a one-time token in the place of the window handle, and a
// one-byte answer.

#include <QByteArray>
#include <QString>

namespace EditorLink {

// Environment variable that carries the server name to the editor.
inline constexpr const char* kServerEnv = "QUORVANE_LINK_SERVER";
// Optional override of the reply time-out, in milliseconds.
inline constexpr const char* kTimeoutEnv = "QUORVANE_LINK_TIMEOUT_MS";

// A fresh random token: 18 decimal digits, never starting with 0.
QString NewToken();
int TimeoutMs();

// token NUL path NUL, both UTF-8.
QByteArray EncodeRequest(const QString& Token, const QString& Path);
// Takes one complete request from the front of Buffer; false while incomplete.
bool DecodeRequest(QByteArray& Buffer, QString& Token, QString& Path);
// The longest request a window reads before it gives up on a peer.
inline constexpr int kMaxRequest = 64 * 1024;

// Sends the request and waits for the answer; true only for an accepting
// answer within the time-out.
bool SendPath(const QString& Server, const QString& Token, const QString& Path, int TimeoutMs);

} // namespace EditorLink
