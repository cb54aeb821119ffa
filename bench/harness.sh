# What the whole-process benchmark scripts share, sourced by each after
# `set -euo pipefail`: the repository root as the working folder, a build's
# programs, the folder the files are made in, catalogues and the timing.
#
#   source "$(dirname "$0")/harness.sh"

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The programs of a build folder (default build/release), by absolute paths:
# build, program, reference, maker, report_tool, design_tool.
use_build() {
  build="$(realpath -m "${1:-build/release}")"
  program="$build/bin/merantok"
  reference="$build/bin/merantok-reference"
  maker="$build/bin/merantok-catalogue"
  report_tool="$build/bin/merantok-report"
  design_tool="$build/bin/merantok-design"
}

# Ends the script with "no FILE: HINT" unless every FILE is there.
need_built() {
  local hint=$1 file
  shift
  for file in "$@"; do
    [ -f "$file" ] || { echo "no $file: $hint" >&2; exit 1; }
  done
}

need_time() {
  [ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
}

# Sets `work`, the folder the files are made in: a fresh temporary one
# PREFIX-XXXXXX, removed when the script ends; with `reusable`, WORK_DIR
# instead when it is set, kept with what was made in it for the next run.
make_work() {
  local prefix=$1 reusable=${2:-}
  if [ "$reusable" = reusable ] && [ -n "${WORK_DIR:-}" ]; then
    mkdir -p "$WORK_DIR"
    work="$(realpath "$WORK_DIR")"
  else
    work="$(mktemp -d -t "$prefix-XXXXXX")"
    trap 'rm -rf "$work"' EXIT
  fi
}

# A catalogue from the catalogue tool on standard output; its warning that
# paralleling cannot hold so many values is no news here.
catalogue() { "$maker" "$@" 2>/dev/null; }

# The middle one of the numbers on standard input, the lower of two.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs a command under /usr/bin/time -v, its report in $work/time.log, and
# sets `seconds` (the wall time around it, to the microsecond: time's own
# has only hundredths), `peak_kb` (its peak resident memory) and `status`.
run_timed() {
  local started ended
  status=0
  started=$(date +%s%N)
  /usr/bin/time -v -o "$work/time.log" "$@" || status=$?
  ended=$(date +%s%N)
  seconds=$(awk -v ns="$((ended - started))" 'BEGIN { printf "%.6f", ns / 1e9 }')
  peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log")
}
