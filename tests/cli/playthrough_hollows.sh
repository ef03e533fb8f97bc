#!/bin/sh
# The bundled world played from its title screen to its ending by
# playthrough_hollows.txt, with a quicksave and a quickload in the middle,
# through "vtl test": every dump of the run must equal the one kept in
# playthrough_hollows.txt.expected/. What those kept dumps show is then
# checked here, so that an --update that took in a broken game fails too.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
script="$source_dir/tests/cli/playthrough_hollows.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A copy, so that the quicksave lands in the scratch directory.
cp "$build/hollows.vtl" "$work/" || fail "no hollows.vtl in the build"
"$build/vtl" test "$work/hollows.vtl" "$script" > "$work/out.txt" 2>&1 ||
    fail "the run differs from its expected dumps: $(cat "$work/out.txt")"
grep -q "dumps as expected" "$work/out.txt" || fail "vtl test said: $(cat "$work/out.txt")"
ls "$work" | grep -qix 'saved.sav' || fail "the quicksave was not written"
cd "$script.expected" || fail "no expected dumps"

# board_line FILE: "N X Y", the board number and where the player is.
board_line() {
    awk 'NR == 1 { n = $2 } NR == 2 { print n, $2, $3; exit }' "$1"
}
# cell FILE PLANE X Y: one byte of a board dump, as two hex digits.
cell() {
    awk -v plane="$2" -v x="$3" -v y="$4" '
        $0 == plane { row = NR + 1 + y }
        NR == row { print substr($0, 2 * x + 1, 2); exit }' "$1"
}
counter() { sed -n "s/^$2 = //p" "$1"; }
screen_has() { head -25 "$1" | grep -qF -- "$2"; }
at() {
    [ "$(board_line "$1")" = "$2" ] || fail "$1: board and player are '$(board_line "$1")', expected '$2'"
}

# The title explains the keys, on a desktop and on the handheld, and moves.
for text in "The Hollows" "Desktop:" "P plays" "F1 help" "Handheld:" "L plays" "A+stick shoots" "START menu" "Y help"; do
    screen_has title1.txt "$text" || fail "the title screen does not say '$text'"
done
grep '"rounds"' title_robots1.txt > rounds1.txt
grep '"rounds"' title_robots2.txt > rounds2.txt
cmp -s rounds1.txt rounds2.txt && fail "the robot on the title screen does not move"

# The gate hall.
at b1_start.txt "1 1 2"
screen_has sign.txt "The door needs the yellow key." || fail "the sign was not read"
screen_has scroll.txt "Carry five gems to the last gate." || fail "the scroll was not read"
[ "$(counter c1_key.txt GEMS)" = 2 ] || fail "two gems should have been picked up in the gate hall"
[ "$(cell b1_start.txt param 22 4)" = 0b ] || fail "the gate hall's door is not locked at the start"
[ "$(cell b1_door.txt param 22 4)" = 03 ] || fail "the yellow key did not unlock the door"

# The boulder run: two boulders pushed against the east wall, the third down.
at b2_start.txt "2 0 4"
for xy in "10 4" "11 4" "9 7"; do
    # shellcheck disable=SC2086
    [ "$(cell b2_pushed.txt id $xy)" = 08 ] || fail "no boulder at $xy after the pushes"
done
[ "$(cell b2_pushed.txt id 9 5)" = 0f ] || fail "the boulder in the way down was not pushed"

# The hermit: saving is refused here, "No" keeps him in the way, "Yes" moves him.
at b3_start.txt "3 2 2"
head -24 b3_before_save.txt > before.txt
head -24 b3_after_save.txt > after.txt
cmp -s before.txt after.txt || fail "F3 opened something on a board that forbids saving"
screen_has talk.txt "Will you carry my lamp back to the daylight?" || fail "no dialogue box"
screen_has talk.txt "Yes, I will carry it." || fail "the dialogue box has no choices"
screen_has talk_no.txt "The hermit shrugs and stays in the way." || fail "the answer No was not taken"
[ "$(cell b3_no.txt id 12 2)" = 7c ] || fail "the hermit moved after No"
screen_has talk_yes.txt "The hermit hands you the lamp and steps aside." || fail "the answer Yes was not taken"
[ "$(counter c3_yes.txt lamp)" = 1 ] || fail "the lamp counter was not set"
grep -q 'name="The hermit" x=12 y=1 ' r3_yes.txt || fail "the hermit did not step aside"

