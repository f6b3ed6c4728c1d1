/*
 * Checks that a query-builder work area turns placed tables, links and checked output columns into
 * SQL text, and that it keeps its bookkeeping in order: unique table aliases, links without
 * doubles, a gapless sort numbering and group functions. Most tests start from TPair, which places
 * two tables and one link. The table-driven cases run a Setup lambda on a fresh TPair and compare
 * SQLText() with the expected statement. Field indexes passed to the work area count from 1 for
 * the listed fields, with 0 giving the table's * column, as the links and SetFieldChecked calls
 * here show.
 */
#include "querytools/QueryBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Field lists for the two tables; with indexes counted from 1, Id is field 1 of both and
// CustomerId is field 2 of Order.
const QStringList kCustomer{QStringLiteral("Id"), QStringLiteral("Name")};
const QStringList kOrder{QStringLiteral("Id"), QStringLiteral("CustomerId"),
                         QStringLiteral("Total")};

// Customer and Order linked Customer.Id = Order.CustomerId, quoting off.
struct TPair {
  TQBWorkArea Area;
  TQBTable* Customer;
  TQBTable* Order;
  TQBLink* Link;
  TPair() {
    // Quoting is switched off so the expected statements can show bare names; only the case that
    // turns it back on shows quoted output.
    Area.FIdentQuote = false;
    Customer = Area.InsertTable({}, QStringLiteral("Customer"), kCustomer);
    Order = Area.InsertTable({}, QStringLiteral("Order"), kOrder);
    // Fields 1 and 2 are Customer.Id and Order.CustomerId, which gives the condition Customer.Id =
    // Order.CustomerId seen in the expected SQL.
    Link = Area.InsertLink(Customer, 1, Order, 2);
  }
  // Checks one field by name and returns its new column, relying on SetFieldChecked appending that
  // column at the end of Columns(); a case uses the pointer to set group functions, aliases or
  // criteria.
  TQBColumn* Output(TQBTable* Table, const char* Field) {
    const int i = Table->FieldIndex(QString::fromLatin1(Field));
    Area.SetFieldChecked(Table, i, true);
    return Area.Columns().back().get();
  }
};

// One table-driven case: Setup adjusts a fresh TPair, Expected is the full text SQLText() must
// return, and Name is printed only on a mismatch.
struct TSqlCase {
  const char* Name;
  std::function<void(TPair&)> Setup;
  QString Expected;
};
} // namespace

