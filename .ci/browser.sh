#!/usr/bin/env bash
# The web page in a real browser: the site from the wasm preset served on
# 127.0.0.1 and driven in headless Chromium by puppeteer-core (pinned in
# web/browser_test/package-lock.json, no browser download), its report bytes
# compared with the native program's. Screenshots of each view are left in
# build/browser-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."

source .ci/packages.sh
need_emscripten browser
need_command browser chromium chromium

started=$SECONDS
(cd web/browser_test && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
echo "browser: puppeteer-core ready in $((SECONDS - started)) s"

cmake --preset wasm >/dev/null
cmake --build --preset wasm >/dev/null
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target merantok merantok-catalogue merantok-report merantok-design >/dev/null

started=$SECONDS
node web/browser_test/browser_test.mjs build/wasm/web/site build/release/bin/merantok examples \
  build/browser-shots
echo "browser: checks in $((SECONDS - started)) s; screenshots in build/browser-shots/"
