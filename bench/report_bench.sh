#!/usr/bin/env bash
# merantok-report on the largest report: the 989-value catalogue with every
# parallel pair (about 470 MB, 3.8 million lines), against `wc -l` on the same
# file, both from the page cache. Runs alternate (wc, then each command) so
# that both see the same machine; medians of the wall times and the peak
# resident memory from /usr/bin/time -v.
#
#   bench/report_bench.sh [BUILD_DIR]      (default build/release)
#
# RUNS sets the number of paired runs (default 7); WORK_DIR keeps the
# catalogue and the report there instead of a temporary folder.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

use_build "${1:-}"
need_built "build first (cmake --workflow --preset test)" "$program" "$maker" "$report_tool"
need_time
runs="${RUNS:-7}"
make_work merantok-report-bench reusable
cd "$work"
if [ ! -f rcon.txt ]; then
  catalogue --log 989 --from 10 --to 1M --tolerance 1 >rset.in
  # 12 V to 5 V within 0.018 %, a 1 Mohm load, Ri from 100 ohm to 2 kohm.
  printf '%s\r\n' y 12 5 0.018 1000 2 0.1 >answers.txt
  "$program" <answers.txt >/dev/null
fi
echo "report: $(stat -c %s rcon.txt) bytes, $(wc -l <rcon.txt) lines; cores: $(nproc)"
cat rcon.txt >/dev/null  # into the page cache

# Prints "seconds peak-KB" of one run.
timed() {
  run_timed "$@" >/dev/null 2>&1
  echo "$seconds $peak_kb"
}

commands=(
  "best"
  "best --by worst --top 20 --table"
  "best --singles --max-spread 1.2 --ri-min 150"
  "summary"
)
: >wc.times
for k in "${!commands[@]}"; do : >"cmd$k.times"; : >"cmd$k.rss"; done
for _ in $(seq "$runs"); do
  timed wc -l rcon.txt | cut -d' ' -f1 >>wc.times
  for k in "${!commands[@]}"; do
    # shellcheck disable=SC2086
    result=$(timed "$report_tool" ${commands[$k]} rcon.txt)
    echo "${result% *}" >>"cmd$k.times"
    echo "${result#* }" >>"cmd$k.rss"
  done
done
wc_median=$(median <wc.times)
printf '%-52s %8.3f s\n' "wc -l" "$wc_median"
for k in "${!commands[@]}"; do
  t=$(median <"cmd$k.times")
  rss=$(sort -n "cmd$k.rss" | tail -1)
  printf '%-52s %8.3f s  %6d KB peak  %5.2f x wc -l\n' "merantok-report ${commands[$k]}" "$t" \
    "$rss" "$(awk -v a="$t" -v b="$wc_median" 'BEGIN { print a / b }')"
done
# Standard input is read from start to end, on one thread.
started=$(date +%s%N)
"$report_tool" best - <rcon.txt >/dev/null
ended=$(date +%s%N)
printf '%-52s %8.3f s\n' "merantok-report best - (standard input)" \
  "$(awk -v ns="$((ended - started))" 'BEGIN { print ns / 1e9 }')"
