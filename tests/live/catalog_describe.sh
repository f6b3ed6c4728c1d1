# shellcheck shell=bash
# Sourced after lib.sh: one line per catalogue fact of a database (tables,
# columns with type, nullability and default, keys, checks, foreign keys with
# their columns in order and their rules, indexes, views, routines, sequences,
# comments), sorted, so that two databases can be compared with diff. The
# database's own name never appears in the lines.

_describe_pg() {
  cat <<'SQL'
WITH s AS (SELECT oid, nspname FROM pg_namespace
           WHERE nspname NOT IN ('pg_catalog', 'information_schema') AND nspname !~ '^pg_')
SELECT 'table ' || s.nspname || '.' || c.relname
  FROM pg_class c JOIN s ON s.oid = c.relnamespace WHERE c.relkind IN ('r', 'p')
UNION ALL
SELECT 'column ' || s.nspname || '.' || c.relname || '.' || a.attname || ' '
       -- a time without precision reads as precision 6 and is written so
       || regexp_replace(format_type(a.atttypid, a.atttypmod), '^(time|timestamp)\(6\)', '\1')
       || CASE WHEN a.attnotnull THEN ' not null' ELSE '' END
       || COALESCE(' default ' || pg_get_expr(d.adbin, d.adrelid), '')
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN s ON s.oid = c.relnamespace
  LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
 WHERE c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped
UNION ALL
SELECT 'constraint ' || s.nspname || '.' || c.relname || ' ' || k.conname || ' '
       || pg_get_constraintdef(k.oid)
  FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid JOIN s ON s.oid = c.relnamespace
UNION ALL
SELECT 'index ' || s.nspname || '.' || i.relname || ' ' || pg_get_indexdef(i.oid)
  FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN s ON s.oid = i.relnamespace
UNION ALL
SELECT 'view ' || s.nspname || '.' || c.relname || ' ' || regexp_replace(pg_get_viewdef(c.oid), '\s+', ' ', 'g')
  FROM pg_class c JOIN s ON s.oid = c.relnamespace WHERE c.relkind = 'v'
UNION ALL
SELECT 'routine ' || s.nspname || '.' || p.proname || '(' || pg_get_function_identity_arguments(p.oid)
       || ') ' || CASE p.prokind WHEN 'a' THEN 'aggregate' ELSE md5(pg_get_functiondef(p.oid)) END
  FROM pg_proc p JOIN s ON s.oid = p.pronamespace WHERE p.prokind IN ('f', 'p', 'a')
UNION ALL
SELECT 'sequence ' || schemaname || '.' || sequencename || ' ' || start_value || ' ' || min_value
       || ' ' || max_value || ' ' || increment_by || ' ' || cycle
  FROM pg_sequences
UNION ALL
SELECT 'comment ' || s.nspname || '.' || c.relname || '.' || d.objsubid || ' ' || d.description
  FROM pg_description d JOIN pg_class c ON c.oid = d.objoid AND d.classoid = 'pg_class'::regclass
  JOIN s ON s.oid = c.relnamespace
ORDER BY 1;
SQL
}

