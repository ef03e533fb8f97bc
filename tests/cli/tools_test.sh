#!/bin/sh
# vtl test: a script's dumps are written as the expected ones with --update,
# then match; a changed text dump is named with its first differing line, a
# changed image with the region of pixels, and --update repairs both. The
# world may be a source or a built world file.
set -u
build="$1"
src="$2"
vtl="$build/vtl"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

world="$src/tests/fixtures/worlds/small.txt"
cat > "$tmp/walk.txt" <<'END'
wait 5
screen title.txt
tap p
wait 5
board board.txt
counters counters.txt
robots robots.txt
screenshot shots/play.png
END
printf 'wait 5\nscreenshot play.png\n' > "$tmp/title.txt"
expected="$tmp/walk.txt.expected"

"$vtl" test "$world" "$tmp/walk.txt" > "$tmp/out" 2>&1 && fail "passed with no expected dumps"
grep -q "title.txt: no expected file" "$tmp/out" || fail "missing expected file not named: $(cat "$tmp/out")"

"$vtl" test "$world" "$tmp/walk.txt" --update > "$tmp/out" 2>&1 || fail "--update: $(cat "$tmp/out")"
for f in title.txt board.txt counters.txt robots.txt shots/play.png; do
    [ -s "$expected/$f" ] || fail "--update did not write $f"
done
"$vtl" test "$world" "$tmp/walk.txt" > "$tmp/out" 2>&1 || fail "fresh dumps differ: $(cat "$tmp/out")"
grep -q "5 dumps as expected" "$tmp/out" || fail "no summary: $(cat "$tmp/out")"

# A built world plays the same as its source.
"$vtl" build "$world" -o "$tmp/small.vtl" || fail "build"
"$vtl" test "$tmp/small.vtl" "$tmp/walk.txt" > "$tmp/out" 2>&1 || fail "world file differs: $(cat "$tmp/out")"

# One changed line of one text dump.
sed '3s/.*/changed by the test/' "$expected/board.txt" > "$tmp/board" && mv "$tmp/board" "$expected/board.txt"
"$vtl" test "$world" "$tmp/walk.txt" > "$tmp/out" 2>&1
[ $? -eq 1 ] || fail "a changed board dump did not fail with status 1"
grep -q "board.txt differs from .*: line 3 differs" "$tmp/out" || fail "difference not shown: $(cat "$tmp/out")"
grep -q "expected: changed by the test" "$tmp/out" || fail "the expected line not shown: $(cat "$tmp/out")"
grep -q "title.txt\|counters.txt" "$tmp/out" && fail "unchanged dumps reported: $(cat "$tmp/out")"

# An image from another moment: the title screen in place of play.
"$vtl" test "$world" "$tmp/title.txt" --update > /dev/null 2>&1 || fail "--update of the title script"
cp "$tmp/title.txt.expected/play.png" "$expected/shots/play.png"
"$vtl" test "$world" "$tmp/walk.txt" > "$tmp/out" 2>&1 && fail "a changed screenshot passed"
grep -q "shots/play.png differs from .*: [0-9]* pixels differ in the region x [0-9]*\.\.[0-9]*, y [0-9]*\.\.[0-9]*" \
    "$tmp/out" || fail "image difference not shown: $(cat "$tmp/out")"

"$vtl" test "$world" "$tmp/walk.txt" --update > /dev/null 2>&1 || fail "--update to repair"
"$vtl" test "$world" "$tmp/walk.txt" > "$tmp/out" 2>&1 || fail "not repaired: $(cat "$tmp/out")"

# Usage and a dump named outside the script's folder.
"$vtl" test "$world" > /dev/null 2>&1; [ $? -eq 2 ] || fail "a missing script is not a usage error"
printf 'screen ../escape.txt\n' > "$tmp/bad.txt"
"$vtl" test "$world" "$tmp/bad.txt" > "$tmp/out" 2>&1; [ $? -eq 2 ] || fail "an escaping dump name was taken"
grep -q "bad.txt: line 1: the dump '../escape.txt' must be named relative" "$tmp/out" || fail "$(cat "$tmp/out")"
echo ok
