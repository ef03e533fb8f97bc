#!/bin/sh
# The handheld device folder's statically linked player, run under the
# emulator with the ARMv5TE CPU and the folder's own settings, shows the
# bundled world's title exactly as the native handheld back end does.
#   tests/arm/check_device.sh NATIVE_BUILD DEVICE_FOLDER
set -u
NATIVE=$(cd "$1" && pwd)
DEVICE=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T" || exit 1
printf 'wait 30\nframebuffer fb.png\nscreen title.screen\nquit\n' > title.txt
qemu-arm -cpu arm926 "$DEVICE/vantorel" headless=1 random_seed=3 input_script=title.txt ||
    fail "the device player did not run"
mv fb.png device.png
mv title.screen device.screen
"$NATIVE/vantorel" headless=1 random_seed=3 video_output=gp2x input_script=title.txt ||
    fail "the native player did not run"
grep -q "The Hollows" device.screen || fail "the device player did not show the title"
cmp -s device.png fb.png || fail "the device player's framebuffer differs from the native one"
cmp -s device.screen title.screen || fail "the device player's screen differs from the native one"
echo "ok: the device player shows the title as the native handheld back end does"
