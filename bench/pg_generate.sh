# pg_generate_tables DB N: N tables of 20 columns in DB on the PostgreSQL server
# of scripts/services.sh (sourced after tests/live/lib.sh), each with a primary
# key, a foreign key to the table before it, an index, a unique key and a check.
pg_generate_tables() {
  local db="$1" n="$2" from to
  # In chunks: one transaction may not hold the locks of thousands of tables.
  for ((from = 1; from <= n; from += 500)); do
    to=$((from + 499 < n ? from + 499 : n))
    _pg -d "$db" -q <<SQL
DO \$\$
DECLARE i int; cols text;
BEGIN
  FOR i IN $from..$to LOOP
    SELECT string_agg(format('c%s %s', k, CASE k % 4 WHEN 0 THEN 'integer' WHEN 1 THEN
             'varchar(40)' WHEN 2 THEN 'numeric(10,2) DEFAULT 0' ELSE 'timestamp' END), ', ')
      INTO cols FROM generate_series(1, 17) k;
    EXECUTE format('CREATE TABLE t%s (id integer PRIMARY KEY, parent_id integer, code varchar(20) '
                   'NOT NULL UNIQUE, %s, CHECK (c4 >= 0))', i, cols);
    IF i > 1 THEN
      EXECUTE format('ALTER TABLE t%s ADD CONSTRAINT fk_t%s FOREIGN KEY (parent_id) REFERENCES '
                     't%s (id) ON DELETE CASCADE', i, i, i - 1);
    END IF;
    EXECUTE format('CREATE INDEX ix_t%s ON t%s (c1, c2)', i, i);
  END LOOP;
END
\$\$;
SQL
  done
}
