#!/bin/sh
# The board update through the player: the title loop runs one game cycle
# per poll, so after "wait 2" three cycles have passed (one before the
# script's first poll). The board dump then shows each thing where its rules
# put it.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$T"
"$BUILD/vtl" build "$SRC/tests/fixtures/engine/title_cycles.txt" -o title.vtl > /dev/null || fail "build"
printf 'wait 2\nboard three.txt\nquit\n' > run.txt
"$BUILD/vantorel" headless=1 random_seed=3 startup_file=title.vtl input_script=run.txt \
    > out.txt 2> err.txt || fail "run exited $?"
[ -s err.txt ] && fail "stderr: $(cat err.txt)"

# cell PLANE X Y: the byte of a plane at (X, Y), as two hex digits.
cell() {
    awk -v plane="$1" -v x="$2" -v y="$3" '
        $0 == plane { row = 0; inside = 1; next }
        inside && row == y { print substr($0, 2 * x + 1, 2); exit }
        inside { row++ }' three.txt
}
expect() { # PLANE X Y VALUE WHAT
    got=$(cell "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: $1 at ($2,$3) is $got, want $4"
}

expect id 1 1 54 "runner back at its start"          # Runner (84 = 0x54)
expect param 1 1 03 "runner facing west"
expect id 2 1 00 "runner's turning cell empty"
expect id 3 2 36 "moving wall reversed at the wall"   # WMovingWall (54 = 0x36)
expect id 1 2 00 "moving wall left its start"
expect id 1 3 2f "gate closed"                        # Gate (47 = 0x2f)
expect id 4 4 50 "snake three cells on"               # Snake (80 = 0x50)
expect param 4 4 0a "snake's tick bit after an odd number of turns"
exit 0
