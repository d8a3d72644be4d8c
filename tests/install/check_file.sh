#!/bin/sh
# One check of an installed desktop file: check_file.sh desktop|metainfo|man FILE...
# A check passes when its tool reports nothing wrong; it is skipped (77) without the tool.
kind=$1
shift
case $kind in
  desktop) tool=desktop-file-validate ;;
  metainfo) tool=appstreamcli ;;
  man) tool=man ;;
  *) echo "unknown check $kind"; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIP: $tool is not installed (scripts/setup.sh --tests)"
  exit 77
fi
status=0
for f in "$@"; do
  case $kind in
    desktop) out=$(desktop-file-validate "$f" 2>&1) || status=1 ;;
    metainfo)
      # Warnings and errors fail validation; infos and pedantic hints do not.
      out=$(appstreamcli validate --no-net --explain "$f" 2>&1) || status=1
      echo "$out"
      out="" ;;
    # Any warning of the formatter counts; the page itself goes nowhere.
    man) out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$f" 2>&1 >/dev/null) ;;
  esac
  if [ -n "$out" ]; then
    echo "$f:"
    echo "$out"
    status=1
  fi
done
[ $status -eq 0 ] && echo "OK: $*"
exit $status
