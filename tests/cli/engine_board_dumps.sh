#!/bin/sh
# The board and counters dumps of scripted headless runs: the creatures'
# arena as the title board, dumped as the engine moves it. Two runs with
# the same seed give the same bytes; the board changes as cycles pass.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$T"
"$BUILD/vtl" build "$SRC/tests/fixtures/engine/creatures.txt" -o zoo.vtl > /dev/null || fail "build"
printf 'wait 1\nboard early.txt\nwait 40\nboard late.txt\ncounters counters.txt\nquit\n' > run.txt
for n in 1 2; do
    # World names are taken within the directory the player runs in.
    mkdir "run$n" && cp zoo.vtl run.txt "run$n/"
    (cd "run$n" && "$BUILD/vantorel" headless=1 random_seed=5 startup_file=zoo.vtl \
        input_script=run.txt > out.txt 2> err.txt) || fail "run $n exited $?"
    [ -s "run$n/err.txt" ] && fail "run $n wrote to stderr: $(cat run$n/err.txt)"
done
cmp -s run1/late.txt run2/late.txt || fail "same seed, different boards"
cmp -s run1/counters.txt run2/counters.txt || fail "same seed, different counters"
cmp -s run1/early.txt run1/late.txt && fail "the board did not change in 40 polls"

# Shape: two header lines, then six planes of 13 rows of 48 hex digits.
d=run1/late.txt
[ "$(sed -n 1p $d)" = "board 0 24 13" ] || fail "header: $(sed -n 1p $d)"
sed -n 2p $d | grep -Eq '^player [0-9]+ [0-9]+ under [0-9]+ [0-9]+ [0-9]+$' || fail "player line: $(sed -n 2p $d)"
[ "$(wc -l < $d)" -eq 86 ] || fail "line count $(wc -l < $d)"
planes=$(grep -Ec '^(id|color|param|under_id|under_color|under_param)$' $d)
[ "$planes" -eq 6 ] || fail "plane titles: $planes"
rows=$(grep -Ec '^[0-9a-f]{48}$' $d)
[ "$rows" -eq 78 ] || fail "plane rows: $rows"
# The first row is the arena's top wall: Normal (1) all along.
[ "$(sed -n 4p $d)" = "$(printf '01%.0s' $(seq 24))" ] || fail "top wall: $(sed -n 4p $d)"

grep -qx 'HEALTH = [0-9-]*' run1/counters.txt || fail "no HEALTH in counters: $(cat run1/counters.txt)"
grep -qx 'LIVES = [0-9]*' run1/counters.txt || fail "no LIVES in counters"

# Without a world to dump the run says so and goes on.
printf 'board x.txt\nquit\n' > none.txt
"$BUILD/vantorel" headless=1 startup_file=absent.vtl input_script=none.txt > /dev/null 2> err.txt
grep -q "cannot write" err.txt || fail "no message for a dump without a board: $(cat err.txt)"
exit 0
