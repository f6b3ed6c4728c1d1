#include "dbaccess/DbAccess.h"

#include "dbaccess/CatalogLocal.h"
#include "dbaccess/OdbcCatalog.h"
#include "dbaccess/ReplayProvider.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

// --- connection strings -----------------------------------------------------

void TConnectionString::Parse(const QString& Text) {
  // Items keep text order, and a repeated name stays a separate item; IndexOf and Value then see
  // only the first of them.
  FItems.clear();
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    // name up to "=" or ";"
    qsizetype j = i;
    // A name ends at '=' or ';'. An item with no '=' ("abc;") is kept with an empty value, and an
    // empty name (";;") is dropped below.
    while (j < n && Text[j] != QLatin1Char('=') && Text[j] != QLatin1Char(';'))
      ++j;
    const QString name = Text.mid(i, j - i).trimmed();
    QString value;
    if (j < n && Text[j] == QLatin1Char('=')) {
      qsizetype k = j + 1;
      // Spaces after '=' are skipped, so "Password= 'x'" still opens a quoted value.
      while (k < n && Text[k] == QLatin1Char(' '))
        ++k;
      const QChar open = k < n ? Text[k] : QChar();
      // Inside quotes a doubled closing character stands for one and ';' does not end the item.
      // Example: Password="a;b""c"; gives a;b"c.
      if (open == QLatin1Char('"') || open == QLatin1Char('\'') || open == QLatin1Char('{')) {
        const QChar close = open == QLatin1Char('{') ? QChar(QLatin1Char('}')) : open;
        ++k;
        while (k < n) {
          if (Text[k] == close) {
            if (k + 1 < n && Text[k + 1] == close) {
              value += close;
              k += 2;
              continue;
            }
            ++k;
            break;
          }
          value += Text[k++];
        }
        // Brace values keep their braces, so Driver={My Driver} reads back as {My Driver}, which
        // QuoteValue then writes out unchanged.
        if (open == QLatin1Char('{')) value = QLatin1Char('{') + value + QLatin1Char('}');
        // Text after the closing quote, up to ';', is dropped; "ab"cd; gives ab.
        while (k < n && Text[k] != QLatin1Char(';'))
          ++k;
      } else {
        const qsizetype start = k;
        while (k < n && Text[k] != QLatin1Char(';'))
          ++k;
        // An unquoted value runs to the next ';' or the end and is trimmed.
        value = Text.mid(start, k - start).trimmed();
      }
      j = k;
    }
    if (!name.isEmpty()) FItems.append({name, value});
    // j is at ';' or at the end, so stepping one past it starts the next item or ends the loop.
    i = j + 1;
  }
}

// A braced value with no inner '}' is written as it stands. Any other value is plain only with no
// ';', quote or leading '{' and no outer spaces. The rest are double-quoted with '"' doubled, so
// a;b"c becomes "a;b""c", which Parse reads back as a;b"c.
QString TConnectionString::QuoteValue(const QString& Value) {
  if (Value.startsWith(QLatin1Char('{')) && Value.endsWith(QLatin1Char('}')) &&
      !Value.mid(1, Value.size() - 2).contains(QLatin1Char('}')))
    return Value;
  const bool plain = !Value.contains(QLatin1Char(';')) && !Value.contains(QLatin1Char('"')) &&
                     !Value.contains(QLatin1Char('\'')) && !Value.startsWith(QLatin1Char('{')) &&
                     Value.trimmed() == Value;
  if (plain) return Value;
  QString v = Value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

// Each item ends in ';', as in "Provider=SQLite;Data Source=x.db;". An empty list gives an empty
// text.
QString TConnectionString::Text() const {
  QString s;
  for (const auto& [name, value] : FItems)
    s += name + QLatin1Char('=') + QuoteValue(value) + QLatin1Char(';');
  return s;
}

// Returns the first item whose name matches by SameText, or -1.
int TConnectionString::IndexOf(QStringView Name) const {
  for (int i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i].first, Name)) return i;
  return -1;
}

QString TConnectionString::Value(QStringView Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? QString() : FItems[i].second;
}

// An empty Value removes the item, which is how TConnectionParts::ToString drops an empty part. An
// existing item keeps its place and its spelling of the name, and a new one goes to the end.
void TConnectionString::SetValue(const QString& Name, const QString& Value) {
  const int i = IndexOf(Name);
  if (Value.isEmpty()) {
    if (i >= 0) FItems.removeAt(i);
  } else if (i >= 0) {
    FItems[i].second = Value;
  } else {
    FItems.append({Name, Value});
  }
}

// Removes only the first matching item.
void TConnectionString::Remove(QStringView Name) {
  const int i = IndexOf(Name);
  if (i >= 0) FItems.removeAt(i);
}

// --- rowsets ----------------------------------------------------------------

int TDbRowset::FindField(QStringView Name) const {
  // A hint's text may have been another since; any field equal to it
  // without case is the first such field.
  for (const THint& h : FHints)
    if (h.Name == Name.data() && h.Size == Name.size() && h.Field >= 0 &&
        SameText(FFields[h.Field], Name))
      return h.Field;
  // On a miss the scan goes over every field. The found index is then stored under the caller's
  // pointer and length in the next ring slot, overwriting the oldest. A caller passing the same
  // literal for every row takes the first loop from then on.
  for (int i = 0; i < FFields.size(); ++i)
    if (SameText(FFields[i], Name)) {
      FHints[FNextHint++ % FHints.size()] = {Name.data(), Name.size(), i};
      return i;
    }
  return -1;
}

// A row longer than the field list is cut off and a shorter one is padded with null variants.
// Example: with 3 fields, {a} is stored as a, null, null. Cells are kept row after row, width
// cells each.
template <typename TRow> void TDbRowset::Append(TRow&& Row) {
  const qsizetype width = FFields.size();
  qsizetype k = 0;
  for (auto& v : Row) {
    if (k == width) break;
    FCells.append(std::move(v));
    ++k;
  }
  for (; k < width; ++k)
    FCells.append(QVariant());
  ++FRowCount;
}

void TDbRowset::AddRow(QList<QVariant> Row) {
  // Row is a copy owned by this call, so Append moves its values out; a caller who passes
  // std::move avoids copying the list.
  Append(Row);
}

void TDbRowset::AddRow(std::initializer_list<QVariant> Row) {
  // Elements of an initializer_list are const, so the std::move in Append still copies them.
  Append(Row);
}

int TDbRowset::FieldByName(QStringView Name) const {
  // Same lookup as FindField, but a missing field throws instead of giving -1.
  const int i = FindField(Name);
  if (i < 0) throw EQvError(QStringLiteral("Field '%1' not found").arg(Name));
  return i;
}

QVariant TDbRowset::Value(int Field) const {
  // Gives a null variant at Eof or for a field out of range. Otherwise the cell is at FPos * width
  // + Field; with 4 fields, row 2 field 1 is cell 9.
  if (Eof() || Field < 0 || Field >= FFields.size()) return {};
  return FCells.at(FPos * FFields.size() + Field);
}

