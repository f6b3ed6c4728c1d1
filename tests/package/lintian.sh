#!/usr/bin/env bash
# lintian on the package: no errors. Warnings are shown but do not fail the
# test: a package made from a sanitizer or debug tree may draw some that the
# release package does not.
#   lintian.sh PACKAGE_FOLDER
set -euo pipefail
source "$(dirname "$0")/lib.sh"
deb=$(find_deb "$1")
set +e
out=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1)
status=$?
set -e
echo "$out"
! grep -q '^E: ' <<< "$out" || fail "lintian errors"
# lintian itself must have run: a broken installation also exits non-zero.
[ $status -eq 0 ] || grep -qE '^[WI]: ' <<< "$out" || fail "lintian failed ($status)"
echo "lintian: no errors, $(grep -c '^W: ' <<< "$out" || true) warnings"
