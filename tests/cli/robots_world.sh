#!/bin/sh
# Robot programs inside worlds: a world source with robots written in the
# robot language builds, dumps its programs as text, builds back to the same
# bytes, and "vtl check" reports the mistakes planted in it.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VTL="$BUILD/vtl"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

FIX="$SRC/tests/fixtures/robots/lint_world"
"$VTL" build "$FIX/world.txt" -o "$T/lint.vtl" || fail "build exited $?"
"$VTL" dump lint.vtl > dump.txt || fail "dump exited $?"
# Programs appear as text, the one from its own file too.
grep -q '^      goto "nowhere"$' dump.txt || fail "guard's program not shown as text"
grep -q '^      \* "The door opens."$' dump.txt || fail "door's program (from door.txt) not shown as text"
grep -q '^      send "guard" to "alarm"$' dump.txt || fail "global robot's program not shown as text"
grep -q '^    program ff' dump.txt && fail "a program was dumped as bytes"
"$VTL" build dump.txt -o "$T/again.vtl" || fail "build of the dump exited $?"
cmp -s lint.vtl again.vtl || fail "dump and build do not give the same bytes"

for target in lint.vtl "$FIX/world.txt"; do
  "$VTL" check "$target" > out.txt 2> err.txt
  rc=$?
  [ $rc -eq 1 ] || fail "check of $target exited $rc: $(cat err.txt)"
  grep -qx 'board 1 "Hall", robot 1 "guard", line 7: goto "nowhere": this robot has no label "nowhere"' out.txt ||
    fail "planted missing label not reported: $(cat out.txt)"
  grep -qx 'board 1 "Hall", robot 1 "guard", line 12: send "ghost" "boo": no robot named "ghost" on this board' out.txt ||
    fail "send to a missing robot not reported"
  [ "$(wc -l < out.txt)" -eq 5 ] || fail "expected 5 findings: $(cat out.txt)"
done

# A world without mistakes is quiet.
cat > clean.txt <<'WORLD'
world "Clean"
charset default
board 0 "Only"
  size 2 1
  legend
    . = Space 0x07
    R = Robot 0x0f 1
  end
  map
R.
  robot 1
    name "walker"
    source
      : loop
      walk east
      goto "loop"
    endsource
  end
end
WORLD
"$VTL" check clean.txt > out.txt || fail "clean world: exit $? $(cat out.txt)"
[ -s out.txt ] && fail "clean world has findings: $(cat out.txt)"

# Links to boards the world does not have are findings too, in the built
# world as in its source.
sed 's/^  size 2 1$/  size 2 1\n  exits 4 none none none/; s/^R\.$/R>/; s/^    R = Robot 0x0f 1$/&\n    > = Stairs 0x0f 7/' \
  clean.txt > links.txt
"$VTL" build links.txt -o "$T/links.vtl" || fail "links world: build exited $?"
for target in links.txt links.vtl; do
  "$VTL" check "$target" > out.txt 2> err.txt
  [ $? -eq 1 ] || fail "links in $target: not findings: $(cat out.txt err.txt)"
  [ "$(cat out.txt)" = 'board 0 "Only": north exit to board 4: the world has no board 4 (it has 1 board)
board 0 "Only", cell (1, 0): Stairs to board 7: the world has no board 7 (it has 1 board)' ] ||
    fail "links in $target: $(cat out.txt)"
done

# Robot-language mistakes name the file and line they are on.
sed 's/      walk east/      walk 5/' clean.txt > bad.txt
"$VTL" build bad.txt -o "$T/bad.vtl" 2> err.txt
[ $? -eq 2 ] || fail "bad inline source accepted"
[ "$(cat err.txt)" = "vtl build: bad.txt:15: a1: '5' is not a direction" ] || fail "inline message: $(cat err.txt)"
[ -e bad.vtl ] && fail "a failed build wrote its output"
printf 'end\nwalk 5\n' > prog.txt
sed 's/    source$/    source "prog.txt"/; /^      /d; /endsource/d' clean.txt > file.txt
"$VTL" build file.txt -o "$T/file.vtl" 2> err.txt
[ $? -eq 2 ] || fail "bad source file accepted"
grep -q "file.txt:13: robot source .*prog.txt:2: a1: '5' is not a direction" err.txt || fail "file message: $(cat err.txt)"
"$VTL" check missing.vtl > /dev/null 2>&1
[ $? -eq 2 ] || fail "check of a missing world"

# A robot program on its own, as text and as bytecode: its own labels and
# counter names are checked; whom it sends to is not known, so sends are not.
cat > lone.txt <<'PROGRAM'
: start
set "plyerx" to 3
goto "nowhere"
send "someone" "somewhere"
goto "start"
PROGRAM
"$VTL" asm lone.txt -o lone.bc || fail "vtl asm of lone.txt exited $?"
for target in lone.txt lone.bc; do
  "$VTL" check "$target" > out.txt 2> err.txt
  rc=$?
  [ $rc -eq 1 ] || fail "check of $target exited $rc: $(cat err.txt)"
  grep -qx "$target:2: counter \"plyerx\" is one letter away from the built-in \"playerx\" (a typo?)" out.txt ||
    fail "counter typo in $target not reported: $(cat out.txt)"
  grep -qx "$target:3: goto \"nowhere\": this robot has no label \"nowhere\"" out.txt ||
    fail "missing label in $target not reported: $(cat out.txt)"
  [ "$(wc -l < out.txt)" -eq 2 ] || fail "expected 2 findings for $target: $(cat out.txt)"
done
printf ': loop\nwalk east\ngoto "loop"\n' > fine.txt
"$VTL" check fine.txt > out.txt || fail "a clean program: exit $? $(cat out.txt)"
[ -s out.txt ] && fail "a clean program has findings: $(cat out.txt)"
printf 'walk 5\n' > broken.txt
"$VTL" check broken.txt > out.txt 2> err.txt
[ $? -eq 2 ] || fail "a program that does not assemble was checked"
[ "$(cat err.txt)" = "vtl check: broken.txt:1: a1: '5' is not a direction" ] || fail "message: $(cat err.txt)"
exit 0