// Example: O'Brien becomes 'O''Brien'. With BackslashEscapes, a\b becomes 'a\\b', and the
// backslashes are doubled before the quotes.
QString SqlQuote(const QString& Value, bool BackslashEscapes) {
  QString v = Value;
  if (BackslashEscapes) v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  v.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The name is upper-cased, trimmed and cut at '(' before lookup, so "varchar(255)" looks up
// VARCHAR and gives 200. Only exact names match; anything else gives 13.
int NativeTypeToAdoCode(const QString& NativeType) {
  QString t = UpperCase(NativeType).trimmed();
  const qsizetype p = t.indexOf(QLatin1Char('('));
  if (p >= 0) t = t.left(p).trimmed();
  // UNSIGNED is detected and " UNSIGNED" removed, so "INT UNSIGNED" looks up INT (3) and is then
  // moved to 19 by the switch below.
  const bool isUnsigned = t.contains(QLatin1String("UNSIGNED"));
  t.remove(QLatin1String(" UNSIGNED"));
  struct TMap {
    const char* Name;
    int Code;
  };
  static const TMap map[] = {
      {"SMALLINT", 2},
      {"INT2", 2},
      {"INTEGER", 3},
      {"INT", 3},
      {"INT4", 3},
      {"MEDIUMINT", 3},
      {"SERIAL", 3},
      {"REAL", 4},
      {"FLOAT4", 4},
      {"FLOAT", 4},
      {"DOUBLE", 5},
      {"DOUBLE PRECISION", 5},
      {"FLOAT8", 5},
      {"MONEY", 6},
      {"BOOLEAN", 11},
      {"BOOL", 11},
      {"BIT", 11},
      {"TINYINT", 16},
      {"BIGINT", 20},
      {"INT8", 20},
      {"UUID", 72},
      {"BINARY", 128},
      {"CHAR", 129},
      {"CHARACTER", 129},
      {"BPCHAR", 129},
      {"NCHAR", 130},
      {"NUMERIC", 131},
      {"DECIMAL", 131},
      {"DATE", 133},
      {"TIME", 134},
      {"TIME WITHOUT TIME ZONE", 134},
      {"TIME WITH TIME ZONE", 134},
      {"TIMESTAMP", 135},
      {"DATETIME", 135},
      {"TIMESTAMP WITHOUT TIME ZONE", 135},
      {"TIMESTAMP WITH TIME ZONE", 135},
      {"VARCHAR", 200},
      {"CHARACTER VARYING", 200},
      {"TEXT", 201},
      {"MEDIUMTEXT", 201},
      {"LONGTEXT", 201},
      {"TINYTEXT", 201},
      {"NVARCHAR", 202},
      {"VARBINARY", 204},
      {"BYTEA", 205},
      {"BLOB", 205},
      {"LONGBLOB", 205},
      {"MEDIUMBLOB", 205},
      {"TINYBLOB", 205},
  };
  for (const TMap& m : map)
    if (t == QLatin1String(m.Name)) {
      if (!isUnsigned) return m.Code;
      // Only the four integer codes 16, 2, 3 and 20 have unsigned codes; "DECIMAL UNSIGNED" stays
      // 131.
      switch (m.Code) {
      case 16:
        return 17;
      case 2:
        return 18;
      case 3:
        return 19;
      case 20:
        return 21;
      default:
        return m.Code;
      }
    }
  return 13; // adIUnknown
}

// --- replay -----------------------------------------------------------------

QString TReplayProvider::SchemaKey(TSchemaInfo Kind, const QStringList& Restrictions) {
  // Trailing empty restrictions are dropped so that {"", "", "t", ""} and {"", "", "t"} give the
  // same key, "OPENSCHEMA <kind> (,,t)".
  QStringList r = Restrictions;
  while (!r.isEmpty() && r.last().isEmpty())
    r.removeLast();
  return QStringLiteral("OPENSCHEMA %1 (%2)").arg(int(Kind)).arg(r.join(QLatin1Char(',')));
}

std::unique_ptr<TDbRowset> TReplayProvider::Query(const QString& Sql) {
  // Every SQL text asked is recorded in FAsked, and a miss is also kept in FMissed before the
  // throw.
  FAsked.append(Sql);
  const auto it = FAnswers.constFind(Sql);
  if (it == FAnswers.constEnd()) {
    FMissed.append(Sql);
    throw EQvError(QStringLiteral("No recorded rows for: %1").arg(Sql.left(200)));
  }
  // Each call gets its own copy, so the recorded rowset is never changed by a reader.
  return std::make_unique<TDbRowset>(*it);
}

std::unique_ptr<TDbRowset> TReplayProvider::OpenSchema(TSchemaInfo Kind,
                                                       const QStringList& Restrictions) {
  return Query(SchemaKey(Kind, Restrictions));
}

// Header and lines are split on '|'; the field "\N" becomes a null variant and any other field a
// string. Example: "1|\N" gives "1" and null. A line with fewer fields is padded by AddRow.
TDbRowset MakeRowset(const QString& Header, const QStringList& Lines) {
  TDbRowset r(Header.split(QLatin1Char('|')));
  for (const QString& line : Lines) {
    QList<QVariant> row;
    for (const QString& v : line.split(QLatin1Char('|')))
      row.append(v == QLatin1String("\\N") ? QVariant() : QVariant(v));
    r.AddRow(row);
  }
  return r;
}

// --- Qt SQL ------------------------------------------------------------------

namespace {

// The order here indexes the driver names in SetUpDatabase, so a new product needs an entry in
// both places.
enum class TProduct { PostgreSQL, MySQL, SQLite, Firebird, ODBC };

// Registers a Qt connection under Name without opening it. A missing driver plugin throws before
// anything is registered.
QSqlDatabase SetUpDatabase(TProduct Product, const TConnectionString& Items, const QString& Name) {
  static const char* const drivers[] = {"QPSQL", "QMYSQL", "QSQLITE", "QIBASE", "QODBC"};
  const QString driver = QLatin1String(drivers[int(Product)]);
  if (!QSqlDatabase::isDriverAvailable(driver))
    throw EQvError(QStringLiteral("The database driver %1 is not installed.").arg(driver));
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, Name);
  const QString dataSource = Items.Value(u"Data Source");
  // An Initial Catalog item wins even when empty; Database is used only when there is no Initial
  // Catalog item.
  const QString catalog =
      Items.Has(u"Initial Catalog") ? Items.Value(u"Initial Catalog") : Items.Value(u"Database");
  switch (Product) {
  case TProduct::PostgreSQL:
  case TProduct::MySQL:
    // An empty Data Source means localhost. Both drivers get a ten-second connect timeout.
    db.setHostName(dataSource.isEmpty() ? QStringLiteral("localhost") : dataSource);
    db.setDatabaseName(catalog);
    db.setConnectOptions(Product == TProduct::PostgreSQL
                             ? QStringLiteral("connect_timeout=10")
                             : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    break;
  case TProduct::Firebird:
    db.setHostName(dataSource);
    db.setDatabaseName(catalog);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    break;
  case TProduct::SQLite:
    // The file comes from Data Source, or else from the catalogue item.
    db.setDatabaseName(dataSource.isEmpty() ? catalog : dataSource);
    break;
  case TProduct::ODBC: {
    // Everything but our own items goes to the driver manager as it stands.
    TConnectionString odbc = Items;
    // Example: "Provider=ODBC;DSN=sales;User ID=u;Password=p;" becomes the database name
    // "DSN=sales;", while user and password go through setUserName and setPassword below.
    odbc.Remove(u"Provider");
    odbc.Remove(u"User ID");
    odbc.Remove(u"Password");
    db.setDatabaseName(odbc.Text());
    // The catalogue functions answer with the column names and date types of
    // the version asked for; the driver's default is the old one.
    db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3"));
    break;
  }
  }
  bool ok = false;
  // A port is set only when it is a positive integer; "abc" or 0 leave the driver's default.
  const int port = Items.Value(u"Port").toInt(&ok);
  if (ok && port > 0) db.setPort(port);
  // Given to the driver apart, never spliced into a string it parses.
  db.setUserName(Items.Value(u"User ID"));
  db.setPassword(Items.Value(u"Password"));
  return db;
}

// A catalogue query over an SQLite file read through the library itself, row
// by row: the Qt driver copies every value into a record and then into a
// rowset, which cost more than the query on large files. Values come as the
// driver gives them (integer, real, text, blob, null).
class TSQLiteCursor {
public:
  // Only the first statement in Sql is compiled. The constructor already steps to the first row,
  // so Eof is correct at once for an empty result. A failed prepare throws, and the FStatement
  // member still finalizes whatever handle it got.
  TSQLiteCursor(sqlite3* Db, const QString& Sql) : FDb(Db) {
    const QByteArray text = Sql.toUtf8();
    if (sqlite3_prepare_v2(Db, text.constData(), static_cast<int>(text.size()), &FStmt, nullptr) !=
        SQLITE_OK)
      Fail(Sql);
    for (int i = 0; i < sqlite3_column_count(FStmt); ++i)
      FFields.append(QString::fromUtf8(sqlite3_column_name(FStmt, i)));
    // Set after the prepare, which reports the failing text from its own argument; Next needs FSql
    // for its errors.
    FSql = Sql;
    Next();
  }
  TSQLiteCursor(const TSQLiteCursor&) = delete;
  TSQLiteCursor& operator=(const TSQLiteCursor&) = delete;

  bool Eof() const { return FEof; }
  void Next() {
    // SQLITE_DONE ends the rows quietly; any other result marks Eof and throws the library's
    // message.
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return;
    FEof = true;
    if (rc != SQLITE_DONE) Fail(FSql);
  }
  // Linear search by SameText; unlike TDbRowset::FindField it never gives -1.
  int FieldByName(QStringView Name) const {
    for (int i = 0; i < FFields.size(); ++i)
      if (SameText(FFields[i], Name)) return i;
    throw EQvError(QStringLiteral("Field '%1' not found").arg(Name));
  }
  QString Text(int Field) const {
    // A NULL value gives a null pointer and so a null QString. The text stays valid only until the
    // next step.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Field));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(FStmt, Field)) : QString();
  }
  // The text as the library holds it in UTF-8, until the next row.
  QByteArrayView Utf8(int Field) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, Field));
    return QByteArrayView(p, p ? sqlite3_column_bytes(FStmt, Field) : 0);
  }
  // Reads the value as a 32-bit int.
  int Integer(int Field) const { return sqlite3_column_int(FStmt, Field); }
  QVariant Value(int Field) const {
    switch (sqlite3_column_type(FStmt, Field)) {
    case SQLITE_INTEGER:
      return QVariant(qlonglong(sqlite3_column_int64(FStmt, Field)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(FStmt, Field));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(FStmt, Field));
      return QVariant(QByteArray(p, sqlite3_column_bytes(FStmt, Field)));
    }
    case SQLITE_NULL:
      return QVariant();
    default:
      // SQLITE_TEXT lands here and is converted from UTF-8.
      return QVariant(Text(Field));
    }
  }

