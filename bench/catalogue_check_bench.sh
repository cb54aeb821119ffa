#!/usr/bin/env bash
# merantok-catalogue --check and --fix on files of about 2 GB: the peak
# resident memory (from /usr/bin/time -v) and the wall time of each, which
# must stay far below the file's size. The files:
#   remarks  4 KiB remark lines, P250 first: every line a finding, read up to
#            the lines merantok reads (490,700), about 2 GB
#   binary   NUL bytes: no catalogue, said once
#   report   merantok report lines: no catalogue, said once
#
#   bench/catalogue_check_bench.sh [BUILD_DIR]      (default build/release)
#
# WORK_DIR keeps the generated files there instead of a temporary folder.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

use_build "${1:-}"
need_built "build first (cmake --workflow --preset test)" "$maker"
need_time
make_work merantok-catalogue-bench reusable
cd "$work"
size=$((2 * 1024 * 1024 * 1024))
line="#$(head -c 4093 /dev/zero | tr '\0' x)"$'\r'
[ -f remarks.in ] || { printf 'P250\r\n'; yes "$line" | head -c "$size"; } >remarks.in || true
[ -f binary.in ] || head -c "$size" /dev/zero >binary.in
report_line='UpperR4700 LowerR3300 Vo=4.95000V  Voload=4.85586V  Id=1.500000 Ri:1938.750 VoutTollerance +1.177%,-1.173%'$'\r'
[ -f report.in ] || yes "$report_line" | head -c "$size" >report.in || true

# Prints "name seconds peak-KB status" of one run.
measure() {
  local name="$1"
  shift
  run_timed "$@" >/dev/null 2>stderr.txt
  printf '%-24s %6.2f s %8s KB  status %s  %s\n' "$name" "$seconds" "$peak_kb" "$status" \
    "$(head -c 100 stderr.txt | head -1)"
}

for file in remarks.in binary.in report.in; do
  echo "$file: $(stat -c %s "$file") bytes"
  measure "--check $file" "$maker" --check "$file"
  measure "--fix $file -o" "$maker" --fix "$file" -o fixed.out
  rm -f fixed.out
done
