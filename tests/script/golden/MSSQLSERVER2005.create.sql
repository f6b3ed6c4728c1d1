/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : SQL Server 2005                                                    */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* MODEL SCRIPT BEGIN                                                             */
/*================================================================================*/

/* Golden orders for SQL Server 2005 */
CREATE SCHEMA app
GO

/*================================================================================*/
/* CREATE DOMAINS                                                                 */
/*================================================================================*/

CREATE TYPE d_amount FROM DECIMAL(10,2)
GO

DECLARE @Schema sysname, @Name sysname
SET @Schema = COALESCE(PARSENAME(N'd_amount', 2), SCHEMA_NAME())
SET @Name = PARSENAME(N'd_amount', 1)
EXEC sp_addextendedproperty N'MS_Description', N'Money amounts', N'SCHEMA', @Schema, N'TYPE', @Name
GO

/*================================================================================*/
/* CREATE TABLES                                                                  */
/*================================================================================*/

CREATE TABLE app.audit_log (
  id INT NOT NULL,
  note VARCHAR(200)
)
GO

DECLARE @Schema sysname
SET @Schema = COALESCE(NULLIF(N'app', N''), SCHEMA_NAME())
EXEC sp_addextendedproperty N'MS_Description', N'Kept apart, as in C:\logs\audit', N'SCHEMA', @Schema, N'TABLE', N'audit_log'
GO

CREATE TABLE customer (
  id INT IDENTITY(1,1) NOT NULL,
  name VARCHAR(60) NOT NULL,
  email VARCHAR(120),
  created DATETIME,
  CONSTRAINT PK_customer PRIMARY KEY (id),
  CONSTRAINT uq_customer_email UNIQUE (email)
)
GO

DECLARE @Schema sysname
SET @Schema = COALESCE(NULLIF(N'', N''), SCHEMA_NAME())
EXEC sp_addextendedproperty N'MS_Description', N'Customer''s master data', N'SCHEMA', @Schema, N'TABLE', N'customer'
GO

DECLARE @Schema sysname
SET @Schema = COALESCE(NULLIF(N'', N''), SCHEMA_NAME())
EXEC sp_addextendedproperty N'MS_Description', N'Full name', N'SCHEMA', @Schema, N'TABLE', N'customer', N'COLUMN', N'name'
GO

CREATE TABLE employee (
  id INT NOT NULL,
  manager_id INT,
  name VARCHAR(60) NOT NULL,
  CONSTRAINT PK_employee PRIMARY KEY (id)
)
GO

CREATE TABLE orders (
  id INT NOT NULL,
  customer_id INT NOT NULL,
  order_date DATETIME NOT NULL,
  total DECIMAL(12,2) CHECK (total >= 0),
  status VARCHAR(10),
  CONSTRAINT PK_orders PRIMARY KEY (id),
  CONSTRAINT cc_orders_status CHECK (status IN ('NEW', 'PAID', 'SENT'))
)
GO

CREATE TABLE order_line (
  order_id INT NOT NULL,
  line_no INT NOT NULL,
  product VARCHAR(80) NOT NULL,
  quantity INT NOT NULL DEFAULT 1 CHECK (quantity > 0),
  amount d_amount DEFAULT 0 CHECK (amount >= 0),
  CONSTRAINT PK_order_line PRIMARY KEY (order_id, line_no)
)
GO

/*================================================================================*/
/* CREATE INDEXES                                                                 */
/*================================================================================*/

CREATE INDEX ix_customer_name ON customer (name DESC)
GO

CREATE INDEX ix_orders_customer ON orders (customer_id)
GO

/*================================================================================*/
/* CREATE FOREIGN KEYS                                                            */
/*================================================================================*/

/* fk_employee_manager: ON DELETE SET NULL left out, refused on a table that references itself */
ALTER TABLE employee ADD CONSTRAINT fk_employee_manager FOREIGN KEY (manager_id) REFERENCES employee (id)
GO

ALTER TABLE orders ADD CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id)
GO

ALTER TABLE order_line ADD CONSTRAINT fk_line_orders FOREIGN KEY (order_id) REFERENCES orders (id) ON UPDATE CASCADE ON DELETE CASCADE
GO

DECLARE @Schema sysname, @Table sysname, @Name sysname
SET @Schema = COALESCE(PARSENAME(N'order_line', 2), SCHEMA_NAME())
SET @Table = PARSENAME(N'order_line', 1)
SET @Name = PARSENAME(N'fk_line_orders', 1)
EXEC sp_addextendedproperty N'MS_Description', N'Lines belong to their order', N'SCHEMA', @Schema, N'TABLE', @Table, N'CONSTRAINT', @Name
GO

/*================================================================================*/
/* CREATE VIEWS                                                                   */
/*================================================================================*/

CREATE VIEW v_customer_orders AS
SELECT c.id, c.name, o.order_date
FROM customer c
  INNER JOIN orders o ON o.customer_id = c.id
GO

DECLARE @Schema sysname, @Name sysname
SET @Schema = COALESCE(PARSENAME(N'v_customer_orders', 2), SCHEMA_NAME())
SET @Name = PARSENAME(N'v_customer_orders', 1)
EXEC sp_addextendedproperty N'MS_Description', N'Orders with their customer', N'SCHEMA', @Schema, N'VIEW', @Name
GO

CREATE VIEW v_order_totals AS
SELECT o.customer_id, COUNT(*) AS n
FROM orders o
GROUP BY o.customer_id
GO

/*================================================================================*/
/* CREATE ROUTINES                                                                */
/*================================================================================*/

CREATE PROCEDURE customer_count AS
SELECT COUNT(*) FROM customer
GO

DECLARE @Schema sysname, @Name sysname
SET @Schema = COALESCE(PARSENAME(N'customer_count', 2), SCHEMA_NAME())
SET @Name = PARSENAME(N'customer_count', 1)
EXEC sp_addextendedproperty N'MS_Description', N'A routine', N'SCHEMA', @Schema, N'PROCEDURE', @Name
GO

/*================================================================================*/
/* CREATE TRIGGERS                                                                */
/*================================================================================*/

CREATE TRIGGER tr_orders_status ON orders AFTER INSERT AS
UPDATE o SET status = 'NEW'
FROM orders o JOIN inserted i ON i.id = o.id
WHERE o.status IS NULL
GO

DECLARE @Schema sysname, @Name sysname
SET @Schema = COALESCE(NULLIF(N'', N''), SCHEMA_NAME())
SET @Name = PARSENAME(N'tr_orders_status', 1)
EXEC sp_addextendedproperty N'MS_Description', N'Orders start as ''NEW''', N'SCHEMA', @Schema, N'TABLE', N'orders', N'TRIGGER', @Name
GO

