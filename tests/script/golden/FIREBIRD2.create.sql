/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : Firebird 2                                                         */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for Firebird 2 */

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice;
ALTER SEQUENCE seq_invoice RESTART WITH 1000;

COMMENT ON SEQUENCE seq_invoice IS 'Invoice numbers';

CREATE SEQUENCE SEQ_AI_customer;

/*================================================================================*/
/* CREATE GENERATOR                                                               */
/*================================================================================*/

CREATE GENERATOR gen_ticket;
SET GENERATOR gen_ticket TO 1;

/*================================================================================*/
/* CREATE DOMAINS                                                                 */
/*================================================================================*/

CREATE DOMAIN d_amount AS DECIMAL(10,2) DEFAULT 0;

COMMENT ON DOMAIN d_amount IS 'Money amounts';

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE customer (
  id INTEGER NOT NULL,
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
  amount d_amount CHECK (amount >= 0),
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no)
);

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE DESC INDEX ix_customer_name ON customer (name);

CREATE INDEX ix_orders_customer ON orders (customer_id);

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

ALTER TABLE employee ADD CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id) ON DELETE SET NULL;

ALTER TABLE orders ADD CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id);

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE ON UPDATE CASCADE;

/* fk_line_orders: comment not written, this target has no statement for it */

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
/* CREATE ROUTINES                                                                */
/*================================================================================*/

SET TERM ^ ;

CREATE PROCEDURE customer_count
RETURNS (N INTEGER)
AS
BEGIN
  SELECT COUNT(*) FROM customer INTO :N;
  SUSPEND;
END^

SET TERM ; ^

COMMENT ON PROCEDURE customer_count IS 'A routine';

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

SET TERM ^ ;

CREATE TRIGGER TR_AI_customer FOR customer
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.id IS NULL) THEN
    NEW.id = NEXT VALUE FOR SEQ_AI_customer;
END^

SET TERM ; ^

SET TERM ^ ;

CREATE TRIGGER tr_orders_status FOR orders
ACTIVE BEFORE INSERT POSITION 1
AS
BEGIN
  IF (NEW.status IS NULL) THEN NEW.status = 'NEW';
END^

SET TERM ; ^

COMMENT ON TRIGGER tr_orders_status IS 'Orders start as ''NEW''';

