--================================================================================
-- DDL SCRIPT                                                                     
--================================================================================
--  Title    : Golden orders                                                      
--  FileName : golden.qvm                                                         
--  Platform : Oracle 10g                                                         
--  Version  : 1.0                                                                
--  Date     : Friday, 2 January 2026                                             
--================================================================================
--================================================================================
-- DROP TRIGGERS                                                                  
--================================================================================

DROP TRIGGER TR_AI_customer
/

DROP TRIGGER tr_orders_status
/

--================================================================================
-- DROP ROUTINES                                                                  
--================================================================================

DROP PROCEDURE customer_count
/

--================================================================================
-- DROP VIEWS                                                                     
--================================================================================

DROP VIEW v_customer_orders
/

DROP VIEW v_order_totals
/

--================================================================================
-- DROP FOREIGN KEYS                                                              
--================================================================================

ALTER TABLE employee DROP CONSTRAINT fk_employee_manager
/

ALTER TABLE orders DROP CONSTRAINT fk_orders_customer
/

ALTER TABLE order_line DROP CONSTRAINT fk_line_orders
/

--================================================================================
-- DROP INDEXES                                                                   
--================================================================================

DROP INDEX ix_customer_name
/

DROP INDEX ix_orders_customer
/

--================================================================================
-- DROP TABLES                                                                    
--================================================================================

DROP TABLE app.audit_log CASCADE CONSTRAINTS
/

DROP TABLE customer CASCADE CONSTRAINTS
/

DROP TABLE employee CASCADE CONSTRAINTS
/

DROP TABLE orders CASCADE CONSTRAINTS
/

DROP TABLE order_line CASCADE CONSTRAINTS
/

--================================================================================
-- DROP SEQUENCES                                                                 
--================================================================================

DROP SEQUENCE seq_invoice
/

DROP SEQUENCE SEQ_AI_customer
/

--================================================================================
-- MODEL SCRIPT END                                                               
--================================================================================

DROP USER app CASCADE
/

