#!/bin/sh
# "vtl module" writes a module from a text score that the player's own
# module player plays, refuses a bad score with its line, and the bundled
# world's title plays the music the build wrote for it.
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
# The bytes of a WAV after its 44-byte header that are not zero.
loudness() { tail -c +45 "$1" | tr -d '\000' | wc -c; }

cat > tune.score <<'SCORE'
title "two notes"   # a comment
speed 3
pattern
C-2s ... ... ...
... E-2t ... ...
pattern
G-1t ... C-3s ...
order 1 0 1
SCORE
"$build/vtl" module tune.score -o tune.mod || fail "a good score was refused"
# The header (1084 bytes), the two patterns the order names (1024 bytes
# each) and two waves of 32 bytes.
[ "$(wc -c < tune.mod)" -eq $((1084 + 2 * 1024 + 64)) ] || fail "the module is $(wc -c < tune.mod) bytes"
[ "$(dd if=tune.mod bs=1 skip=1080 count=4 2>/dev/null)" = "M.K." ] || fail "no four-channel signature"
[ "$(dd if=tune.mod bs=1 count=9 2>/dev/null)" = "two notes" ] || fail "the title was not written"
"$build/vtl" sound tune.wav -t 1000 -m tune.mod > /dev/null || fail "the module player refuses the module"
[ "$(loudness tune.wav)" -gt 1000 ] || fail "the module plays silence"

bad() {
    printf '%b' "$1" > bad.score
    "$build/vtl" module bad.score -o bad.mod 2> err.txt
    status=$?
    [ $status -eq 2 ] || fail "'$1' gave status $status"
    grep -qF -- "$2" err.txt || fail "'$1' said '$(cat err.txt)', not '$2'"
    [ -e bad.mod ] && fail "'$1' wrote a module"
}
bad 'pattern\nC-2s ... H-2s ...\norder 0\n' "bad.score:2: 'H-2s' is not a note"
bad 'pattern\nC-4s ... ... ...\norder 0\n' "'C-4s' is not a note"
bad 'pattern\nC-2s ...\norder 0\n' "bad.score:2: a row has four cells"
bad 'C-2s ... ... ...\n' "bad.score:1: 'C-2s' is not a statement"
bad 'pattern\norder 0 1\n' "the order names pattern 1, which is not there"
bad 'pattern\n' "no order line"
bad 'speed 40\n' "speed wants a number 1..31"
bad 'title "a name longer than twenty"\n' "at most 20 characters"

# The title board's music, with and without its module beside the world.
cp "$build/hollows.vtl" "$build/hollows.mod" .
printf 'wait 60\nquit\n' > run.txt
"$build/vantorel" headless=1 startup_file=hollows.vtl input_script=run.txt audio_capture=title.wav ||
    fail "the title run failed"
[ "$(loudness title.wav)" -gt 1000 ] || fail "the title screen is silent"
rm hollows.mod
"$build/vantorel" headless=1 startup_file=hollows.vtl input_script=run.txt audio_capture=quiet.wav ||
    fail "the title run without music failed"
[ "$(loudness quiet.wav)" -eq 0 ] || fail "the title's sound is not its module"
echo ok