TEST(QueryBuilderSql, Examples) {
  const TSqlCase cases[] = {
      {"inner link in WHERE",
       [](TPair& p) {
         // With both tables placed and only an inner link, FROM lists both tables with commas and
         // the link becomes a WHERE condition.
         p.Output(p.Customer, "Name");
         p.Output(p.Order, "Total");
       },
       QStringLiteral("SELECT Customer.Name, Order.Total\nFROM Customer, Order\n"
                      "WHERE Customer.Id = Order.CustomerId")},
      {"all rows from Customer",
       [](TPair& p) {
         p.Output(p.Customer, "Name");
         p.Output(p.Order, "Total");
         // LinkTypeFor(true, false) keeps all rows of the first table, so the link turns into a
         // LEFT OUTER JOIN, and FROM is followed by a line break and the join chain instead of a
         // table list.
         p.Area.SetLinkType(p.Customer, p.Order, TQBWorkArea::LinkTypeFor(true, false));
       },
       QStringLiteral("SELECT Customer.Name, Order.Total\nFROM \nCustomer\n LEFT OUTER JOIN "
                      "Order ON (Customer.Id = Order.CustomerId)")},
      {"all rows from both",
       [](TPair& p) {
         p.Output(p.Customer, "Name");
         // Keeping all rows of both sides gives FULL OUTER JOIN; Order needs no output column to
         // appear in the join.
         p.Area.SetLinkType(p.Customer, p.Order, TQBWorkArea::LinkTypeFor(true, true));
       },
       QStringLiteral("SELECT Customer.Name\nFROM \nCustomer\n FULL OUTER JOIN "
                      "Order ON (Customer.Id = Order.CustomerId)")},
      {"group by and sum",
       [](TPair& p) {
         p.Output(p.Customer, "Name");
         TQBColumn* total = p.Output(p.Order, "Total");
         // Turning grouping on marks the already checked Name column with Group By, so it lands in
         // GROUP BY while Total is wrapped in Sum.
         p.Area.SetUseGroupBy(true);
         total->FGroupFunc = QStringLiteral("Sum");
       },
       QStringLiteral("SELECT Customer.Name, Sum(Order.Total)\nFROM Customer, Order\n"
                      "WHERE Customer.Id = Order.CustomerId\nGROUP BY Customer.Name")},
      {"count of * unquoted with quoting on",
       [](TPair& p) {
         // With quoting on, table and column names are quoted, yet the * inside Count stays bare;
         // with only an aggregate column, no GROUP BY line is written.
         p.Area.FIdentQuote = true;
         TQBColumn* all = p.Output(p.Order, "*");
         p.Area.SetUseGroupBy(true);
         all->FGroupFunc = QStringLiteral("Count");
         all->FAliasName = QStringLiteral("n");
       },
       QStringLiteral("SELECT Count(*) AS \"n\"\nFROM \"Customer\", \"Order\"\n"
                      "WHERE \"Customer\".\"Id\" = \"Order\".\"CustomerId\"")},
      {"criteria joined by OR",
       [](TPair& p) {
         TQBColumn* total = p.Output(p.Order, "Total");
         // Criteria rows 0 and 4 hold conditions and row 1 only blanks; the blank row is dropped,
         // and the rest are joined by OR in parentheses and then ANDed to the link condition.
         total->FCriteria[0] = QStringLiteral("> 10");
         total->FCriteria[1] = QStringLiteral("   ");
         total->FCriteria[4] = QStringLiteral("< 0");
       },
       QStringLiteral("SELECT Order.Total\nFROM Customer, Order\nWHERE Customer.Id = "
                      "Order.CustomerId AND (Order.Total > 10 OR Order.Total < 0)")},
      {"sorting, hidden output, alias and vertical columns",
       [](TPair& p) {
         // Vertical columns put a line break and two spaces after SELECT.
         p.Area.FVertSQLColumns = true;
         TQBColumn* name = p.Output(p.Customer, "Name");
         TQBColumn* total = p.Output(p.Order, "Total");
         name->FAliasName = QStringLiteral("Who");
         // ORDER BY follows the order of the SetSortType calls, not the column order: Total is set
         // first, so it leads and is written with desc, while Ascending adds no keyword.
         p.Area.SetSortType(total, QStringLiteral("Descending"));
         p.Area.SetSortType(name, QStringLiteral("Ascending"));
         // Hiding Total removes it from the SELECT list but keeps it in ORDER BY.
         p.Area.SetShowOutput(total, false);
       },
       QStringLiteral("SELECT \n  Customer.Name AS Who\nFROM Customer, Order\n"
                      "WHERE Customer.Id = Order.CustomerId\n"
                      "ORDER BY Order.Total desc, Customer.Name")},
      {"options and closing clause",
       [](TPair& p) {
         p.Output(p.Customer, "*");
         // The options clause is inserted after SELECT as given, including its own trailing space;
         // the closing clause goes on a line of its own at the end.
         p.Area.FOptionsClause = QStringLiteral("DISTINCT ");
         p.Area.FClosingClause = QStringLiteral("LIMIT 5");
       },
       QStringLiteral("SELECT DISTINCT Customer.*\nFROM Customer, Order\n"
                      "WHERE Customer.Id = Order.CustomerId\nLIMIT 5")},
  };
  for (const TSqlCase& c : cases) {
    // A new TPair per case keeps one case's settings from leaking into the next.
    TPair p;
    c.Setup(p);
    EXPECT_EQ(p.Area.SQLText(), c.Expected) << c.Name;
  }
}

TEST(QueryBuilderSql, EmptyWorkAreaGivesNoStatement) {
  TQBWorkArea area;
  // With no tables placed, no statement text is produced at all.
  EXPECT_TRUE(area.GetSQL().isEmpty());
}

