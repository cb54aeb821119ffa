#!/usr/bin/env bash
# A long fuzzing campaign on every core: each target declared in
# fuzz/CMakeLists.txt (or only those named) runs in libFuzzer's fork mode for
# the given hours, with an equal share of the cores, from its committed corpus
# and its dictionary. Afterwards the inputs that add coverage are merged back
# into fuzz/corpus/<target> (-merge=1) for a commit, and every crash, leak,
# timeout or out-of-memory input found is listed.
#
#   fuzz/campaign.sh [hours] [target...]     hours 4 by default, may be a fraction
#
# The work folder (corpora, artifacts, logs) is build/fuzz/campaign.
set -euo pipefail
cd "$(dirname "$0")/.."

hours="${1:-4}"
shift || true
seconds="$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')"

cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(sed -n 's/^ *merantok_fuzz_target(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
for target in "${targets[@]}"; do
  [ -x "build/fuzz/fuzz/$target" ] || { echo "$target: not built"; exit 1; }
done

jobs=$(($(nproc) / ${#targets[@]}))
[ "$jobs" -ge 1 ] || jobs=1
work="$PWD/build/fuzz/campaign"
echo "${#targets[@]} targets, $jobs jobs each, ${seconds}s; work in $work"

for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts" "fuzz/corpus/$target"
  options=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$work/$target/artifacts/")
  if [ -f "fuzz/dict/$target.dict" ]; then options+=(-dict="$PWD/fuzz/dict/$target.dict"); fi
  # The committed corpus is only read here; new inputs gather in the work folder.
  "build/fuzz/fuzz/$target" "${options[@]}" "$work/$target/corpus" "$PWD/fuzz/corpus/$target" \
    >"$work/$target/log" 2>&1 &
done
wait || true

for target in "${targets[@]}"; do
  before="$(find "fuzz/corpus/$target" -type f | wc -l)"
  "build/fuzz/fuzz/$target" -merge=1 -rss_limit_mb=2048 \
    "$PWD/fuzz/corpus/$target" "$work/$target/corpus" >"$work/$target/merge.log" 2>&1
  after="$(find "fuzz/corpus/$target" -type f | wc -l)"
  coverage="$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$work/$target/log" | tail -n 1 || true)"
  echo "== $target: ${coverage:-no coverage line}; corpus $before -> $after inputs"
  find "$work/$target/artifacts" -type f -printf '   finding: %p\n'
done
