/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : Ingres 10                                                          */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for Ingres 10 */

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice START WITH 1000 INCREMENT BY 1
\g

/* seq_invoice: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
)
\g

COMMENT ON TABLE app.audit_log IS 'Kept apart, as in C:\logs\audit'
\g

CREATE TABLE customer (
  id INTEGER GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1) NOT NULL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  CONSTRAINT PK_customer PRIMARY KEY (id)
)
\g

/* uq_customer_email: a unique constraint on nullable columns is refused here, written as a unique index */
CREATE UNIQUE INDEX uq_customer_email ON customer (email)
\g

COMMENT ON TABLE customer IS 'Customer''s master data'
\g

COMMENT ON COLUMN customer.name IS 'Full name'
\g

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR(60) NOT NULL,
  CONSTRAINT PK_employee PRIMARY KEY (id)
)
\g

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total DECIMAL(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
)
\g

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount DECIMAL(10,2),
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no)
)
\g

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

/* ix_customer_name: DESC order left out, not accepted in an index here */
CREATE INDEX ix_customer_name ON customer (name)
\g

CREATE INDEX ix_orders_customer ON orders (customer_id)
\g

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

ALTER TABLE employee ADD CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id) ON DELETE SET NULL
\g

ALTER TABLE orders ADD CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id) ON DELETE RESTRICT
\g

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE ON UPDATE CASCADE
\g

/* fk_line_orders: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id
\g

COMMENT ON TABLE v_customer_orders IS 'Orders with their customer'
\g

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id
\g

/*================================================================================*/
/* CREATE ROUTINES                                                                */
/*================================================================================*/

CREATE PROCEDURE customer_count AS
DECLARE n INTEGER NOT NULL;
BEGIN
  SELECT COUNT(*) INTO :n FROM customer;
  RETURN :n;
END
\g

/* customer_count: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE RULE tr_orders_status AFTER INSERT ON orders
EXECUTE PROCEDURE customer_count
\g

/* tr_orders_status: comment not written, this target has no statement for it */