# MariaDB: the facts of one database (schema); its name is passed in.
_describe_my() {
  local db="$1"
  cat <<SQL
SET @db = '$db';
SELECT CONCAT('table ', table_name, ' ', engine, ' ', table_comment)
  FROM information_schema.tables WHERE table_schema = @db AND table_type = 'BASE TABLE'
UNION ALL
SELECT CONCAT('column ', table_name, '.', column_name, ' ', column_type, ' ', is_nullable, ' ',
              COALESCE(column_default, '-'), ' ', extra, ' ', COALESCE(collation_name, '-'), ' ',
              column_comment)
  FROM information_schema.columns c
 WHERE table_schema = @db
   AND (SELECT table_type FROM information_schema.tables t
         WHERE t.table_schema = c.table_schema AND t.table_name = c.table_name) = 'BASE TABLE'
UNION ALL
SELECT CONCAT('index ', table_name, ' ', index_name, ' ', non_unique, ' ', index_type, ' ',
              GROUP_CONCAT(column_name ORDER BY seq_in_index))
  FROM information_schema.statistics WHERE table_schema = @db
 GROUP BY table_name, index_name, non_unique, index_type
UNION ALL
SELECT CONCAT('foreign key ', k.table_name, ' ', k.constraint_name, ' (',
              GROUP_CONCAT(k.column_name ORDER BY k.ordinal_position), ') ', k.referenced_table_name,
              ' (', GROUP_CONCAT(k.referenced_column_name ORDER BY k.ordinal_position), ') ',
              -- the same rule on this product, and what a key without a rule reads as
              REPLACE(r.update_rule, 'RESTRICT', 'NO ACTION'), ' ',
              REPLACE(r.delete_rule, 'RESTRICT', 'NO ACTION'))
  FROM information_schema.key_column_usage k
  JOIN information_schema.referential_constraints r
    ON r.constraint_schema = k.constraint_schema AND r.constraint_name = k.constraint_name
 WHERE k.table_schema = @db AND k.referenced_table_name IS NOT NULL
 GROUP BY k.table_name, k.constraint_name, k.referenced_table_name, r.update_rule, r.delete_rule
UNION ALL
SELECT CONCAT('check ', table_name, ' ', constraint_name, ' ', check_clause)
  FROM information_schema.check_constraints WHERE constraint_schema = @db
UNION ALL
SELECT CONCAT('view ', table_name, ' ', MD5(REPLACE(view_definition, CONCAT('\`', @db, '\`.'), '')))
  FROM information_schema.views WHERE table_schema = @db
UNION ALL
-- the model keeps code with tabs as blanks and without trailing blanks
SELECT CONCAT(LOWER(routine_type), ' ', routine_name, ' ',
              MD5(REGEXP_REPLACE(routine_definition, '[[:space:]]+', ' ')))
  FROM information_schema.routines WHERE routine_schema = @db
UNION ALL
SELECT CONCAT('trigger ', trigger_name, ' ', action_timing, ' ', event_manipulation, ' ',
              event_object_table, ' ', MD5(REGEXP_REPLACE(action_statement, '[[:space:]]+', ' ')))
  FROM information_schema.triggers WHERE trigger_schema = @db
ORDER BY 1;
SQL
}

