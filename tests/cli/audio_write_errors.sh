#!/bin/sh
# A sound capture that cannot be written fails the run with the file and
# the cause, for "vtl sound" and for the player's audio_capture: onto a
# device, onto a FIFO (without waiting for a reader), and a regular file
# whose writes fail part way (a file size limit, as a full disk would).
# What was there before stays as it was.
set -u
BUILD=$(cd "$1" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T" || exit 1
mkfifo pipe.wav
printf 'wait 2000\nquit\n' > run.txt
echo old > big.wav

# Runs "$@" with writes limited to 64 KiB; a write past it fails with EFBIG.
limited() {
    (trap '' XFSZ; ulimit -f 128; exec "$@")
}

while read -r target cause; do
    timeout 20 "$BUILD/vtl" sound "$target" -t 3000 > out.txt 2> err.txt
    rc=$?
    [ $rc -eq 1 ] || fail "vtl sound $target exited $rc: $(cat err.txt)"
    grep -qxF "vtl sound: cannot write $target: $cause" err.txt || fail "vtl sound $target said: $(cat err.txt)"
    grep -q wrote out.txt && fail "vtl sound $target reported success"

    timeout 20 "$BUILD/vantorel" headless=1 input_script=run.txt audio_capture="$target" > out.txt 2> err.txt
    rc=$?
    [ $rc -eq 1 ] || fail "player capturing to $target exited $rc: $(cat err.txt)"
    grep -qxF "vantorel: cannot write the sound capture $target: $cause" err.txt ||
        fail "player capturing to $target said: $(cat err.txt)"
done <<'CASES'
/dev/full not a regular file
pipe.wav not a regular file
CASES
[ -p pipe.wav ] || fail "the FIFO was replaced"

limited "$BUILD/vtl" sound big.wav -t 3000 > out.txt 2> err.txt
rc=$?
[ $rc -eq 1 ] || fail "vtl sound past the size limit exited $rc: $(cat err.txt)"
grep -qxF "vtl sound: cannot write big.wav: File too large" err.txt || fail "vtl sound said: $(cat err.txt)"
limited "$BUILD/vantorel" headless=1 input_script=run.txt audio_capture=big.wav > out.txt 2> err.txt
rc=$?
[ $rc -eq 1 ] || fail "player past the size limit exited $rc: $(cat err.txt)"
grep -qxF "vantorel: cannot write the sound capture big.wav: File too large" err.txt ||
    fail "player said: $(cat err.txt)"
[ "$(cat big.wav)" = old ] || fail "a failed capture replaced the file that was there"
[ "$(ls -A | grep -c vtltmp)" -eq 0 ] || fail "temporary files left: $(ls -A)"

# Within the limit all is well: the same command writes the file.
limited "$BUILD/vtl" sound small.wav -t 100 > out.txt 2> err.txt || fail "a short sound failed: $(cat err.txt)"
[ "$(head -c 4 small.wav)" = RIFF ] || fail "the short sound is no WAV"
echo "audio write errors: ok"
