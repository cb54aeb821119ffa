# Sourced by the CI steps that run the end-to-end suite against a program
# built for another platform (MERANTOK_EXE, started through MERANTOK_RUNNER):
# the suite sharded over the cores, since the loader's start-up dominates
# each run, then one summary with the reason of every skip.
#
#   run_e2e_shards LABEL SUITE LOGS
run_e2e_shards() {
  local label=$1 suite=$2 logs=$3
  local shards started shard failed_shards=0 pids=()
  shards="$(( $(nproc) > 2 ? $(nproc) : 2 ))"
  started=$SECONDS
  for ((shard = 0; shard < shards; ++shard)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$suite" >"$logs/shard-$shard.txt" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < shards; ++shard)); do
    if ! wait "${pids[$shard]}"; then
      failed_shards=$((failed_shards + 1))
      echo "== $label: shard $shard failed" >&2
      cat "$logs/shard-$shard.txt" >&2
    fi
  done

  # Each test's own result line carries its time; the closing lists do not.
  results() { cat "$logs"/shard-*.txt | grep -cE "^\[ *$1 *\] .* \([0-9]+ ms\)\$" || true; }
  local passed failed skipped
  passed=$(results OK)
  failed=$(results FAILED)
  skipped=$(results SKIPPED)
  # A skip's reason is the line before its result line.
  awk -v label="$label" '/^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print label ": skipped " $4 ": " reason } { reason = $0 }' \
    "$logs"/shard-*.txt
  echo "$label: e2e suite in $((SECONDS - started)) s on $shards shards"
  echo "$label: $passed passed, $failed failed, $skipped skipped"
  rm -f "$logs"/shard-*.txt
  [ "$failed_shards" -eq 0 ]
}
