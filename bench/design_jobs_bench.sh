#!/usr/bin/env bash
# Whole-process timings of the design jobs on the 989 E192 values from 100
# ohms (P250, T1) with parallel and series pairs (980,099 elements a side):
# the regulator feedback from 0.8 V to 3.3 V within 1 % with a pin current of
# 0 to 50 nA, and the input range of 9 to 12.6 V into 3.3 V within 2 % under
# a 1 M load, each for every ranking key. Prints the median wall time of
# several runs and the largest peak resident memory as /usr/bin/time -v
# reports them, and the program's own line on the search; nothing is
# checked.
#
#   bash bench/design_jobs_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
runs="${2:-5}"
bench="$PWD/$build/design/design_jobs_bench"
maker="$PWD/$build/bin/merantok-catalogue"
for exe in "$bench" "$maker"; do
  [[ -x "$exe" ]] || { echo "missing $exe: build the release preset first" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (the time package)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The catalogue of bench/design_bench.sh: the series from 100 ohms cut to
# the 989 values whose pairs the program's table still holds.
"$maker" --series E192 --from 100 --to 100M --power 250 --tolerance 1 2>/dev/null |
  awk 'BEGIN { n = 0 } /^[0-9]/ { if (n++ >= 989) next } { print }' >"$work/rset.in"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs one job and key `runs` times; prints "median-seconds peak-kilobytes"
# and keeps the program's last report in $work/said.
measure() {
  local times="$work/times" peak=0 clock kilobytes seconds
  : >"$times"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/one" "$bench" "$1" "$2" "$work/rset.in" >"$work/said"
    clock="$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/one")"
    # h:mm:ss or m:ss.cc
    seconds="$(echo "$clock" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')"
    kilobytes="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/one")"
    echo "$seconds" >>"$times"
    ((kilobytes > peak)) && peak=$kilobytes
  done
  echo "$(median <"$times") $peak"
}

echo "design jobs, 989 values, parallel and series pairs, top 10 ($runs runs each)"
for job in feedback range; do
  keys=(error worst current parts)
  [[ $job == range ]] && keys=(error worst current ri parts)
  for key in "${keys[@]}"; do
    read -r seconds kilobytes < <(measure "$job" "$key")
    printf '  %-8s --by %-8s %6.2f s  %7d KB  (%s)\n' "$job" "$key" "$seconds" "$kilobytes" \
      "$(sed -n 's/^  search //p' "$work/said")"
  done
done
