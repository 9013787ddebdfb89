#!/bin/sh
# Runs a test program with its arguments (one suite of its tests) and passes
# its result on; exits 77, which CTest reads as skipped, only when the program
# passed without running a test to its end because every one of them skipped.
out=$(mktemp) || exit 1
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -eq 0 ] && grep -q '^\[  PASSED  \] 0 tests' "$out" && grep -q '^\[  SKIPPED \]' "$out"; then
  rc=77
fi
rm -f "$out"
exit "$rc"
