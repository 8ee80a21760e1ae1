#!/usr/bin/env bash
# Runs a window test program on an X server of its own, so window tests need
# not take turns on one shared display: nothing another test opens can cover
# or take input from the window under test. Listing a program's tests needs
# no display. Without Xvfb the program runs on the display it was given.
set -u
program="$1"
shift
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$program" "$@"
  fi
done
if ! command -v Xvfb > /dev/null; then
  exec "$program" "$@"
fi

fifo_dir="$(mktemp -d)"
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# -displayfd picks a free display number itself, so servers started side by
# side never race for one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$fifo_dir/display" 2> "$fifo_dir/xvfb.log" &
server=$!
number=""
if ! read -r -t 30 number < "$fifo_dir/display" || [ -z "$number" ]; then
  echo "own_display: Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$server" 2> /dev/null
  exit 1
fi
DISPLAY=":$number" "$program" "$@"
status=$?
kill "$server" 2> /dev/null
wait "$server" 2> /dev/null
exit $status
