#!/usr/bin/env bash
# Whole-process timings of the design jobs on the 989 E192 values from 100
# ohms (P250, T1) with parallel and series pairs (980,099 elements a side):
# the regulator feedback from 0.8 V to 3.3 V within 1 % with a pin current of
# 0 to 50 nA, and the input range of 9 to 12.6 V into 3.3 V within 2 % under
# a 1 M load, each for every ranking key; then the string tripping 1.2 V
# pins at 9 V and 14.5 V within 1 %, on those 989 values alone and on E96
# from 100 ohms to 10 M with parallel pairs, for every key. Prints the median wall time of
# several runs and the largest peak resident memory as /usr/bin/time -v
# reports them, and the program's own line on the search; nothing is
# checked.
#
#   bash bench/design_jobs_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
runs="${2:-5}"
bench="$PWD/$build/bench/design_jobs_bench"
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
"$maker" --series E96 --from 100 --to 10M --power 250 --tolerance 1 >"$work/e96.in" 2>/dev/null

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs one job and key `runs` times; prints "median-seconds peak-kilobytes"
# and keeps the program's last report in $work/said.
measure() {
  local times="$work/times" peak=0 clock kilobytes seconds
  : >"$times"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v -o "$work/one" "$bench" "$1" "$2" "${3:-$work/rset.in}" >"$work/said"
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

echo "thresholds, 9 V and 14.5 V on 1.2 V pins, 1 %, top 10 ($runs runs each)"
for set in "thresholds rset.in 989 values" "thresholds-parallel e96.in E96 100..10M, parallel"; do
  read -r job file words <<<"$set"
  for key in error worst current parts; do
    read -r seconds kilobytes < <(measure "$job" "$key" "$work/$file")
    printf '  %-28s --by %-8s %6.2f s  %7d KB  (%s)\n' "$words" "$key" "$seconds" "$kilobytes" \
      "$(sed -n 's/^  search //p' "$work/said")"
  done
done
