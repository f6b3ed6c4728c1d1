#pragma once
// The database access layer: connection strings, a provider interface with
// forward-only rowsets that keep Null visible, the catalogue rowsets that the
// general-purpose reader uses, transactions, and the provider on Qt SQL.
// Queries are plain text run as given: no preparation, no parameter parsing.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// "name=value;" items of a connection string. Values that hold ";", quotes,
// braces or outer blanks are quoted when written, so a user name or password
// can never add an item of its own.
class TConnectionString {
public:
  TConnectionString() = default;
  explicit TConnectionString(const QString& Text) { Parse(Text); }

  // Reads quoted ("..." or '...' with the quote doubled inside) and braced
  // ({...} with "}}" inside) values; an item without "=" keeps an empty value.
  void Parse(const QString& Text);
  QString Text() const;

  int Count() const { return static_cast<int>(FItems.size()); }
  const QString& Name(int Index) const { return FItems.at(Index).first; }
  const QString& ValueAt(int Index) const { return FItems.at(Index).second; }
  int IndexOf(QStringView Name) const; // first match ignoring case, -1 when absent
  QString Value(QStringView Name) const;
  bool Has(QStringView Name) const { return IndexOf(Name) >= 0; }
  // Replaces the first item of that name in place, appends a missing one; an
  // empty value removes the item.
  void SetValue(const QString& Name, const QString& Value);
  void Remove(QStringView Name);

  static QString QuoteValue(const QString& Value);

private:
  QList<std::pair<QString, QString>> FItems;
};

// A read result: column names and rows, read forward only. A Null field gives
// a null QVariant, never an empty text.
class TDbRowset {
public:
  TDbRowset() = default;
  explicit TDbRowset(QStringList Fields) : FFields(std::move(Fields)) {}

  int FieldCount() const { return static_cast<int>(FFields.size()); }
  const QStringList& Fields() const { return FFields; }
  int FindField(QStringView Name) const; // ignoring case; -1 when absent
  // Raises EQvError naming the field when it is absent.
  int FieldByName(QStringView Name) const;

  bool Eof() const { return FPos >= FRowCount; }
  void Next() { ++FPos; }
  int RecordCount() const { return static_cast<int>(FRowCount); }
  QVariant Value(int Field) const;
  bool IsNull(int Field) const { return Value(Field).isNull(); }

  // A row longer than the fields loses the rest, a shorter one is null to
  // the end; the braced form builds none of its own.
  void AddRow(QList<QVariant> Row);
  void AddRow(std::initializer_list<QVariant> Row);
  void Reserve(qsizetype Rows) { FCells.reserve(Rows * FFields.size()); }

private:
  template <typename TRow> void Append(TRow&& Row);

  QStringList FFields;
  QList<QVariant> FCells; // row after row, a cell for every field
  qsizetype FRowCount = 0;
  qsizetype FPos = 0;
  // Readers ask for the same few names row after row, mostly the same
  // texts: where a text was found last is tried first.
  struct THint {
    const QChar* Name = nullptr;
    qsizetype Size = 0;
    int Field = -1;
  };
  mutable std::array<THint, 16> FHints{};
  mutable unsigned FNextHint = 0;
};

// The catalogue rowsets the general-purpose reader asks for; the restriction
// positions and column names follow the usual schema-rowset convention.
enum TSchemaInfo {
  siSchemata,
  siTables,
  siColumns,
  siIndexes,
  siPrimaryKeys,
  siTableConstraints,
  siForeignKeys,
  siViews,
  siProcedures
};

// An open or openable database. Every error is an EQvError with the
// provider's message.
class TDbProvider {
public:
  virtual ~TDbProvider() = default;
  virtual QString ProviderName() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  // Runs a read query as plain text and reads every row.
  virtual std::unique_ptr<TDbRowset> Query(const QString& Sql) = 0;
  virtual void ExecSQL(const QString& Sql) = 0;
  // Restrictions by position; an empty text leaves that position unset.
  virtual std::unique_ptr<TDbRowset> OpenSchema(TSchemaInfo Kind,
                                                const QStringList& Restrictions) = 0;
  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
  virtual bool InTransaction() const = 0;
};

// Makes the provider a connection string names ("Provider=PostgreSQL|MySQL|
// MariaDB|SQLite|Firebird|InterBase|ODBC", or an ODBC "DSN="/"Driver=" string).
// User and password given here take precedence over the string's items and
// reach the driver apart from it. Raises EQvError for an unknown provider.
std::unique_ptr<TDbProvider> CreateProvider(const QString& ConnectionString);
// The same set-up as a Qt SQL connection named Name, added but not opened, for
// a thread that needs a connection of its own. Raises EQvError as above.
QSqlDatabase AddQtDatabase(const QString& ConnectionString, const QString& Name);

// ADO type codes for native type names, so that the general-purpose reader's
// type translation works on every provider.
int NativeTypeToAdoCode(const QString& NativeType);

// Quotes for splicing a value into SQL text: ' doubled, and for products that
// read backslash escapes inside literals, backslashes doubled too.
QString SqlQuote(const QString& Value, bool BackslashEscapes = false);
