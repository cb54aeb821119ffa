#!/usr/bin/env bash
# Whole-process timings of merantok-design on the 989 E192 values from 100
# ohms (P250, T1): with parallel and series pairs (980,099 elements a side)
# for every ranking key and with the parts on hand (--stock, --by new), and
# with parallel pairs only at 0.1 % against the
# program's own run on the same question. Prints the median wall time of
# several runs and the largest peak resident memory; nothing is checked.
#
#   bash bench/design_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
source "$(dirname "$0")/harness.sh"

use_build "${1:-}"
runs="${2:-5}"
need_built "build the release preset first" "$design_tool" "$program" "$maker"
need_time
make_work merantok-design-bench
# The series from 100 ohms (the lowest E192 value in whole ohms), cut to the
# 989 values whose pairs the program's table still holds.
catalogue --series E192 --from 100 --to 100M --power 250 --tolerance 1 |
  awk 'BEGIN { n = 0 } /^[0-9]/ { if (n++ >= 989) next } { print }' >"$work/rset.in"

# Runs a command `runs` times, its output discarded; prints "median-seconds
# peak-kilobytes".
measure() {
  local times="$work/times" peak=0
  : >"$times"
  for _ in $(seq "$runs"); do
    run_timed "$@" >/dev/null 2>&1
    echo "$seconds" >>"$times"
    ((peak_kb > peak)) && peak=$peak_kb
  done
  echo "$(median <"$times") $peak"
}

question=(--vin 12 --vout 5 --deviation 1 --load 100k --ri-max 10k --ri-min 100 --top 10)
keys=("error" "worst" "current" "ri --ri 1k" "parts")

echo "merantok-design, 989 values, --parallel --series, 12 V to 5 V, 1 %, 100k load, Ri 100..10k, top 10"
for key in "${keys[@]}"; do
  # shellcheck disable=SC2086
  read -r seconds kilobytes < <(measure "$design_tool" "${question[@]}" --parallel --series --by $key "$work/rset.in")
  printf '  --by %-10s %6.2f s  %7d KB\n' "$key" "$seconds" "$kilobytes"
done

# The parts on hand against the same run without them: --stock alone,
# --by new with five values on the board and with every 25th value, both
# with --stock. Each should stay within twice the --by parts time above.
board_few=10k,4k7,100k,1k,2k2
board_many=$(grep '^[0-9]' "$work/rset.in" | tr -d '\r' | awk 'NR % 25 == 0' | paste -sd, -)
echo "the same, with the parts on hand"
for extra in "--stock" "--by new --reuse $board_few" "--by new --reuse $board_many" \
  "--stock --by new --reuse $board_few"; do
  # shellcheck disable=SC2086
  read -r seconds kilobytes < <(measure "$design_tool" "${question[@]}" --parallel --series $extra "$work/rset.in")
  printf '  %-40.40s %6.2f s  %7d KB\n' "$extra" "$seconds" "$kilobytes"
done

echo "the same catalogue, --parallel only, 0.1 %"
mkdir -p "$work/run"
cp "$work/rset.in" "$work/run/rset.in"
printf 'y\r\n12\r\n5\r\n0.1\r\n100\r\n10\r\n0.1\r\n' >"$work/answers"
read -r seconds kilobytes < <(measure sh -c "cd '$work/run' && '$program' <'$work/answers'")
printf '  merantok         %6.2f s  %7d KB  (report of %s bytes)\n' "$seconds" "$kilobytes" \
  "$(wc -c <"$work/run/rcon.txt")"
program_seconds=$seconds
fine=(--vin 12 --vout 5 --deviation 0.1 --load 100k --ri-max 10k --ri-min 100 --top 10)
for key in "${keys[@]}"; do
  # shellcheck disable=SC2086
  read -r seconds kilobytes < <(measure "$design_tool" "${fine[@]}" --parallel --by $key "$work/rset.in")
  printf '  --by %-10s %6.2f s  %7d KB  (%.2f of the program'"'"'s time)\n' "$key" "$seconds" \
    "$kilobytes" "$(echo "$seconds / $program_seconds" | bc -l)"
done
