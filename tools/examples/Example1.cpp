// Example 1: order entry for a web shop, PostgreSQL 9, with domains and sequences.

#include "ExampleBuilder.h"

namespace {
// Code as written below, with Windows line ends as the editors store them.
QString Code(const char* Text) {
  // Trimming removes the newline that follows R"( and the one before )" in each raw string. It
  // runs before the replace, so no "\r\n" is left at either end.
  QString s = QString::fromUtf8(Text).trimmed();
  // The inputs use plain "\n"; text that already held "\r\n" would turn into "\r\r\n".
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}
} // namespace

// The order of the calls matters. Domains come before the tables whose columns name them with "@",
// because AddColumns throws on an unknown domain. Tables come before the keys, checks and
// relationships, which find them through T. Each group comes before its routines. Layout comes
// last, because it throws for any table that no subject places.
void BuildExample1(TExampleBuilder& B) {
  // The constructor has already fixed the dates, version and author; only the descriptive texts
  // are set here.
  TModel* o = B.Options();
  o->FTitle = QStringLiteral("Example 1 - Web shop");
  o->FCopyright = QStringLiteral("Sample model, free to use");
  o->FComments = QStringLiteral("Customers, catalogue, stock and orders of a small web shop.");

  // Properties are "|"-separated Tag=Value pairs and are checked against the input fields of the
  // data type; a tag the type lacks throws.
  B.Domain("d_email", "VARCHAR", "Length=120", "An e-mail address");
  B.Domain("d_money", "NUMERIC", "Length=12|Decimals=2|Default=0", "Amounts in the shop currency");
  B.Domain("d_quantity", "INTEGER", "Default=1", "Counted pieces");
  B.Domain("d_code", "VARCHAR", "Length=20", "Short business codes");
  B.Domain("d_phone", "VARCHAR", "Length=30", "Phone numbers as entered");
  // With aitSequence, these tags are checked against the schema's sequence properties, not its
  // generator properties.
  B.Sequence("seq_order_number", aitSequence, "StartWith=100001|Increment=1|Cache=10",
             "Order numbers shown to customers");
  B.Sequence("seq_invoice_number", aitSequence, "StartWith=500001|Increment=1",
             "Invoice numbers without gaps per run");

  // AddColumns cuts "# ISO..." off as the description. It then reads the name country_code and the
  // type CHAR(2): unless CHAR(2) is itself a known type, the base is CHAR with Length 2. "pk"
  // marks the column as primary key.
  B.Table("country", "country_code CHAR(2) pk # ISO 3166 alpha-2 code; name VARCHAR(80) nn",
          "Countries that addresses, suppliers and warehouses refer to");
  // The adjacent literals join into one string, and each piece ends with ";" so that entries stay
  // apart. The "@" columns take their values from their domains, which is why the defaults here
  // sit only on plain types.
  B.Table("customer",
          "customer_id SERIAL pk; email @d_email nn # Login and contact address;"
          "first_name VARCHAR(60) nn; last_name VARCHAR(60) nn; phone @d_phone;"
          "created_at TIMESTAMP nn =CURRENT_TIMESTAMP; updated_at TIMESTAMP nn =CURRENT_TIMESTAMP;"
          "is_active BOOLEAN nn ='1' # Inactive customers cannot order",
          "People who registered with the shop");
  B.Table("address",
          "address_id SERIAL pk; customer_id INTEGER nn; line1 VARCHAR(120) nn;"
          "line2 VARCHAR(120); city VARCHAR(80) nn; postal_code VARCHAR(20) nn;"
          "country_code CHAR(2) nn; is_default BOOLEAN nn ='0' # Used when an order names none",
          "Delivery and billing addresses of customers");
  // manager_id has no "nn", so the self relationship built on it later is not parent-mandatory,
  // and SET NULL has a column that may hold null.
  B.Table("employee",
          "employee_id SERIAL pk; first_name VARCHAR(60) nn; last_name VARCHAR(60) nn;"
          "email @d_email nn; hired_on DATE nn =CURRENT_DATE; manager_id INTEGER",
          "Staff who handle orders");
  // parent_id may be null as well, which lets a category sit at the top of the tree and lets SET
  // NULL apply when its parent is deleted.
  B.Table("category",
          "category_id SERIAL pk; parent_id INTEGER # Enclosing category, empty at the top;"
          "name VARCHAR(80) nn; slug VARCHAR(80) nn # Name in web addresses",
          "Tree of product categories");
  B.Table("supplier",
          "supplier_id SERIAL pk; name VARCHAR(120) nn; contact_email @d_email; phone @d_phone;"
          "country_code CHAR(2) nn",
          "Companies the shop buys from");
  B.Table("product",
          "product_id SERIAL pk; sku @d_code nn # Stock keeping unit; name VARCHAR(120) nn;"
          "description TEXT; category_id INTEGER nn; supplier_id INTEGER;"
          "list_price @d_money nn; weight_kg NUMERIC(8,3); is_discontinued BOOLEAN nn ='0';"
          "updated_at TIMESTAMP nn =CURRENT_TIMESTAMP",
          "Articles on sale");
  B.Table("product_review",
          "review_id SERIAL pk; product_id INTEGER nn; customer_id INTEGER nn;"
          "rating SMALLINT nn # 1 to 5 stars; title VARCHAR(120); body TEXT;"
          "created_at TIMESTAMP nn =CURRENT_TIMESTAMP",
          "Ratings customers gave to products");
  B.Table("warehouse",
          "warehouse_id SERIAL pk; code @d_code nn; name VARCHAR(80) nn; city VARCHAR(80) nn;"
          "country_code CHAR(2) nn",
          "Places where stock is kept");
  // Two "pk" columns give a composite key. The relationships from warehouse and product each map
  // their one key column to the child column of the same name.
  B.Table("stock",
          "warehouse_id INTEGER pk; product_id INTEGER pk; quantity INTEGER nn =0;"
          "reorder_level INTEGER nn =10 # Reorder when the quantity falls below",
          "Pieces of a product in a warehouse");
  // Nothing in the builder ties order_number to seq_order_number; that link exists only in the
  // description.
  B.Table("orders",
          "order_id SERIAL pk; order_number BIGINT nn # Taken from seq_order_number;"
          "customer_id INTEGER nn; shipping_address_id INTEGER; employee_id INTEGER;"
          "order_date TIMESTAMP nn =CURRENT_TIMESTAMP; status VARCHAR(20) nn ='NEW';"
          "total_amount @d_money nn # Kept by fn_recalc_order_total",
          "Orders placed by customers");
  // The key is order_id plus line_no; the relationship from orders maps only order_id, the
  // parent's whole key.
  B.Table("order_line",
          "order_id INTEGER pk; line_no SMALLINT pk; product_id INTEGER nn;"
          "quantity @d_quantity nn; unit_price @d_money nn;"
          "discount NUMERIC(5,2) nn =0 # Percent off the unit price",
          "Products ordered, one line each");
  B.Table("payment",
          "payment_id SERIAL pk; order_id INTEGER nn; paid_at TIMESTAMP nn =CURRENT_TIMESTAMP;"
          "amount @d_money nn; method VARCHAR(20) nn; reference VARCHAR(60)",
          "Money received for orders");
  B.Table("shipment",
          "shipment_id SERIAL pk; order_id INTEGER nn; warehouse_id INTEGER nn;"
          "shipped_at TIMESTAMP; carrier VARCHAR(40) nn; tracking_code VARCHAR(60)",
          "Parcels sent for orders");
  // invoice_number is tied to its sequence only by the description, and due_on has no default, so
  // each insert must supply it.
  B.Table("invoice",
          "invoice_id SERIAL pk; invoice_number BIGINT nn # Taken from seq_invoice_number;"
          "order_id INTEGER nn; issued_on DATE nn =CURRENT_DATE; due_on DATE nn;"
          "paid BOOLEAN nn ='0'",
          "One invoice per order");

  B.Unique("customer", "UQ_%TABLE_NP%_email", "email");
  B.Index("customer", "IX_%TABLE_NP%_name", "last_name, first_name", "Search by name");
  B.Unique("category", "UQ_%TABLE_NP%_slug", "slug");
  B.Unique("product", "UQ_%TABLE_NP%_sku", "sku");
  B.Index("product", "IX_%TABLE_NP%_name", "name");
  B.Unique("product_review", "UQ_%TABLE_NP%_author", "product_id, customer_id",
           "One review per customer and product");
  B.Unique("warehouse", "UQ_%TABLE_NP%_code", "code");
  B.Unique("orders", "UQ_%TABLE_NP%_number", "order_number");
  // DESC orders each customer's entries newest first within the key.
  B.Index("orders", "IX_%TABLE_NP%_customer_date", "customer_id, order_date DESC",
          "Latest orders of a customer first");
  B.Index("order_line", "IX_%TABLE_NP%_product", "product_id");
  B.Unique("invoice", "UQ_%TABLE_NP%_number", "invoice_number");
  // A unique key on order_id is what keeps each order to at most one invoice.
  B.Unique("invoice", "UQ_%TABLE_NP%_order", "order_id");

  B.Check("orders", "CC_%TABLE_NP%_status",
          "[status] IN ('NEW', 'PAID', 'SHIPPED', 'DELIVERED', 'CANCELLED')");
  // The same percentage is used by fn_recalc_order_total, where a discount of 100 makes a line
  // free.
  B.Check("order_line", "CC_%TABLE_NP%_discount", "[discount] BETWEEN 0 AND 100");
  B.Check("stock", "CC_%TABLE_NP%_quantity", "[quantity] >= 0");
  B.Check("product", "CC_%TABLE_NP%_price", "[list_price] >= 0");
  B.Check("product_review", "CC_%TABLE_NP%_rating", "[rating] BETWEEN 1 AND 5");
  // due_on may equal issued_on, which means payment is due on the day of issue.
  B.Check("invoice", "CC_%TABLE_NP%_due", "[due_on] >= [issued_on]",
          "Payment is due on or after the day of issue");
  B.Check("payment", "CC_%TABLE_NP%_method", "[method] IN ('CARD', 'TRANSFER', 'CASH', 'VOUCHER')");
  B.Check("category", "CC_%TABLE_NP%_slug", "[slug] = LOWER([slug])",
          "Slugs are written in lower case");

  // Options not named here keep their defaults. With no ChildColumns, the parent key country_code
  // maps to the child column of the same name; address.country_code is "nn", so the relationship
  // is parent-mandatory.
  B.Rel("country", "address", {.UpdateRule = "CASCADE", .DeleteRule = "RESTRICT"});
  B.Rel("country", "supplier", {.UpdateRule = "CASCADE", .DeleteRule = "RESTRICT"});
  B.Rel("country", "warehouse", {.UpdateRule = "CASCADE", .DeleteRule = "RESTRICT"});
  // FKIndex sets FFKAutoIndex on the relationship data before it is linked.
  B.Rel("customer", "address", {.DeleteRule = "CASCADE", .FKIndex = true});
  // Without ChildColumns, the key employee_id would be mapped to the child's own key column. The
  // explicit Name is checked after registering, and Rel throws if it was changed.
  B.Rel("employee", "employee",
        {.ChildColumns = "manager_id",
         .DeleteRule = "SET NULL",
         .Name = "FK_employee_manager",
         .ParentRole = "manages",
         .ChildRole = "reports to"});
  B.Rel("category", "category",
        {.ChildColumns = "parent_id", .DeleteRule = "SET NULL", .Name = "FK_category_parent"});
  B.Rel("category", "product", {.DeleteRule = "RESTRICT", .FKIndex = true});
  B.Rel("supplier", "product", {.DeleteRule = "SET NULL"});
  B.Rel("warehouse", "stock", {.DeleteRule = "CASCADE"});
  B.Rel("product", "stock", {.DeleteRule = "CASCADE"});
  B.Rel("product", "product_review", {.DeleteRule = "CASCADE"});
  B.Rel("customer", "product_review", {.DeleteRule = "CASCADE"});
  // Relationship captions are turned off in the constructor, so these roles are the text shown on
  // the line.
  B.Rel("customer", "orders",
        {.DeleteRule = "RESTRICT", .ParentRole = "places", .ChildRole = "placed by"});
  // shipping_address_id is nullable, which SET NULL needs; the differing column name is why
  // ChildColumns is given.
  B.Rel("address", "orders",
        {.ChildColumns = "shipping_address_id",
         .DeleteRule = "SET NULL",
         .Name = "FK_orders_shipping_address"});
  B.Rel("employee", "orders", {.DeleteRule = "SET NULL"});
  // UpdateRule is CASCADE, so a changed order_id carries over to the order's lines.
  B.Rel("orders", "order_line", {.UpdateRule = "CASCADE", .DeleteRule = "CASCADE"});
  B.Rel("product", "order_line", {.DeleteRule = "RESTRICT"});
  B.Rel("orders", "payment", {.DeleteRule = "CASCADE", .FKIndex = true});
  B.Rel("orders", "shipment", {.DeleteRule = "CASCADE"});
  B.Rel("warehouse", "shipment", {.DeleteRule = "RESTRICT"});
  // Deleting an order removes its lines, payments and shipments, but an order that has an invoice
  // cannot be deleted because of this rule.
  B.Rel("orders", "invoice", {.DeleteRule = "RESTRICT"});

  // A group is registered on the main page and added to FOthers; it must exist before Routine adds
  // anything to it.
  TDbRoutineGroup* triggers = B.Group("shop_triggers");
  // Routine throws unless "FUNCTION" is one of the schema's routine types. Placeholders such as
  // %ROUTINE_NAME% and %TERM% are stored unchanged.
  B.Routine(triggers, "fn_set_updated_at", "FUNCTION", Code(R"(
CREATE OR REPLACE FUNCTION %ROUTINE_NAME%() RETURNS trigger AS $$
BEGIN
  NEW.updated_at := now();
  RETURN NEW;
END;
$$ LANGUAGE plpgsql%TERM%
)"),
            "Stamps the change time of a row");
  // On DELETE, the order id comes from OLD because NEW is not set. For a line with quantity 2,
  // price 10.00 and discount 25, the total is 2*10*(1-0.25) = 15.00. COALESCE gives 0 once the
  // last line is gone, and the return value is ignored because the trigger runs AFTER.
  B.Routine(triggers, "fn_recalc_order_total", "FUNCTION", Code(R"(
CREATE OR REPLACE FUNCTION %ROUTINE_NAME%() RETURNS trigger AS $$
DECLARE
  v_order integer;
BEGIN
  IF TG_OP = 'DELETE' THEN
    v_order := OLD.order_id;
  ELSE
    v_order := NEW.order_id;
  END IF;
  UPDATE orders
     SET total_amount = (SELECT COALESCE(SUM(l.quantity * l.unit_price * (1 - l.discount / 100)), 0)
                           FROM order_line l
                          WHERE l.order_id = v_order)
   WHERE order_id = v_order;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql%TERM%
)"),
            "Keeps orders.total_amount equal to the sum of its lines");
  TDbRoutineGroup* reporting = B.Group("shop_reporting");
  // COALESCE gives 0 for a customer without orders, and cancelled orders are left out of the sum.
  B.Routine(reporting, "fn_customer_lifetime_value", "FUNCTION", Code(R"(
CREATE OR REPLACE FUNCTION %ROUTINE_NAME%(p_customer_id integer) RETURNS numeric AS $$
  SELECT COALESCE(SUM(total_amount), 0)
    FROM orders
   WHERE customer_id = p_customer_id
     AND status <> 'CANCELLED';
$$ LANGUAGE sql STABLE%TERM%
)"),
            "Sum of all orders of a customer that were not cancelled");
  // A product without stock rows gives 0.
  B.Routine(reporting, "fn_stock_level", "FUNCTION", Code(R"(
CREATE OR REPLACE FUNCTION %ROUTINE_NAME%(p_product_id integer) RETURNS bigint AS $$
  SELECT COALESCE(SUM(quantity), 0)
    FROM stock
   WHERE product_id = p_product_id;
$$ LANGUAGE sql STABLE%TERM%
)"),
            "Pieces of a product over all warehouses");

  // BEFORE UPDATE lets the function change NEW.updated_at before the row is written.
  B.Trigger("customer", "TR_%TABLE_NP%_updated", Code(R"(
CREATE TRIGGER %TRIGGER_NAME%
  BEFORE UPDATE ON %TABLE_NAME%
  FOR EACH ROW EXECUTE PROCEDURE fn_set_updated_at()%TERM%
)"),
            "Stamps [updated_at]");
  B.Trigger("product", "TR_%TABLE_NP%_updated", Code(R"(
CREATE TRIGGER %TRIGGER_NAME%
  BEFORE UPDATE ON %TABLE_NAME%
  FOR EACH ROW EXECUTE PROCEDURE fn_set_updated_at()%TERM%
)"),
            "Stamps [updated_at]");
  // The trigger fires for each changed row, so inserting three lines recalculates the total three
  // times.
  B.Trigger("order_line", "TR_%TABLE_NP%_total", Code(R"(
CREATE TRIGGER %TRIGGER_NAME%
  AFTER INSERT OR UPDATE OR DELETE ON %TABLE_NAME%
  FOR EACH ROW EXECUTE PROCEDURE fn_recalc_order_total()%TERM%
)"),
            "Recalculates the order total");

  // LEFT JOIN keeps orders that have no lines, and COUNT(l.line_no) gives 0 for them because it
  // counts only non-null values. The view's columns are read from this SQL and decide the size of
  // its box.
  B.View("v_order_summary", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT o.order_id, o.order_number, o.order_date, o.status,
       c.email AS customer_email, COUNT(l.line_no) AS line_count, o.total_amount
  FROM orders o
  JOIN customer c ON c.customer_id = o.customer_id
  LEFT JOIN order_line l ON l.order_id = o.order_id
 GROUP BY o.order_id, o.order_number, o.order_date, o.status, c.email, o.total_amount%TERM%
)"),
         "Orders with their customer and number of lines");
  // Products without stock rows show on_hand 0 and warehouses 0, and discontinued products are
  // left out.
  B.View("v_product_stock", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT p.product_id, p.sku, p.name, COALESCE(SUM(s.quantity), 0) AS on_hand,
       COUNT(s.warehouse_id) AS warehouses
  FROM product p
  LEFT JOIN stock s ON s.product_id = p.product_id
 WHERE p.is_discontinued = '0'
 GROUP BY p.product_id, p.sku, p.name%TERM%
)"),
         "Stock on hand of products still sold");
  // The inner joins leave out any customer who has no default address.
  B.View("v_customer_address", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT c.customer_id, c.first_name, c.last_name,
       a.line1, a.city, a.postal_code, k.name AS country
  FROM customer c
  JOIN address a ON a.customer_id = c.customer_id AND a.is_default = '1'
  JOIN country k ON k.country_code = a.country_code%TERM%
)"),
         "Default address of every customer");

  // Each table must appear in exactly one Tables list. Extra repeats tables on that page only, and
  // Others names views and routine groups. Columns is the width of the grid, and the Catalog
  // page's note counts 6 Tables plus 2 Extra, which gives 8 tables.
  B.Layout({{.Name = "Customers",
             .Tables = {"country", "customer", "address", "employee"},
             .Others = {"v_customer_address"},
             .Columns = 4},
            {.Name = "Catalog",
             .Tables = {"category", "supplier", "product", "product_review", "warehouse", "stock"},
             .Extra = {"customer", "country"},
             .Others = {"v_product_stock", "shop_reporting"},
             .Columns = 4},
            {.Name = "Orders",
             .Tables = {"orders", "order_line", "payment", "shipment", "invoice"},
             .Extra = {"customer", "address", "product", "warehouse", "employee"},
             .Others = {"v_order_summary", "shop_triggers"},
             .Columns = 4}},
           Code(R"(
%TITLE% (%DBMS%)
Domains give e-mail, money and code columns one type; the sequences
seq_order_number and seq_invoice_number number orders and invoices.
Functions in shop_triggers keep order totals and change stamps up to date.
)"));
}
