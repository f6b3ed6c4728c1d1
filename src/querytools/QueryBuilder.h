#pragma once
// The query builder's work area: placed tables with their aliases, the links
// between their columns, the output column grid and the SELECT statement they
// make. Nothing here is stored in the model.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TQBTable {
public:
  QString FTableName;  // the model's name, possibly "schema.table"
  QString FTableAlias; // unique among the work area's tables, ignoring case
  QStringList FFields; // "*" first, then the table's columns
  std::vector<bool> FChecked;
  QPoint FPosition; // top left on the work area

  int FieldIndex(const QString& Name) const; // ignoring case; -1 when absent
};

class TQBLink {
public:
  enum TLinkType { ltInner = 0, ltTable1 = 1, ltTable2 = 2, ltBoth = 3 };
  TQBTable* FTable1 = nullptr;
  TQBTable* FTable2 = nullptr;
  int FFieldNo1 = 0;
  int FFieldNo2 = 0;
  QString FFieldName1;
  QString FFieldName2;
  int FLinkOpt = 0; // index into Operators()
  int FLinkType = ltInner;

  static const QStringList& Operators(); // "=", "<", ">", "<=", ">=", "<>"
};

class TQBColumn {
public:
  QString FFieldName;
  QString FAliasName;
  TQBTable* FTable = nullptr;
  bool FShowOutput = true;
  QString FGroupFunc;
  QString FSortType; // empty when unsorted
  int FSortOrder = 0;
  std::array<QString, 5> FCriteria;
};

// A relationship of a model table, as auto-linking needs it.
struct TQBRelationInfo {
  QString SourceTable;
  QString TargetTable;
  QStringList SourceColumns;
  QStringList TargetColumns;
};

class TQBWorkArea {
public:
  TQBWorkArea();

  const std::vector<std::unique_ptr<TQBTable>>& Tables() const { return FTables; }
  const std::vector<std::unique_ptr<TQBLink>>& Links() const { return FLinks; }
  const std::vector<std::unique_ptr<TQBColumn>>& Columns() const { return FColumns; }
  TQBTable* TableByAlias(const QString& Alias) const;

  // Places a table; Relations are the model table's relationships, used for
  // auto-linking when FLinkTables is on.
  TQBTable* InsertTable(QPoint Position, const QString& Name, const QStringList& ColumnNames,
                        const std::vector<TQBRelationInfo>& Relations = {});
  // Removes the table with its links and output columns.
  void RemoveTable(TQBTable* Table);
  // Nothing when the two fields are linked already, in either direction.
  TQBLink* InsertLink(TQBTable* A, int FieldA, TQBTable* B, int FieldB);
  void RemoveLink(TQBLink* Link);
  void SetLinkType(TQBTable* T1, TQBTable* T2, int Type);
  void SwapLinkDirection(TQBTable* T1, TQBTable* T2);
  // The type for the two "All rows from" boxes of the join properties.
  static int LinkTypeFor(bool AllRows1, bool AllRows2);

  // Checking a field adds its output column, unchecking removes it.
  void SetFieldChecked(TQBTable* Table, int Field, bool Checked);
  TQBColumn* AddColumn(TQBTable* Table, const QString& FieldName);
  void RemoveColumn(TQBColumn* Column);
  // An empty answer means the table name; false with Error when the alias is
  // taken by another table.
  bool SetAlias(TQBTable* Table, const QString& Alias, QString& Error);

  // Grid edits that keep the rules of sorting and grouping.
  void SetSortType(TQBColumn* Column, const QString& SortType);
  void SetSortOrder(TQBColumn* Column, int Order);
  void SetShowOutput(TQBColumn* Column, bool Show);
  void SetUseGroupBy(bool Value);
  bool UseGroupBy() const { return FUseGroupBy; }

  void Clear();
  QStringList GetSQL() const;
  QString SQLText() const { return GetSQL().join(QLatin1Char('\n')); }

  QString FOptionsClause;
  QString FClosingClause;
  QStringList FSortTypes;
  QStringList FGroupByItems;
  bool FIdentQuote = true;
  QString FBQuote = QStringLiteral("\"");
  QString FEQuote = QStringLiteral("\"");
  bool FVertSQLColumns = false;
  bool FLinkTables = true;

  // An identifier as written into the statement; the closing quote inside it
  // is doubled so a name can never end the quoted identifier early.
  QString Quote(const QString& Identifier) const;
  QString TableReference(const TQBTable* Table) const;
  QString Expression(const TQBColumn* Column) const;

private:
  void Renumber();
  QString Condition(const TQBLink* Link) const;

  std::vector<std::unique_ptr<TQBTable>> FTables;
  std::vector<std::unique_ptr<TQBLink>> FLinks;
  std::vector<std::unique_ptr<TQBColumn>> FColumns;
  bool FUseGroupBy = false;
};