private:
  [[noreturn]] void Fail(const QString& Sql) const {
    // Example: a 200-character statement is shown as its first 117 characters plus "...", 120 in
    // all.
    QString shown = Sql.simplified();
    if (shown.size() > 120) shown = shown.left(117) + QStringLiteral("...");
    throw EQvError(
        QStringLiteral("Query failed (%1): %2").arg(shown, QString::fromUtf8(sqlite3_errmsg(FDb))));
  }

  sqlite3* FDb;
  // Finalized also when the constructor throws.
  struct TStatement {
    sqlite3_stmt* P = nullptr;
    ~TStatement() { sqlite3_finalize(P); }
  } FStatement;
  // Bound to FStatement.P and declared after it, so every use of FStmt reaches the same handle
  // that TStatement finalizes.
  sqlite3_stmt*& FStmt = FStatement.P;
  QStringList FFields;
  QString FSql;
  bool FEof = false;
};

class TQtSqlProvider : public TDbProvider, public TSQLiteStatementSource {
public:
  // The name is "qv_" followed by 32 hex digits, so every provider owns a separate Qt connection,
  // even to the same database.
  TQtSqlProvider(TProduct Product, const TConnectionString& Items)
      : FProduct(Product), FItems(Items),
        FName(QStringLiteral("qv_") + QUuid::createUuid().toString(QUuid::Id128)) {}
  // The inner scope releases the temporary QSqlDatabase before removeDatabase, which expects no
  // handle to the connection to remain.
  ~TQtSqlProvider() override {
    {
      QSqlDatabase db = QSqlDatabase::database(FName, false);
      if (db.isValid()) db.close();
    }
    if (FAdded) QSqlDatabase::removeDatabase(FName);
  }

  QString ProviderName() const override { return FItems.Value(u"Provider"); }
  void Open() override;
  void Close() override {
    QSqlDatabase db = QSqlDatabase::database(FName, false);
    if (db.isValid()) db.close();
  }
  bool Connected() const override {
    // False before Open and after a failed one. It asks with open = false, so the check never
    // reconnects.
    return FAdded && QSqlDatabase::database(FName, false).isOpen();
  }
  std::unique_ptr<TDbRowset> Query(const QString& Sql) override;
  // The rows are thrown away; errors still propagate from Query.
  void ExecSQL(const QString& Sql) override { Query(Sql); }
  std::unique_ptr<TDbRowset> OpenSchema(TSchemaInfo Kind, const QStringList& Restrictions) override;
  void BeginTrans() override {
    // FInTrans is set only once the driver has started the transaction.
    if (!Db().transaction()) Fail(QStringLiteral("Cannot begin a transaction"), Db().lastError());
    FInTrans = true;
  }
  void CommitTrans() override {
    if (!Db().commit()) Fail(QStringLiteral("Cannot commit"), Db().lastError());
    FInTrans = false;
  }
  void RollbackTrans() override {
    // Cleared before trying, so a failed rollback does not leave the provider reporting an open
    // transaction.
    FInTrans = false;
    if (!Db().rollback()) Fail(QStringLiteral("Cannot roll back"), Db().lastError());
  }
  bool InTransaction() const override { return FInTrans; }
  bool SQLiteTables(QList<TSQLiteTableParts>& Tables) override;
  // Returns false for any other product. The names are the user tables in the order
  // SQLiteStatements keeps them.
  bool SQLiteTableNames(QStringList& Names) override {
    Names.clear();
    if (FProduct != TProduct::SQLite) return false;
    const TSQLiteStatements& statements = SQLiteStatements();
    Names.reserve(statements.Tables.size());
    for (const TSQLiteStatements::TTable& t : statements.Tables)
      Names.append(t.Name);
    return true;
  }

private:
  // Fetched with open = false, so a closed connection is never reopened behind the caller.
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }
  [[noreturn]] static void Fail(const QString& What, const QSqlError& Error) {
    QString text = Error.text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("unknown error");
    throw EQvError(What + QStringLiteral(": ") + text);
  }
  QString Restriction(const QStringList& R, int Index) const {
    // A missing position gives an empty text, which Cond turns into no condition.
    return Index < R.size() ? R[Index] : QString();
  }
  QString Cond(const QString& Column, const QString& Value) const {
    // Example: Cond("table_name", "o'x") gives " AND table_name = 'o''x'". MySQL also gets
    // backslashes doubled.
    return Value.isEmpty() ? QString()
                           : QStringLiteral(" AND ") + Column + QStringLiteral(" = ") +
                                 SqlQuote(Value, FProduct == TProduct::MySQL);
  }
  std::unique_ptr<TDbRowset> SQLiteSchema(TSchemaInfo Kind, const QStringList& Restrictions);
  std::unique_ptr<TSQLiteCursor> SQLiteRead(const QString& Sql) const;
  QList<TSQLiteColumn> SQLitePragmaColumns(const QString& Table) const;
  // A file's tables as their statements tell them, read from one pass over
  // the schema table and kept while the schema's version stays the same.
  struct TSQLiteStatements {
    struct TTable {
      QString Name;
      TSQLiteTable Parsed;
      bool Read = false;        // the columns
      bool IndexesRead = false; // Indexes holds every index, by name
      bool ForeignKeysRead = false;
      QList<std::pair<QString, TSQLiteIndex>> Indexes;
    };
    int Version = -1;
    QList<TTable> Tables; // user tables by name
    // ByName and Folded both give positions in Tables. ByName matches exactly and Folded matches
    // the AsciiLower form.
    QHash<QString, qsizetype> ByName;
    QHash<QString, qsizetype> Folded; // by the name in ASCII lower case
  };
  const TSQLiteStatements& SQLiteStatements();
  // Null before the first SQLite catalogue request and again after each Open.
  std::unique_ptr<TSQLiteStatements> FStatements;
  int FUtf8File = -1; // the file keeps its texts in UTF-8; -1 before it is asked
  // A table's indexes and foreign keys as the pragmas give them: from its
  // statements where they tell it exactly, else from the pragmas (a query
  // for that table alone).
  QList<std::pair<QString, TSQLiteIndex>>
  SQLiteIndexes(const TSQLiteStatements::TTable& Table) const;
  QList<TSQLiteForeignKey> SQLiteForeignKeys(const TSQLiteStatements& Statements,
                                             const TSQLiteStatements::TTable& Table) const;

  TProduct FProduct;
  TConnectionString FItems;
  QString FName;
  bool FAdded = false;
  bool FInTrans = false;
};

