/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : PostgreSQL 8                                                       */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for PostgreSQL 8 */
CREATE SCHEMA app;

/*================================================================================*/
/* CREATE GLOBAL ROUTINES                                                         */
/*================================================================================*/

CREATE FUNCTION orders_default_status() RETURNS trigger AS $$
BEGIN
  NEW.status := COALESCE(NEW.status, 'NEW');
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;

COMMENT ON FUNCTION orders_default_status() IS 'A routine';

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice INCREMENT BY 1 START WITH 1000;

COMMENT ON SEQUENCE seq_invoice IS 'Invoice numbers';

/*================================================================================*/
/* CREATE DOMAINS                                                                 */
/*================================================================================*/

CREATE DOMAIN d_amount AS NUMERIC(10,2) DEFAULT 0 CHECK (VALUE >= 0);

COMMENT ON DOMAIN d_amount IS 'Money amounts';

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
);

COMMENT ON TABLE app.audit_log IS 'Kept apart, as in C:\logs\audit';

CREATE TABLE customer (
  id SERIAL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  CONSTRAINT PK_customer PRIMARY KEY (id),
  CONSTRAINT uq_customer_email UNIQUE (email)
);

COMMENT ON TABLE customer IS 'Customer''s master data';

COMMENT ON COLUMN customer.name IS 'Full name';

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR(60) NOT NULL,
  CONSTRAINT PK_employee PRIMARY KEY (id)
);

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total NUMERIC(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
);

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount d_amount,
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no)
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

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON UPDATE CASCADE ON DELETE CASCADE;

COMMENT ON CONSTRAINT fk_line_orders ON order_line IS 'Lines belong to their order';

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id;

COMMENT ON VIEW v_customer_orders IS 'Orders with their customer';

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id;

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status BEFORE INSERT ON orders
FOR EACH ROW EXECUTE PROCEDURE orders_default_status();

COMMENT ON TRIGGER tr_orders_status ON orders IS 'Orders start as ''NEW''';

