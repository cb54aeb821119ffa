#!/usr/bin/env bash
# The Python package: its tests against the build tree (the python preset),
# then its wheel built as the README says, installed into a fresh venv with
# no build tree around, its tests run against the installed package and the
# examples run with it. pytest finding no test (exit 5) fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/packages.sh
root="$PWD"

missing=()
for package in pybind11-dev python3-dev python3-setuptools python3-wheel python3-pytest \
  python3-venv python3-pip; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$package")
done
install_packages python "${missing[@]}"

cmake --workflow --preset python

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Debian's interpreter, whatever comes first on PATH; nothing is downloaded.
/usr/bin/python3 -m pip wheel --no-build-isolation --no-deps --no-index -w "$work/wheel" .
wheel=$(echo "$work"/wheel/merantok-*.whl)
# pytest (and pandas, where installed) are Debian's: this venv sees them.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --no-index --quiet "$wheel"

cd "$work"
export LC_ALL=C MERANTOK_BIN="$root/build/python/bin" MERANTOK_WHEEL="$wheel"
venv/bin/python -c 'import merantok, sys; sys.exit("site-packages" not in merantok.__file__)'
PYTHONDONTWRITEBYTECODE=1 venv/bin/python -m pytest -q -p no:cacheprovider "$root/python/tests"
for example in "$root"/examples/python/*.py; do
  echo "== $(basename "$example")"
  (mkdir -p "$work/run" && cd "$work/run" && "$work/venv/bin/python" "$example")
done
