#!/usr/bin/env bash
# The whole suite (unit, end to end, fast against exhaustive) again, with the
# program computing in the software extended type instead of the x87's: the
# type the ARM builds use, held to the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
cmake --workflow --preset soft
echo "soft: suite against the software extended type in $((SECONDS - started)) s"
