# Runs the end-to-end suite against another build of the program, sharded over
# the cores (a loader's start-up is most of each run), and sums up the results.
# Sourced by the CI steps; usage: e2e_sharded LABEL SUITE, with MERANTOK_EXE and
# MERANTOK_RUNNER exported.
e2e_sharded() {
  local label=$1 suite=$2 logs started shard failed_shards=0
  logs="$(mktemp -d /tmp/merantok-e2e-logs-XXXXXX)"
  export GTEST_TOTAL_SHARDS="$(($(nproc) > 2 ? $(nproc) : 2))"
  started=$SECONDS
  local pids=()
  for ((shard = 0; shard < GTEST_TOTAL_SHARDS; ++shard)); do
    GTEST_SHARD_INDEX=$shard "$suite" >"$logs/shard-$shard.txt" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < GTEST_TOTAL_SHARDS; ++shard)); do
    if ! wait "${pids[$shard]}"; then
      failed_shards=$((failed_shards + 1))
      echo "== $label: shard $shard failed" >&2
      cat "$logs/shard-$shard.txt" >&2
    fi
  done
  # Each test's own result line carries its time; the closing lists do not.
  results() { cat "$logs"/shard-*.txt | grep -cE "^\[ *$1 *\] .* \([0-9]+ ms\)\$" || true; }
  # A skip's reason is the line before its result line.
  awk -v label="$label" \
    '/^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print label ": skipped " $4 ": " reason } { reason = $0 }' \
    "$logs"/shard-*.txt
  echo "$label: e2e suite in $((SECONDS - started)) s on $GTEST_TOTAL_SHARDS shards"
  echo "$label: $(results OK) passed, $(results FAILED) failed, $(results SKIPPED) skipped"
  rm -rf "$logs"
  [ "$failed_shards" -eq 0 ]
}
