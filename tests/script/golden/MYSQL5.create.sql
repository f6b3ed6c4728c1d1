/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : MySQL 5                                                            */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for MySQL 5 */
CREATE SCHEMA app;

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
);

ALTER TABLE app.audit_log COMMENT = 'Kept apart, as in C:\\logs\\audit';

CREATE TABLE customer (
  id INTEGER NOT NULL AUTO_INCREMENT,
  name VARCHAR(60) NOT NULL COMMENT 'Full name',
  email VARCHAR(120),
  created DATE,
  PRIMARY KEY (id),
  UNIQUE uq_customer_email (email)
);

ALTER TABLE customer COMMENT = 'Customer''s master data';

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR(60) NOT NULL,
  PRIMARY KEY (id)
);

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total DECIMAL(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
);

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER NOT NULL DEFAULT 1 CHECK (quantity > 0),
  amount DECIMAL(10,2),
  PRIMARY KEY (order_id, line_no)
);

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE INDEX ix_customer_name ON customer (name DESC);

CREATE INDEX ix_orders_customer ON orders (customer_id);

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

ALTER TABLE employee ADD CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id) ON DELETE SET NULL;

ALTER TABLE orders ADD CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id) ON DELETE RESTRICT;

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE ON UPDATE CASCADE;

/* fk_line_orders: comment not written, this target has no statement for it */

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
/* CREATE ROUTINES                                                                */
/*================================================================================*/

CREATE PROCEDURE customer_count()
SELECT COUNT(*) FROM customer;

/* customer_count: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status BEFORE INSERT ON orders
FOR EACH ROW SET NEW.status = COALESCE(NEW.status, 'NEW');

/* tr_orders_status: comment not written, this target has no statement for it */

