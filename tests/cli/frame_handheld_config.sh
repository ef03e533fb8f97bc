#!/bin/sh
# The handheld settings file selects the handheld renderer and maps the pad:
# a headless run with it shows a 320 x 240 device frame, and the button the
# file maps to escape asks to leave the title screen (return confirms).
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$T/prog"
cp "$BUILD/vantorel" "$BUILD"/*.chr "$BUILD"/*.pal "$BUILD/hollows.vtl" "$T/prog/"
cp "$SRC/resources/handheld/config.txt" "$T/prog/config.txt"
cd "$T"
printf 'wait 2\nframebuffer fb.png\npad_press 1 10\nwait 2\npad_release 1 10\ntap return\nwait 2\nlog still running\n' > run.txt
prog/vantorel headless=1 input_script=run.txt > out.txt || fail "run exited $?"
grep -q "still running" out.txt && fail "select did not act as escape"
if command -v identify >/dev/null; then
    [ "$(identify -format '%wx%h' fb.png)" = "320x240" ] || fail "device frame is not 320x240"
fi
echo ok
