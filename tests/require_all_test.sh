#!/bin/sh
# A run like the CI machine's on a machine that lacks a FAT file system (no
# programs on PATH, so nothing can make or mount one): the FAT test skips,
# saying why, and with VARN_REQUIRE_ALL=1 it fails instead.
#   require_all_test.sh ENGINE_TESTS
set -u
tests=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT
filter=--gtest_filter=Collision.OnAFatFileSystem
fail=0

env -u VARN_REQUIRE_ALL PATH=/nonexistent "$tests" "$filter" >"$out" 2>&1
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q '^\[  SKIPPED \] Collision.OnAFatFileSystem' "$out"; then
  echo "without VARN_REQUIRE_ALL: expected a skip, got exit status $rc:" >&2
  cat "$out" >&2
  fail=1
fi

env PATH=/nonexistent VARN_REQUIRE_ALL=1 "$tests" "$filter" >"$out" 2>&1
rc=$?
if [ "$rc" -eq 0 ] || ! grep -q '^\[  FAILED  \] Collision.OnAFatFileSystem' "$out" ||
  ! grep -q 'VARN_REQUIRE_ALL=1 requires every test to run' "$out"; then
  echo "with VARN_REQUIRE_ALL=1: expected a failure, got exit status $rc:" >&2
  cat "$out" >&2
  fail=1
fi

[ "$fail" -eq 0 ] && echo "a missing FAT skips, and fails where everything is required"
exit "$fail"