void TQtSqlProvider::Open() {
  // The cache and the encoding flag belong to the file opened last, so they are cleared before
  // each opening.
  FStatements.reset();
  FUtf8File = -1;
  QSqlDatabase db = SetUpDatabase(FProduct, FItems, FName);
  // Marked added as soon as it is registered, so the destructor removes it. On failure the local
  // handle is dropped first, so removeDatabase finds it unused.
  FAdded = true;
  if (!db.open()) {
    const QSqlError e = db.lastError();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
    FAdded = false;
    Fail(QStringLiteral("Cannot open the database"), e);
  }
  // MySQL texts then travel as four-byte UTF-8.
  if (FProduct == TProduct::MySQL) Query(QStringLiteral("SET NAMES utf8mb4"));
}

std::unique_ptr<TDbRowset> TQtSqlProvider::Query(const QString& Sql) {
  // Distinguishes never opened (not added) from a connection the server has since dropped.
  if (!FAdded) throw EQvError(QStringLiteral("Not connected to any database."));
  if (!Connected()) {
    // It was open: the server ended the connection since the last query.
    Fail(QStringLiteral("The connection to the database was lost"), Db().lastError());
  }
  QSqlQuery q(Db());
  // Forward-only, because rows are read once in order; the whole result is copied into the rowset
  // before returning.
  q.setForwardOnly(true);
  if (!q.exec(Sql)) {
    QString shown = Sql.simplified();
    if (shown.size() > 120) shown = shown.left(117) + QStringLiteral("...");
    Fail(QStringLiteral("Query failed (%1)").arg(shown), q.lastError());
  }
  const QSqlRecord rec = q.record();
  QStringList fields;
  for (int i = 0; i < rec.count(); ++i)
    fields.append(rec.fieldName(i));
  auto rows = std::make_unique<TDbRowset>(fields);
  while (q.next()) {
    QList<QVariant> row;
    row.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
      row.append(q.value(i));
    rows->AddRow(std::move(row));
  }
  // An error while fetching rows surfaces only here, after the loop has stopped early.
  if (q.lastError().isValid()) Fail(QStringLiteral("Reading rows failed"), q.lastError());
  return rows;
}

// Rowsets whose data type comes as a native name get the ADO code instead,
// and text flags become Booleans.
std::unique_ptr<TSQLiteCursor> TQtSqlProvider::SQLiteRead(const QString& Sql) const {
  // The handle is only given for the QSQLITE driver's "sqlite3*" type. The cursor borrows it, so
  // the cursor must be finished before the connection closes.
  if (!Connected()) throw EQvError(QStringLiteral("Not connected to any database."));
  const QVariant handle = Db().driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw EQvError(QStringLiteral("The SQLite driver gives no connection handle"));
  return std::make_unique<TSQLiteCursor>(*static_cast<sqlite3* const*>(handle.constData()), Sql);
}

std::unique_ptr<TDbRowset> AdoColumns(const TDbRowset& Source) {
  // Source is read through a const_cast and left at Eof. A missing DATA_TYPE or IS_NULLABLE field
  // gives -1, and that field is then not converted.
  auto out = std::make_unique<TDbRowset>(Source.Fields());
  const int type = Source.FindField(u"DATA_TYPE");
  const int nullable = Source.FindField(u"IS_NULLABLE");
  TDbRowset& src = const_cast<TDbRowset&>(Source);
  for (; !src.Eof(); src.Next()) {
    QList<QVariant> row;
    for (int i = 0; i < Source.FieldCount(); ++i) {
      QVariant v = src.Value(i);
      if (i == type) v = NativeTypeToAdoCode(v.toString());
      // Only "YES", compared by SameText, gives true; "NO" or null give false.
      if (i == nullable) v = SameText(v.toString(), u"YES");
      row.append(v);
    }
    out->AddRow(std::move(row));
  }
  return out;
}

