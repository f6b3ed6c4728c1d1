/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : IBM DB2 10                                                         */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for IBM DB2 10 */
CREATE SCHEMA app;

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice START WITH 1000 INCREMENT BY 1;

COMMENT ON SEQUENCE seq_invoice IS 'Invoice numbers';

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
);

COMMENT ON TABLE app.audit_log IS 'Kept apart, as in C:\logs\audit';

CREATE TABLE customer (
  id INTEGER GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1) NOT NULL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  CONSTRAINT PK_customer PRIMARY KEY (id)
);

/* uq_customer_email: a unique constraint on nullable columns is refused here, written as a unique index */
CREATE UNIQUE INDEX uq_customer_email ON customer (email);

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
  total DECIMAL(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
);

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount DECIMAL(10,2),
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

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE;

COMMENT ON CONSTRAINT order_line.fk_line_orders IS 'Lines belong to their order';

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id;

COMMENT ON TABLE v_customer_orders IS 'Orders with their customer';

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id;

/*================================================================================*/
/* CREATE ROUTINES                                                                */
/*================================================================================*/

--#SET TERMINATOR @
CREATE PROCEDURE customer_count()
LANGUAGE SQL
BEGIN
  DECLARE N INTEGER;
  SELECT COUNT(*) INTO N FROM customer;
END
@
--#SET TERMINATOR ;

COMMENT ON PROCEDURE customer_count IS 'A routine';

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

--#SET TERMINATOR @
CREATE TRIGGER tr_orders_status NO CASCADE BEFORE INSERT ON orders
REFERENCING NEW AS N FOR EACH ROW MODE DB2SQL
WHEN (N.status IS NULL)
  SET N.status = 'NEW'
@
--#SET TERMINATOR ;

COMMENT ON TRIGGER tr_orders_status IS 'Orders start as ''NEW''';

