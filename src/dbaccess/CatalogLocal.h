#pragma once
// Readers of the products that keep their catalogue in tables of their own
// and run here without a server of their kind: SQLite (a file), Firebird and
// InterBase (the system relations), and the general-purpose reader over the
// ODBC catalogue functions. The pure decoders are free functions so that they
// can be tested on their own.

#include "dbaccess/Catalog.h"

#include <QHash>
#include <QList>
#include <QVariant>

// A constraint of a CREATE TABLE statement: the catalogue keeps no names of
// keys and no checks, the statement does. Kind is PRIMARY, UNIQUE, CHECK or
// FOREIGN; a column's own constraint names its Column.
struct TSQLiteConstraint {
  QString Kind;
  QString Name;   // empty when the statement names none
  QString Column; // a column's own constraint: that column
  QStringList Columns;
  QString Parent; // FOREIGN: the referenced table
  QString Body;   // CHECK: the expression inside its brackets
  bool operator==(const TSQLiteConstraint&) const = default;
};
// Named only: just the named constraints and the checks, all a reader keeps
// of them (the rest the product's catalogue tells).
QList<TSQLiteConstraint> SQLiteTableConstraints(const QString& Sql, bool NamedOnly = false);

// A column as the product's table_xinfo pragma gives it.
struct TSQLiteColumn {
  QString Name;
  QString Type; // as declared, the standard names in capitals
  bool NotNull = false;
  QVariant Default; // the default's text, null without one (and for a generated column)
  int Key = 0;      // place in the primary key, 0 outside it
  bool operator==(const TSQLiteColumn&) const = default;
};
// The columns of a table read from its CREATE TABLE statement the way the
// product reads them, without asking it table by table. False for a
// statement this cannot read exactly (comments in it, a virtual table,
// a quoted type name, ...): the pragma has to give those.
bool SQLiteStatementColumns(const QString& Sql, QList<TSQLiteColumn>& Columns);

// An index as the index_list and index_xinfo pragmas give it: its key columns
// in the table's own spelling.
struct TSQLiteIndex {
  QStringList Columns;
  QList<bool> Descending;
  bool Unique = false;
  QString Origin; // "c" (CREATE INDEX), "u" (UNIQUE), "pk" (PRIMARY KEY)
  bool operator==(const TSQLiteIndex&) const = default;
};
// A foreign key as the foreign_key_list pragma gives it; To is empty when
// the statement names no parent columns (the parent's primary key).
struct TSQLiteForeignKey {
  QString Parent;
  QStringList From, To;
  QString OnUpdate = QStringLiteral("NO ACTION"), OnDelete = QStringLiteral("NO ACTION");
  bool operator==(const TSQLiteForeignKey&) const = default;
};
// Everything the product keeps of a table that its CREATE TABLE statement
// tells: the columns, the indexes the product makes itself for PRIMARY KEY
// and UNIQUE (in the order it makes them: the n-th is named
// sqlite_autoindex_<table>_<n>) and the foreign keys in the pragma's order
// (the last declared first). KeysRead and ForeignKeysRead are false where
// the statement holds something this does not follow exactly.
struct TSQLiteTable {
  QList<TSQLiteColumn> Columns;
  QList<TSQLiteIndex> AutoIndexes;
  QList<TSQLiteForeignKey> ForeignKeys;
  // As SQLiteTableConstraints(Sql, true) gives them.
  QList<TSQLiteConstraint> Constraints;
  bool KeysRead = false;
  bool ForeignKeysRead = false;
};
// False (as SQLiteStatementColumns) when even the columns cannot be read.
bool SQLiteStatementTable(const QString& Sql, TSQLiteTable& Table);
// A CREATE INDEX statement over a table of these columns. False for a key
// over an expression and anything else this does not follow exactly.
bool SQLiteIndexStatement(const QString& Sql, const QList<TSQLiteColumn>& Columns,
                          TSQLiteIndex& Index);

// A declared type as the columns rowset gives it: the ADO code of its name,
// and from its brackets the length (character and binary types) or the
// precision, and the scale; null where the type writes none.
struct TSQLiteType {
  int Code = 0;
  QVariant Length, Precision, Scale;
};
TSQLiteType SQLiteColumnType(const QString& Type);

// What a provider that reads the table statements of an SQLite file itself
// knows of a user table: its columns as the table_xinfo pragma gives them,
// the constraints its statement writes (as SQLiteTableConstraints(Sql,
// true) gives them), its indexes as the index_list and index_xinfo pragmas
// give them (by name; a key column over an expression has an empty name)
// and its foreign keys as the foreign_key_list pragma gives them, To always
// naming the parent's columns (an empty name where the parent's primary key
// has no column at that place).
struct TSQLiteTableParts {
  QString Name;
  QList<TSQLiteColumn> Columns;
  QList<TSQLiteConstraint> Constraints;
  QList<std::pair<QString, TSQLiteIndex>> Indexes;
  QList<TSQLiteForeignKey> ForeignKeys;
};
// The reader takes them from such a provider as they are, instead of through
// the rowsets and a second read and split of every statement.
class TSQLiteStatementSource {
public:
  virtual ~TSQLiteStatementSource() = default;
  // Every user table in name order; false where the provider reads no
  // SQLite file.
  virtual bool SQLiteTables(QList<TSQLiteTableParts>& Tables) = 0;
  // The names of those tables alone, in the same order.
  virtual bool SQLiteTableNames(QStringList& Names) = 0;
};

