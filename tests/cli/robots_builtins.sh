#!/bin/sh
# The global robot of a played world reads the engine through built-in counters,
# changes supplies with an "else" path, shows the message line where it is
# told, plays a tune (captured and its notes measured), asks a question and
# opens a dialogue box that scripted keys answer. The choice teleports the
# player to a board named in other letters; Escape closes the box without
# a choice.
set -u
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

"$BUILD/vtl" build "$SRC/tests/fixtures/robots/builtins/world.txt" -o yard.vtl || fail "build exited $?"
# Characters n.. of line l of a screen dump (the text rows hold UTF-8).
cells() { sed -n "$2p" "$1" | perl -CS -ne "print substr(\$_, $3, $4)"; }
value() { sed -n "s/^$1 = //p" "$2"; }
expect() { [ "$(value "$1" "$3")" = "$2" ] || fail "$1 is '$(value "$1" "$3")', expected '$2' ($3)"; }

# Yes to the question, the first choice of the box.
cat > yes.txt <<'SCRIPT'
wait 3
tap p
wait 6
screen asked.txt
tap return
wait 4
tap down
tap return
wait 2
screen shown.txt
counters before.txt
wait 60
board far.txt
counters after.txt
quit
SCRIPT
"$BUILD/vantorel" headless=1 random_seed=1 startup_file=yard.vtl input_script=yes.txt \
    audio_capture=tune.wav > out.txt 2> err.txt || fail "yes run exited $?: $(cat err.txt)"
grep -q 'Ready?' asked.txt || fail "the question is not on the screen"
for pair in r_local=0 r_local3=42 r_px=7 r_tx=-1 r_dist=11 r_self=0 r_bw=12 r_bid=1 r_cmds=40 r_cmds2=60 \
    r_mx=79 r_year=2000 r_id=1 r_gems=5 r_ask=1 r_box=1 r_loops=3; do
    expect "${pair%=*}" "${pair#*=}" after.txt
done
# The board's robot "host" at (2,2) reads itself.
for pair in h_local=7 h_id=1 h_tx=2 h_ty=2 h_char=72 h_color=14 h_horiz=5 h_bullet=2 h_global=5 h_none=-1; do
    expect "${pair%=*}" "${pair#*=}" after.txt
done
[ -z "$(value r_rich after.txt)" ] || fail "take 10 gems with 5 did not take the else path"
[ -z "$(value r_after after.txt)" ] || fail "the robot went on after the box instead of to its label"
# The message line at row 3 from column 10, in colour c.
[ "$(cells shown.txt 4 10 7)" = "Hello 5" ] || fail "message row 3: '$(sed -n 4p shown.txt)'"
colours=$(sed -n 29p shown.txt)
[ "$(echo "$colours" | cut -c21-22)" = "0c" ] || fail "message colour: $(echo "$colours" | cut -c21-22)"
# The teleport reached "Far Side" and kept the player inside it.
# (board 2, 8 x 4: the y of 9 is kept on its last row).
head -2 far.txt | tr '\n' ' ' | grep -q '^board 2 8 4 player 3 3 ' || fail "not on Far Side: $(head -2 far.txt)"

# The tune "4qcg": C of octave 4 (508 Hz), then G (762 Hz), 290 ms each, from
# when the robot played it; measured by zero crossings of the left channel.
[ -s tune.wav ] || fail "no capture"
crossings() { # start_ms length_ms
    tail -c +45 tune.wav | od -An -v -td2 -w4 | awk -v s="$1" -v n="$2" '
        BEGIN { first = s * 44.1; last = (s + n) * 44.1 }
        NR > first && NR <= last { v = $1; if (NR > first + 1 && (v > 0) != (p > 0)) c++; p = v }
        END { printf "%d", c * 1000 / n / 2 }'
}
start=$(tail -c +45 tune.wav | od -An -v -td2 -w4 | awk '$1 != 0 { print int(NR / 44.1); exit }')
[ -n "$start" ] || fail "the capture is silent"
c=$(crossings $((start + 40)) 200)
[ "$c" -ge 500 ] && [ "$c" -le 516 ] || fail "first note measured $c Hz, expected 508"
g=$(crossings $((start + 330)) 200)
[ "$g" -ge 752 ] && [ "$g" -le 772 ] || fail "second note measured $g Hz, expected 762"

# No to the question (the message centred with its colour codes), Escape
# on the box.
cat > no.txt <<'SCRIPT'
wait 3
tap p
wait 6
tap right
tap return
wait 4
tap escape
wait 3
screen centred.txt
counters after.txt
quit
SCRIPT
"$BUILD/vantorel" headless=1 random_seed=1 startup_file=yard.vtl input_script=no.txt \
    > out.txt 2> err.txt || fail "no run exited $?: $(cat err.txt)"
expect r_ask 2 after.txt
expect r_after 1 after.txt
[ -z "$(value r_box after.txt)" ] || fail "Escape chose a label"
# "Centred line" is 12 characters: columns 34..45 on row 3.
[ "$(cells centred.txt 4 34 12)" = "Centred line" ] || fail "centred message: '$(sed -n 4p centred.txt)'"
exit 0
