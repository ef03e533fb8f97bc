#!/bin/sh
# The turn fixture played by the player itself: robots run their turns in
# the play loop and the "robots" script command shows them; the counters
# they set agree with what the direct tests of the same fixture see.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

"$BUILD/vtl" build "$SRC/tests/fixtures/robots/turn.txt" -o turn.vtl || fail "build exited $?"
cat > play.txt <<'SCRIPT'
wait 3
tap p
wait 8
robots robots.txt
counters counters.txt
quit
SCRIPT
"$BUILD/vantorel" headless=1 random_seed=1 startup_file=turn.vtl input_script=play.txt \
    > out.txt 2> err.txt || fail "run exited $?: $(cat err.txt)"
[ -f robots.txt ] || fail "no robots dump"
value() { sed -n "s/^$1 = //p" counters.txt; }
line() { grep "name=\"$1\"" robots.txt; }

head -1 robots.txt | grep -q '^# robots of board 0 "turns"$' || fail "header: $(head -1 robots.txt)"
[ "$(grep -c ' name=' robots.txt)" -ge 9 ] || fail "not every robot is listed: $(cat robots.txt)"
line ender | grep -q ' line=0 command=- ' || fail "ender: $(line ender)"
line ender | grep -q ' run_state=1 ' || fail "ender is not idle: $(line ender)"
line label_only | grep -q ' line=0 command=- ' || fail "label_only: $(line label_only)"
line waiter | grep -q 'command="wait 5"' || fail "waiter: $(line waiter)"
[ "$(value woke)" = 1 ] || fail "woke = '$(value woke)'"
[ "$(value dozed)" = 1 ] || fail "dozed = '$(value dozed)'"
[ "$(value late)" = 1 ] || fail "late = '$(value late)'"
loops=$(value loops)
[ -n "$loops" ] && [ "$loops" -gt 0 ] && [ $((loops % 20)) -eq 0 ] || fail "loops = '$loops', not 20 a turn"
exit 0
