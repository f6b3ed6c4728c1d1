/*
 * Keeps the query builder's placed tables, the links between their fields and the output columns,
 * and turns them into a SELECT statement line by line. TQBWorkArea owns all three lists through
 * unique_ptr, and links and columns hold raw pointers into the table list. For that reason a
 * table's links and columns are removed together with it. The sort numbers of sorted columns are
 * kept as 1..n by Renumber and the SetSort methods. GetSQL only reads the lists: it sends inner
 * links to WHERE and outer links to join lines.
 */
#include "querytools/QueryBuilder.h"

#include <algorithm>
#include <map>
#include <set>

namespace {
// Destroys the object owned by the matching entry, so any pointer to it held elsewhere must not be
// used afterwards.
template <class T> void Erase(std::vector<std::unique_ptr<T>>& List, const T* Item) {
  std::erase_if(List, [Item](const std::unique_ptr<T>& p) { return p.get() == Item; });
}
} // namespace

// Linear search that ignores case. The "*" entry is index 0.
int TQBTable::FieldIndex(const QString& Name) const {
  for (int i = 0; i < FFields.size(); ++i)
    if (FFields[i].compare(Name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The order matches FLinkOpt's values: 0 is "=" and 5 is "<>".
const QStringList& TQBLink::Operators() {
  static const QStringList ops{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                               QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
  return ops;
}

// These are the grid's choice lists. SetSortType stores "Unsorted" as an empty FSortType, and
// "Group By" is the default group function.
TQBWorkArea::TQBWorkArea()
    : FSortTypes{QStringLiteral("Ascending"), QStringLiteral("Descending"),
                 QStringLiteral("Unsorted")},
      FGroupByItems{QStringLiteral("Group By"), QStringLiteral("Count"), QStringLiteral("Sum"),
                    QStringLiteral("Avg"),      QStringLiteral("Min"),   QStringLiteral("Max")} {}

TQBTable* TQBWorkArea::TableByAlias(const QString& Alias) const {
  for (const auto& t : FTables)
    if (t->FTableAlias.compare(Alias, Qt::CaseInsensitive) == 0) return t.get();
  return nullptr;
}

// The alias starts as the name without its schema. It then gets _2, _3 and so on until no placed
// table has it, ignoring case; placing "sales.Orders" twice gives Orders and then Orders_2.
// Because "*" is put first, a column's field index is its position in ColumnNames plus one.
TQBTable* TQBWorkArea::InsertTable(QPoint Position, const QString& Name,
                                   const QStringList& ColumnNames,
                                   const std::vector<TQBRelationInfo>& Relations) {
  auto table = std::make_unique<TQBTable>();
  table->FTableName = Name;
  const qsizetype dot = Name.indexOf(QLatin1Char('.'));
  const QString base = dot >= 0 ? Name.mid(dot + 1) : Name;
  QString alias = base;
  for (int counter = 2; TableByAlias(alias); ++counter)
    alias = base + QLatin1Char('_') + QString::number(counter);
  table->FTableAlias = alias;
  table->FFields = QStringList{QStringLiteral("*")} + ColumnNames;
  table->FChecked.assign(static_cast<size_t>(table->FFields.size()), false);
  table->FPosition = Position;
  TQBTable* added = table.get();
  FTables.push_back(std::move(table));

  // Self-relationships are skipped, as are column pairs beyond the shorter column list. Each
  // remaining pair whose own column exists here is linked to every other placed table that has the
  // other side's name and column.
  if (!FLinkTables) return added;
  for (const TQBRelationInfo& r : Relations) {
    if (r.SourceTable.compare(r.TargetTable, Qt::CaseInsensitive) == 0) continue;
    const bool isSource = r.SourceTable.compare(Name, Qt::CaseInsensitive) == 0;
    const QString& other = isSource ? r.TargetTable : r.SourceTable;
    const int pairs = static_cast<int>(std::min(r.SourceColumns.size(), r.TargetColumns.size()));
    for (int i = 0; i < pairs; ++i) {
      const QString& otherColumn = isSource ? r.TargetColumns[i] : r.SourceColumns[i];
      const QString& ownColumn = isSource ? r.SourceColumns[i] : r.TargetColumns[i];
      const int own = added->FieldIndex(ownColumn);
      if (own < 0) continue;
      for (const auto& placed : FTables) {
        if (placed.get() == added || placed->FTableName.compare(other, Qt::CaseInsensitive) != 0)
          continue;
        const int field = placed->FieldIndex(otherColumn);
        if (field >= 0) InsertLink(placed.get(), field, added, own);
      }
    }
  }
  return added;
}

// Links and columns are erased before the table is destroyed, because they point to it. Renumber
// then closes any gap left in the sort numbers.
void TQBWorkArea::RemoveTable(TQBTable* Table) {
  std::erase_if(FLinks, [Table](const std::unique_ptr<TQBLink>& l) {
    return l->FTable1 == Table || l->FTable2 == Table;
  });
  std::erase_if(FColumns,
                [Table](const std::unique_ptr<TQBColumn>& c) { return c->FTable == Table; });
  Erase(FTables, Table);
  Renumber();
}

// Returns nullptr for bad indices, for the same table on both sides, or when exactly these two
// fields are already linked in either direction. When the two tables already share a link, the new
// link copies its direction and link type. That keeps all links of a pair in one FTable1/FTable2
// order, which matters because SetLinkType and SwapLinkDirection match only that order.
TQBLink* TQBWorkArea::InsertLink(TQBTable* A, int FieldA, TQBTable* B, int FieldB) {
  if (!A || !B || A == B || FieldA < 0 || FieldA >= A->FFields.size() || FieldB < 0 ||
      FieldB >= B->FFields.size())
    return nullptr;
  const TQBLink* pairLink = nullptr;
  for (const auto& l : FLinks) {
    if ((l->FTable1 == A && l->FFieldNo1 == FieldA && l->FTable2 == B && l->FFieldNo2 == FieldB) ||
        (l->FTable1 == B && l->FFieldNo1 == FieldB && l->FTable2 == A && l->FFieldNo2 == FieldA))
      return nullptr;
    if (!pairLink && ((l->FTable1 == A && l->FTable2 == B) || (l->FTable1 == B && l->FTable2 == A)))
      pairLink = l.get();
  }
  auto link = std::make_unique<TQBLink>();
  const bool reversed = pairLink && pairLink->FTable1 == B;
  link->FTable1 = reversed ? B : A;
  link->FTable2 = reversed ? A : B;
  link->FFieldNo1 = reversed ? FieldB : FieldA;
  link->FFieldNo2 = reversed ? FieldA : FieldB;
  link->FFieldName1 = link->FTable1->FFields[link->FFieldNo1];
  link->FFieldName2 = link->FTable2->FFields[link->FFieldNo2];
  link->FLinkType = pairLink ? pairLink->FLinkType : TQBLink::ltInner;
  FLinks.push_back(std::move(link));
  return FLinks.back().get();
}

void TQBWorkArea::RemoveLink(TQBLink* Link) {
  Erase(FLinks, Link);
}

// Only links stored with T1 as FTable1 and T2 as FTable2 match.
void TQBWorkArea::SetLinkType(TQBTable* T1, TQBTable* T2, int Type) {
  for (const auto& l : FLinks)
    if (l->FTable1 == T1 && l->FTable2 == T2) l->FLinkType = Type;
}

void TQBWorkArea::SwapLinkDirection(TQBTable* T1, TQBTable* T2) {
  for (const auto& l : FLinks)
    if (l->FTable1 == T1 && l->FTable2 == T2) {
      std::swap(l->FTable1, l->FTable2);
      std::swap(l->FFieldNo1, l->FFieldNo2);
      std::swap(l->FFieldName1, l->FFieldName2);
    }
}

// ltTable1 keeps all rows of FTable1 and becomes a LEFT join, ltTable2 becomes a RIGHT join, and
// both together become a FULL join in GetSQL.
int TQBWorkArea::LinkTypeFor(bool AllRows1, bool AllRows2) {
  if (AllRows1 && AllRows2) return TQBLink::ltBoth;
  if (AllRows1) return TQBLink::ltTable1;
  if (AllRows2) return TQBLink::ltTable2;
  return TQBLink::ltInner;
}

// Checking appends a new column without looking for an existing one. Unchecking removes only the
// first column of this table whose field name matches, ignoring case.
void TQBWorkArea::SetFieldChecked(TQBTable* Table, int Field, bool Checked) {
  if (!Table || Field < 0 || Field >= Table->FFields.size()) return;
  Table->FChecked[static_cast<size_t>(Field)] = Checked;
  const QString& name = Table->FFields[Field];
  if (Checked) {
    AddColumn(Table, name);
    return;
  }
  for (const auto& c : FColumns)
    if (c->FTable == Table && c->FFieldName.compare(name, Qt::CaseInsensitive) == 0) {
      RemoveColumn(c.get());
      return;
    }
}

TQBColumn* TQBWorkArea::AddColumn(TQBTable* Table, const QString& FieldName) {
  auto column = std::make_unique<TQBColumn>();
  column->FTable = Table;
  column->FFieldName = FieldName;
  if (FUseGroupBy) column->FGroupFunc = QStringLiteral("Group By");
  FColumns.push_back(std::move(column));
  return FColumns.back().get();
}

void TQBWorkArea::RemoveColumn(TQBColumn* Column) {
  Erase(FColumns, Column);
  Renumber();
}

// A blank answer falls back to the full table name, including any schema. The table's own current
// alias never counts as a clash, so entering it again succeeds.
bool TQBWorkArea::SetAlias(TQBTable* Table, const QString& Alias, QString& Error) {
  const QString alias = Alias.trimmed().isEmpty() ? Table->FTableName : Alias.trimmed();
  if (TQBTable* other = TableByAlias(alias); other && other != Table) {
    Error = QStringLiteral("Table alias \"%1\" already exists!").arg(alias);
    return false;
  }
  Table->FTableAlias = alias;
  return true;
}

// The stable sort keeps list order among equal numbers. For example, orders 1, 3 and 3 become 1, 2
// and 3, with the two former 3s in grid order.
void TQBWorkArea::Renumber() {
  std::vector<TQBColumn*> sorted;
  for (const auto& c : FColumns)
    if (!c->FSortType.isEmpty()) sorted.push_back(c.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](const TQBColumn* a, const TQBColumn* b) {
    return a->FSortOrder < b->FSortOrder;
  });
  for (size_t i = 0; i < sorted.size(); ++i)
    sorted[i]->FSortOrder = static_cast<int>(i) + 1;
}

// A column that becomes sorted goes after all others, so with orders 1 and 2 in use it gets 3. A
// column that was already sorted keeps its number when only its direction changes. Unsorting sets
// 0, and Renumber closes the gap.
void TQBWorkArea::SetSortType(TQBColumn* Column, const QString& SortType) {
  const QString type = SortType == QLatin1String("Unsorted") ? QString() : SortType;
  const bool wasSorted = !Column->FSortType.isEmpty();
  Column->FSortType = type;
  if (type.isEmpty()) {
    Column->FSortOrder = 0;
  } else if (!wasSorted) {
    int largest = 0;
    for (const auto& c : FColumns)
      if (c.get() != Column) largest = std::max(largest, c->FSortOrder);
    Column->FSortOrder = largest + 1;
  }
  Renumber();
}

// The column is taken out of the sequence and put back at position Order-1. An Order of 1 or less
// puts it first. An Order at or above both its current number and the largest other number puts it
// last. For example, with A1 B2 C3, moving A to 2 gives at = 1 and the result B1 A2 C3.
void TQBWorkArea::SetSortOrder(TQBColumn* Column, int Order) {
  if (Column->FSortType.isEmpty()) return;
  std::vector<TQBColumn*> sorted;
  int largestOther = 0;
  for (const auto& c : FColumns)
    if (!c->FSortType.isEmpty() && c.get() != Column) {
      sorted.push_back(c.get());
      largestOther = std::max(largestOther, c->FSortOrder);
    }
  std::stable_sort(sorted.begin(), sorted.end(), [](const TQBColumn* a, const TQBColumn* b) {
    return a->FSortOrder < b->FSortOrder;
  });
  size_t at;
  if (Order <= 1)
    at = 0;
  else if (Order >= Column->FSortOrder && Order >= largestOther)
    at = sorted.size();
  else
    at = std::min(static_cast<size_t>(Order - 1), sorted.size());
  sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), Column);
  for (size_t i = 0; i < sorted.size(); ++i)
    sorted[i]->FSortOrder = static_cast<int>(i) + 1;
}

// A column shown while grouping is on gets "Group By" when it has no function yet.
void TQBWorkArea::SetShowOutput(TQBColumn* Column, bool Show) {
  Column->FShowOutput = Show;
  if (Show && FUseGroupBy && Column->FGroupFunc.isEmpty())
    Column->FGroupFunc = QStringLiteral("Group By");
}

// Switching grouping either way resets the function of every column, so any aggregate chosen
// before is lost.
void TQBWorkArea::SetUseGroupBy(bool Value) {
  FUseGroupBy = Value;
  for (const auto& c : FColumns)
    c->FGroupFunc = Value ? QStringLiteral("Group By") : QString();
}

void TQBWorkArea::Clear() {
  FColumns.clear();
  FLinks.clear();
  FTables.clear();
}

// With quoting off, or for "*", the trimmed text is returned unchanged. Only the closing quote is
// doubled: with '"' on both sides, my"col becomes "my""col".
QString TQBWorkArea::Quote(const QString& Identifier) const {
  const QString s = Identifier.trimmed();
  if (!FIdentQuote || s == QLatin1String("*")) return s;
  QString inner = s;
  if (!FEQuote.isEmpty()) inner.replace(FEQuote, FEQuote + FEQuote);
  return FBQuote + inner + FEQuote;
}

// When the alias equals the name, ignoring case, only the quoted alias is written. Otherwise the
// name splits at its first dot into a quoted schema and a quoted table, followed by the quoted
// alias: "sales"."Orders" "O".
QString TQBWorkArea::TableReference(const TQBTable* Table) const {
  if (Table->FTableAlias.compare(Table->FTableName, Qt::CaseInsensitive) == 0)
    return Quote(Table->FTableAlias);
  QStringList parts;
  const qsizetype dot = Table->FTableName.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    parts << Quote(Table->FTableName.left(dot)) << Quote(Table->FTableName.mid(dot + 1));
  } else {
    parts << Quote(Table->FTableName);
  }
  return parts.join(QLatin1Char('.')) + QLatin1Char(' ') + Quote(Table->FTableAlias);
}

