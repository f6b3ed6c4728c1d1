#!/usr/bin/env bash
# lintian on the package: no errors. The warnings that remain are listed with
# the reason in tests/package/lintian-accepted.txt; a new one fails the test.
#   lintian.sh PACKAGE_FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/lib.sh"
deb=$(find_deb "$1")
set +e
out=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1)
set -e
echo "$out"
errors=$(echo "$out" | grep '^E: ' || true)
[ -z "$errors" ] || fail "lintian errors"
accepted=$(sed '/^#/d' "$here/lintian-accepted.txt" | awk 'NF {print $1}')
for tag in $(echo "$out" | awk '/^W: / {print $3}' | sort -u); do
  echo "$accepted" | grep -qx -- "$tag" || fail "lintian warning not accepted: $tag"
done
echo "lintian: no errors, $(echo "$out" | grep -c '^W: ' || true) accepted warnings"