# The pens: ammo picked up and spent on the breakaway wall.
at b4_start.txt "4 2 4"
[ "$(counter c4_ammo.txt AMMO)" = 5 ] || fail "the ammo was not picked up"
[ "$(cell b4_start.txt id 21 4)" = 06 ] || fail "the pens have no breakaway wall where expected"
[ "$(cell b4_shot.txt id 21 4)" != 06 ] || fail "the shot did not break the wall"
# Goblins, spiders and bears, two of each, roam their pens.
kinds=$(awk '$0 == "id" { on = 1; next } $0 == "color" { on = 0 }
    on { for (i = 1; i < length($0); i += 2) print substr($0, i, 2) }' b4_start.txt |
    grep -E '^(5a|59|5e)$' | sort | uniq -c | awk '$1 == 2' | wc -l)
[ "$kinds" -eq 3 ] || fail "the pens do not hold two each of three kinds of creature"

# The powder store: the keg shot from afar explodes and opens the way.
at b5_start.txt "5 0 4"
screen_has powder.txt "POWDER - KEEP FIRE AWAY" || fail "the powder store's sign was not read"
screen_has boom.txt "BOOM!" || fail "the keg did not explode"
grep -q '"keg"' r5_boom.txt && fail "the keg is still there"
for xy in "14 3" "15 4" "16 4" "16 5"; do
    # shellcheck disable=SC2086
    case $(cell b5_boom.txt id $xy) in 06|7c) fail "the explosion left $xy standing" ;; esac
done

# A save and a restore: the quicksave here, quickloaded from the next board.
at b6_before_load.txt "6 1 4"
cmp -s b5_saved.txt b5_loaded.txt || fail "the quickload did not bring back the saved board"
cmp -s c5_saved.txt c5_loaded.txt || fail "the quickload did not bring back the saved counters"

# The shade hunts the player.
at b6_start.txt "6 1 4"
grep '"shade"' r6_start.txt | sed 's/ line=.*//' > shade1.txt
grep '"shade"' r6_mid.txt | sed 's/ line=.*//' > shade2.txt
cmp -s shade1.txt shade2.txt && fail "the shade did not move"

# The dark water carries the player.
at b7_start.txt "7 2 4"
at b7_carried.txt "7 23 4"

# The ferryman: a riddle with three answers; a wrong one leaves the player
# on this side of the water, the right one ferries him across.
at b10_start.txt "10 0 4"
screen_has ferry_sign.txt "The ferryman takes across only those" || fail "the ferry's sign was not read"
for text in "What am I?'" "The shade." "My shadow." "An echo."; do
    screen_has riddle.txt "$text" || fail "the riddle does not show '$text'"
done
screen_has riddle_wrong.txt "'The shade hunts you; it does not follow.'" || fail "the wrong answer was not taken"
at b10_wrong.txt "10 4 4"
screen_has riddle_right.txt "'Your shadow. Step aboard.'" || fail "the right answer was not taken"
at b10_across.txt "10 24 4"

