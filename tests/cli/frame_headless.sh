#!/bin/sh
# Scripted headless runs of the player: exit statuses, messages naming the
# script line, repeatability, the pad map on the real event path, and the
# start-up checks for resources and a display.
set -u
BUILD=$(cd "$1" && pwd)
PLAYER="$BUILD/vantorel"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$T"
printf 'wait 5\nquit\n' > ok.txt
"$PLAYER" headless=1 input_script=ok.txt > out.txt 2> err.txt || fail "wait+quit exited $?"
[ -s err.txt ] && fail "wait+quit wrote to stderr: $(cat err.txt)"

# Arguments that are no setting are named on the error stream, and the run
# goes on with the rest; --help and --version answer and start nothing.
"$PLAYER" headless=1 input_script=ok.txt headles=1 -junk > out.txt 2> err.txt || fail "unknown settings exited $?"
grep -qx "vantorel: 'headles' is not a setting; 'headles=1' is ignored (see vantorel --help)" err.txt ||
    fail "misspelt key not reported: $(cat err.txt)"
grep -qx "vantorel: '-junk' is not an option; it is ignored (see vantorel --help)" err.txt ||
    fail "unknown option not reported: $(cat err.txt)"
[ "$(wc -l < err.txt)" -eq 2 ] || fail "known settings were reported too: $(cat err.txt)"
env -u DISPLAY "$PLAYER" --help > out.txt 2> err.txt || fail "--help exited $?"
grep -q "^usage: vantorel \[WORLD.vtl\] \[KEY=VALUE ...\]" out.txt || fail "--help printed: $(cat out.txt)"
grep -q "docs/settings.md" out.txt || fail "--help does not point at the settings"
[ -s err.txt ] && fail "--help wrote to stderr: $(cat err.txt)"
env -u DISPLAY "$PLAYER" --version > out.txt 2> err.txt || fail "--version exited $?"
grep -qx "vantorel [0-9.]* ([0-9]*)" out.txt || fail "--version printed: $(cat out.txt)"

printf 'wait 1\n# a comment\n\nfrobnicate 3\n' > bad.txt
"$PLAYER" headless=1 input_script=bad.txt > out.txt 2> err.txt
rc=$?
[ $rc -eq 2 ] || fail "unknown command exited $rc"
grep -q "bad.txt:4: unknown command 'frobnicate'" err.txt || fail "message: $(cat err.txt)"

printf 'tap nosuchkey\n' > badkey.txt
"$PLAYER" headless=1 input_script=badkey.txt 2> err.txt
[ $? -eq 2 ] && grep -q "badkey.txt:1: .*unknown key 'nosuchkey'" err.txt || fail "bad key: $(cat err.txt)"

"$PLAYER" headless=1 input_script=absent.txt 2> err.txt
[ $? -eq 2 ] && grep -q "absent.txt" err.txt || fail "unreadable script: $(cat err.txt)"

# Scripts that are no text file: refused with the name, not read without end.
for s in . /dev/zero; do
    "$PLAYER" headless=1 input_script=$s 2> err.txt
    rc=$?
    [ $rc -eq 2 ] && grep -q "vantorel: $s: " err.txt || fail "script $s: $rc $(cat err.txt)"
done

# The script ending without quit ends the run normally.
printf 'log one\nwait 3\nlog two\n' > noquit.txt
"$PLAYER" headless=1 input_script=noquit.txt > out.txt || fail "script without quit exited $?"
grep -q "two" out.txt || fail "script stopped early"

# With no startup_file and no world of that name here, the bundled world
# beside the player is the title world.
printf 'wait 5\nscreen title.txt\nquit\n' > title.txt.run
"$PLAYER" headless=1 input_script=title.txt.run || fail "title run exited $?"
grep -q 'V A N T O R E L' title.txt || fail "the bundled world's title screen is not shown"

# Same seed and script: byte-for-byte the same output, times included.
printf 'log a\nwait 10\ntype hello\nlog b\ntap escape\n' > same.txt
"$PLAYER" headless=1 random_seed=7 input_script=same.txt > run1.txt
"$PLAYER" headless=1 random_seed=7 input_script=same.txt > run2.txt
cmp -s run1.txt run2.txt || fail "two runs differ"
[ -s run1.txt ] || fail "no output to compare"

# Sound captured in a headless run lasts exactly as long as the virtual run.
if command -v soxi >/dev/null; then
    printf 'wait 10\nlog end\nquit\n' > cap.txt
    "$PLAYER" headless=1 input_script=cap.txt audio_capture=cap.wav > out.txt || fail "capture run exited $?"
    t=$(sed -n 's/^\[\([0-9]*\)\] end$/\1/p' out.txt)
    samples=$(soxi -s cap.wav) || fail "the capture is no WAV file"
    expected=$((t * 44100 / 1000))
    [ $((samples - expected)) -le 45 ] && [ $((expected - samples)) -le 45 ] ||
        fail "capture holds $samples frames for $t ms"
fi

# Escape asks to leave the title screen and return confirms, so a mapped pad
# button ends the run before the line after it: the pad went through the
# configured map. Unmapped, return only opens the main menu.
printf 'wait 2\npad_press 1 3\nwait 2\npad_release 1 3\ntap return\nwait 2\nlog still running\n' > pad.txt
"$PLAYER" headless=1 joy1button3=27 input_script=pad.txt > out.txt || fail "pad run exited $?"
grep -q "still running" out.txt && fail "the mapped pad button did not act as escape"
"$PLAYER" headless=1 input_script=pad.txt > out.txt
grep -q "still running" out.txt || fail "an unmapped pad button acted"

# A missing critical resource: the one line, and nothing else starts (not
# even the display check, which would speak without a display).
mkdir prog
cp "$PLAYER" prog/
for f in config.txt vtl_ascii.chr vtl_blank.chr vtl_svtl.chr vtl_edit.chr svtl.pal; do
    cp "$BUILD/$f" prog/
done
env -u DISPLAY -u SDL_VIDEODRIVER prog/vantorel 2> err.txt
rc=$?
[ $rc -ne 0 ] || fail "missing resource exited 0"
[ "$(cat err.txt)" = "Failed to locate critical resource 'vtl_default.chr'." ] ||
    fail "missing resource message: $(cat err.txt)"

# No display and no headless: one clear line, a failure status.
env -u DISPLAY -u SDL_VIDEODRIVER "$PLAYER" 2> err.txt
rc=$?
[ $rc -ne 0 ] || fail "no display exited 0"
[ "$(wc -l < err.txt)" -eq 1 ] && grep -q "headless=1" err.txt || fail "no display: $(cat err.txt)"
echo ok
