#!/usr/bin/env bash
# The packages the README promises: the Linux .tar.gz and .deb, and the zip
# of the Windows build, each made with its one command and its contents
# checked.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/packages.sh

# The .deb's dependencies come from dpkg-shlibdeps; the zip is checked with
# unzip; the zip's programs are cross-built as in the windows step.
missing=()
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
command -v unzip >/dev/null || missing+=(unzip)
command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686-posix)
install_packages package "${missing[@]}"

version=$(sed -n 's/^project(merantok VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
packages=build/packages
rm -rf "$packages"
work="$(mktemp -d /tmp/merantok-package-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# Fails with the listing when a package lacks one of the named files.
expect_files() {
  local listing=$1
  shift
  for file in "$@"; do
    if ! grep -qE "(^|[ /])${file//./\\.}\$" "$listing"; then
      echo "package: $file is missing from" >&2
      cat "$listing" >&2
      exit 1
    fi
  done
}
expect_absent() {
  local listing=$1
  shift
  for pattern in "$@"; do
    if grep -qE "$pattern" "$listing"; then
      echo "package: nothing may match $pattern in" >&2
      cat "$listing" >&2
      exit 1
    fi
  done
}

# Linux: no test packages needed, as for a user.
started=$SECONDS
cmake --workflow --preset package >"$work/linux.txt" 2>&1 || { cat "$work/linux.txt" >&2; exit 1; }
deb="$packages/merantok_${version}_amd64.deb"
tgz="$packages/merantok-$version-Linux.tar.gz"
dpkg-deb --contents "$deb" >"$work/deb.txt"
expect_files "$work/deb.txt" usr/bin/merantok usr/bin/merantok-catalogue usr/bin/merantok-report \
  usr/share/man/man1/merantok.1 usr/share/man/man1/merantok-catalogue.1 \
  usr/share/man/man1/merantok-report.1 \
  usr/share/doc/merantok/README.md usr/share/merantok/catalogues/e24-10-1M.in
expect_absent "$work/deb.txt" reference _test _bench
tar tzf "$tgz" >"$work/tgz.txt"
expect_files "$work/tgz.txt" "merantok-$version-Linux/bin/merantok" \
  "merantok-$version-Linux/share/man/man1/merantok.1"
expect_absent "$work/tgz.txt" reference _test _bench
# The packaged program runs from the unpacked tree.
dpkg-deb -x "$deb" "$work/deb"
[ "$("$work/deb/usr/bin/merantok" --version)" = "merantok $version" ]
dpkg-deb --field "$deb" Package Version Depends
echo "package: Linux packages in $((SECONDS - started)) s"

started=$SECONDS
cmake --workflow --preset package-windows >"$work/windows.txt" 2>&1 ||
  { cat "$work/windows.txt" >&2; exit 1; }
zip="$packages/merantok-$version-win32.zip"
unzip -l "$zip" >"$work/zip.txt"
top="merantok-$version-win32"
expect_files "$work/zip.txt" "$top/merantok.exe" "$top/merantok-catalogue.exe" \
  "$top/merantok-report.exe" "$top/README.txt" \
  "$top/catalogues/e12-10-1M.in" "$top/catalogues/e24-10-1M.in" "$top/catalogues/e96-100-1M.in"
expect_absent "$work/zip.txt" reference '\.1$' 'README\.md'
# Text files for Windows: every line ended with CR LF.
for text in README.txt catalogues/e24-10-1M.in; do
  if unzip -p "$zip" "$top/$text" | grep -q $'[^\r]$\|^$'; then
    echo "package: $text in the zip has a line without CR LF" >&2
    exit 1
  fi
done
echo "package: Windows zip in $((SECONDS - started)) s"

# The web page: the built site in a zip to copy to any static host, made
# where emscripten is installed.
if command -v em++ >/dev/null; then
  started=$SECONDS
  need_emscripten package
  cmake --preset wasm >/dev/null
  cmake --build --preset wasm --target site >"$work/web.txt" 2>&1 || { cat "$work/web.txt" >&2; exit 1; }
  web_top="merantok-web-$version"
  mkdir "$work/$web_top"
  cp build/wasm/web/site/* "$work/$web_top/"
  web_zip="$PWD/$packages/$web_top.zip"
  (cd "$work" && zip -qrX "$web_zip" "$web_top")
  unzip -l "$web_zip" >"$work/web-zip.txt"
  expect_files "$work/web-zip.txt" "$web_top/index.html" "$web_top/site.css" "$web_top/page.js" \
    "$web_top/worker.js" "$web_top/merantok-web.js" "$web_top/merantok-web.wasm" \
    "$web_top/merantok-report-web.wasm" "$web_top/merantok-catalogue-web.wasm"
  expect_absent "$work/web-zip.txt" '\.o$' 'CMake' 'node_modules'
  echo "package: web zip in $((SECONDS - started)) s"
fi
ls -l "$packages"/*.deb "$packages"/*.tar.gz "$packages"/*.zip