// A column without a table is written as entered, without quoting.
QString TQBWorkArea::Expression(const TQBColumn* Column) const {
  if (!Column->FTable) return Column->FFieldName;
  return Quote(Column->FTable->FTableAlias) + QLatin1Char('.') + Quote(Column->FFieldName);
}

// An FLinkOpt outside the operator list falls back to "=".
QString TQBWorkArea::Condition(const TQBLink* Link) const {
  const QStringList& ops = TQBLink::Operators();
  const QString op =
      Link->FLinkOpt >= 0 && Link->FLinkOpt < ops.size() ? ops[Link->FLinkOpt] : ops.first();
  return Quote(Link->FTable1->FTableAlias) + QLatin1Char('.') + Quote(Link->FFieldName1) +
         QLatin1Char(' ') + op + QLatin1Char(' ') + Quote(Link->FTable2->FTableAlias) +
         QLatin1Char('.') + Quote(Link->FFieldName2);
}

// Returns the statement as separate lines, and no lines for an empty work area.
QStringList TQBWorkArea::GetSQL() const {
  if (FTables.empty() && FColumns.empty()) return {};
  QStringList where;

  // Outer joins: one join line per table pair, its ON holding every outer link
  // of the pair. Inner links stay in WHERE only, so no condition is doubled; a
  // pair whose tables were both joined earlier (a cycle) adds its conditions
  // to the line that joined the later of the two, so none is lost.
  struct TJoinLine {
    QString Head;
    QStringList Conditions;
  };
  std::vector<TJoinLine> joins;
  std::map<const TQBTable*, size_t> joinedAt;
  std::set<std::pair<const TQBTable*, const TQBTable*>> donePairs;
  const auto samePair = [](const TQBLink* a, const TQBLink* b) {
    return (a->FTable1 == b->FTable1 && a->FTable2 == b->FTable2) ||
           (a->FTable1 == b->FTable2 && a->FTable2 == b->FTable1);
  };
  for (const auto& l : FLinks) {
    if (l->FLinkType == TQBLink::ltInner) {
      where << Condition(l.get());
      continue;
    }
    // Each unordered table pair is handled once, at its first outer link. The pair's key holds the
    // two pointers in ascending order.
    const auto key = std::minmax<const TQBTable*>(l->FTable1, l->FTable2);
    if (!donePairs.insert(key).second) continue;
    QStringList conditions;
    for (const auto& m : FLinks)
      if (m->FLinkType != TQBLink::ltInner && samePair(l.get(), m.get()))
        conditions << Condition(m.get());
    // For example, LEFT links A-B and then B-C give "A LEFT OUTER JOIN B" and then " LEFT OUTER
    // JOIN C". The second line has only a keyword head because B is already joined, so it chains
    // on the first.
    const bool joined1 = joinedAt.count(l->FTable1) > 0;
    const bool joined2 = joinedAt.count(l->FTable2) > 0;
    if (joined1 && joined2) {
      joins[std::max(joinedAt[l->FTable1], joinedAt[l->FTable2])].Conditions << conditions;
      continue;
    }
    QString keyword;
    switch (l->FLinkType) {
    case TQBLink::ltTable1:
      keyword = QStringLiteral(" LEFT OUTER JOIN ");
      break;
    case TQBLink::ltTable2:
      keyword = QStringLiteral(" RIGHT OUTER JOIN ");
      break;
    default:
      keyword = QStringLiteral(" FULL OUTER JOIN ");
      break;
    }
    TJoinLine line;
    if (!joined1 && !joined2)
      line.Head =
          TableReference(l->FTable1) + QLatin1Char('\n') + keyword + TableReference(l->FTable2);
    else
      line.Head = keyword + TableReference(joined1 ? l->FTable2 : l->FTable1);
    line.Conditions = conditions;
    joins.push_back(line);
    joinedAt.emplace(l->FTable1, joins.size() - 1);
    joinedAt.emplace(l->FTable2, joins.size() - 1);
  }

  // Tables without an outer link are listed in FROM separated by commas, and their inner links
  // join them through WHERE.
  QStringList from;
  for (const auto& t : FTables)
    if (!joinedAt.count(t.get())) from << TableReference(t.get());

  QString select;
  QStringList groupBy;
  std::map<int, QString> orderBy;
  bool first = true;
  // Columns with a blank field name are skipped completely. With grouping on, an aggregate wraps
  // the expression, or "*" itself for Count(*). A "Group By" column is output unchanged and also
  // goes into GROUP BY, even when it is hidden.
  for (const auto& c : FColumns) {
    if (c->FFieldName.trimmed().isEmpty()) continue;
    const QString expression = Expression(c.get());
    QString output;
    if (FUseGroupBy && !c->FGroupFunc.isEmpty() && c->FGroupFunc != QLatin1String("Group By")) {
      output = c->FGroupFunc + QLatin1Char('(') +
               (c->FFieldName.trimmed() == QLatin1String("*") ? QStringLiteral("*") : expression) +
               QLatin1Char(')');
    } else {
      output = expression;
      if (FUseGroupBy && c->FGroupFunc == QLatin1String("Group By")) groupBy << expression;
    }
    if (c->FShowOutput) {
      if (FVertSQLColumns) output = QStringLiteral("\n  ") + output;
      if (!first) select += QStringLiteral(", ");
      select += output;
      first = false;
      // An alias is written only for a shown column, and never for a plain "*" unless grouping is
      // on.
      if (!c->FAliasName.trimmed().isEmpty() &&
          (FUseGroupBy || c->FFieldName.trimmed() != QLatin1String("*")))
        select += QStringLiteral(" AS ") + Quote(c->FAliasName);
    }
    // ORDER BY is keyed by FSortOrder, so reading the map yields the columns in sort order.
    if (!c->FSortType.isEmpty())
      orderBy[c->FSortOrder] =
          expression +
          (c->FSortType == QLatin1String("Descending") ? QStringLiteral(" desc") : QString());
    // The criteria cells of one column are joined with OR, each written after the expression: ">
    // 5" and "= 0" give (expr > 5 OR expr = 0). Each column's group is then joined with AND to the
    // inner link conditions in WHERE.
    QStringList criteria;
    for (const QString& k : c->FCriteria)
      if (!k.trimmed().isEmpty()) criteria << expression + QLatin1Char(' ') + k;
    if (!criteria.isEmpty())
      where << QLatin1Char('(') + criteria.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  }

  QStringList lines;
  // FOptionsClause is placed directly after "SELECT " with no space added after it.
  lines << QStringLiteral("SELECT ") + FOptionsClause + select;
  lines << QStringLiteral("FROM ") + from.join(QStringLiteral(", "));
  for (size_t i = 0; i < joins.size(); ++i) {
    // A second group of joined tables, or one after plain tables, needs a
    // comma before it to stay one FROM clause.
    const bool startsGroup = !joins[i].Head.startsWith(QLatin1Char(' '));
    if (startsGroup && (i > 0 || !from.isEmpty())) lines.last() += QLatin1Char(',');
    lines << joins[i].Head + QStringLiteral(" ON (") +
                 joins[i].Conditions.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  }
  if (!where.isEmpty()) lines << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
  if (!groupBy.isEmpty()) lines << QStringLiteral("GROUP BY ") + groupBy.join(QStringLiteral(", "));
  if (!orderBy.empty()) {
    QStringList order;
    for (const auto& [n, text] : orderBy)
      order << text;
    lines << QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", "));
  }
  // FClosingClause is added unchanged as its own last line.
  if (!FClosingClause.isEmpty()) lines << FClosingClause;
  return lines;
}
