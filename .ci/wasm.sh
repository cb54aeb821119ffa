#!/usr/bin/env bash
# The WebAssembly build: the wasm preset (emscripten), then the whole
# end-to-end suite run against merantok.js under node (the suite itself is
# the Linux build from the test workflow). Under node the program takes the
# decimal separator from the locale as the native one does, so the case of
# the comma locale must run there, not be skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
need_emscripten wasm

started=$SECONDS
cmake --preset wasm >/dev/null
cmake --build --preset wasm
echo "wasm: built in $((SECONDS - started)) s"

suite=build/release/tests/e2e/e2e_test
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target e2e_test >/dev/null

logs="$(mktemp -d -t merantok-wasm-logs-XXXXXX)"
trap 'rm -rf "$logs"' EXIT
source .ci/e2e_shards.sh
export MERANTOK_EXE="$PWD/build/wasm/bin/merantok.js" MERANTOK_RUNNER=node
run_e2e_shards wasm "$suite" "$logs"

comma="$("$suite" --gtest_filter='ResistorSet.DecimalSeparatorComesFromTheLocale' 2>&1)" ||
  { echo "$comma" >&2; exit 1; }
if grep -q '^\[  SKIPPED \]' <<<"$comma" || ! grep -q '^\[  PASSED  \] 1 test' <<<"$comma"; then
  echo "wasm: the comma locale's case did not run under node:" >&2
  echo "$comma" >&2
  exit 1
fi
echo "wasm: the comma locale's case ran and passed under node"
