/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : Interbase XE                                                       */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for Interbase XE */

/*================================================================================*/
/* CREATE GENERATOR                                                               */
/*================================================================================*/

CREATE GENERATOR gen_ticket;
SET GENERATOR gen_ticket TO 1;

CREATE GENERATOR GEN_AI_customer;

/*================================================================================*/
/* CREATE DOMAINS                                                                 */
/*================================================================================*/

CREATE DOMAIN d_amount AS DECIMAL(10,2) DEFAULT 0;

UPDATE RDB$FIELDS SET RDB$DESCRIPTION = 'Money amounts' WHERE RDB$FIELD_NAME = UPPER('d_amount');

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE customer (
  id INTEGER NOT NULL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  CONSTRAINT PK_customer PRIMARY KEY (id)
);

/* uq_customer_email: a unique constraint on nullable columns is refused here, written as a unique index */
CREATE UNIQUE INDEX uq_customer_email ON customer (email);

UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = 'Customer''s master data' WHERE RDB$RELATION_NAME = UPPER('customer');

UPDATE RDB$RELATION_FIELDS SET RDB$DESCRIPTION = 'Full name' WHERE RDB$RELATION_NAME = UPPER('customer') AND RDB$FIELD_NAME = UPPER('name');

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

UPDATE RDB$RELATIONS SET RDB$DESCRIPTION = 'Orders with their customer' WHERE RDB$RELATION_NAME = UPPER('v_customer_orders');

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

UPDATE RDB$PROCEDURES SET RDB$DESCRIPTION = 'A routine' WHERE RDB$PROCEDURE_NAME = UPPER('customer_count');

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

SET TERM ^ ;

CREATE TRIGGER TR_AI_customer FOR customer
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.id IS NULL) THEN
    NEW.id = GEN_ID(GEN_AI_customer, 1);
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

UPDATE RDB$TRIGGERS SET RDB$DESCRIPTION = 'Orders start as ''NEW''' WHERE RDB$TRIGGER_NAME = UPPER('tr_orders_status');

