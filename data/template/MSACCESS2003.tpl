<?xml version="1.0" encoding="UTF-8" ?>
<SCRIPT>
<INDEX_STORAGE/>
<MODEL_SCRIPT>
<TEMPLATE>
<DESCRIPTION>Change the database password</DESCRIPTION>
<BODY>ALTER DATABASE PASSWORD new_password old_password;</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Create a lookup table</DESCRIPTION>
<BODY>CREATE TABLE lookup_name (#13#10  id COUNTER CONSTRAINT pk_lookup_name PRIMARY KEY,#13#10  description VARCHAR(100) NOT NULL#13#10);</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Create a group (workgroup security)</DESCRIPTION>
<BODY>CREATE GROUP group_name group_pid;</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Create a user (workgroup security)</DESCRIPTION>
<BODY>CREATE USER user_name password user_pid;</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Add a user to a group (workgroup security)</DESCRIPTION>
<BODY>ADD USER user_name TO group_name;</BODY>
</TEMPLATE>
</MODEL_SCRIPT>
<TABLE_SCRIPT>
<TEMPLATE>
<DESCRIPTION>Insert a first row</DESCRIPTION>
<BODY>INSERT INTO %TABLE_NAME% ([column_name]) VALUES (value);</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Create an index</DESCRIPTION>
<BODY>CREATE INDEX index_name ON %TABLE_NAME% ([column_name]);</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Create a unique index that ignores nulls</DESCRIPTION>
<BODY>CREATE UNIQUE INDEX index_name ON %TABLE_NAME% ([column_name]) WITH IGNORE NULL;</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Change the auto-number seed</DESCRIPTION>
<BODY>ALTER TABLE %TABLE_NAME% ALTER COLUMN [column_name] COUNTER(1000, 1);</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>Grant select (workgroup security)</DESCRIPTION>
<BODY>GRANT SELECT ON TABLE %TABLE_NAME% TO user_or_group;</BODY>
</TEMPLATE>
</TABLE_SCRIPT>
<TABLE_STORAGE/>
<TRIGGERS/>
<ROUTINES/>
<VIEWS>
<TEMPLATE>
<DESCRIPTION>View</DESCRIPTION>
<BODY>CREATE VIEW %VIEW_NAME% AS#13#10SELECT column_name#13#10FROM table_name</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>View with a join</DESCRIPTION>
<BODY>CREATE VIEW %VIEW_NAME% AS#13#10SELECT a.column_name, b.column_name#13#10FROM table_a AS a INNER JOIN table_b AS b ON a.id = b.a_id</BODY>
</TEMPLATE>
<TEMPLATE>
<DESCRIPTION>View with a filter</DESCRIPTION>
<BODY>CREATE VIEW %VIEW_NAME% AS#13#10SELECT column_name#13#10FROM table_name#13#10WHERE condition</BODY>
</TEMPLATE>
</VIEWS>
</SCRIPT>