# SQLite: a column's declared type counts by the affinity it gives (the type
# names differ between products, the stored values do not; dates and times
# are stored as text, whatever affinity their type name gives); the indexes made
# for keys and unique constraints carry numbered names of the product's own.
_describe_lite() {
  cat <<'SQL'
WITH t AS (SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\_%' ESCAPE '\')
SELECT 'table ' || t.name FROM t
UNION ALL
SELECT 'column ' || t.name || '.' || p.name || ' '
       || CASE WHEN upper(p.type) LIKE '%INT%' THEN 'integer'
               WHEN upper(p.type) LIKE '%DATE%' OR upper(p.type) LIKE '%TIME%' THEN 'text'
               WHEN upper(p.type) LIKE '%CHAR%' OR upper(p.type) LIKE '%CLOB%'
                    OR upper(p.type) LIKE '%TEXT%' THEN 'text'
               WHEN upper(p.type) LIKE '%BLOB%' OR p.type = '' THEN 'blob'
               WHEN upper(p.type) LIKE '%REAL%' OR upper(p.type) LIKE '%FLOA%'
                    OR upper(p.type) LIKE '%DOUB%' THEN 'real'
               ELSE 'numeric' END
       || CASE WHEN p."notnull" THEN ' not null' ELSE '' END
       || CASE WHEN p.pk > 0 THEN ' key ' || p.pk ELSE '' END
       || COALESCE(' default ' || p.dflt_value, '')
  FROM t JOIN pragma_table_info(t.name) p
UNION ALL
SELECT 'index ' || t.name || ' ' || CASE l.origin WHEN 'c' THEN l.name ELSE l.origin END || ' '
       || l."unique" || ' ('
       || (SELECT group_concat(x.name || CASE WHEN x."desc" THEN ' desc' ELSE '' END, ', ')
             FROM pragma_index_xinfo(l.name) x WHERE x."key" = 1) || ')'
  FROM t JOIN pragma_index_list(t.name) l WHERE l.origin <> 'pk'
UNION ALL
SELECT 'foreign key ' || t.name || ' (' || group_concat(f."from", ', ') || ') ' || f."table" || ' ('
       || group_concat(COALESCE(f."to", (SELECT k.name FROM pragma_table_info(f."table") k
                                          WHERE k.pk = f.seq + 1)), ', ')
       || ') ' || f.on_update || ' ' || f.on_delete
  FROM t JOIN pragma_foreign_key_list(t.name) f GROUP BY t.name, f.id
UNION ALL
SELECT type || ' ' || name || ' ' || tbl_name || ' '
       || replace(replace(sql, char(13), ' '), char(10), ' ') FROM sqlite_master
 WHERE type IN ('view', 'trigger')
ORDER BY 1;
SQL
}

# Firebird: columns by their stored type (a domain's type, not-null flag,
# default and check count as the column's own, as a column written without
# the domain stores them so); constraint names the product made up differ
# from database to database and are left out; indexes are compared without
# their active flag.
_describe_fb() {
  cat <<'SQL'
set list off; set heading off; set blob all;
select 'table ' || trim(rdb$relation_name) from rdb$relations
 where coalesce(rdb$system_flag, 0) = 0 and rdb$view_source is null;
select 'column ' || trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ' '
       || f.rdb$field_type || '/' || coalesce(f.rdb$field_sub_type, 0) || '/'
       || coalesce(f.rdb$character_length, f.rdb$field_length) || '/'
       || coalesce(f.rdb$field_precision, 0) || '/' || f.rdb$field_scale
       || coalesce('/' || f.rdb$dimensions, '')
       || case when coalesce(r.rdb$null_flag, f.rdb$null_flag, 0) = 1 then ' not null' else '' end
       || coalesce(' ' || cast(coalesce(r.rdb$default_source, f.rdb$default_source) as varchar(500)), '')
       || coalesce(' computed ' || cast(f.rdb$computed_source as varchar(2000)), '')
  from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source
  join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name
 where coalesce(r.rdb$system_flag, 0) = 0 and t.rdb$view_source is null;
select 'dimension ' || trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ' '
       || d.rdb$dimension || ' ' || d.rdb$lower_bound || ':' || d.rdb$upper_bound
  from rdb$relation_fields r join rdb$field_dimensions d on d.rdb$field_name = r.rdb$field_source
 where coalesce(r.rdb$system_flag, 0) = 0;
select 'check ' || trim(r.rdb$relation_name) || ' '
       || replace(cast(f.rdb$validation_source as varchar(2000)), 'VALUE', trim(r.rdb$field_name))
  from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source
 where coalesce(r.rdb$system_flag, 0) = 0 and f.rdb$validation_source is not null;
select 'check ' || trim(c.rdb$relation_name) || ' ' || cast(t.rdb$trigger_source as varchar(2000))
  from rdb$relation_constraints c
  join rdb$check_constraints cc on cc.rdb$constraint_name = c.rdb$constraint_name
  join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name
 where c.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1;
select 'key ' || trim(c.rdb$relation_name) || ' ' || trim(c.rdb$constraint_type) || ' ('
       || cast(list(trim(s.rdb$field_name), ', ') as varchar(2000)) || ')'
  from rdb$relation_constraints c join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name
 where c.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE')
 group by c.rdb$relation_name, c.rdb$constraint_type, c.rdb$index_name;
select 'foreign key ' || trim(c.rdb$relation_name) || ' ('
       || (select cast(list(trim(s.rdb$field_name), ', ') as varchar(2000)) from
             (select s.rdb$field_name from rdb$index_segments s
               where s.rdb$index_name = c.rdb$index_name order by s.rdb$field_position) s)
       || ') ' || trim(p.rdb$relation_name) || ' ('
       || (select cast(list(trim(s.rdb$field_name), ', ') as varchar(2000)) from
             (select s.rdb$field_name from rdb$index_segments s
               where s.rdb$index_name = p.rdb$index_name order by s.rdb$field_position) s)
       || ') ' || trim(rc.rdb$update_rule) || ' ' || trim(rc.rdb$delete_rule)
  from rdb$relation_constraints c
  join rdb$ref_constraints rc on rc.rdb$constraint_name = c.rdb$constraint_name
  join rdb$relation_constraints p on p.rdb$constraint_name = rc.rdb$const_name_uq;
select 'index ' || trim(i.rdb$relation_name) || ' ' || trim(i.rdb$index_name) || ' '
       || coalesce(i.rdb$unique_flag, 0) || ' ' || coalesce(i.rdb$index_type, 0) || ' ('
       || (select cast(list(trim(s.rdb$field_name), ', ') as varchar(2000)) from
             (select s.rdb$field_name from rdb$index_segments s
               where s.rdb$index_name = i.rdb$index_name order by s.rdb$field_position) s)
       || ')'
  from rdb$indices i
 where coalesce(i.rdb$system_flag, 0) = 0 and not exists
       (select 1 from rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name);
select 'view ' || trim(rdb$relation_name) || ' ' || cast(rdb$view_source as varchar(8000))
  from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_source is not null;
select 'view-column ' || trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ' '
       || r.rdb$field_position
  from rdb$relation_fields r join rdb$relations v on v.rdb$relation_name = r.rdb$relation_name
 where v.rdb$view_source is not null and coalesce(v.rdb$system_flag, 0) = 0;
select 'procedure ' || trim(rdb$procedure_name) || ' ' || cast(rdb$procedure_source as varchar(8000))
  from rdb$procedures where coalesce(rdb$system_flag, 0) = 0;
select 'parameter ' || trim(pp.rdb$procedure_name) || ' ' || pp.rdb$parameter_type || ' '
       || pp.rdb$parameter_number || ' ' || trim(pp.rdb$parameter_name) || ' ' || f.rdb$field_type
       || '/' || coalesce(f.rdb$character_length, f.rdb$field_length) || '/'
       || coalesce(f.rdb$field_precision, 0) || '/' || f.rdb$field_scale
  from rdb$procedure_parameters pp join rdb$fields f on f.rdb$field_name = pp.rdb$field_source;
select 'generator ' || trim(rdb$generator_name) from rdb$generators
 where coalesce(rdb$system_flag, 0) = 0;
select 'trigger ' || trim(t.rdb$trigger_name) || ' ' || trim(t.rdb$relation_name) || ' '
       || t.rdb$trigger_type || ' ' || t.rdb$trigger_sequence || ' '
       || cast(t.rdb$trigger_source as varchar(8000))
  from rdb$triggers t
 where coalesce(t.rdb$system_flag, 0) = 0
   and not exists (select 1 from rdb$check_constraints c where c.rdb$trigger_name = t.rdb$trigger_name);
SQL
}

# Prints the facts of DB, one a line.
live_describe() {
  local kind="$1" db="$2"
  case "$kind" in
    pg) _pg -d "$db" -tA -c "$(_describe_pg)" ;;
    my) _my --batch -N --database="$db" -e "$(_describe_my "$db")" ;;
    fb) _describe_fb | _fb "$db" | tr -d '\r' | tr '\n' '\f' \
          | sed -E 's/\f(table|column|dimension|check|key|foreign key|index|view|view-column|procedure|parameter|generator|trigger) /\n\1 /g' \
          | tr '\f' ' ' | sed -E 's/[[:space:]]+/ /g; s/\( /(/g; s/ \)/)/g; s/ $//' | grep -v '^ *$' \
          | LC_ALL=C sort ;;
    lite) sqlite3 -bail -batch "$db" "$(_describe_lite)" | sed -E "s/[[:space:]]+/ /g" ;;
    *) echo "no catalogue description for $kind" >&2; return 2 ;;
  esac
}
