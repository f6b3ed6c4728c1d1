#pragma once
// What the connection-string dialog edits: provider, host, port, database,
// user, password or an ODBC data source, read from and written into a
// connection string; data-link (.udl) files; the ODBC data sources of the
// system; and where a password is kept when it is not in the string.

#include <QString>
#include <QStringList>

#include <map>

struct TConnectionParts {
  QString Provider; // PostgreSQL, MySQL, SQLite, Firebird or ODBC
  QString Host;     // or the database file of a file database
  QString Port;
  QString Database;
  QString User;
  QString Password;
  QString Dsn; // ODBC data source

  static TConnectionParts FromString(const QString& Text);
  // Base with these parts written into it: items the parts do not know stay
  // as they were, an empty part removes its item.
  QString ToString(const QString& Base = QString()) const;
};

// The connection string of a data-link file: UTF-16 (or 8-bit) text whose
// "[oledb]" section holds the string as its first line that is no comment.
// Raises EQvError for a file that is not one.
QString ReadDataLinkFile(const QString& FileName);

// The names of the ODBC data sources (user and system) the driver manager knows.
QStringList OdbcDataSources();

// A keeper of passwords by key, in place of the connection string.
class TPasswordStore {
public:
  virtual ~TPasswordStore() = default;
  // An empty text when there is none; raises EQvError when the store fails.
  virtual QString Read(const QString& Key) = 0;
  virtual void Write(const QString& Key, const QString& Password) = 0;
  virtual void Remove(const QString& Key) = 0;
};

// In memory only: for tests and where no desktop keyring runs.
class TMemoryPasswordStore : public TPasswordStore {
public:
  QString Read(const QString& Key) override;
  void Write(const QString& Key, const QString& Password) override { FItems[Key] = Password; }
  void Remove(const QString& Key) override { FItems.erase(Key); }

private:
  std::map<QString, QString> FItems;
};

// The store the program uses; none until the program sets one.
TPasswordStore* PasswordStore();
void SetPasswordStore(TPasswordStore* Store);
// The key a connection's password is kept under.
QString PasswordKey(const QString& ConnectionName);
