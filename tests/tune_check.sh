#!/usr/bin/env bash
# The tune plays in a second, independent XM player: openmpt123 reads it without a warning and
# finds at least a minute of music and several channels.
set -u
tune="$1"
command -v openmpt123 > /dev/null || { echo "SKIP: openmpt123 is not installed"; exit 77; }
out=$(openmpt123 --info "$tune" 2> err.txt); rc=$?
[ $rc -eq 0 ] || { echo "openmpt123 failed ($rc)"; cat err.txt; exit 1; }
if [ -s err.txt ] || grep -qi warn <<< "$out"; then echo "openmpt123 warned:"; cat err.txt; echo "$out"; exit 1; fi
dur=$(sed -n 's/^Duration\.*: *\([0-9]*\):\([0-9]*\).*/\1 \2/p' <<< "$out")
read -r min sec <<< "$dur"
[ -n "${min:-}" ] && [ $((10#$min * 60 + 10#$sec)) -ge 60 ] || { echo "tune too short: $dur"; exit 1; }
chans=$(sed -n 's/^Channels\.*: *\([0-9]*\).*/\1/p' <<< "$out")
[ "${chans:-0}" -ge 4 ] || { echo "too few channels: $chans"; exit 1; }
echo "tune: ${min}:${sec}, $chans channels, no warnings"
