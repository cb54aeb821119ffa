#!/usr/bin/env bash
# Whole-process timings of merantok-design on the 989 E192 values from 100
# ohms (P250, T1): with parallel and series pairs (980,099 elements a side)
# for every ranking key, and with parallel pairs only at 0.1 % against the
# program's own run on the same question. Prints the median wall time of
# several runs and the largest peak resident memory; nothing is checked.
#
#   bash bench/design_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
runs="${2:-5}"
design="$PWD/$build/bin/merantok-design"
program="$PWD/$build/bin/merantok"
maker="$PWD/$build/bin/merantok-catalogue"
for exe in "$design" "$program" "$maker"; do
  [[ -x "$exe" ]] || { echo "missing $exe: build the release preset first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The series from 100 ohms (the lowest E192 value in whole ohms), cut to the
# 989 values whose pairs the program's table still holds.
"$maker" --series E192 --from 100 --to 100M --power 250 --tolerance 1 2>/dev/null |
  awk 'BEGIN { n = 0 } /^[0-9]/ { if (n++ >= 989) next } { print }' >"$work/rset.in"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs a command `runs` times; prints "median-seconds peak-kilobytes".
measure() {
  local times="$work/times" peak=0
  : >"$times"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/one" "$@" >/dev/null 2>&1 || true
    read -r seconds kilobytes <"$work/one"
    echo "$seconds" >>"$times"
    ((kilobytes > peak)) && peak=$kilobytes
  done
  echo "$(median <"$times") $peak"
}

question=(--vin 12 --vout 5 --deviation 1 --load 100k --ri-max 10k --ri-min 100 --top 10)
keys=("error" "worst" "current" "ri --ri 1k" "parts")

echo "merantok-design, 989 values, --parallel --series, 12 V to 5 V, 1 %, 100k load, Ri 100..10k, top 10"
for key in "${keys[@]}"; do
  # shellcheck disable=SC2086
  read -r seconds kilobytes < <(measure "$design" "${question[@]}" --parallel --series --by $key "$work/rset.in")
  printf '  --by %-10s %6.2f s  %7d KB\n' "$key" "$seconds" "$kilobytes"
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
  read -r seconds kilobytes < <(measure "$design" "${fine[@]}" --parallel --by $key "$work/rset.in")
  printf '  --by %-10s %6.2f s  %7d KB  (%.2f of the program'"'"'s time)\n' "$key" "$seconds" \
    "$kilobytes" "$(echo "$seconds / $program_seconds" | bc -l)"
done
