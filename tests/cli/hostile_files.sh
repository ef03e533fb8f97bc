#!/bin/sh
# The toolkit and the player given what is not a file of the kind they
# expect: a directory, a pipe nobody writes, an endless device, an empty and
# a cut-short file. Nothing may wait (each run is cut off after 20 seconds,
# which only a hang reaches), read without end, or change anything on disk;
# each refusal names the file and the cause. Writers refuse targets that are
# not regular files and leave them as they were.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VTL="$BUILD/vtl"
PLAYER="$BUILD/vantorel"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T" || exit 1

"$VTL" build "$SRC/tests/fixtures/worlds/small.txt" -o good.vtl || fail "fixture build"
printf 'wait 1\n' > prog.txt
"$VTL" asm prog.txt -o good.bc || fail "fixture asm"
mkdir folder
mkfifo pipe
: > empty
head -c 1000 good.vtl > cut.vtl
head -c 3 good.bc > cut.bc
# A device like /dev/full, made here so that a writer that removes its target
# cannot harm the system's (only where devices can be made).
mknod full c 1 7 2>/dev/null || true
# -A leaves out . and .., whose link counts change whenever anything else
# makes a directory in /tmp, and would otherwise widen the columns.
listing() { ls -lA --time-style=+%s.%N "$T"; }
before=$(listing)

# run EXPECTED_STATUS TEXT COMMAND...: the command ends with that status (2
# for "cannot use the input") and its error stream holds TEXT.
run() {
    want=$1 text=$2
    shift 2
    timeout 20 "$@" > out.txt 2> err.txt < /dev/null
    rc=$?
    [ $rc -eq 124 ] && fail "'$*' hung"
    [ $rc -eq "$want" ] || fail "'$*' exited $rc, not $want: $(cat err.txt)"
    grep -q -- "$text" err.txt || fail "'$*' did not say '$text': $(cat err.txt)"
}

for bad in folder pipe /dev/zero; do
    why="not a regular file"
    [ "$bad" = folder ] && why="is a directory"
    run 2 "$bad: .*$why" "$VTL" dump "$bad"
    run 2 "$bad: .*$why" "$VTL" asm "$bad" -o out.bc
    run 2 "$bad: .*$why" "$VTL" disasm "$bad"
    run 2 "$bad" "$VTL" build "$bad" -o out.vtl
done
for bad in pipe /dev/zero; do
    run 2 "$bad: cannot read: not a regular file" "$VTL" check "$bad"
    run 2 "$bad: cannot be read: not a regular file" "$PLAYER" headless=1 input_script="$bad"
done
run 2 "folder/world.txt: cannot be read" "$VTL" check folder
run 2 "folder: cannot be read: is a directory" "$PLAYER" headless=1 input_script=folder
# Empty and cut-short binary files are refused by name, with the cause.
run 2 "empty: Attempt to load non-VTL world" "$VTL" dump empty
run 2 "cut.vtl: Error loading world: the file ends" "$VTL" dump cut.vtl
run 2 "cut.vtl: Error loading world: the file ends" "$VTL" check cut.vtl
run 1 "cut.bc: damaged command" "$VTL" disasm cut.bc
run 2 "empty" "$VTL" disasm empty
# Writers: a target that exists and is not a regular file is refused, and it
# is still there afterwards, as it was.
for bad in folder pipe full; do
    [ -e "$bad" ] || continue
    run 1 "not a regular file" "$VTL" build "$SRC/tests/fixtures/worlds/small.txt" -o "$bad"
    run 1 "not a regular file" "$VTL" asm prog.txt -o "$bad"
done
# The script's dumps report the failure and the run goes on.
for bad in pipe full; do
    [ -e "$bad" ] || continue
    printf 'screen %s\nframebuffer %s\nquit\n' "$bad" "$bad" > dump.scr
    run 0 "cannot write '$T/$bad'" "$PLAYER" headless=1 input_script=dump.scr
done

rm -f out.txt err.txt dump.scr
after=$(listing)
[ "$before" = "$after" ] || fail "the directory changed:
$before
---
$after"
[ -c /dev/zero ] || fail "/dev/zero is gone"
echo ok