std::unique_ptr<TDbRowset> TQtSqlProvider::OpenSchema(TSchemaInfo Kind, const QStringList& R) {
  // SQLite and ODBC are answered before the SQL below, and Firebird throws, so the switch only
  // ever builds queries for PostgreSQL and MySQL.
  if (FProduct == TProduct::SQLite) return SQLiteSchema(Kind, R);
  // ODBC sources answer from the driver's catalogue functions, whatever the
  // product behind them.
  if (FProduct == TProduct::ODBC) {
    if (!Connected()) throw EQvError(QStringLiteral("Not connected to any database."));
    const QVariant handle = Db().driver()->handle();
    // The handle must be pointer-sized before it is passed on as the ODBC connection handle.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(void*))
      throw EQvError(QStringLiteral("The ODBC driver gives no connection handle"));
    return OdbcCatalogRowset(*static_cast<void* const*>(handle.constData()), Kind, R);
  }
  if (FProduct == TProduct::Firebird)
    throw EQvError(QStringLiteral("The provider offers no catalogue rowsets"));
  const bool pg = FProduct == TProduct::PostgreSQL;
  const bool my = FProduct == TProduct::MySQL;
  QString sql;
  switch (Kind) {
  // Restrictions are read by position: tables use 1 schema, 2 name and 3 type. Indexes use 1 and
  // 4, primary keys 1 and 2, table constraints and foreign keys 4 and 5.
  case siSchemata:
    sql = QStringLiteral("SELECT schema_name AS SCHEMA_NAME FROM information_schema.schemata");
    break;
  case siTables:
    sql = QStringLiteral("SELECT table_schema AS TABLE_SCHEMA, table_name AS TABLE_NAME, "
                         "CASE table_type WHEN 'BASE TABLE' THEN 'TABLE' ELSE table_type END AS "
                         "TABLE_TYPE FROM information_schema.tables WHERE 1=1") +
          Cond(QStringLiteral("table_schema"), Restriction(R, 1)) +
          Cond(QStringLiteral("table_name"), Restriction(R, 2));
    // "TABLE" is matched against 'BASE TABLE', because the select renames that type to TABLE; any
    // other type is compared as given.
    if (!Restriction(R, 3).isEmpty())
      sql += SameText(Restriction(R, 3), u"TABLE")
                 ? QStringLiteral(" AND table_type = 'BASE TABLE'")
                 : Cond(QStringLiteral("table_type"), Restriction(R, 3));
    break;
  case siColumns:
    // DESCRIPTION is MySQL's column comment with an empty comment turned to null, PostgreSQL's
    // col_description, or NULL for any other product.
    sql =
        QStringLiteral("SELECT table_schema AS TABLE_SCHEMA, table_name AS TABLE_NAME, column_name "
                       "AS COLUMN_NAME, data_type AS DATA_TYPE, ordinal_position AS "
                       "ORDINAL_POSITION, is_nullable AS IS_NULLABLE, %1 AS DESCRIPTION, "
                       "character_maximum_length AS CHARACTER_MAXIMUM_LENGTH, numeric_precision "
                       "AS NUMERIC_PRECISION, datetime_precision AS DATETIME_PRECISION, "
                       "numeric_scale AS NUMERIC_SCALE, character_set_name AS "
                       "CHARACTER_SET_NAME, collation_name AS COLLATION_NAME, column_default AS "
                       "COLUMN_DEFAULT FROM information_schema.columns WHERE 1=1")
            .arg(my   ? QStringLiteral("NULLIF(column_comment, '')")
                 : pg ? QStringLiteral("col_description((quote_ident(table_schema) || '.' || "
                                       "quote_ident(table_name))::regclass, "
                                       "ordinal_position)")
                      : QStringLiteral("NULL")) +
        Cond(QStringLiteral("table_schema"), Restriction(R, 1)) +
        Cond(QStringLiteral("table_name"), Restriction(R, 2)) +
        QStringLiteral(" ORDER BY table_schema, table_name, ordinal_position");
    // Columns pass through AdoColumns, so DATA_TYPE arrives as a numeric code and IS_NULLABLE as a
    // Boolean.
    return AdoColumns(*Query(sql));
  case siIndexes:
    // unnest WITH ORDINALITY gives one row per key column in key order. Expression keys find no
    // pg_attribute row and drop out of the join.
    if (pg)
      sql =
          QStringLiteral(
              "SELECT n.nspname AS TABLE_SCHEMA, t.relname AS TABLE_NAME, i.relname AS "
              "INDEX_NAME, x.indisprimary AS PRIMARY_KEY, x.indisunique AS \"UNIQUE\", "
              "a.attname AS COLUMN_NAME FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
              "JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace n ON n.oid = "
              "t.relnamespace CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, "
              "pos) JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum WHERE 1=1") +
          Cond(QStringLiteral("n.nspname"), Restriction(R, 1)) +
          Cond(QStringLiteral("t.relname"), Restriction(R, 4)) +
          QStringLiteral(" ORDER BY n.nspname, t.relname, i.relname, k.pos");
    else if (my)
      sql = QStringLiteral("SELECT table_schema AS TABLE_SCHEMA, table_name AS TABLE_NAME, "
                           "index_name AS INDEX_NAME, index_name = 'PRIMARY' AS PRIMARY_KEY, "
                           "non_unique = 0 AS `UNIQUE`, column_name AS COLUMN_NAME FROM "
                           "information_schema.statistics WHERE 1=1") +
            Cond(QStringLiteral("table_schema"), Restriction(R, 1)) +
            Cond(QStringLiteral("table_name"), Restriction(R, 4)) +
            QStringLiteral(" ORDER BY table_schema, table_name, index_name, seq_in_index");
    else
      throw EQvError(QStringLiteral("The provider offers no index rowset"));
    break;
  case siPrimaryKeys:
    // Rows come in key order by ordinal_position, so a composite key lists its columns in place
    // order.
    sql = QStringLiteral("SELECT k.table_schema AS TABLE_SCHEMA, k.table_name AS TABLE_NAME, "
                         "k.column_name AS COLUMN_NAME, c.constraint_name AS PK_NAME FROM "
                         "information_schema.table_constraints c JOIN "
                         "information_schema.key_column_usage k ON k.constraint_schema = "
                         "c.constraint_schema AND k.constraint_name = c.constraint_name AND "
                         "k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE "
                         "c.constraint_type = 'PRIMARY KEY'") +
          Cond(QStringLiteral("c.table_schema"), Restriction(R, 1)) +
          Cond(QStringLiteral("c.table_name"), Restriction(R, 2)) +
          QStringLiteral(" ORDER BY k.table_schema, k.table_name, k.ordinal_position");
    break;
  case siTableConstraints:
    // Table constraints take restrictions 4 and 5 and are unordered.
    sql = QStringLiteral("SELECT table_schema AS TABLE_SCHEMA, table_name AS TABLE_NAME, "
                         "constraint_name AS CONSTRAINT_NAME, constraint_type AS CONSTRAINT_TYPE "
                         "FROM information_schema.table_constraints WHERE 1=1") +
          Cond(QStringLiteral("table_schema"), Restriction(R, 4)) +
          Cond(QStringLiteral("table_name"), Restriction(R, 5));
    break;
  case siForeignKeys:
    // unnest over conkey and confkey pairs each child column with its parent column by position.
    // The one-letter action codes are spelled out as rule names.
    if (pg)
      sql = QStringLiteral(
                "SELECT pn.nspname AS PK_TABLE_SCHEMA, pt.relname AS PK_TABLE_NAME, pa.attname AS "
                "PK_COLUMN_NAME, fn.nspname AS FK_TABLE_SCHEMA, ft.relname AS FK_TABLE_NAME, "
                "fa.attname AS FK_COLUMN_NAME, c.conname AS FK_NAME, CASE c.confupdtype WHEN 'a' "
                "THEN 'NO ACTION' WHEN 'r' THEN 'RESTRICT' WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN "
                "'SET NULL' WHEN 'd' THEN 'SET DEFAULT' END AS UPDATE_RULE, CASE c.confdeltype "
                "WHEN 'a' THEN 'NO ACTION' WHEN 'r' THEN 'RESTRICT' WHEN 'c' THEN 'CASCADE' WHEN "
                "'n' THEN 'SET NULL' WHEN 'd' THEN 'SET DEFAULT' END AS DELETE_RULE FROM "
                "pg_constraint c CROSS JOIN LATERAL unnest(c.conkey, c.confkey) WITH ORDINALITY "
                "AS k(fk, pk, pos) JOIN pg_class ft ON ft.oid = c.conrelid JOIN pg_namespace fn ON "
                "fn.oid = ft.relnamespace JOIN pg_class pt ON pt.oid = c.confrelid JOIN "
                "pg_namespace pn ON pn.oid = pt.relnamespace JOIN pg_attribute fa ON fa.attrelid "
                "= ft.oid AND fa.attnum = k.fk JOIN pg_attribute pa ON pa.attrelid = pt.oid AND "
                "pa.attnum = k.pk WHERE c.contype = 'f'") +
            Cond(QStringLiteral("fn.nspname"), Restriction(R, 4)) +
            Cond(QStringLiteral("ft.relname"), Restriction(R, 5)) +
            QStringLiteral(" ORDER BY fn.nspname, ft.relname, c.conname, k.pos");
    else if (my)
      sql =
          QStringLiteral("SELECT k.referenced_table_schema AS PK_TABLE_SCHEMA, "
                         "k.referenced_table_name AS PK_TABLE_NAME, k.referenced_column_name AS "
                         "PK_COLUMN_NAME, k.table_schema AS FK_TABLE_SCHEMA, k.table_name AS "
                         "FK_TABLE_NAME, k.column_name AS FK_COLUMN_NAME, k.constraint_name AS "
                         "FK_NAME, r.update_rule AS UPDATE_RULE, r.delete_rule AS DELETE_RULE "
                         "FROM information_schema.key_column_usage k JOIN "
                         "information_schema.referential_constraints r ON r.constraint_schema = "
                         "k.constraint_schema AND r.constraint_name = k.constraint_name AND "
                         "r.table_name = k.table_name WHERE k.referenced_table_name IS NOT NULL") +
          Cond(QStringLiteral("k.table_schema"), Restriction(R, 4)) +
          Cond(QStringLiteral("k.table_name"), Restriction(R, 5)) +
          QStringLiteral(" ORDER BY k.table_schema, k.table_name, k.constraint_name, "
                         "k.ordinal_position");
    else
      throw EQvError(QStringLiteral("The provider offers no foreign-key rowset"));
    break;
  case siViews:
    // Views and procedures ignore any restrictions.
    sql = QStringLiteral("SELECT table_schema AS TABLE_SCHEMA, table_name AS TABLE_NAME, "
                         "view_definition AS VIEW_DEFINITION, NULL AS DESCRIPTION FROM "
                         "information_schema.views");
    break;
  case siProcedures:
    sql = QStringLiteral("SELECT routine_schema AS PROCEDURE_SCHEMA, routine_name AS "
                         "PROCEDURE_NAME, routine_definition AS PROCEDURE_DEFINITION, NULL AS "
                         "DESCRIPTION FROM information_schema.routines");
    break;
  }
  return Query(sql);
}