// Aliases stay unique ignoring case: a repeated name gets _2, then _3, and a schema prefix is left
// out of the alias.
TEST(QueryBuilder, AliasesCountUpIgnoringCase) {
  TQBWorkArea area;
  EXPECT_EQ(area.InsertTable({}, QStringLiteral("Customer"), kCustomer)->FTableAlias,
            QStringLiteral("Customer"));
  EXPECT_EQ(area.InsertTable({}, QStringLiteral("CUSTOMER"), kCustomer)->FTableAlias,
            QStringLiteral("CUSTOMER_2"));
  EXPECT_EQ(area.InsertTable({}, QStringLiteral("sales.customer"), kCustomer)->FTableAlias,
            QStringLiteral("customer_3"));
  TQBTable* t = area.Tables().back().get();
  // With quoting on by default, each part of the dotted name and the alias are quoted separately.
  EXPECT_EQ(area.TableReference(t), QStringLiteral("\"sales\".\"customer\" \"customer_3\""));
  QString error;
  // customer clashes with Customer regardless of case, so SetAlias refuses and reports the clash
  // through error.
  EXPECT_FALSE(area.SetAlias(t, QStringLiteral("customer"), error));
  EXPECT_EQ(error, QStringLiteral("Table alias \"customer\" already exists!"));
  // An empty alias falls back to the table's full name, schema included.
  EXPECT_TRUE(area.SetAlias(t, QString(), error));
  EXPECT_EQ(t->FTableAlias, QStringLiteral("sales.customer"));
}

// A second link on the same fields is refused in either direction. One on other fields is kept,
// but it is turned to run from Customer to Order like the pair's first link, with its fields
// swapped to match, and it takes the pair's link type.
TEST(QueryBuilder, LinksAreNotDoubledAndInheritDirection) {
  TPair p;
  ASSERT_NE(p.Link, nullptr);
  EXPECT_EQ(p.Area.InsertLink(p.Order, 2, p.Customer, 1), nullptr);
  EXPECT_EQ(p.Area.InsertLink(p.Customer, 1, p.Order, 2), nullptr);
  p.Area.SetLinkType(p.Customer, p.Order, TQBLink::ltTable2);
  // Drawn the other way round, it still runs Customer -> Order, with the type.
  TQBLink* second = p.Area.InsertLink(p.Order, 1, p.Customer, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->FTable1, p.Customer);
  EXPECT_EQ(second->FFieldName1, QStringLiteral("Id"));
  EXPECT_EQ(second->FFieldName2, QStringLiteral("Id"));
  EXPECT_EQ(second->FLinkType, TQBLink::ltTable2);
  EXPECT_EQ(p.Area.Links().size(), 2u);
  // Swapping the direction flips the first link too, so Order becomes its first table with
  // CustomerId as its field.
  p.Area.SwapLinkDirection(p.Customer, p.Order);
  EXPECT_EQ(p.Link->FTable1, p.Order);
  EXPECT_EQ(p.Link->FFieldName1, QStringLiteral("CustomerId"));
}

// Each relationship names two tables and their matching field lists; placing a table links it to
// matching tables already placed, whichever side of the relationship the new table is on.
TEST(QueryBuilder, AutoLinksFollowRelationshipsBothWays) {
  const std::vector<TQBRelationInfo> rels{{QStringLiteral("Customer"),
                                           QStringLiteral("Order"),
                                           {QStringLiteral("Id")},
                                           {QStringLiteral("CustomerId")}}};
  TQBWorkArea area;
  TQBTable* order = area.InsertTable({}, QStringLiteral("Order"), kOrder, rels);
  TQBTable* customer = area.InsertTable({}, QStringLiteral("Customer"), kCustomer, rels);
  TQBTable* order2 = area.InsertTable({}, QStringLiteral("order"), kOrder, rels);
  // There are only two links: order2 links to Customer alone, not to the other Order, and table
  // names match ignoring case.
  ASSERT_EQ(area.Links().size(), 2u);
  const TQBLink* a = area.Links()[0].get();
  // The table placed earlier becomes the link's first table: Order was there before Customer, so
  // the first link runs from Order.CustomerId to Customer.Id.
  EXPECT_EQ(a->FTable1, order);
  EXPECT_EQ(a->FFieldName1, QStringLiteral("CustomerId"));
  EXPECT_EQ(a->FTable2, customer);
  EXPECT_EQ(a->FFieldName2, QStringLiteral("Id"));
  const TQBLink* b = area.Links()[1].get();
  EXPECT_EQ(b->FTable1, customer);
  EXPECT_EQ(b->FTable2, order2);
  // Switched off, placing makes no links.
  area.FLinkTables = false;
  area.InsertTable({}, QStringLiteral("Order"), kOrder, rels);
  EXPECT_EQ(area.Links().size(), 2u);
}

