#!/bin/sh
# vtl build / vtl dump: every fixture world and the documented example
# round-trip to the same bytes, and a bad source fails with status 2, a
# file:line message and no output file.
set -u
build="$1"
src="$2"
vtl="$build/vtl"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

n=0
for source in "$src"/tests/fixtures/worlds/*.txt "$src"/worlds/*/; do
    name=$(basename "$source" .txt)
    "$vtl" build "$source" -o "$tmp/$name.vtl" || fail "build of $source"
    "$vtl" dump "$tmp/$name.vtl" > "$tmp/$name.dump" || fail "dump of $name"
    "$vtl" build "$tmp/$name.dump" -o "$tmp/$name.again.vtl" || fail "rebuild of $name"
    cmp "$tmp/$name.vtl" "$tmp/$name.again.vtl" || fail "$name does not round-trip"
    n=$((n + 1))
done
[ "$n" -ge 3 ] || fail "only $n sources found"

# The worked example of the guide builds as printed there, to the same
# bytes as the example world.
awk '/^## A worked example/{f=1} f&&/^```$/{exit} f&&p{print} f&&/^```text$/{p=1}' \
    "$src/docs/worlds.md" > "$tmp/guide.txt"
[ -s "$tmp/guide.txt" ] || fail "no worked example in docs/worlds.md"
"$vtl" build "$tmp/guide.txt" -o "$tmp/guide.vtl" || fail "the guide's example does not build"
cmp "$tmp/guide.vtl" "$tmp/example.vtl" || fail "the guide's example differs from worlds/example"

# The dump shows the header, the boards as art with a legend, and records.
grep -q '^world "Example"$' "$tmp/example.dump" || fail "dump lacks the world name"
grep -q '^version 2.82$' "$tmp/example.dump" || fail "dump lacks the version"

# A world keeps its format version through build and dump: the file's magic
# holds it, and the dump's version line gives it back.
sed 's/^version 2.82$/version 2.67/' "$tmp/example.dump" > "$tmp/old.txt"
"$vtl" build "$tmp/old.txt" -o "$tmp/old.vtl" || fail "build of a 2.67 source"
[ "$(od -An -tx1 -j25 -N4 "$tmp/old.vtl" | tr -d ' ')" = "00560243" ] || fail "2.67 world has magic $(od -An -tx1 -j25 -N4 "$tmp/old.vtl")"
"$vtl" dump "$tmp/old.vtl" > "$tmp/old.dump" || fail "dump of the 2.67 world"
grep -q '^version 2.67$' "$tmp/old.dump" || fail "2.67 came back as: $(grep '^version' "$tmp/old.dump")"
"$vtl" build "$tmp/old.dump" -o "$tmp/old.again.vtl" && cmp -s "$tmp/old.vtl" "$tmp/old.again.vtl" ||
    fail "the 2.67 world does not round-trip"
# Without a version line a source is of the current version.
[ "$(od -An -tx1 -j25 -N4 "$tmp/example.vtl" | tr -d ' ')" = "00560252" ] || fail "example is not 2.82"
grep -q '^  legend$' "$tmp/example.dump" || fail "dump lacks a legend"
grep -q '^    name "guard"$' "$tmp/example.dump" || fail "dump lacks the robot"

# A bad source: status 2, the place of the fault, nothing written.
printf 'world "Bad"\nboard 0 "B"\n  size 2 1\n  colour 3\nend\n' > "$tmp/bad.txt"
"$vtl" build "$tmp/bad.txt" -o "$tmp/bad.vtl" 2> "$tmp/bad.err"
status=$?
[ "$status" -eq 2 ] || fail "bad source gave status $status"
grep -q "bad.txt:4: unknown board setting 'colour'" "$tmp/bad.err" || fail "message was: $(cat "$tmp/bad.err")"
[ ! -e "$tmp/bad.vtl" ] || fail "a bad source wrote a file"

