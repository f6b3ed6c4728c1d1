/*================================================================================*/
/* DDL SCRIPT                                                                     */
/*================================================================================*/
/*  Title    : Golden orders                                                      */
/*  FileName : golden.qvm                                                         */
/*  Platform : PostgreSQL 9                                                       */
/*  Version  : 1.0                                                                */
/*  Date     : Friday, 2 January 2026                                             */
/*================================================================================*/
/*================================================================================*/
/* DROP TRIGGERS                                                                  */
/*================================================================================*/

DROP TRIGGER tr_orders_status ON orders;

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

DROP INDEX ix_customer_name;

DROP INDEX ix_orders_customer;

/*================================================================================*/
/* DROP TABLES                                                                    */
/*================================================================================*/

DROP TABLE app.audit_log;

DROP TABLE customer;

DROP TABLE employee;

DROP TABLE orders;

DROP TABLE order_line;

/*================================================================================*/
/* DROP DOMAINS                                                                   */
/*================================================================================*/

DROP DOMAIN d_amount;

/*================================================================================*/
/* DROP SEQUENCES                                                                 */
/*================================================================================*/

DROP SEQUENCE seq_invoice;

/*================================================================================*/
/* DROP GLOBAL ROUTINES                                                           */
/*================================================================================*/

DO $do$DECLARE r record; BEGIN FOR r IN SELECT p.oid::regprocedure AS sig FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE lower(n.nspname || '.' || p.proname) = lower('orders_default_status') OR (lower(p.proname) = lower('orders_default_status') AND n.nspname = ANY (current_schemas(false))) LOOP EXECUTE 'DROP FUNCTION ' || r.sig::text; END LOOP; END$do$;

/*================================================================================*/
/* MODEL SCRIPT END                                                               */
/*================================================================================*/

DROP SCHEMA app;

