/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : Access 2007                                                        */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* DROP VIEWS                                                                     */
/*================================================================================*/

DROP VIEW v_customer_orders;

DROP VIEW v_order_totals;

/*================================================================================*/
/* DROP FOREIGN KEYS                                                              */
/*================================================================================*/

ALTER TABLE employee DROP CONSTRAINT fk_employee_manager;

ALTER TABLE orders DROP CONSTRAINT fk_orders_customer;

ALTER TABLE order_line DROP CONSTRAINT fk_line_orders;

/*================================================================================*/
/* DROP INDEXES                                                                   */
/*================================================================================*/

DROP INDEX ix_customer_name ON customer;

DROP INDEX ix_orders_customer ON orders;

/*================================================================================*/
/* DROP TABLES                                                                    */
/*================================================================================*/

DROP TABLE customer;

DROP TABLE employee;

DROP TABLE orders;

DROP TABLE order_line;

