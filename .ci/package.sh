#!/usr/bin/env bash
# The packages the README promises: the Linux .tar.gz and .deb, the zip of
# the Windows build and the web page's zip, each made with its one command
# and its contents checked.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/packages.sh

# The .deb's dependencies come from dpkg-shlibdeps and lintian checks it; the
# zips are checked with unzip; the Windows zip's programs are cross-built as in
# the windows step; the web zip is made with zip.
missing=()
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
command -v lintian >/dev/null || missing+=(lintian)
command -v unzip >/dev/null || missing+=(unzip)
command -v zip >/dev/null || missing+=(zip)
command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686-posix)
install_packages package "${missing[@]}"

version=$(sed -n 's/^project(merantok VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
packages=build/packages
rm -rf "$packages"
work="$(mktemp -d -t merantok-package-XXXXXX)"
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
  usr/bin/merantok-design \
  usr/share/man/man1/merantok.1.gz usr/share/man/man1/merantok-catalogue.1.gz \
  usr/share/man/man1/merantok-report.1.gz usr/share/man/man1/merantok-design.1.gz \
  usr/share/doc/merantok/README.md usr/share/doc/merantok/LICENSE \
  usr/share/doc/merantok/copyright usr/share/doc/merantok/changelog.gz \
  usr/share/doc/merantok/docs/windows.md usr/share/merantok/catalogues/e24-10-1M.in
expect_absent "$work/deb.txt" reference _test _bench '\.1$'
# Every program, and every page of one, is named in the description.
description=$(dpkg-deb --field "$deb" Description)
for program in $(sed -n 's|.*\./usr/bin/||p' "$work/deb.txt"); do
  if ! grep -qw -- "$program" <<<"$description"; then
    echo "package: the description does not name $program:" >&2
    echo "$description" >&2
    exit 1
  fi
  expect_files "$work/deb.txt" "usr/share/man/man1/$program.1.gz"
done
# Man pages as Debian wants them, gzip -9n: deflate, no name, no time, the
# best compression (the header 1f 8b 08, flags 0, time 0, 02).
dpkg-deb -x "$deb" "$work/deb"
for page in "$work"/deb/usr/share/man/man1/*.gz; do
  if [ "$(od -An -tx1 -N9 "$page" | tr -d ' \n')" != 1f8b08000000000002 ]; then
    echo "package: $page is not compressed with gzip -9n" >&2
    exit 1
  fi
  gzip -t "$page"
done
lintian --fail-on error "$deb"
tar tzf "$tgz" >"$work/tgz.txt"
expect_files "$work/tgz.txt" "merantok-$version-Linux/bin/merantok" \
  "merantok-$version-Linux/share/man/man1/merantok.1.gz" \
  "merantok-$version-Linux/share/doc/merantok/LICENSE"
expect_absent "$work/tgz.txt" reference _test _bench
# The packaged program runs from the unpacked tree.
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
  "$top/merantok-report.exe" "$top/merantok-design.exe" "$top/README.txt" "$top/LICENSE.txt" \
  "$top/docs/windows.md" \
  "$top/catalogues/e12-10-1M.in" "$top/catalogues/e24-10-1M.in" "$top/catalogues/e96-100-1M.in"
expect_absent "$work/zip.txt" reference '\.1$' 'README\.md'
# Text files for Windows: every line ended with CR LF.
for text in README.txt LICENSE.txt docs/windows.md catalogues/e24-10-1M.in; do
  if unzip -p "$zip" "$top/$text" | grep -q $'[^\r]$\|^$'; then
    echo "package: $text in the zip has a line without CR LF" >&2
    exit 1
  fi
done
echo "package: Windows zip in $((SECONDS - started)) s"

# The web page: the built site in a zip to copy to any static host, with
# every program's module (the design tool's included) beside the page.
started=$SECONDS
need_emscripten package
cmake --preset wasm >/dev/null
cmake --build --preset wasm --target site >"$work/web.txt" 2>&1 || { cat "$work/web.txt" >&2; exit 1; }
web_top="merantok-web-$version"
mkdir "$work/$web_top"
cp -R build/wasm/web/site/. "$work/$web_top/"
web_zip="$PWD/$packages/$web_top.zip"
(cd "$work" && zip -qrX "$web_zip" "$web_top")
unzip -l "$web_zip" >"$work/web-zip.txt"
# Every file of the site's one list, the programs' modules (the design
# tool's included) and the fields' reader among them.
web_files=()
while read -r file _; do
  web_files+=("$web_top/$file")
done < <(grep -v '^#' web/site_files.txt | grep .)
for module in merantok-web merantok-catalogue-web merantok-report-web merantok-design-web merantok-fields-web; do
  grep -q "^$module\.wasm built" web/site_files.txt ||
    { echo "package: web/site_files.txt does not list $module.wasm" >&2; exit 1; }
done
expect_files "$work/web-zip.txt" "${web_files[@]}"
expect_absent "$work/web-zip.txt" '\.o$' 'CMake' 'node_modules'
echo "package: web zip in $((SECONDS - started)) s"
ls -l "$packages"/*.deb "$packages"/*.tar.gz "$packages"/*.zip
