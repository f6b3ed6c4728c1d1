#!/usr/bin/env bash
# wizard.sh KIND SAMPLE.sql TARGET READER TEST_SHELL
#
# Loads a public sample schema with the product's own client and drives the
# program's reverse-engineering wizard over it through every page (the GUI
# test does the driving): a cancelled run leaves the model as it was, an
# accepted one holds every table of the catalogue.
set -euo pipefail
here="$(dirname "$0")"
. "$here/lib.sh"
[ $# -eq 5 ] || { echo "usage: $0 KIND SAMPLE.sql TARGET READER TEST_SHELL" >&2; exit 2; }
kind="$1"; sample="$2"; target="$3"; reader="$4"; shell="$5"
[ -r "$sample" ] || live_unavailable "sample $sample is not there"
live_connect "$kind"

work=$(mktemp -d)
db=""
cleanup() {
  [ -z "$db" ] || live_drop_db "$kind" "$db" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
db=$(live_new_db "$kind")
case "$kind" in
  # Pagila is dumped from a newer server: uuidv7(), virtual generated columns
  # and the vector extension are given their PostgreSQL 15 forms.
  pg) sed -E -e '/OWNER TO/d' -e '/(TO|FROM) postgres;$/d' -e '/^(DROP|CREATE) DATABASE/d' -e '/^\\c /d' \
        -e 's/uuidv7\(\)/gen_random_uuid()/g' -e '/EXTENSION (IF NOT EXISTS )?vector/d' \
        -e 's/public\.vector\(([0-9]+)\)/real[]/' -e '/USING hnsw/d' -e 's/\) VIRTUAL$/) STORED/' \
        "$sample" > "$work/sample.sql"
      conn="Provider=PostgreSQL;Data Source=$QV_PG_HOST;Port=$QV_PG_PORT;Initial Catalog=$db;User ID=$QV_PG_USER;Password=$QV_PG_PASSWORD"
      schema=public ;;
  my) sed -E -e '/^(DROP|CREATE) (DATABASE|SCHEMA)/d' -e "s/^USE .*;/USE $db;/" \
        -e "s/([ (])sakila\\./\\1$db./g" "$sample" > "$work/sample.sql"
      conn="Provider=MySQL;Data Source=$QV_MY_HOST;Port=$QV_MY_PORT;User ID=$QV_MY_USER;Password=$QV_MY_PASSWORD"
      schema="$db" ;;
esac
live_run_sql "$kind" "$db" "$work/sample.sql"
objects=$(live_catalog_objects "$kind" "$db")
tables=$(grep -cE '^(base )?table ' <<< "$objects" || true)
views=$(grep -cE '^view ' <<< "$objects" || true)
[ "$tables" -gt 0 ] || { echo "FAIL: the sample made no tables"; exit 1; }

QT_QPA_PLATFORM=offscreen QV_WIZARD_CONNECTION="$conn" QV_WIZARD_READER="$reader" \
  QV_WIZARD_TABLES="$tables" QV_WIZARD_VIEWS="$views" QV_WIZARD_SCHEMA="$schema" QV_WIZARD_TARGET="$target" \
  QV_WIZARD_OUT="$work/model.qvm" \
  "$shell" --gtest_filter='ConnectionWindowsTest.LiveWizard*' > "$work/gui.log" 2>&1 \
  || { cat "$work/gui.log"; echo "FAIL: the wizard"; exit 1; }
grep -q "SKIPPED" "$work/gui.log" && { cat "$work/gui.log"; echo "FAIL: the wizard test was skipped"; exit 1; }
[ -s "$work/model.qvm" ] || { echo "FAIL: no model saved"; exit 1; }
if grep -qF "$(case $kind in pg) echo "$QV_PG_PASSWORD";; my) echo "$QV_MY_PASSWORD";; esac)" "$work/model.qvm" "$work/gui.log"; then
  echo "FAIL: the password was written"; exit 1
fi
echo "wizard: $tables tables and $views views of $(basename "$sample") read into the model"
