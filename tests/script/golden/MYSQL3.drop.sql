/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : MySQL 3                                                            */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* DROP FOREIGN KEYS                                                              */
/*================================================================================*/

ALTER TABLE employee DROP FOREIGN KEY fk_employee_manager;

ALTER TABLE orders DROP FOREIGN KEY fk_orders_customer;

ALTER TABLE order_line DROP FOREIGN KEY fk_line_orders;

/*================================================================================*/
/* DROP INDEXES                                                                   */
/*================================================================================*/

DROP INDEX ix_customer_name ON customer;

DROP INDEX ix_orders_customer ON orders;

/*================================================================================*/
/* DROP TABLES                                                                    */
/*================================================================================*/

DROP TABLE app.audit_log;

DROP TABLE customer;

DROP TABLE employee;

DROP TABLE orders;

DROP TABLE order_line;

/*================================================================================*/
/* MODEL SCRIPT END                                                               */
/*================================================================================*/

DROP SCHEMA app;

