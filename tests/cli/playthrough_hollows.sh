#!/bin/sh
# The bundled world played from its title screen to its ending by
# playthrough_hollows.txt, with a quicksave and a quickload in the middle;
# the dumps it takes along the way are checked here.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# A copy, so that the quicksave lands in this directory.
cp "$build/hollows.vtl" . || fail "no hollows.vtl in the build"
"$build/vantorel" headless=1 random_seed=1 startup_file=hollows.vtl \
    input_script="$source_dir/tests/cli/playthrough_hollows.txt" > out.txt 2> err.txt ||
    fail "the run failed: $(cat err.txt)"
[ -s err.txt ] && fail "the run complained: $(cat err.txt)"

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
for text in "The Hollows" "Desktop:" "P plays" "Handheld:" "L plays" "A+stick shoots" "START menu"; do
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
screen_has b5_save_dialog.txt "Save game" || fail "saving is not offered where it is allowed"
ls | grep -qix 'saved.sav' || fail "the quicksave was not written"
at b6_before_load.txt "6 1 4"
cmp -s b5_saved.txt b5_loaded.txt || fail "the quickload did not bring back the saved board"
cmp -s c5_saved.txt c5_loaded.txt || fail "the quickload did not bring back the saved counters"

# The shade hunts the player.
at b6_start.txt "6 1 4"
grep '"shade"' r6_start.txt | sed 's/ line=.*//' > shade1.txt
grep '"shade"' r6_mid.txt | sed 's/ line=.*//' > shade2.txt
cmp -s shade1.txt shade2.txt && fail "the shade did not move"

# The dark water carries the player, and the gate opens for five gems.
at b7_start.txt "7 2 4"
at b7_carried.txt "7 23 4"
at b8_start.txt "8 1 4"
[ "$(counter c8_start.txt GEMS)" = 6 ] || fail "six gems should have been carried to the last gate"

# The ending.
at b9.txt "9 40 12"
screen_has end.txt "The hermit's lamp is safe. The End." || fail "no ending"
[ "$(counter c9.txt won)" = 1 ] || fail "the ending robot did not run"
[ "$(counter c9.txt GEMS)" = 1 ] || fail "the gate did not take five gems"
[ "$(counter c9.txt HEALTH)" -gt 0 ] || fail "the player has no health left"
# 50 for the hermit's lamp, 100 for the gate, a point for each of six gems.
head -25 menu.txt | grep -qE 'Score +156 ' || fail "the score is not 156: $(grep Score menu.txt)"
echo "ok"
