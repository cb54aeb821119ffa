#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for a bounded
# time, starting from its committed corpus in fuzz/corpus/<target>. A crash, a
# sanitizer report, a leak, a slow input or a difference fails the step.
# MERANTOK_FUZZ_SECONDS sets the time per target (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${MERANTOK_FUZZ_SECONDS:-60}"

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
  echo "installing clang and its fuzzer runtime"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

runs="$PWD/build/fuzz/runs"
rm -rf "$runs"
failed=0
for source in fuzz/*_fuzz.cpp; do
  target="$(basename "$source" .cpp)"
  binary="build/fuzz/fuzz/$target"
  echo "== $target: ${seconds}s"
  mkdir -p "$runs/$target/corpus"
  # New inputs go to the run's own corpus; the committed one is only read.
  # Paths are absolute: a target may change its working directory.
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$runs/$target/" \
    "$runs/$target/corpus" "$PWD/fuzz/corpus/$target" >"$runs/$target/log" 2>&1; then
    failed=1
  fi
  if ls "$runs/$target/" | grep -Eq '^(crash|leak|timeout|oom|slow-unit)-'; then
    failed=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' \
    "$runs/$target/log" || true
  if [ "$failed" -ne 0 ]; then
    echo "== $target found a fault; its log ends:"
    tail -n 60 "$runs/$target/log"
    break
  fi
done
exit "$failed"
