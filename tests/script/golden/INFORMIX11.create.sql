/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : Informix 11                                                        */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for Informix 11 */

/*================================================================================*/
/* CREATE SEQUENCES                                                               */
/*================================================================================*/

CREATE SEQUENCE seq_invoice INCREMENT BY 1 START WITH 1000;

/* seq_invoice: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR(200)
);

/* app.audit_log: comment not written, this target has no statement for it */

CREATE TABLE customer (
  id SERIAL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATE,
  PRIMARY KEY (id) CONSTRAINT PK_customer,
  UNIQUE (email) CONSTRAINT uq_customer_email
);

/* customer: comment not written, this target has no statement for it */

/* customer.name: comment not written, this target has no statement for it */

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR(60) NOT NULL,
  PRIMARY KEY (id) CONSTRAINT PK_employee
);

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total DECIMAL(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  PRIMARY KEY (id) CONSTRAINT PK_orders,
  CHECK (status IN ('NEW', 'PAID', 'SENT')) CONSTRAINT cc_orders_status
);

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount DECIMAL(10,2),
  PRIMARY KEY (order_id, line_no) CONSTRAINT PK_order_line
);

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE INDEX ix_customer_name ON customer (name DESC);

CREATE INDEX ix_orders_customer ON orders (customer_id);

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

ALTER TABLE employee ADD CONSTRAINT FOREIGN KEY (manager_id) REFERENCES employee (id) CONSTRAINT fk_employee_manager;

ALTER TABLE orders ADD CONSTRAINT FOREIGN KEY (customer_id) REFERENCES customer (id) CONSTRAINT fk_orders_customer;

ALTER TABLE order_line ADD CONSTRAINT FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE CONSTRAINT fk_line_orders;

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
RETURNING INTEGER;
  DEFINE n INTEGER;
  SELECT COUNT(*) INTO n FROM customer;
  RETURN n;
END PROCEDURE;

/* customer_count: comment not written, this target has no statement for it */

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status INSERT ON orders
REFERENCING NEW AS n
FOR EACH ROW
  (UPDATE customer SET created = TODAY
   WHERE id = n.customer_id AND created IS NULL);

/* tr_orders_status: comment not written, this target has no statement for it */