# A damaged world is refused by dump with status 2.
head -c 5000 "$tmp/example.vtl" > "$tmp/cut.vtl"
"$vtl" dump "$tmp/cut.vtl" > /dev/null 2> "$tmp/cut.err"
[ $? -eq 2 ] || fail "dump of a damaged world did not fail"
grep -q "Error loading world" "$tmp/cut.err" || fail "damaged world message: $(cat "$tmp/cut.err")"
# Paths through a parent directory are the author's own and are taken.
mkdir -p "$tmp/deeper"
(cd "$tmp/deeper" && "$vtl" build ../bad.txt -o ../never.vtl 2> /dev/null; [ $? -eq 2 ]) || fail "build of ../bad.txt"
(cd "$tmp/deeper" && "$vtl" dump ../example.vtl > ../up.dump) || fail "dump of ../example.vtl"
cmp -s "$tmp/up.dump" "$tmp/example.dump" || fail "dump through .. differs"
(cd "$tmp/deeper" && "$vtl" build ../up.dump -o ../up.vtl) || fail "build of ../up.dump"
cmp -s "$tmp/up.vtl" "$tmp/example.vtl" || fail "build through .. differs"
# A relative output name is written as the author spelled it.
(cd "$tmp" && "$vtl" build "$src/worlds/example" -o lower.vtl) || fail "relative build failed"
[ -f "$tmp/lower.vtl" ] || fail "relative output was not written as lower.vtl: $(ls "$tmp" | grep -i lower)"
# Toolkit messages start with the command, name the file and say why.
mkdir -p "$tmp/adir"
for case in "dump:$tmp/none.vtl:No such file or directory" "dump:$tmp/adir:is a directory" \
        "dump:$tmp/bad.txt:not a world file but text; for a world source, run vtl build first" \
        "check:$tmp/none.vtl:No such file or directory" "asm:$tmp/none.txt:No such file or directory" \
        "disasm:$tmp/adir:is a directory"; do
    cmd=${case%%:*}
    rest=${case#*:}
    file=${rest%%:*}
    why=${rest#*:}
    "$vtl" "$cmd" "$file" > /dev/null 2> "$tmp/msg.err"
    [ $? -eq 2 ] || fail "vtl $cmd $file did not fail with status 2"
    grep -qF "vtl $cmd: $file: " "$tmp/msg.err" && grep -qF "$why" "$tmp/msg.err" ||
        fail "vtl $cmd $file said: $(cat "$tmp/msg.err")"
done
"$vtl" build "$src/worlds/example" -o "$tmp/no/such/dir/o.vtl" 2> "$tmp/msg.err"
[ $? -eq 1 ] || fail "a build into a missing directory did not fail"
grep -qF "vtl build: Error saving world: $tmp/no/such/dir/o.vtl: No such file or directory" "$tmp/msg.err" ||
    fail "failed save said: $(cat "$tmp/msg.err")"
grep -q "vantorel" "$tmp/msg.err" && fail "the toolkit spoke as the player: $(cat "$tmp/msg.err")"

# Help and version are answers, not errors; a build without -o says so.
"$vtl" --help > "$tmp/help.out" || fail "vtl --help exited $?"
grep -q "vtl build SOURCE -o WORLD" "$tmp/help.out" || fail "vtl --help printed: $(cat "$tmp/help.out")"
"$vtl" --version > "$tmp/version.out" || fail "vtl --version exited $?"
grep -q "^vtl 2.82 " "$tmp/version.out" || fail "vtl --version printed: $(cat "$tmp/version.out")"
"$vtl" --frobnicate > /dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option was taken"
"$vtl" build "$src/worlds/example" 2> "$tmp/msg.err"
[ $? -eq 2 ] || fail "a build without -o did not fail with status 2"
grep -qF "vtl build: no world file to write: give it with -o WORLD" "$tmp/msg.err" ||
    fail "a build without -o said: $(cat "$tmp/msg.err")"
echo "ok: $n sources round-trip"
