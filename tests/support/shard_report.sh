#!/usr/bin/env bash
# Runs one shard of a test program (the command and its arguments follow),
# its output passed on as it comes. When the shard fails, a summary follows
# it: the failing tests by name with their own output, or the test that was
# running when the program died, or, when every test passed and the program
# failed as it ended (a sanitizer's report at exit), the tests it ran and its
# last lines. ctest prints a failed try's output before it tries again, so
# the summary names the test even when the next try passes.
set -u -o pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
status=$?
if [ "$status" -ne 0 ]; then
  echo
  echo "shard_report: exit status $status (GTEST_TOTAL_SHARDS=${GTEST_TOTAL_SHARDS:-} GTEST_SHARD_INDEX=${GTEST_SHARD_INDEX:-})"
  awk -v max=200 '
    function show(name,   k) {
      print "shard_report: failed: " name
      for (k = 1; k <= n; k++)
        if (k <= max || k > n - 20) print "  " block[k]
        else if (k == max + 1) print "  ..."
    }
    { tail[NR % 40] = $0 }
    /^\[ RUN      \] / { running = substr($0, 14); ran = ran " " running; n = 0 }
    running != "" { block[++n] = $0 }
    /^\[       OK \] / { running = "" }
    /^\[  FAILED  \] / && running != "" { show(running); failed++; running = "" }
    END {
      if (running != "") {
        print "shard_report: the program ended inside this test:"
        show(running)
      } else if (!failed) {
        print "shard_report: no test failed; the program failed as it ended. It ran:" ran
        print "shard_report: its last lines:"
        for (k = NR - 39; k <= NR; k++) if (k > 0) print "  " tail[k % 40]
      }
    }' "$out"
fi
exit "$status"
