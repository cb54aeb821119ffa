#!/usr/bin/env bash
# Whole-process timings of merantok (the fast search) against merantok-reference
# (the exhaustive search) on generated catalogues, then the search benchmark's
# thread scaling. Every run is timed with /usr/bin/time -v: wall-clock time and
# peak resident memory.
#
#   bench/run_benchmarks.sh [BUILD_DIR]      (default build/release)
#
# With a build of the software extended type (SOFT_BUILD, default build/soft
# when it is there: cmake --preset soft && cmake --build --preset soft) its
# program is timed against this one, in turn, on two of the cases.
# QUICK=1 skips the exhaustive run on the paralleled E96 set (several minutes);
# FULL=1 adds it on the 989-value set too (about an hour).
# WORK_DIR keeps the catalogues and reports there instead of a temporary folder.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

use_build "${1:-}"
search_bench="$build/bench/search_bench"
need_built "build first (cmake --workflow --preset test)" "$program" "$reference" "$maker"
need_time
make_work merantok-bench reusable
echo "cores: $(nproc); work directory: $work"

# The paralleling answer and the six design values, CR LF ended.
answers() {
  local line
  for line in "$@"; do printf '%s\r\n' "$line"; done
}

# Runs one executable in a case's directory with its answers; leaves
# stdout.<label> and rcon.<label> there and prints "seconds peak-KB".
timed_run() {
  local dir=$1 exe=$2 label=$3
  (
    cd "$dir"
    rm -f rcon.txt "rcon.$label"
    sync
    run_timed "$exe" <answers.txt >"stdout.$label" 2>"stderr.$label"
    mv rcon.txt "rcon.$label"
    printf '%.4f %d\n' "$seconds" "$peak_kb"
  )
}

# Best of five for the fast engine (its runs are short), one exhaustive run.
best_fast() {
  local dir=$1 best="" k result
  for k in 1 2 3 4 5; do
    result=$(timed_run "$dir" "$program" fast)
    if [ -z "$best" ] || awk -v a="${result% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then
      best=$result
    fi
  done
  echo "$best"
}

same() {
  local dir=$1
  if cmp -s "$dir/stdout.fast" "$dir/stdout.reference" && cmp -s "$dir/rcon.fast" "$dir/rcon.reference"; then
    echo "identical"
  else
    echo "DIFFERENT"
  fi
}

compare_case() {
  local name=$1
  local dir="$work/$name"
  local f r
  f=$(best_fast "$dir")
  r=$(timed_run "$dir" "$reference" reference)
  printf '%-12s %8d elements  fast %8.3f s %7d KB   exhaustive %8.2f s %7d KB   %6.0f x faster   report %s (%s lines)\n' \
    "$name" "$(elements "$dir")" ${f% *} ${f#* } ${r% *} ${r#* } \
    "$(awk -v a="${r% *}" -v b="${f% *}" 'BEGIN { print a / (b > 0 ? b : 0.01) }')" \
    "$(same "$dir")" "$(found "$dir")"
}

elements() { grep -a "NUMBER OF PARALLELs AND SINGLEs:" "$1/stdout.fast" | tr -dc '0-9'; }
found() { grep -a "SUCCESSFUL CONFIGURATIONS:" "$1/rcon.fast" | tr -dc '0-9'; }

setup() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  "$@" >"$work/$name/rset.in"
}

# 20,000 log-spread singles, 12 V to 5 V at 1 %.
setup singles20k catalogue --log 20000 --from 10 --to 10000000 --tolerance 1
answers n 12 5 1 100 10 0.1 >"$work/singles20k/answers.txt"
compare_case singles20k

# 481 E96 values from 100 ohm to 10 Mohm (five decades) with every pair.
setup e96pairs catalogue --series E96 --from 100 --to 10000000 --tolerance 1
answers y 12 5 1 100 10 0.1 >"$work/e96pairs/answers.txt"
if [ "${QUICK:-0}" = 1 ]; then
  f=$(best_fast "$work/e96pairs")
  printf '%-12s %8d elements  fast %8.3f s %7d KB   (exhaustive skipped)\n' e96pairs \
    "$(elements "$work/e96pairs")" ${f% *} ${f#* }
else
  compare_case e96pairs
fi

# 989 log-spread values with every pair (the largest table), 0.1 %, an
# internal-resistance window of 100 ohm to 2 kOhm: the run against a copy of
# its own report on the same disk.
setup pairs989 catalogue --log 989 --from 10 --to 1000000 --tolerance 1
answers y 12 5 0.1 1000 2 0.1 >"$work/pairs989/answers.txt"
f=$(timed_run "$work/pairs989" "$program" fast)
copy=$(
  cd "$work/pairs989"
  rm -f copy.txt
  sync
  started=$(date +%s%N)
  cp rcon.fast copy.txt
  ended=$(date +%s%N)
  rm -f copy.txt
  awk -v us="$(( (ended - started) / 1000 ))" 'BEGIN { printf "%.3f", us / 1e6 }'
)
printf '%-12s %8d elements  fast %8.3f s %7d KB   cp of its %s-byte report %.3f s   ratio %.2f\n' \
  pairs989 "$(elements "$work/pairs989")" ${f% *} ${f#* } "$(stat -c %s "$work/pairs989/rcon.fast")" \
  "$copy" "$(awk -v a="${f% *}" -v b="$copy" 'BEGIN { print a / b }')"
if [ "${FULL:-0}" = 1 ]; then
  r=$(timed_run "$work/pairs989" "$reference" reference)
  printf '%-12s exhaustive %.2f s %d KB   report %s\n' pairs989 ${r% *} ${r#* } "$(same "$work/pairs989")"
fi

# The software extended type against the hardware one, whole process: runs
# in turn (hardware, software, ...), five pairs, the median of the pairs'
# wall-time ratios; the reports must be the same bytes.
soft="${SOFT_BUILD:-build/soft}/bin/merantok"
if [ -x "$soft" ]; then
  for name in singles20k pairs989; do
    ratios=()
    for k in 1 2 3 4 5; do
      h=$(timed_run "$work/$name" "$program" fast)
      s=$(timed_run "$work/$name" "$(realpath "$soft")" soft)
      ratios+=("$(awk -v a="${s% *}" -v b="${h% *}" 'BEGIN { print a / b }')")
    done
    verdict=identical
    cmp -s "$work/$name/rcon.fast" "$work/$name/rcon.soft" || verdict=DIFFERENT
    cmp -s "$work/$name/stdout.fast" "$work/$name/stdout.soft" || verdict=DIFFERENT
    printf '%-12s software extended type: last pair %.3f s against %.3f s, median ratio %.2f   report %s\n' \
      "$name" ${s% *} ${h% *} "$(printf '%s\n' "${ratios[@]}" | sort -g | sed -n 3p)" "$verdict"
  done
fi
rm -f "$work"/pairs989/rcon.* "$work"/e96pairs/rcon.* "$work"/singles20k/rcon.*

# The search alone, in memory, from one thread to all cores.
if [ -x "$search_bench" ]; then
  "$search_bench" --benchmark_filter=BM_Fast
fi
