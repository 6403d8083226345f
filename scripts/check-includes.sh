#!/usr/bin/env bash
# Second line behind the build's include roots: finds includes that could slip
# past them. A relative path that climbs out of its folder ("../"), and an
# internal/ header reached from outside its own module.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r line; do
  echo "include climbs out of its folder: $line"; status=1
done < <(grep -rnE '#include "\.\./' engine framework game app bench tests fuzz 2>/dev/null || true)
while IFS= read -r line; do
  file=${line%%:*}
  inc=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"${line#*:*:}")
  case "$file" in tests/*) continue ;; esac          # white-box tests may
  mod=$(dirname "$inc"); mod=${mod%/internal}
  case "$file" in "$mod"/*) ;; *) echo "internal header of another module: $line"; status=1 ;; esac
done < <(grep -rnE '#include "[^"]*/internal/' engine framework game app bench 2>/dev/null || true)
exit $status
