#!/bin/sh
# "vtl sound" renders through the real mixer under the virtual clock: the
# WAV holds exactly the time asked for, effects and music are not silent,
# and files that do not play are refused without leaving an output behind.
set -u
BUILD=$(cd "$1" && pwd)
VTL="$BUILD/vtl"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

size() { wc -c < "$1" | tr -d ' '; }
# Bytes 44.. of a WAV that are not zero (the sound itself).
loud() { tail -c +45 "$1" | tr -d '\000' | wc -c | tr -d ' '; }

"$VTL" sound one.wav -t 1000 > out.txt 2> err.txt || fail "-t 1000 exited $?: $(cat err.txt)"
[ "$(size one.wav)" -eq $((44 + 44100 * 4)) ] || fail "1000 ms gave $(size one.wav) bytes"
[ "$(loud one.wav)" -eq 0 ] || fail "nothing asked for, yet not silent"

"$VTL" sound gem.wav -e 0 > out.txt 2> err.txt || fail "-e 0 exited $?: $(cat err.txt)"
grep -q "wrote 3[0-9][0-9] ms to gem.wav" out.txt || fail "effect 0 length: $(cat out.txt)"
[ "$(loud gem.wav)" -gt 10000 ] || fail "effect 0 is silent"

# The same run twice gives the same bytes.
"$VTL" sound gem2.wav -e 0 > /dev/null 2>&1
cmp -s gem.wav gem2.wav || fail "two renders of effect 0 differ"

MOD=/usr/share/games/tecnoballz/musics/area1-game.mod
if [ -f "$MOD" ]; then
    ln -s "$MOD" tune.mod
    "$VTL" sound music.wav -t 2000 -m TUNE.MOD > out.txt 2> err.txt || fail "music exited $?: $(cat err.txt)"
    [ "$(size music.wav)" -eq $((44 + 88200 * 4)) ] || fail "2000 ms of music gave $(size music.wav) bytes"
    [ "$(loud music.wav)" -gt 100000 ] || fail "the module rendered silence"
else
    echo "skipping the music check: $MOD absent (install tecnoballz-data: ./setup.sh test)"
fi

# An author's own path is opened as given: absolute, or leading up a folder.
mkdir -p tunes/inner
printf 'pattern\nC-2s ... E-2t ...\norder 0\n' > tunes/two.score
"$VTL" module tunes/two.score -o tunes/two.mod > /dev/null || fail "vtl module refused a score"
yes '@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@' | head -c 4000 > tunes/HIT.SAM
for music in "$T/tunes/two.mod" ../two.mod; do
    rm -f own.wav
    (cd tunes/inner && "$VTL" sound "$T/own.wav" -t 500 -m "$music" -s "$T/tunes/HIT.SAM") > out.txt 2> err.txt ||
        fail "-m $music exited $?: $(cat err.txt)"
    [ "$(loud own.wav)" -gt 1000 ] || fail "-m $music rendered silence"
done
"$VTL" sound own.wav -m "$T/tunes/none.mod" 2> err.txt
[ $? -eq 2 ] && grep -q "'$T/tunes/none.mod' is not a sound file that plays" err.txt ||
    fail "a missing absolute module: $(cat err.txt)"
mkfifo tunes/pipe.mod
"$VTL" sound own.wav -m "$T/tunes/pipe.mod" 2> err.txt
[ $? -eq 2 ] || fail "a FIFO named by its path was opened"

printf 'not music' > junk.xm
"$VTL" sound bad.wav -m junk.xm > out.txt 2> err.txt
[ $? -eq 2 ] || fail "junk music was accepted"
grep -q "'junk.xm' is not a sound file that plays" err.txt || fail "message: $(cat err.txt)"
[ -e bad.wav ] && fail "a refused render left its output"

# The example of the sound guide: the output has the name the conversion of
# the SAM writes beside it, and the sample must still play.
yes '@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@' | head -c 4000 > hit.sam
"$VTL" sound hit.wav -s hit.sam > out.txt 2> err.txt || fail "hit.wav -s hit.sam exited $?: $(cat err.txt)"
[ "$(loud hit.wav)" -gt 1000 ] || fail "the converted sample rendered silence"

# A refused render leaves an output that was already there as it was.
printf 'keep me' > kept.wav
"$VTL" sound kept.wav -m junk.xm > /dev/null 2>&1
[ "$(cat kept.wav)" = "keep me" ] || fail "a refused render changed the existing output"

"$VTL" sound bad.wav -q 2> err.txt
[ $? -eq 2 ] && grep -q "bad option '-q'" err.txt || fail "bad option: $(cat err.txt)"
exit 0
