#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs every target that
# fuzz/CMakeLists.txt declares, side by side within the core count, starting
# from its committed corpus in fuzz/corpus/<target> and with its dictionary
# fuzz/dict/<target>.dict when there is one. A crash, a sanitizer report, a
# leak, a slow input or a difference fails the step. Each target's executions
# a second and its coverage (cov: edges, ft: features) are printed.
#
# MERANTOK_FUZZ_BUDGET is the wall time for all runs together, in seconds (120
# by default): the targets are run in as many rounds as the cores need, each
# round for the budget divided by the rounds, so 2 cores give each target a
# third of what 6 or more give it. MERANTOK_FUZZ_SECONDS, when set, is the
# time per target instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/packages.sh

budget="${MERANTOK_FUZZ_BUDGET:-120}"

fuzzer_links() {
  local probe
  probe="$(mktemp -d)"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

if ! command -v clang++ >/dev/null 2>&1 || ! fuzzer_links; then
  install_packages fuzz clang libclang-rt-14-dev
  if ! fuzzer_links; then
    echo "fuzz: clang++ cannot link a libFuzzer target here" >&2
    exit 1
  fi
fi

cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

# The targets are the ones the build declares.
mapfile -t targets < <(sed -n 's/^ *merantok_fuzz_target(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt)
built=()
for target in "${targets[@]}"; do
  if [ -x "build/fuzz/fuzz/$target" ]; then
    built+=("$target")
  else
    echo "== $target: not built on this machine"
  fi
done
[ "${#built[@]}" -gt 0 ] || { echo "no fuzz target built"; exit 1; }

cores="$(nproc)"
slots=$((cores < ${#built[@]} ? cores : ${#built[@]}))
rounds=$(((${#built[@]} + slots - 1) / slots))
seconds="${MERANTOK_FUZZ_SECONDS:-$((budget / rounds))}"
echo "== ${#built[@]} targets, $slots at a time, ${seconds}s each (${cores} cores)"

runs="$PWD/build/fuzz/runs"
rm -rf "$runs"

# New inputs go to the run's own corpus; the committed one is only read.
# Paths are absolute: a target may change its working directory.
run_target() {
  local target="$1"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$runs/$target/")
  if [ -f "fuzz/dict/$target.dict" ]; then options+=(-dict="$PWD/fuzz/dict/$target.dict"); fi
  mkdir -p "$runs/$target/corpus" "fuzz/corpus/$target"
  local status=0
  "build/fuzz/fuzz/$target" "${options[@]}" "$runs/$target/corpus" "$PWD/fuzz/corpus/$target" \
    >"$runs/$target/log" 2>&1 || status=$?
  echo "$status" >"$runs/$target/status"
}

running=0
for target in "${built[@]}"; do
  if [ "$running" -ge "$slots" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${built[@]}"; do
  log="$runs/$target/log"
  status="$(cat "$runs/$target/status" 2>/dev/null || echo 1)"
  # The last status line carries the coverage; the final stats the rate.
  coverage="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)"
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  echo "== $target: ${executions:-?} executions, ${rate:-?}/s, ${coverage:-no coverage line}"
  if [ "$status" -ne 0 ] || ls "$runs/$target/" | grep -Eq '^(crash|leak|timeout|oom|slow-unit)-'; then
    echo "== $target found a fault; its log ends:"
    tail -n 60 "$log"
    failed=1
  fi
done
exit "$failed"
