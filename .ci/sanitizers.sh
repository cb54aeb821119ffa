#!/usr/bin/env bash
# The whole test suite built under AddressSanitizer and UndefinedBehaviorSanitizer
# (the sanitize preset). The end-to-end tests run the sanitized program too.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset sanitize
cmake --build --preset sanitize -j "$(nproc)"

# glibc keeps the locale search path of newlocale() for the life of the
# process; that is not a leak of ours.
suppressions="$PWD/build/sanitize/lsan.supp"
echo "leak:__argz_add_sep" >"$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions"
# A sanitizer report ends the process with a status of its own, never the
# program's fatal status 1, so a report in the program under test fails the
# end-to-end test that ran it.
export ASAN_OPTIONS="exitcode=86:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="exitcode=86:print_stacktrace=1"

ctest --preset sanitize -j "$(nproc)"
