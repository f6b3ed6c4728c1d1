--================================================================================
-- DDL SCRIPT                                                                     
--================================================================================
--  Title    : Golden orders                                                      
--  FileName : golden.qvm                                                         
--  Platform : Oracle 11g                                                         
--  Version  : 1.0                                                                
--  Date     : Friday, 2 January 2026                                             
--================================================================================
--================================================================================
-- MODEL SCRIPT BEGIN                                                             
--================================================================================

-- Golden orders for Oracle 11g
CREATE USER app IDENTIFIED EXTERNALLY
/
GRANT UNLIMITED TABLESPACE TO app
/

--================================================================================
-- CREATE SEQUENCES                                                               
--================================================================================

CREATE SEQUENCE seq_invoice INCREMENT BY 1 START WITH 1000
/

-- seq_invoice: comment not written, this target has no statement for it

CREATE SEQUENCE SEQ_AI_customer INCREMENT BY 1 START WITH 1
/

--================================================================================
-- CREATE TABLES                                                                  
--================================================================================

CREATE TABLE app.audit_log (
  id INTEGER NOT NULL,
  note VARCHAR2(200)
)
/

COMMENT ON TABLE app.audit_log IS 'Kept apart, as in C:\logs\audit'
/

CREATE TABLE customer (
  id INTEGER NOT NULL,
  name VARCHAR2(60) NOT NULL,
  email VARCHAR2(120),
  created DATE,
  CONSTRAINT PK_customer PRIMARY KEY (id),
  CONSTRAINT uq_customer_email UNIQUE (email)
)
/

COMMENT ON TABLE customer IS 'Customer''s master data'
/

COMMENT ON COLUMN customer.name IS 'Full name'
/

CREATE TABLE employee (
  id INTEGER NOT NULL,
  manager_id INTEGER,
  name VARCHAR2(60) NOT NULL,
  CONSTRAINT PK_employee PRIMARY KEY (id)
)
/

CREATE TABLE orders (
  id INTEGER NOT NULL,
  customer_id INTEGER NOT NULL,
  order_date DATE NOT NULL,
  total NUMBER(12,2) CHECK (total >= 0),
  status VARCHAR2(10),
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
)
/

CREATE TABLE order_line (
  order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL,
  product VARCHAR2(80) NOT NULL,
  quantity INTEGER DEFAULT 1 NOT NULL CHECK (quantity > 0),
  amount NUMBER(10,2),
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no)
)
/

--================================================================================
-- CREATE INDEXES                                                                 
--================================================================================

CREATE INDEX ix_customer_name ON customer (name DESC)
/

CREATE INDEX ix_orders_customer ON orders (customer_id)
/

--================================================================================
-- CREATE FOREIGN KEYS                                                            
--================================================================================

ALTER TABLE employee ADD CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id) ON DELETE SET NULL
/

ALTER TABLE orders ADD CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id)
/

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE
/

-- fk_line_orders: comment not written, this target has no statement for it

--================================================================================
-- CREATE VIEWS                                                                   
--================================================================================

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id
/

COMMENT ON TABLE v_customer_orders IS 'Orders with their customer'
/

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id
/

--================================================================================
-- CREATE ROUTINES                                                                
--================================================================================

CREATE OR REPLACE PROCEDURE customer_count AS
BEGIN
  NULL;
END;
/

-- customer_count: comment not written, this target has no statement for it

--================================================================================
-- CREATE TRIGGERS                                                                
--================================================================================

CREATE OR REPLACE TRIGGER TR_AI_customer
BEFORE INSERT ON customer
FOR EACH ROW
WHEN (NEW.id IS NULL)
BEGIN
  :NEW.id := SEQ_AI_customer.NEXTVAL;
END;
/

CREATE OR REPLACE TRIGGER tr_orders_status
BEFORE INSERT ON orders
FOR EACH ROW
BEGIN
  IF :NEW.status IS NULL THEN
    :NEW.status := 'NEW';
  END IF;
END;
/

-- tr_orders_status: comment not written, this target has no statement for it

