/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : SQLite 3                                                           */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for SQLite 3 */

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE customer (
  id INTEGER NOT NULL,
  name TEXT NOT NULL,
  email TEXT,
  created TEXT,
  CONSTRAINT PK_customer PRIMARY KEY (id),
  CONSTRAINT uq_customer_email UNIQUE (email)
);

/* customer: comment not written, this target has no statement for it */

/* customer.name: comment not written, this target has no statement for it */

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name TEXT NOT NULL,
  CONSTRAINT PK_employee PRIMARY KEY (id),
  CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id) ON DELETE SET NULL
);

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date TEXT NOT NULL,
  total NUMERIC(12,2) CHECK (total >= 0),
  status TEXT,
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT')),
  CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id) ON DELETE RESTRICT
);

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product TEXT NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount NUMERIC(10,2),
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no),
  CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON UPDATE CASCADE ON DELETE CASCADE
);

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE INDEX ix_customer_name ON customer (name DESC);

CREATE INDEX ix_orders_customer ON orders (customer_id);

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id;

/* v_customer_orders: comment not written, this target has no statement for it */

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id;

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status AFTER INSERT ON orders
FOR EACH ROW WHEN NEW.status IS NULL
BEGIN
  UPDATE orders SET status = 'NEW' WHERE id = NEW.id;
END;

/* tr_orders_status: comment not written, this target has no statement for it */