// Hidden columns of virtual tables (hidden 1) are no columns of the table.
QList<TSQLiteColumn> TQtSqlProvider::SQLitePragmaColumns(const QString& Table) const {
  QList<TSQLiteColumn> out;
  for (auto c = SQLiteRead(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                          "pragma_table_xinfo(") +
                           SqlQuote(Table) + QStringLiteral(") WHERE hidden <> 1 ORDER BY cid"));
       !c->Eof(); c->Next())
    out.append({c->Text(0), c->Text(1), c->Integer(2) != 0, c->Value(3), c->Integer(4)});
  return out;
}

namespace {
// Table names as the product matches them: ASCII letters without case.
QString AsciiLower(const QString& Name) {
  // Only A to Z are folded, so "Ä" stays as it is.
  QString out = Name;
  for (QChar& c : out)
    if (c.unicode() >= u'A' && c.unicode() <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

bool InternalTable(QStringView Name) {
  // Any table whose name starts with "sqlite_", compared without case, counts as internal.
  return Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}
} // namespace

const TQtSqlProvider::TSQLiteStatements& TQtSqlProvider::SQLiteStatements() {
  const int version = SQLiteRead(QStringLiteral("PRAGMA schema_version"))->Integer(0);
  if (FStatements && FStatements->Version == version) return *FStatements;
  FStatements.reset();
  auto out = std::make_unique<TSQLiteStatements>();
  out->Version = version;
  QHash<QString, qsizetype>& folded = out->Folded;
  // Tables and indexes in name order as the library orders names. In a
  // UTF-8 file that is the order of the names' bytes, sorted here: the
  // library's own sort would carry every statement through it.
  if (FUtf8File < 0) FUtf8File = SQLiteRead(QStringLiteral("PRAGMA encoding"))->Text(0) == u"UTF-8";
  struct TRow {
    // All names share one byte buffer, and each row keeps its offset and length in it instead of a
    // QByteArray of its own.
    qsizetype Key = 0, KeySize = 0; // the name's bytes in keys
    quint64 Head = 0;               // its first 8 bytes as a number, compared first
    bool Table = false;
    QString Name, Owner, Sql; // Owner: an index's table
  };
  std::vector<TRow> rows;
  QByteArray keys;
  // Only a file that is not UTF-8 is sorted by the library; a UTF-8 file is sorted below, and the
  // query then needs no ORDER BY.
  for (auto c = SQLiteRead(QStringLiteral("SELECT type = 'table', name, tbl_name, sql FROM "
                                          "sqlite_master WHERE type IN ('table', 'index')") +
                           (FUtf8File ? QString() : QStringLiteral(" ORDER BY name")));
       !c->Eof(); c->Next()) {
    TRow r;
    r.Table = c->Integer(0) != 0;
    if (FUtf8File) {
      const QByteArrayView name = c->Utf8(1);
      r.Key = keys.size();
      r.KeySize = name.size();
      keys.append(name);
      // The first byte goes into the highest position and short names are zero-padded. Example:
      // "ab" packs to 0x6162000000000000.
      for (qsizetype i = 0; i < 8; ++i)
        r.Head = r.Head << 8 | (i < name.size() ? static_cast<uchar>(name[i]) : 0u);
    }
    r.Name = c->Text(1);
    if (!r.Table) r.Owner = c->Text(2);
    r.Sql = c->Text(3);
    rows.push_back(std::move(r));
  }
  // Indices are sorted instead of rows, so the strings are never moved while sorting.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  if (FUtf8File)
    std::sort(order.begin(), order.end(), [&](size_t A, size_t B) {
      const TRow &a = rows[A], &b = rows[B];
      if (a.Head != b.Head) return a.Head < b.Head;
      const int c = std::memcmp(keys.constData() + a.Key, keys.constData() + b.Key,
                                static_cast<size_t>(std::min(a.KeySize, b.KeySize)));
      return c < 0 || (c == 0 && a.KeySize < b.KeySize);
    });
  struct TIndexRow {
    QString Name, Table, Sql;
  };
  QList<TIndexRow> indexes;
  // Tables are appended in sorted order, so Tables is in name order. Indexes are set aside until
  // every table is known.
  for (const size_t at : order) {
    TRow& r = rows[at];
    if (!r.Table) {
      indexes.append({std::move(r.Name), std::move(r.Owner), std::move(r.Sql)});
      continue;
    }
    TSQLiteStatements::TTable t;
    t.Name = std::move(r.Name);
    if (InternalTable(t.Name)) continue;
    const QString sql = std::move(r.Sql);
    t.Read = SQLiteStatementTable(sql, t.Parsed);
    if (!t.Read) t.Parsed.Constraints = SQLiteTableConstraints(sql, true);
    // Indexes can come from the statement only when both the table and its keys were read.
    t.IndexesRead = t.Read && t.Parsed.KeysRead;
    t.ForeignKeysRead = t.Read && t.Parsed.ForeignKeysRead;
    // Tables.size() before the append is the position the table is about to take.
    out->ByName.insert(t.Name, out->Tables.size());
    folded.insert(AsciiLower(t.Name), out->Tables.size());
    out->Tables.append(std::move(t));
  }
  // Indexes come in name order: the ones the product made for a table's
  // constraints (no statement) are matched by name with the ones its
  // statement makes; any left over on either side leave the table to the
  // pragma.
  QHash<qsizetype, int> autoUsed;
  for (const TIndexRow& r : indexes) {
    const auto it = out->ByName.constFind(r.Table);
    // Indexes of internal tables, or of tables whose names differ in spelling, find no entry and
    // are skipped.
    if (it == out->ByName.cend()) continue;
    TSQLiteStatements::TTable& t = out->Tables[*it];
    if (!t.IndexesRead) continue;
    TSQLiteIndex x;
    if (r.Sql.isEmpty()) {
      // Auto indexes are numbered from 1 after the table name. Example: "sqlite_autoindex_t_3"
      // gives n = 3 and takes AutoIndexes[2]. "sqlite_autoindex_t_03" also parses as 3 but fails
      // the rebuilt-name check, so the table falls back.
      const QString prefix = QStringLiteral("sqlite_autoindex_") + t.Name + QLatin1Char('_');
      bool number = false;
      const int n = r.Name.startsWith(prefix) ? r.Name.mid(prefix.size()).toInt(&number) : 0;
      if (!number || n < 1 || n > t.Parsed.AutoIndexes.size() ||
          r.Name != prefix + QString::number(n)) {
        t.IndexesRead = false;
        continue;
      }
      x = t.Parsed.AutoIndexes.at(n - 1);
      ++autoUsed[*it];
    } else if (!SQLiteIndexStatement(r.Sql, t.Parsed.Columns, x)) {
      t.IndexesRead = false;
      continue;
    }
    t.Indexes.append({r.Name, std::move(x)});
  }
  for (qsizetype i = 0; i < out->Tables.size(); ++i) {
    TSQLiteStatements::TTable& t = out->Tables[i];
    // Every auto index the statement foresees must have been matched. Example: two foreseen and
    // one found means a fallback, and clearing drops the half-filled list.
    if (t.Parsed.AutoIndexes.size() != autoUsed.value(i)) t.IndexesRead = false;
    if (!t.IndexesRead) t.Indexes.clear();
    // A key naming no parent columns takes the parent's primary key: the
    // parent's statement has to have been read.
    for (const TSQLiteForeignKey& k : t.Parsed.ForeignKeys) {
      // Keys that name their parent columns need nothing from the parent.
      if (!k.To.isEmpty()) continue;
      const auto p = folded.constFind(AsciiLower(k.Parent));
      if (InternalTable(k.Parent) || (p != folded.cend() && !out->Tables.at(*p).Read))
        t.ForeignKeysRead = false;
    }
  }
  FStatements = std::move(out);
  return *FStatements;
}

QList<std::pair<QString, TSQLiteIndex>>
TQtSqlProvider::SQLiteIndexes(const TSQLiteStatements::TTable& Table) const {
  if (Table.IndexesRead) return Table.Indexes;
  // Key columns only; an expression key has no column name.
  QList<std::pair<QString, TSQLiteIndex>> out;
  for (auto i = SQLiteRead(QStringLiteral("SELECT l.name, l.\"unique\", l.origin, x.name, "
                                          "x.\"desc\" FROM pragma_index_list(") +
                           SqlQuote(Table.Name) +
                           QStringLiteral(") l JOIN pragma_index_xinfo(l.name) x WHERE "
                                          "x.\"key\" = 1 ORDER BY l.name, x.seqno"));
       !i->Eof(); i->Next()) {
    const QString name = i->Text(0);
    if (out.isEmpty() || out.last().first != name) {
      TSQLiteIndex x;
      x.Unique = i->Integer(1) != 0;
      x.Origin = i->Text(2);
      out.append({name, x});
    }
    TSQLiteIndex& x = out.last().second;
    x.Columns.append(i->Text(3));
    x.Descending.append(i->Integer(4) != 0);
  }
  return out;
}

QList<TSQLiteForeignKey>
TQtSqlProvider::SQLiteForeignKeys(const TSQLiteStatements& Statements,
                                  const TSQLiteStatements::TTable& Table) const {
  QList<TSQLiteForeignKey> out;
  // Rows are grouped by f.id, and the first row of a group sets parent and rules. COALESCE takes
  // the parent's primary-key column at place seq + 1 (seq counts from 0), giving null when there
  // is none.
  if (!Table.ForeignKeysRead) {
    // A key without parent columns names the parent's primary key.
    int id = -1;
    for (auto f = SQLiteRead(
             QStringLiteral("SELECT f.id, f.\"table\", f.\"from\", COALESCE(f.\"to\", (SELECT "
                            "k.name FROM pragma_table_info(f.\"table\") k WHERE k.pk = f.seq + "
                            "1)), f.on_update, f.on_delete FROM pragma_foreign_key_list(") +
             SqlQuote(Table.Name) + QStringLiteral(") f ORDER BY f.id, f.seq"));
         !f->Eof(); f->Next()) {
      // The isEmpty test catches the first row whatever its id; the -1 start value is never
      // compared before a key exists.
      if (out.isEmpty() || f->Integer(0) != id) {
        id = f->Integer(0);
        TSQLiteForeignKey k;
        k.Parent = f->Text(1);
        k.OnUpdate = f->Text(4);
        k.OnDelete = f->Text(5);
        out.append(k);
      }
      out.last().From.append(f->Text(2));
      out.last().To.append(f->Text(3));
    }
    return out;
  }
  out = Table.Parsed.ForeignKeys;
  for (TSQLiteForeignKey& k : out) {
    if (!k.To.isEmpty()) continue;
    // The parent's key column at each place of its primary key; none as the
    // pragma gives it when there is none.
    const auto p = Statements.Folded.constFind(AsciiLower(k.Parent));
    // Example: parent PRIMARY KEY(a, b), child FOREIGN KEY(x, y) REFERENCES parent gives To = [a,
    // b]. A place with no key column gets a null QString, which the rowsets turn into null.
    for (qsizetype i = 0; i < k.From.size(); ++i) {
      QString column;
      if (p != Statements.Folded.cend())
        for (const TSQLiteColumn& c : Statements.Tables.at(*p).Parsed.Columns)
          if (c.Key == i + 1) {
            column = c.Name;
            break;
          }
      k.To.append(column);
    }
  }
  return out;
}

bool TQtSqlProvider::SQLiteTables(QList<TSQLiteTableParts>& Tables) {
  Tables.clear();
  if (FProduct != TProduct::SQLite) return false;
  const TSQLiteStatements& statements = SQLiteStatements();
  Tables.reserve(statements.Tables.size());
  for (const TSQLiteStatements::TTable& t : statements.Tables)
    Tables.append({t.Name, t.Read ? t.Parsed.Columns : SQLitePragmaColumns(t.Name),
                   t.Parsed.Constraints, SQLiteIndexes(t), SQLiteForeignKeys(statements, t)});
  return true;
}

// The rowsets over the pragma table functions, each one query for every table
// (or the one a restriction names); user tables only. Rows carry TABLE_NAME so
// that a reader can take all tables at once.
std::unique_ptr<TDbRowset> TQtSqlProvider::SQLiteSchema(TSchemaInfo Kind, const QStringList& R) {
  // ESCAPE makes '_' literal, so only names starting with "sqlite_" are excluded. Only is matched
  // by equality.
  auto tables = [](const QString& Type, const QString& Only, const QString& Join = QString()) {
    return QStringLiteral(" FROM sqlite_master m ") + Join + QStringLiteral(" WHERE m.type = ") +
           SqlQuote(Type) + QStringLiteral(" AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'") +
           (Only.isEmpty() ? QString() : QStringLiteral(" AND m.name = ") + SqlQuote(Only));
  };
  switch (Kind) {
  case siSchemata:
    // No schemata are reported for SQLite, so the rowset has its column but no rows.
    return std::make_unique<TDbRowset>(QStringList{QStringLiteral("SCHEMA_NAME")});
  case siTables: {
    auto out = std::make_unique<TDbRowset>(QStringList{QStringLiteral("TABLE_SCHEMA"),
                                                       QStringLiteral("TABLE_NAME"),
                                                       QStringLiteral("TABLE_TYPE")});
    const QString only = Restriction(R, 3);
    // Restriction 3 selects tables or views, compared without case; "TABLE" keeps tables only.
    // TABLE_SCHEMA is always null.
    for (const QString& type : {QStringLiteral("table"), QStringLiteral("view")}) {
      if (!only.isEmpty() && !SameText(only, type)) continue;
      for (auto t = SQLiteRead(QStringLiteral("SELECT m.name") + tables(type, Restriction(R, 2)) +
                               QStringLiteral(" ORDER BY m.name"));
           !t->Eof(); t->Next())
        out->AddRow({QVariant(), t->Value(0), UpperCase(type)});
    }
    return out;
  }
  case siColumns: {
    // PRIMARY_KEY_ORDINAL spares the reader a second pass for the keys.
    auto out = std::make_unique<TDbRowset>(QStringList{
        QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"),
        QStringLiteral("ORDINAL_POSITION"), QStringLiteral("IS_NULLABLE"),
        QStringLiteral("DESCRIPTION"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
        QStringLiteral("NUMERIC_PRECISION"), QStringLiteral("DATETIME_PRECISION"),
        QStringLiteral("NUMERIC_SCALE"), QStringLiteral("CHARACTER_SET_NAME"),
        QStringLiteral("COLLATION_NAME"), QStringLiteral("COLUMN_DEFAULT"),
        QStringLiteral("NATIVE_TYPE"), QStringLiteral("PRIMARY_KEY_ORDINAL")});
    // The statements are read as the product reads them: asking it with the
    // pragma costs a statement of its own for every table. A statement the
    // reader cannot follow exactly is left to the pragma.
    const TSQLiteStatements& statements = SQLiteStatements();
    const QString only = Restriction(R, 2);
    QList<std::pair<QString, QList<TSQLiteColumn>>> asked;
    for (const TSQLiteStatements::TTable& t : statements.Tables)
      if (!t.Read && (only.isEmpty() || t.Name == only))
        asked.append({t.Name, SQLitePragmaColumns(t.Name)});
    // Rows are counted first so the rowset can reserve its cells in one go.
    qsizetype next = 0, rows = 0;
    for (const TSQLiteStatements::TTable& t : statements.Tables)
      if (only.isEmpty() || t.Name == only) rows += t.Parsed.Columns.size();
    for (const auto& [name, columns] : asked)
      rows += columns.size();
    out->Reserve(rows);
    // Types repeat from column to column; decode each once.
    QHash<QString, TSQLiteType> decoded;
    for (const TSQLiteStatements::TTable& t : statements.Tables) {
      if (!only.isEmpty() && t.Name != only) continue;
      const QList<TSQLiteColumn>& columns = t.Read ? t.Parsed.Columns : asked.at(next++).second;
      // One shared name for all of a table's rows.
      const QVariant table(t.Name);
      for (qsizetype cid = 0; cid < columns.size(); ++cid) {
        const TSQLiteColumn& c = columns.at(cid);
        const QString& type = c.Type;
        // Each distinct declared type is decoded only once per call.
        auto d = decoded.constFind(type);
        if (d == decoded.constEnd()) d = decoded.insert(type, SQLiteColumnType(type));
        // ORDINAL_POSITION counts from 1. IS_NULLABLE is the negated NotNull, DATA_TYPE is the
        // decoded code, NATIVE_TYPE is the declared text, and PRIMARY_KEY_ORDINAL is c.Key.
        out->AddRow({table, c.Name, d->Code, static_cast<int>(cid + 1), !c.NotNull, QVariant(),
                     d->Length, d->Precision, QVariant(), d->Scale, QVariant(), QVariant(),
                     c.Default, type, c.Key});
      }
    }
    return out;
  }
  case siIndexes: {
    auto out = std::make_unique<TDbRowset>(QStringList{
        QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"),
        QStringLiteral("PRIMARY_KEY"), QStringLiteral("UNIQUE"), QStringLiteral("COLUMN_NAME"),
        QStringLiteral("COLLATION"), QStringLiteral("ORIGIN")});
    // Restriction 4 names one table exactly.
    const QString only = Restriction(R, 4);
    for (const TSQLiteStatements::TTable& t : SQLiteStatements().Tables) {
      if (!only.isEmpty() && t.Name != only) continue;
      const QVariant table(t.Name);
      for (const auto& [name, x] : SQLiteIndexes(t)) {
        const QVariant index(name), origin(x.Origin);
        const bool primary = x.Origin == u"pk";
        // One row per key column. An expression key gives a null COLUMN_NAME, and COLLATION is 2
        // for a descending key and 1 otherwise.
        for (qsizetype k = 0; k < x.Columns.size(); ++k)
          out->AddRow({QVariant(), table, index, primary, x.Unique,
                       x.Columns.at(k).isNull() ? QVariant() : QVariant(x.Columns.at(k)),
                       x.Descending.at(k) ? 2 : 1, origin});
      }
    }
    return out;
  }
  case siPrimaryKeys: {
    auto out = std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                    QStringLiteral("COLUMN_NAME"), QStringLiteral("ORDINAL")});
    // Columns with a pk position above 0 are listed in key order for each user table, with
    // restriction 2 as the table.
    for (auto c =
             SQLiteRead(QStringLiteral("SELECT m.name AS tbl, p.name, p.pk") +
                        tables(QStringLiteral("table"), Restriction(R, 2),
                               QStringLiteral("JOIN pragma_table_info(m.name) p")) +
                        QStringLiteral(" AND p.pk > 0") + QStringLiteral(" ORDER BY m.name, p.pk"));
         !c->Eof(); c->Next())
      out->AddRow({QVariant(), c->Value(0), c->Value(1), c->Value(2)});
    return out;
  }
  case siTableConstraints: {
    // Unique constraints stand as the indexes the product made for them.
    auto out = std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                    QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("CONSTRAINT_NAME")});
    // Only indexes with origin 'u' count, with restriction 5 as the table.
    for (auto i = SQLiteRead(QStringLiteral("SELECT m.name AS tbl, l.name") +
                             tables(QStringLiteral("table"), Restriction(R, 5),
                                    QStringLiteral("JOIN pragma_index_list(m.name) l")) +
                             QStringLiteral(" AND l.origin = 'u'") +
                             QStringLiteral(" ORDER BY m.name, l.name"));
         !i->Eof(); i->Next())
      out->AddRow({QVariant(), i->Value(0), QStringLiteral("UNIQUE"), i->Value(1)});
    return out;
  }
  case siForeignKeys: {
    auto out = std::make_unique<TDbRowset>(QStringList{
        QStringLiteral("PK_TABLE_SCHEMA"), QStringLiteral("PK_TABLE_NAME"),
        QStringLiteral("PK_COLUMN_NAME"), QStringLiteral("FK_TABLE_SCHEMA"),
        QStringLiteral("FK_TABLE_NAME"), QStringLiteral("FK_COLUMN_NAME"),
        QStringLiteral("FK_NAME"), QStringLiteral("UPDATE_RULE"), QStringLiteral("DELETE_RULE"),
        QStringLiteral("FK_ID"), QStringLiteral("ORDINAL")});
    const TSQLiteStatements& statements = SQLiteStatements();
    // FK_ID counts from 0 within each table in SQLiteForeignKeys order. ORDINAL counts from 1
    // within a key, and FK_NAME is always null.
    const QString only = Restriction(R, 5);
    for (const TSQLiteStatements::TTable& t : statements.Tables) {
      if (!only.isEmpty() && t.Name != only) continue;
      const QVariant table(t.Name);
      qlonglong id = 0;
      for (const TSQLiteForeignKey& k : SQLiteForeignKeys(statements, t)) {
        const QVariant parent(k.Parent), update(k.OnUpdate), remove(k.OnDelete), key(id++);
        for (qsizetype i = 0; i < k.From.size(); ++i)
          out->AddRow({QVariant(), parent, k.To.at(i).isNull() ? QVariant() : QVariant(k.To.at(i)),
                       QVariant(), table, k.From.at(i), QVariant(), update, remove, key,
                       static_cast<int>(i + 1)});
      }
    }
    return out;
  }
  case siViews: {
    auto out = std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                    QStringLiteral("VIEW_DEFINITION"), QStringLiteral("DESCRIPTION")});
    // Every view in the file is listed, with no restriction applied.
    for (auto v =
             SQLiteRead(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'"));
         !v->Eof(); v->Next())
      out->AddRow({QVariant(), v->Value(0), v->Value(1), QVariant()});
    return out;
  }
  case siProcedures:
    return std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("PROCEDURE_SCHEMA"), QStringLiteral("PROCEDURE_NAME"),
                    QStringLiteral("PROCEDURE_DEFINITION"), QStringLiteral("DESCRIPTION")});
  }
  // Reached only for a kind outside the switch, and gives a rowset with no fields.
  return std::make_unique<TDbRowset>();
}

} // namespace

