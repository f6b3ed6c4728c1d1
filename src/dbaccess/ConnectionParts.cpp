/*
 * Maps connection strings to the separate parts a dialog edits and back, reads a data-link file's
 * connection string, lists the ODBC data sources the driver manager reports, and keeps the
 * process-wide password store pointer. FromString and ToString both work on a TConnectionString,
 * so any item they do not know passes through ToString unchanged. Each part has alternative item
 * names; reading takes the first that is present, and writing reuses that spelling.
 */
#include "dbaccess/ConnectionParts.h"

#include "dbaccess/DbAccess.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"

#include <QFile>
#include <QStringDecoder>

#include <sql.h>
#include <sqlext.h>

namespace {

// The item names a part is read from, the first one written.
const char16_t* const kHostNames[] = {u"Data Source", u"Host", u"Server"};
const char16_t* const kDatabaseNames[] = {u"Initial Catalog", u"Database"};
const char16_t* const kUserNames[] = {u"User ID", u"UID", u"User"};
const char16_t* const kPasswordNames[] = {u"Password", u"PWD"};

// Names are tried in array order, so for "Server=a;Host=b;" the host part is "b" because "Host"
// comes before "Server" in kHostNames.
template <size_t N> QString FirstOf(const TConnectionString& S, const char16_t* const (&Names)[N]) {
  for (const char16_t* n : Names)
    if (S.Has(QStringView(n))) return S.Value(QStringView(n));
  return QString();
}

// Writes Value under the name already used in the string, else the first.
template <size_t N>
void Put(TConnectionString& S, const char16_t* const (&Names)[N], const QString& Value) {
  for (const char16_t* n : Names)
    if (S.Has(QStringView(n))) {
      S.SetValue(S.Name(S.IndexOf(QStringView(n))), Value);
      return;
    }
  // A part with no item in the string is added under the first name; SetValue with an empty Value
  // removes the item instead, so "Host=h;" with an empty Host loses its "Host" item.
  S.SetValue(QString::fromUtf16(Names[0]), Value);
}

// Not owned here; stays null until SetPasswordStore is called.
TPasswordStore* gStore = nullptr;

} // namespace

TConnectionParts TConnectionParts::FromString(const QString& Text) {
  const TConnectionString s(Text);
  TConnectionParts p;
  p.Provider = s.Value(u"Provider");
  p.Dsn = s.Value(u"DSN");
  // Same rule ProductOf uses when opening: with no Provider item, a DSN or Driver item means ODBC.
  if (p.Provider.isEmpty() && (s.Has(u"DSN") || s.Has(u"Driver")))
    p.Provider = QStringLiteral("ODBC");
  p.Host = FirstOf(s, kHostNames);
  p.Port = s.Value(u"Port");
  p.Database = FirstOf(s, kDatabaseNames);
  p.User = FirstOf(s, kUserNames);
  p.Password = FirstOf(s, kPasswordNames);
  return p;
}

QString TConnectionParts::ToString(const QString& Base) const {
  TConnectionString s(Base);
  const bool odbc = SameText(Provider, u"ODBC");
  // An ODBC data source is opened by its name; the driver manager does not
  // want a provider item in front of it.
  if (odbc && !Dsn.isEmpty())
    s.Remove(u"Provider");
  else
    s.SetValue(QStringLiteral("Provider"), Provider);
  // The DSN item is cleared for any other provider, since SetValue removes an item given an empty
  // value.
  s.SetValue(QStringLiteral("DSN"), odbc ? Dsn : QString());
  Put(s, kHostNames, Host);
  s.SetValue(QStringLiteral("Port"), Port);
  Put(s, kDatabaseNames, Database);
  Put(s, kUserNames, User);
  Put(s, kPasswordNames, Password);
  return s.Text();
}

QString ReadDataLinkFile(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EQvError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
  // Only the first 1 MiB is read.
  const QByteArray bytes = f.read(1 << 20);
  QString text;
  // With a byte-order mark, the UTF-16 decoder picks the byte order from the mark.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    text = QStringDecoder(QStringDecoder::Utf16)(bytes);
  else if (bytes.size() > 1 && bytes[1] == '\0')
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes);
  else
    text = QString::fromUtf8(bytes);
  bool inSection = false;
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Each header line sets whether the lines that follow belong to the [oledb] section,
      // compared without case.
      inSection = SameText(line, u"[oledb]");
      continue;
    }
    // trimmed() has already removed a '\r' left by CRLF line ends.
    if (inSection && !line.isEmpty() && !line.startsWith(QLatin1Char(';'))) return line;
  }
  throw EQvError(QStringLiteral("\"%1\" is no data link file: it has no [oledb] section with a "
                                "connection string.")
                     .arg(FileName));
}

QStringList OdbcDataSources() {
  QStringList names;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  // The driver manager needs the ODBC version set on the environment before it will enumerate data
  // sources.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[512];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // The loop ends at SQL_NO_DATA or on any error, and returns whatever names it read up to then.
  while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                      sizeof description, &descriptionLength))) {
    names.append(QString::fromLocal8Bit(reinterpret_cast<const char*>(name)));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  // A name defined both as a user and as a system data source appears only once.
  names.removeDuplicates();
  return names;
}

QString TMemoryPasswordStore::Read(const QString& Key) {
  const auto it = FItems.find(Key);
  return it == FItems.end() ? QString() : it->second;
}

TPasswordStore* PasswordStore() {
  return gStore;
}

void SetPasswordStore(TPasswordStore* Store) {
  gStore = Store;
}

QString PasswordKey(const QString& ConnectionName) {
  // Example: the connection "Sales" is stored under "connection/Sales".
  return QStringLiteral("connection/") + ConnectionName;
}