// Sort orders stay a numbering from 1 among the sorted columns as columns are moved, unsorted or
// removed.
TEST(QueryBuilder, SortOrderStaysANumbering) {
  TQBWorkArea area;
  TQBTable* t = area.InsertTable(
      {}, QStringLiteral("T"),
      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
  std::vector<TQBColumn*> c;
  for (int i = 1; i <= 4; ++i) {
    area.SetFieldChecked(t, i, true);
    c.push_back(area.Columns().back().get());
    area.SetSortType(c.back(), QStringLiteral("Ascending"));
  }
  const auto orders = [&c] {
    std::vector<int> o;
    for (TQBColumn* x : c)
      o.push_back(x->FSortOrder);
    return o;
  };
  EXPECT_EQ(orders(), (std::vector<int>{1, 2, 3, 4}));
  // Moving the last column to 1 pushes the other three back by one, to 2, 3 and 4.
  area.SetSortOrder(c[3], 1); // to the front
  EXPECT_EQ(orders(), (std::vector<int>{2, 3, 4, 1}));
  // A position past the end is taken as the last one, 4, and the others close up to 1, 2 and 3.
  area.SetSortOrder(c[3], 9); // to the end
  EXPECT_EQ(orders(), (std::vector<int>{1, 2, 3, 4}));
  // c[0] goes from 1 to 3, so c[1] and c[2], at 2 and 3, each move one place forward, to 1 and 2.
  area.SetSortOrder(c[0], 3); // the others between move up
  EXPECT_EQ(orders(), (std::vector<int>{3, 1, 2, 4}));
  // Unsorting clears the sort type and sets the order to 0; the columns after its old place 1
  // close the gap, so 2, 3 and 4 become 1, 2 and 3.
  area.SetSortType(c[1], QStringLiteral("Unsorted"));
  EXPECT_TRUE(c[1]->FSortType.isEmpty());
  EXPECT_EQ(orders(), (std::vector<int>{2, 0, 1, 3}));
  area.SetFieldChecked(t, 3, false); // column c (first in order) leaves, the gap closes
  // c[0] moves from 2 to 1 and c[3] from 3 to 2.
  EXPECT_EQ(c[0]->FSortOrder, 1);
  EXPECT_EQ(c[3]->FSortOrder, 2);
}

// Columns checked while grouping is on get Group By, and so does a column shown again after being
// hidden; turning grouping off clears the function.
TEST(QueryBuilder, GroupingSetsGroupByOnNewAndShownColumns) {
  TPair p;
  TQBColumn* name = p.Output(p.Customer, "Name");
  p.Area.SetUseGroupBy(true);
  EXPECT_EQ(name->FGroupFunc, QStringLiteral("Group By"));
  TQBColumn* total = p.Output(p.Order, "Total");
  EXPECT_EQ(total->FGroupFunc, QStringLiteral("Group By"));
  // Clearing the function first shows that showing the column again is what sets Group By back.
  total->FGroupFunc.clear();
  p.Area.SetShowOutput(total, false);
  p.Area.SetShowOutput(total, true);
  EXPECT_EQ(total->FGroupFunc, QStringLiteral("Group By"));
  p.Area.SetUseGroupBy(false);
  EXPECT_TRUE(name->FGroupFunc.isEmpty());
}

// Mended: names holding the closing quote, outer joins in a cycle, an inner
// and an outer link on one pair, and plain tables beside outer joins.
TEST(QueryBuilderSql, FixedCases) {
  {
    TQBWorkArea area;
    area.FBQuote = QStringLiteral("[");
    area.FEQuote = QStringLiteral("]");
    TQBTable* t = area.InsertTable({}, QStringLiteral("we]ird"), {QStringLiteral("co]l")});
    area.SetFieldChecked(t, 1, true);
    area.Columns().back()->FAliasName = QStringLiteral("x]y");
    // A closing quote inside a name or alias is doubled, while the opening quote only marks the
    // start.
    EXPECT_EQ(area.SQLText(), QStringLiteral("SELECT [we]]ird].[co]]l] AS [x]]y]\nFROM [we]]ird]"));
    area.FBQuote = area.FEQuote = QStringLiteral("\"");
    QString error;
    ASSERT_TRUE(area.SetAlias(t, QStringLiteral("a\"b"), error));
    // With double quotes as delimiters, ] needs no doubling, but the quote inside the alias does.
    EXPECT_EQ(area.TableReference(t), QStringLiteral("\"we]ird\" \"a\"\"b\""));
  }
  {
    // A-B, B-C, C-A all kept from the left: the last link's tables are both
    // joined already, and its condition goes to the line that joined C.
    TQBWorkArea area;
    area.FIdentQuote = false;
    const QStringList f{QStringLiteral("k")};
    TQBTable* a = area.InsertTable({}, QStringLiteral("A"), f);
    TQBTable* b = area.InsertTable({}, QStringLiteral("B"), f);
    TQBTable* c = area.InsertTable({}, QStringLiteral("C"), f);
    area.InsertLink(a, 1, b, 1);
    area.InsertLink(b, 1, c, 1);
    area.InsertLink(c, 1, a, 1);
    area.SetLinkType(a, b, TQBLink::ltTable1);
    area.SetLinkType(b, c, TQBLink::ltTable1);
    area.SetLinkType(c, a, TQBLink::ltTable1);
    area.SetFieldChecked(a, 0, true);
    // The cycle's last link, C to A, finds both tables already joined, so its condition is ANDed
    // into C's ON clause instead of joining A again.
    EXPECT_EQ(area.SQLText(), QStringLiteral("SELECT A.*\nFROM \nA\n LEFT OUTER JOIN B ON (A.k = "
                                             "B.k)\n LEFT OUTER JOIN C ON (B.k = C.k AND C.k = "
                                             "A.k)"));
  }
  {
    // An inner link beside an outer one on the same pair: each condition once.
    TPair p;
    TQBLink* second = p.Area.InsertLink(p.Customer, 2, p.Order, 3);
    p.Area.SetLinkType(p.Customer, p.Order, TQBLink::ltTable1);
    // The second link, Name to Total, is set to inner after the pair was made outer, so its
    // condition goes to WHERE while the ON clause keeps only the first.
    second->FLinkType = TQBLink::ltInner;
    p.Output(p.Customer, "Name");
    EXPECT_EQ(p.Area.SQLText(),
              QStringLiteral("SELECT Customer.Name\nFROM \nCustomer\n LEFT OUTER JOIN "
                             "Order ON (Customer.Id = Order.CustomerId)\n"
                             "WHERE Customer.Name = Order.Total"));
  }
  {
    TPair p;
    p.Area.SetLinkType(p.Customer, p.Order, TQBLink::ltTable1);
    TQBTable* x = p.Area.InsertTable({}, QStringLiteral("X"), {QStringLiteral("k")});
    p.Area.SetFieldChecked(x, 1, true);
    // A table with no outer link is listed first after FROM, followed by a comma and the join
    // chain.
    EXPECT_EQ(p.Area.SQLText(),
              QStringLiteral("SELECT X.k\nFROM X,\nCustomer\n LEFT OUTER JOIN Order ON "
                             "(Customer.Id = Order.CustomerId)"));
  }
}
