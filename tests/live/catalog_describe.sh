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
SELECT CONCAT(LOWER(routine_type), ' ', routine_name, ' ', MD5(routine_definition))
  FROM information_schema.routines WHERE routine_schema = @db
UNION ALL
SELECT CONCAT('trigger ', trigger_name, ' ', action_timing, ' ', event_manipulation, ' ',
              event_object_table, ' ', MD5(action_statement))
  FROM information_schema.triggers WHERE trigger_schema = @db
ORDER BY 1;
SQL
}

# Prints the facts of DB, one a line.
live_describe() {
  local kind="$1" db="$2"
  case "$kind" in
    pg) _pg -d "$db" -tA -c "$(_describe_pg)" ;;
    my) _my --batch -N --database="$db" -e "$(_describe_my "$db")" ;;
    *) echo "no catalogue description for $kind" >&2; return 2 ;;
  esac
}
