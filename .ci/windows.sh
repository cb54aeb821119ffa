#!/usr/bin/env bash
# The program on its home platform: the 32-bit Windows console build,
# cross-compiled, then the whole end-to-end suite run against it under Wine
# (the suite itself is the Linux build from the test workflow).
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/packages.sh
source .ci/e2e_shards.sh

# The cross toolchain (posix thread model, for std::thread) and a 32-bit Wine.
missing=()
command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686-posix)
command -v wine >/dev/null || missing+=(wine)
dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'ok installed' || missing+=(wine32:i386)
# wine32 is an i386 package: that architecture first.
if [[ " ${missing[*]} " == *" wine32:i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  [ "$(id -u)" -eq 0 ] && dpkg --add-architecture i386
fi
install_packages windows "${missing[@]}"

cmake --preset mingw >/dev/null
cmake --build --preset mingw

# The suite and the Linux reference it compares with, up to date (a no-op
# after the test workflow).
suite=build/release/tests/e2e/e2e_test
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target e2e_test >/dev/null

# A private, headless Wine: its own prefix and temporary folder (its server's
# socket is there, and goes with it; Wine would take an empty TMPDIR as a
# relative path), no display, no debug chatter, no browser or .NET runtime
# offered at initialisation.
wine_home="$(mktemp -d -t merantok-wine-XXXXXX)"
mkdir "$wine_home/prefix" "$wine_home/tmp"
export WINEPREFIX="$wine_home/prefix" TMPDIR="$wine_home/tmp" WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
logs="$wine_home/logs"
mkdir "$logs"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$wine_home"
}
trap cleanup EXIT

started=$SECONDS
if ! wineboot --init >"$logs/wineboot.txt" 2>&1; then
  cat "$logs/wineboot.txt" >&2
  exit 1
fi
wineserver -w
# One server for every test process: starting it per process costs more than
# the program's own run.
wineserver -p
echo "windows: wine prefix ready in $((SECONDS - started)) s"

export MERANTOK_EXE="$PWD/build/mingw/bin/merantok.exe" MERANTOK_RUNNER=wine
run_e2e_shards windows "$suite" "$logs"