namespace {
TProduct ProductOf(const TConnectionString& items) {
  // With no Provider, a DSN or Driver item means ODBC. MariaDB is taken as MySQL and InterBase as
  // Firebird, all names compared by SameText.
  const QString provider = items.Value(u"Provider").trimmed();
  TProduct product;
  if (provider.isEmpty() && (items.Has(u"DSN") || items.Has(u"Driver")))
    product = TProduct::ODBC;
  else if (SameText(provider, u"PostgreSQL"))
    product = TProduct::PostgreSQL;
  else if (SameText(provider, u"MySQL") || SameText(provider, u"MariaDB"))
    product = TProduct::MySQL;
  else if (SameText(provider, u"SQLite"))
    product = TProduct::SQLite;
  else if (SameText(provider, u"Firebird") || SameText(provider, u"InterBase"))
    product = TProduct::Firebird;
  else if (SameText(provider, u"ODBC"))
    product = TProduct::ODBC;
  else if (provider.isEmpty())
    throw EQvError(QStringLiteral("The connection string names no provider (Provider=PostgreSQL, "
                                  "MySQL, SQLite, Firebird or ODBC)."));
  else
    throw EQvError(QStringLiteral("Unknown provider \"%1\" (PostgreSQL, MySQL, SQLite, Firebird "
                                  "or ODBC).")
                       .arg(provider));
  return product;
}
} // namespace

std::unique_ptr<TDbProvider> CreateProvider(const QString& ConnectionString) {
  // An unknown or missing provider throws before anything is built. The provider comes back
  // unopened.
  const TConnectionString items(ConnectionString);
  return std::make_unique<TQtSqlProvider>(ProductOf(items), items);
}

QSqlDatabase AddQtDatabase(const QString& ConnectionString, const QString& Name) {
  // Registers a Qt connection under Name for the same items without opening it; removing it is
  // left to the caller.
  const TConnectionString items(ConnectionString);
  return SetUpDatabase(ProductOf(items), items, Name);
}
