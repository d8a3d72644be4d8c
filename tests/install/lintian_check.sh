#!/bin/sh
# Lintian over the .deb that deb_check.sh built: lintian_check.sh OUT_DIR
# Errors fail; warnings and infos are printed for the record. Skipped (77) without lintian.
if ! command -v lintian >/dev/null 2>&1; then
  echo "SKIP: lintian is not installed (scripts/setup.sh --tests)"
  exit 77
fi
deb=$(ls "$1"/kipo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in $1"; exit 1; }
out=$(lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges')
echo "$out"
if echo "$out" | grep -q '^E: '; then
  echo "FAIL: lintian reports errors"
  exit 1
fi
echo "OK: no lintian errors"
