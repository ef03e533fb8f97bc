#!/bin/sh
# The toolkit's robot-program commands: asm and disasm round trip on the
# fixture, the settings of disasm, and errors naming the file and line.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
VTL="$BUILD/vtl"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

FIX="$SRC/tests/fixtures/robots/every_command.txt"
"$VTL" asm "$FIX" -o a.bc || fail "asm of the fixture exited $?"
[ "$(head -c 1 a.bc | od -An -tx1 | tr -d ' ')" = ff ] || fail "no start marker"
for base in 10 16; do
  for extras in 0 1; do
    "$VTL" disasm a.bc --base $base --extras $extras > b.txt || fail "disasm $base $extras exited $?"
    "$VTL" asm b.txt -o b.bc || fail "reassembly $base $extras exited $?"
    cmp -s a.bc b.bc || fail "round trip with base $base extras $extras differs"
  done
done

# Defaults: decimal numbers and filler words.
printf 'wait 5\nset "n" to -1\n' > d.txt
"$VTL" asm d.txt || fail "asm without -o exited $?"
[ -f d.bc ] || fail "asm without -o did not write d.bc"
[ "$("$VTL" disasm d.bc)" = "$(printf 'wait for 5\nset "n" to -1')" ] || fail "default disasm: $("$VTL" disasm d.bc)"
[ "$("$VTL" disasm d.bc --base 16 --extras 0)" = "$(printf 'wait $5\nset "n" $ffffffff')" ] || fail "base 16 disasm"

# A bad line: file and line named, exit 2, nothing written.
printf 'end\n\nwalk 5\n' > bad.txt
"$VTL" asm bad.txt -o bad.bc 2> err.txt
rc=$?
[ $rc -eq 2 ] || fail "bad line exited $rc"
[ "$(cat err.txt)" = "vtl asm: bad.txt:3: a1: '5' is not a direction" ] || fail "message: $(cat err.txt)"
[ -e bad.bc ] && fail "a failed assembly wrote its output"
printf 'gotoo "x"\n' > bad2.txt
"$VTL" asm bad2.txt -o bad2.bc 2> err.txt
[ "$(cat err.txt)" = "vtl asm: bad2.txt:1: command 'gotoo' does not exist; did you mean 'goto'?" ] || fail "message: $(cat err.txt)"

# An earlier output survives a failed assembly.
printf 'old' > keep.bc
"$VTL" asm bad.txt -o keep.bc 2> /dev/null
[ "$(cat keep.bc)" = old ] || fail "failed assembly touched the old output"

# Damaged and foreign bytecode.
printf '\377\001\000\001\004\002\000\005\000\011\000' > dmg.bc
"$VTL" disasm dmg.bc > out.txt 2> err.txt
rc=$?
[ $rc -eq 1 ] || fail "damaged program exited $rc"
[ "$(cat out.txt)" = end ] || fail "damaged program printed: $(cat out.txt)"
grep -q 'offset 4' err.txt || fail "damaged program message: $(cat err.txt)"
printf 'hello' > text.bc
"$VTL" disasm text.bc > /dev/null 2>&1
[ $? -eq 2 ] || fail "text file accepted as bytecode"
"$VTL" disasm a.bc --base 12 > /dev/null 2>&1
[ $? -eq 2 ] || fail "base 12 accepted"
"$VTL" disasm missing.bc > /dev/null 2> err.txt
[ $? -eq 2 ] || fail "missing file"
grep -q 'missing.bc' err.txt || fail "missing file not named"
exit 0
