/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : MaxDB 7                                                            */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for MaxDB 7 */
CREATE SCHEMA app
//

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice INCREMENT BY 1 START WITH 1000
//

COMMENT ON SEQUENCE seq_invoice IS 'Invoice numbers'
//

/*================================================================================*/
/* CREATE DOMAINS                                                                 */
/*================================================================================*/

CREATE DOMAIN d_amount FIXED(10,2) DEFAULT 0 CONSTRAINT d_amount >= 0
//

COMMENT ON DOMAIN d_amount IS 'Money amounts'
//

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
)
//

COMMENT ON TABLE app.audit_log IS 'Kept apart, as in C:\logs\audit'
//

CREATE TABLE customer (
  id INTEGER NOT NULL DEFAULT SERIAL(1),
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  PRIMARY KEY (id),
  CONSTRAINT uq_customer_email UNIQUE (email)
)
//

COMMENT ON TABLE customer IS 'Customer''s master data'
//

COMMENT ON COLUMN customer.name IS 'Full name'
//

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR(60) NOT NULL,
  PRIMARY KEY (id)
)
//

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total FIXED(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
)
//

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER NOT NULL DEFAULT 1 CHECK (quantity > 0),
  amount d_amount,
  PRIMARY KEY (order_id, line_no)
)
//

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE INDEX ix_customer_name ON customer (name DESC)
//

CREATE INDEX ix_orders_customer ON orders (customer_id)
//

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

ALTER TABLE employee ADD FOREIGN KEY fk_employee_manager (manager_id) REFERENCES employee (id) ON DELETE SET NULL
//

ALTER TABLE orders ADD FOREIGN KEY fk_orders_customer (customer_id) REFERENCES customer (id) ON DELETE RESTRICT
//

ALTER TABLE order_line ADD FOREIGN KEY fk_line_orders (order_id) REFERENCES orders (id) ON DELETE CASCADE
//

COMMENT ON FOREIGN KEY order_line.fk_line_orders IS 'Lines belong to their order'
//

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id
//

COMMENT ON TABLE v_customer_orders IS 'Orders with their customer'
//

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id
//

/*================================================================================*/
/* CREATE ROUTINES                                                                */
/*================================================================================*/

CREATE DBPROC customer_count (OUT n INTEGER) AS
  SELECT COUNT(*) INTO :n FROM app.audit_log;
//

COMMENT ON DBPROC customer_count IS 'A routine'
//

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status FOR orders AFTER INSERT EXECUTE (
  INSERT INTO app.audit_log (id, note) VALUES (:NEW.id, 'order');
)
//

COMMENT ON TRIGGER orders.tr_orders_status IS 'Logs new orders'
//