class TCatalogSQLite3 : public TCatalogAdo {
public:
  TCatalogSQLite3();
  void GetSchemata(QStringList& Names) override { Names.clear(); }
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override { Names.clear(); }
  void ResolveParentKeys() override;
  void ReverseTableColumns() override;
  void ReverseIndexes() override;
  void ReversePrimaryKeys() override;
  void ReverseUniqueConstraints() override;
  void ReverseCheckConstraints() override;
  void ReverseTableTriggers() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;

private:
  // The columns and indexes rowsets of a file carry the key ordinals and the
  // index origins: the keys and unique constraints come from them instead of
  // two more passes over every table. Replayed rowsets without them still
  // take the passes.
  bool FKeysFromColumns = false;
  bool FUniqueFromIndexes = false;
  std::map<std::pair<TCatalogTable*, int>, QString> FKeyColumns;
  QList<std::pair<TCatalogTable*, QString>> FUniqueIndexes;
  // A provider's own reading of the statements, taken once per read; false
  // where the provider offers none. FPartTables holds the catalogue table of
  // each of FParts (null for one not asked for).
  bool ReadParts();
  bool FPartsRead = false, FHaveParts = false;
  QList<TSQLiteTableParts> FParts;
  QList<TCatalogTable*> FPartTables;
  // The columns straight from that reading.
  void ColumnsFromStatements();
  // The constraints written in each table's statement, read once per read.
  const QList<TSQLiteConstraint>& StatementConstraints(TCatalogTable* Table);
  QHash<TCatalogTable*, QList<TSQLiteConstraint>> FStatementConstraints;
  bool FStatementsRead = false;
  // One index row as the rowset or the provider's reading gives it; the
  // index the row before went to.
  std::pair<TCatalogTable*, TCatalogIndex*> FLastIndex;
  void IndexRow(TCatalogTable* Table, const QString& Name, bool Primary, bool Unique,
                const QString& Origin, const QString& Column, bool Descending,
                QList<std::pair<TCatalogTable*, TCatalogIndex*>>& Skipped);
};

// The column and constraint definitions of a CREATE TABLE statement, split
// at the commas of its list; quoted names, literals and brackets stay whole
// and comments go.
QStringList SQLiteTableParts(const QString& Sql);

// --- Firebird and InterBase ----------------------------------------------------

// The type name of a field type code (RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE).
QString FirebirdTypeName(int Code, int SubType);
// "DEFAULT 0" -> "0": the source without the keyword and its blank.
QString FirebirdDefault(const QString& Source, bool Trim);
// The validation source of a domain or column without its CHECK keyword.
QString FirebirdCheck(const QString& Source);
// Dimension text of an array field from (lower, upper) bounds in order.
QString FirebirdDimensions(const QList<std::pair<int, int>>& Bounds);
// The column list of a view script: empty, or the names enclosed in brackets.
QString FirebirdViewColumns(const QStringList& Names);
QString FirebirdViewScript(const QString& Name, const QStringList& Columns,
                           const QString& Definition);

struct TFirebirdParameter {
  QString Name;
  bool Output = false;
  int FieldType = 0;
  int SubType = 0;
  int CharLength = 0;
  int Precision = 0;
  int Scale = 0;
  int SegmentLength = 0;
  QString CharacterSet;
};
QString FirebirdParameterText(const TFirebirdParameter& P);
QString FirebirdProcedureScript(const QString& Name, const QList<TFirebirdParameter>& Parameters,
                                const QString& Definition);
// A constraint name the product made up for a constraint written without one
// (INTEG_12): written back it would clash with the names the product makes up
// in the new database.
bool FirebirdSystemName(const QString& Name);
QString InterbaseTriggerScript(const QString& Name, const QString& Table, int Type, int Sequence,
                               bool Inactive, const QString& Definition);

class TCatalogFirebird2 : public TCatalogAdo {
public:
  TCatalogFirebird2();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void GetSchemata(QStringList& Names) override { Names.clear(); }
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetGeneratorNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReverseIndexes() override;
  void ReversePrimaryKeys() override;
  void ReverseUniqueConstraints() override;
  void ReverseCheckConstraints() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void FinishTables() override;

protected:
  // The column query; InterBase reads lengths and names its own way.
  virtual bool Interbase() const { return false; }
  QStringList ViewColumns(const QString& View);
  // The character set of the database, which columns and parameters in it
  // do not name.
  QString DatabaseCharset();
  void ReadKeyConstraints(const QString& Type);
  QString CharacterSetName(int Id);
  QString CollationName(int Collation, int CharacterSet);
};

class TCatalogInterbase7 : public TCatalogFirebird2 {
public:
  TCatalogInterbase7();
  void ReverseTableTriggers() override;

protected:
  bool Interbase() const override { return true; }
};

class TCatalogInterbase2007 : public TCatalogInterbase7 {
public:
  TCatalogInterbase2007();
  void ReverseTableComments() override;
};
