#pragma once
// Registered database connections: a name, a connection string, the reader
// id and whether to ask for the login at every opening; the application-wide
// list kept in "Connections.xml".

#include "dbaccess/DbAccess.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TConnections;

// Asks for user name and password, filled with the current ones; false when
// the user cancels.
using TLoginFunc = std::function<bool(QString& UserName, QString& Password)>;

class TConnection {
public:
  // With an owner the connection is appended to it.
  explicit TConnection(TConnections* AOwner = nullptr);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  const QString& Text() const { return FText; }
  void SetText(const QString& Value) { FText = Value; }
  int Catalog() const { return FCatalog; }
  void SetCatalog(int Value) { FCatalog = Value; }
  bool ManualLogin() const { return FManualLogin; }
  void SetManualLogin(bool Value) { FManualLogin = Value; }
  // The password is kept in the password store under the connection's name
  // instead of in the string.
  bool Keyring() const { return FKeyring; }
  void SetKeyring(bool Value) { FKeyring = Value; }
  // Name, string, reader id and flags of Source.
  void Assign(const TConnection& Source);
  TDbProvider* ConnectionObject() const { return FConnectionObject.get(); }
  TConnections* Owner() const { return FOwner; }

  // The string that is opened: a kept password is added when the string has
  // none; with a manual login the entered user and
  // password replace the items of the registered string (an empty value
  // removes its item); FText keeps what was registered. A cancelled login
  // ends silently (EAbort).
  QString OpenText(const TLoginFunc& Login) const;
  // Opens a provider for OpenText; the provider's error passes on and the
  // connection stays closed.
  void Open(const TLoginFunc& Login = {});
  void Close() {
    FConnectionObject.reset();
    FOpenedText.clear();
  }
  // The string the open connection was opened with (login applied), for a
  // second provider on another thread; held in memory only.
  const QString& OpenedText() const { return FOpenedText; }
  bool Connected() const { return FConnectionObject && FConnectionObject->Connected(); }

private:
  friend class TConnections;
  QString FName;
  QString FText;
  int FCatalog = 1;
  std::unique_ptr<TDbProvider> FConnectionObject;
  QString FOpenedText;
  bool FManualLogin = false;
  bool FKeyring = false;
  TConnections* FOwner = nullptr;
};

class TConnections {
public:
  TConnections() = default;
  ~TConnections() { Clear(); }
  TConnections(const TConnections&) = delete;
  TConnections& operator=(const TConnections&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TConnection* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void Clear();
  // Names in list order, each with its connection.
  QList<std::pair<QString, TConnection*>> GetObjects() const;

  // Reads the list (a missing file gives an empty list). A file that cannot
  // be read keeps the connections read before the damage and is reported by
  // the returned message; saving is then refused, so that the connections
  // after the damage are not lost by the next save.
  QString LoadFromFile(const QString& FileName);
  // Writes the whole list atomically, readable by the user only.
  void SaveToFile(const QString& FileName) const;
  bool LoadFailed() const { return !FLoadError.isEmpty(); }

private:
  friend class TConnection;
  std::vector<TConnection*> FItems;
  QString FLoadError;
  QString FLoadedFile;
};
