#!/usr/bin/env bash
# The WebAssembly build against the native build with the same software
# extended type: whole processes on one core (taskset -c 0), merantok.js under
# node and the soft preset's merantok, on the 481-value E96 catalogue (100 ohms
# to 10 Mohm) with paralleling; then, in headless Chromium, the page's answer
# after a change of a field (E24 paralleled; E96 100 ohms to 10 Mohm with
# parallel and series pairs) and the page's own time for the same run.
# Prints each side's median wall time and their ratio.
#
#   bench/wasm_bench.sh [RUNS]      (default 7; build the wasm and soft presets first)
set -euo pipefail
source "$(dirname "$0")/harness.sh"

runs="${1:-7}"
use_build build/soft
wasm="$PWD/build/wasm/bin/merantok.js"
native="$program"
need_built "cmake --workflow of the wasm and soft presets first" "$wasm" "$native" "$maker"
make_work merantok-wasm-bench
catalogue --series E96 --from 100 --to 10M >"$work/rset.in"
printf 'y\n12\n5\n0.1\n100\n10\n0.1\n' >"$work/answers.txt"

# Median wall milliseconds of RUNS whole-process runs of a command in the work folder.
median_ms() {
  local run started ended
  for ((run = 0; run < runs; ++run)); do
    started=$(date +%s%N)
    (cd "$work" && taskset -c 0 "$@" <answers.txt >/dev/null)
    ended=$(date +%s%N)
    echo "$(((ended - started) / 1000000))"
  done | median
}

(cd "$work" && "$native" <answers.txt >native-console.txt && cp rcon.txt native-rcon.txt)
(cd "$work" && node "$wasm" <answers.txt >wasm-console.txt)
cmp -s "$work/rcon.txt" "$work/native-rcon.txt" && cmp -s "$work/wasm-console.txt" "$work/native-console.txt" ||
  { echo "the two builds disagree" >&2; exit 1; }
echo "E96 100..10M, 481 values, paralleling: $(tail -n 1 "$work/rcon.txt" | tr -d '\r')"

native_ms=$(median_ms "$native")
wasm_ms=$(median_ms node "$wasm")
echo "native soft build: median $native_ms ms over $runs runs on one core"
echo "merantok.js under node: median $wasm_ms ms"
echo "ratio wasm / native: $(awk -v a="$wasm_ms" -v b="$native_ms" 'BEGIN { printf "%.2f", a / b }')"

if [ -d web/browser_test/node_modules ] && command -v chromium >/dev/null; then
  taskset -c 0 node web/browser_test/page_bench.mjs build/wasm/web/site "$runs" | grep 'median'
else
  echo "page: skipped (run .ci/browser.sh once for Chromium and puppeteer-core)"
fi
