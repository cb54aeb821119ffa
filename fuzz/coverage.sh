#!/usr/bin/env bash
# Line, function and branch coverage of the committed fuzz corpora: every
# target declared in fuzz/CMakeLists.txt is built with clang's source-based
# coverage (no sanitizers, the fuzzer's main only replays), runs each input of
# fuzz/corpus/<target> once, and llvm-cov reports over the libraries and the
# tools together.
#
#   fuzz/coverage.sh [more llvm-cov report arguments]
#
# Writes build/fuzz-coverage/report.txt (the summary per file) and
# build/fuzz-coverage/html/index.html (each line with its count).
set -euo pipefail
cd "$(dirname "$0")/.."

build="$PWD/build/fuzz-coverage"
flags="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DMERANTOK_TESTS=OFF -DMERANTOK_BENCHMARKS=OFF -DMERANTOK_FUZZ=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc)"

mapfile -t targets < <(sed -n 's/^ *merantok_fuzz_target(\([a-z_0-9]*\).*/\1/p' fuzz/CMakeLists.txt)
profiles="$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for target in "${targets[@]}"; do
  binary="$build/fuzz/$target"
  [ -x "$binary" ] || continue
  [ -d "fuzz/corpus/$target" ] || continue
  # Replays the inputs only; a target may change its working directory.
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$binary" -runs=0 \
    "$PWD/fuzz/corpus/$target" >"$profiles/$target.log" 2>&1 || true
  objects+=(-object "$binary")
done

llvm-profdata merge -sparse "$profiles"/*.profraw -o "$build/fuzz.profdata"
sources=("$PWD/catalogue" "$PWD/resolver" "$PWD/report_line" "$PWD/ranking" "$PWD/report_scan"
  "$PWD/design" "$PWD/tools")
ignore='(_test|_bench|main)\.cpp$'
llvm-cov report "${objects[@]:1}" -instr-profile="$build/fuzz.profdata" \
  -ignore-filename-regex="$ignore" "$@" "${sources[@]}" | tee "$build/report.txt"
llvm-cov show "${objects[@]:1}" -instr-profile="$build/fuzz.profdata" -format=html \
  -ignore-filename-regex="$ignore" -show-branches=count -output-dir="$build/html" "${sources[@]}"
echo "coverage: $build/report.txt, $build/html/index.html"
