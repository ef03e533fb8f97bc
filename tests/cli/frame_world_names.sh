#!/bin/sh
# The world named on the command line: a bare word names it; a name typed
# relative to where the player starts still means that file once the
# player has entered the world's directory (playing it, and the script's
# dumps); a world that cannot be loaded is named with its cause on the
# error stream and fails the run; bad setting values are warned about.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
PLAYER="$BUILD/vantorel"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T" || exit 1

mkdir sub
"$BUILD/vtl" build "$SRC/tests/fixtures/engine/creatures.txt" -o sub/zoo.vtl > /dev/null || fail "build"
printf 'wait 5\nboard title.txt\ntap p\nwait 20\nboard play.txt\nrobots robots.txt\ncounters counters.txt\nquit\n' > run.txt
for form in sub/zoo.vtl startup_file=sub/zoo.vtl; do
    rm -f title.txt play.txt robots.txt counters.txt
    "$PLAYER" headless=1 input_script=run.txt "$form" > out.txt 2> err.txt || fail "$form exited $?: $(cat err.txt)"
    [ -s err.txt ] && fail "$form wrote to stderr: $(cat err.txt)"
    # The arena, not the bundled world, on the title and in play.
    [ "$(head -n 1 title.txt)" = "board 0 24 13" ] || fail "$form: title shows $(head -n 1 title.txt)"
    [ "$(head -n 1 play.txt)" = "board 0 24 13" ] || fail "$form: play shows $(head -n 1 play.txt)"
    [ -s robots.txt ] && [ -s counters.txt ] || fail "$form: robots or counters dump missing"
done

# A save file named on the command line is written where it was typed, not
# into the world's directory the game entered.
printf 'wait 5\ntap p\nwait 20\ntap f9\nwait 5\nquit\n' > save.txt
"$PLAYER" headless=1 input_script=save.txt save_file=q.sav sub/zoo.vtl > out.txt 2> err.txt ||
    fail "quicksave run exited $?: $(cat err.txt)"
[ -s q.sav ] || fail "the quicksave is not where save_file was typed: $(find . -iname q.sav)"

"$PLAYER" --help > out.txt || fail "--help exited $?"
grep -q "^usage: vantorel \[WORLD.vtl\]" out.txt || fail "--help does not name the world: $(cat out.txt)"

# Worlds that cannot be loaded: the error stream names the file as a path
# from here and says why; the run fails. Headless without a script, and in
# a window (the dummy driver) with a script answering the error box.
mkdir dir.vtl
echo "just text" > text.vtl
head -c 200 sub/zoo.vtl > cut.vtl
printf 'wait 5\ntap return\nwait 5\nquit\n' > answer.txt
while read -r name cause; do
    for how in headless window; do
        if [ $how = headless ]; then
            "$PLAYER" headless=1 "$name" > out.txt 2> err.txt
        else
            SDL_VIDEODRIVER=dummy "$PLAYER" input_script=answer.txt "$name" > out.txt 2> err.txt
        fi
        rc=$?
        [ $rc -eq 1 ] || fail "$name ($how) exited $rc: $(cat err.txt)"
        grep -qF "vantorel: ERROR: $T/$name: $cause" err.txt || fail "$name ($how) said: $(cat err.txt)"
    done
done <<'CASES'
nope.vtl Error loading world: No such file or directory
dir.vtl Error loading world: is a directory
text.vtl Attempt to load non-VTL world.
cut.vtl Error loading world: the file ends
CASES

# A headless run fails on any world it cannot load, named or not.
printf 'startup_file=nope.vtl\n' > extra.cnf
"$PLAYER" headless=1 include="$T/extra.cnf" > out.txt 2> err.txt
[ $? -eq 1 ] || fail "headless run with a missing settings-file world exited 0"

# Values a key does not take: key, value and what it takes, then the run
# goes on. Values it takes say nothing.
printf 'quit\n' > quit.txt
"$PLAYER" headless=yes headless=1 input_script=quit.txt vtl_speed=12 resample_mode=fir \
    window_resolution=640 music_on=on disassemble_base=8 random_seed=-4 \
    fullscreen vtl_speed=3 resample_mode=CUBIC window_resolution=800,600 joy1axis1=273,274 \
    > out.txt 2> err.txt || fail "bad values exited $?: $(cat err.txt)"
while read -r line; do
    grep -qxF "vantorel: $line" err.txt || fail "no warning '$line' in: $(cat err.txt)"
done <<'WARNINGS'
headless=yes: headless takes 0 (off) or 1 (on); it counts as 0
vtl_speed=12: vtl_speed takes 1 to 9; it counts as 9
resample_mode=fir: resample_mode takes none, linear or cubic; the setting is left as it was
window_resolution=640: window_resolution takes WIDTH,HEIGHT, two whole numbers above 0
music_on=on: music_on takes 0 (off) or 1 (on); it counts as 0
disassemble_base=8: disassemble_base takes 10 or 16; the setting is left as it was
random_seed=-4: random_seed takes a whole number of 0 or more
WARNINGS
[ "$(wc -l < err.txt)" -eq 7 ] || fail "values that are taken were warned about: $(cat err.txt)"
echo "world names: ok"
