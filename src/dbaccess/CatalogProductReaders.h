#pragma once
// Product readers on the products' own catalogue tables: Oracle, DB2, Ingres,
// MaxDB and Informix. Each reads its catalogue in bulk and keeps the rows of
// the selected objects. The decoders that turn catalogue codes and texts into
// model terms are plain functions so that they can be checked on their own.

#include "dbaccess/Catalog.h"

// --- decoders ---------------------------------------------------------------

// An Informix column type from SYSCOLUMNS.COLTYPE and COLLENGTH.
struct TInformixColumnType {
  QString Name;
  bool Nullable = true;
  int Length = 0;
  int MinLength = 0;
  int Decimals = 0;
  QString Range; // "YEAR TO FRACTION" for DATETIME and INTERVAL, else empty
};
TInformixColumnType DecodeInformixColumnType(int ColType, int ColLength);

// The range of a DATETIME or INTERVAL column from its COLLENGTH.
struct TInformixQualifier {
  QString Range;
  int Length = 0;
  int Decimals = 0;
};
TInformixQualifier DecodeInformixQualifier(int ColLength);

// The columns an INDEXKEYS text names: 1-based positions in TableColumns, a
// negative position is a descending key column. Positions outside the list
// are left out; KeyOrder (when given) gets "ASC" or "DESC" per column kept.
QStringList InformixIndexColumns(const QString& IndexKeys, const QStringList& TableColumns,
                                 QStringList* KeyOrder = nullptr);

// The comma-separated names of the first parenthesised list in Text at or
// after From, trimmed; End (when given) receives the position after the ")".
QStringList ParenthesisedNames(const QString& Text, qsizetype From = 0, qsizetype* End = nullptr);

// Child and parent columns of an Ingres foreign key text
// "(A, B) REFERENCES owner.parent(X, Y)", paired in order.
bool ParseIngresForeignKey(const QString& Text, QStringList& ChildColumns,
                           QStringList& ParentColumns);

// A DB2 referential rule code (first character) as the rule's words.
QString DB2RuleName(const QString& Code);

// An integer read from catalogue text of any size, written in plain decimal;
// "0" when the text is no integer.
QString CatalogIntegerText(const QString& Text);

// Appends the qualified names a listing query gives; names of schemas the
// filter leaves out are skipped when Accept is set.
void ListCatalogNames(TCatalogAdo& Reader, const QString& Sql, const QString& SchemaField,
                      const QString& NameField, QStringList& Names, bool Accept = true);

// Catalogue text with its line feeds as carriage return and line feed.
QString CatalogLines(const QString& Text);

// Text without trailing carriage returns, line feeds and blanks.
QString CatalogTrimRight(const QString& Text);

// Text without the parentheses that enclose all of it: "((a > 0))" gives
// "a > 0", while "(a > 0) AND (b < 1)" stays whole. Quoted text does not count.
QString CatalogStripParentheses(const QString& Text);

// "1" when the value reads as true, else "0".
QString CatalogFlag(const QString& Value);

// --- readers -------------------------------------------------------------------

class TCatalogOracle10g : public TCatalogAdo {
public:
  TCatalogOracle10g();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;

  // Comment of a table or view; empty when it cannot be read.
  QString ObjectComment(const QString& Owner, const QString& Name, const QString& Kind);
  // The creating statement from the metadata package; empty when it cannot
  // be read.
  QString ObjectText(const QString& Kind, const QString& Name, const QString& Owner);

protected:
  void ReadKeyConstraints(const QString& Type, bool Primary);
};

class TCatalogOracle11g : public TCatalogOracle10g {};
class TCatalogOracle12c : public TCatalogOracle11g {};

class TCatalogDB2UD9 : public TCatalogAdo {
public:
  TCatalogDB2UD9();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void GetSchemata(QStringList& Names) override;
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;

  // The text of a routine; empty when it cannot be read.
  QString RoutineText(const QString& Schema, const QString& Name, bool Procedure);
};

class TCatalogIngres10 : public TCatalogAdo {
public:
  TCatalogIngres10();
  // Column types are taken as the catalogue gives them.
  QString TranslateDataType(const QString& AType) override { return AType; }
  void ResolveParentKeys() override {}
  void GetSchemata(QStringList& Names) override;
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override;
  void ReverseTableTriggers() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;

protected:
  // Constraint texts of one kind, their segments joined, by table.
  void
  ReadConstraints(const QString& Kind,
                  const std::function<void(TCatalogTable*, const QString&, const QString&)>& Apply);
};

class TCatalogMaxDB7 : public TCatalogAdo {
public:
  TCatalogMaxDB7();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override;
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override {}
  void ReverseTableTriggers() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;
};

class TCatalogInformix10 : public TCatalogAdo {
public:
  TCatalogInformix10();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override;
  void ReverseTableTriggers() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;

protected:
  void ReadKeyConstraints(const QString& Sql, bool Primary);
  // The table's column names in the order read, for INDEXKEYS positions.
  QStringList ColumnNames(const TCatalogTable* Table) const;
};

class TCatalogInformix11 : public TCatalogInformix10 {};
