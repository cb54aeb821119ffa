#!/usr/bin/env bash
# The program on ARM Linux: the 64-bit build and the 32-bit hard-float one,
# cross-compiled, then the whole end-to-end suite run against each under
# qemu-user with the same expected bytes (the suite itself is the Linux build
# from the test workflow).
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/e2e_shards.sh
source .ci/packages.sh

targets=(aarch64:aarch64-linux-gnu:qemu-aarch64 armhf:arm-linux-gnueabihf:qemu-arm)

missing=()
for target in "${targets[@]}"; do
  IFS=: read -r _ triple _ <<<"$target"
  command -v "$triple-g++" >/dev/null || missing+=("g++-$triple")
done
{ command -v qemu-aarch64 && command -v qemu-arm; } >/dev/null || missing+=(qemu-user)
install_packages arm "${missing[@]}"

# The suite and the Linux reference it compares with, up to date (a no-op
# after the test workflow).
suite=build/release/tests/e2e/e2e_test
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target e2e_test merantok-catalogue >/dev/null

logs="$(mktemp -d -t merantok-arm-logs-XXXXXX)"
trap 'rm -rf "$logs"' EXIT

for target in "${targets[@]}"; do
  IFS=: read -r preset triple qemu <<<"$target"
  started=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
  echo "$preset: built in $((SECONDS - started)) s"
  program="build/$preset/bin/merantok"

  # A fused multiply-add rounds once where the formulas round twice.
  if "$triple-objdump" -d "$program" | grep -qE $'\t(fn?m(add|sub)|vfn?m[as])'; then
    echo "$preset: the program contains fused multiply-adds" >&2
    exit 1
  fi

  # The catalogue tool's log spread: the same catalogues as this host's tool.
  for spread in "20000 --from 10 --to 10000000" "989 --from 10 --to 1000000"; do
    # shellcheck disable=SC2086
    if ! cmp -s <("$qemu" -L "/usr/$triple" "build/$preset/bin/merantok-catalogue" --log $spread) \
      <(build/release/bin/merantok-catalogue --log $spread); then
      echo "$preset: merantok-catalogue --log $spread differs from this host's" >&2
      exit 1
    fi
  done
  echo "$preset: log-spread catalogues identical to this host's"

  export MERANTOK_EXE="$PWD/$program" MERANTOK_RUNNER="$qemu -L /usr/$triple"
  run_e2e_shards "$preset" "$suite" "$logs"
done