# The lever hall: each lever turns its own lamp and its neighbours'; the
# first three light all four and the door (a robot) goes.
lamps() {
    for x in 7 12 17 22; do printf '%s ' "$(cell "$1" color $x 6)"; done
}
at b11_start.txt "11 0 4"
screen_has lever_sign.txt "A lever turns its own lamp and the" || fail "the lever hall's sign was not read"
[ "$(lamps b11_start.txt)" = "0e 08 0e 08 " ] || fail "the lamps start as $(lamps b11_start.txt)"
# After the first lever, from the screen: lamp cells at column 25 + x of row 14.
first=$(awk 'NR == 40 { for (x = 7; x <= 22; x += 5) printf "%s ", substr($0, 2 * (25 + x) + 1, 2) }' lever1.txt)
[ "$first" = "08 0e 0e 08 " ] || fail "after the first lever the lamps are $first"
screen_has lamps_lit.txt "The four lamps burn and the door grinds open." || fail "the door did not open"
[ "$(lamps b11_open.txt)" = "0e 0e 0e 0e " ] || fail "the lamps end as $(lamps b11_open.txt)"
[ "$(cell b11_start.txt id 29 4)" = 7c ] && [ "$(cell b11_open.txt id 29 4)" = 0f ] ||
    fail "the lever hall's door is not a robot that goes"
[ "$(counter c11_open.txt lamps)" = 15 ] || fail "the lamps counter is not 15"

# The wisps' cavern: the wisps are sprites, drawn over floor; one burns a
# careless player back to the entrance, and a timed crossing gets through.
at b12_burnt.txt "12 0 4"
screen_has burnt.txt "The wisp's fire burns you back to the entrance!" || fail "the wisp did not burn"
[ "$(counter c12_burnt.txt HEALTH)" = $(($(counter c11_open.txt HEALTH) - 20)) ] ||
    fail "the wisp's burn did not take 20 health"
# Their image is characters 240 and 241, which nothing else on the screen uses.
drawn=$(sed -n 10,16p burnt.txt | grep -cF -e '≡' -e '±')
[ "$drawn" -ge 2 ] || fail "no wisp is drawn in the shafts"
[ "$(cell b12_burnt.txt id 10 3)$(cell b12_burnt.txt id 20 3)" = 0f0f ] || fail "the shafts are not bare floor"
at b12_end.txt "12 28 4"
[ "$(counter c12_end.txt HEALTH)" = "$(counter c12_burnt.txt HEALTH)" ] || fail "the timed crossing was burnt"

# The warren: goblins and spiders roam it; the key below opens its door.
at b13_start.txt "13 0 4"
[ "$(counter c13_ammo.txt AMMO)" = $(($(counter c12_end.txt AMMO) + 10)) ] || fail "the warren's ammo was not taken"
roamers() { awk '$0 == "id" { on = 1; next } $0 == "color" { on = 0 }
    on { for (i = 1; i < length($0); i += 2) { c = substr($0, i, 2); if (c == "5a" || c == "59") print NR, i, c } }' "$1"; }
[ "$(roamers b13_start.txt | awk '{ print $3 }' | sort -u | tr '\n' ' ')" = "59 5a " ] ||
    fail "the warren does not hold goblins and spiders"
[ "$(roamers b13_start.txt)" != "$(roamers b13_key.txt)" ] || fail "the warren's creatures do not move"
[ "$(cell b13_start.txt param 24 4)" = 0b ] || fail "the warren's door is not locked at the start"
[ "$(cell b13_door.txt param 24 4)" = 03 ] || fail "the cyan key did not unlock the warren's door"

# The last gate opens for five gems.
at b8_start.txt "8 0 4"
[ "$(counter c8_start.txt GEMS)" = 8 ] || fail "eight gems should have been carried to the last gate"

# The ending.
at b9.txt "9 40 12"
screen_has end.txt "The hermit's lamp is safe. The End." || fail "no ending"
[ "$(counter c9.txt won)" = 1 ] || fail "the ending robot did not run"
[ "$(counter c9.txt GEMS)" = 3 ] || fail "the gate did not take five gems"
[ "$(counter c9.txt HEALTH)" -gt 0 ] || fail "the player has no health left"
# 50 for the hermit's lamp, 25 for the riddle, 50 for the lamps, 100 for
# the gate and a point for each of eight gems.
head -25 menu.txt | grep -qE 'Score +233 ' || fail "the score is not 233: $(grep Score menu.txt)"
echo "ok"
