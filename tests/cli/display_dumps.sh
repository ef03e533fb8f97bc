#!/bin/sh
# A headless scripted run writes the three screen dumps: the text screen, the
# palette screenshot and the device frame of each back end.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

if ! command -v pngcheck >/dev/null; then
    echo "skipped: pngcheck is not installed (apt-get install pngcheck)"
    exit 0
fi

cat > run.txt <<'SCRIPT'
wait 3
screen screen.txt
screenshot shot.png
framebuffer device.png
quit
SCRIPT

"$build/vantorel" headless=1 input_script=run.txt || fail "the desktop run failed"
[ "$(wc -l < screen.txt)" -eq 50 ] || fail "screen.txt does not have 50 lines"
# Characters, not bytes: the title screen holds characters beyond ASCII.
head -25 screen.txt | perl -CS -ne 'chomp; exit 1 if length != 80' ||
    fail "a text line is not 80 characters"
tail -25 screen.txt | grep -vqE '^[0-9a-f]{160}$' && fail "a colour line is not 80 hex pairs"
pngcheck -q shot.png || fail "pngcheck rejects the screenshot"
pngcheck -v shot.png | grep -q '640 x 350 image, 8-bit palette' || fail "screenshot is not 640 x 350 palette"
pngcheck -v shot.png | grep -q '32 palette entries' || fail "mode-0 screenshot palette is not 32 entries"
pngcheck -q device.png || fail "pngcheck rejects the desktop frame"
pngcheck -v device.png | grep -q '640 x 350 image, 24-bit RGB' || fail "desktop frame is not 640 x 350"

"$build/vantorel" headless=1 video_output=gp2x input_script=run.txt || fail "the handheld run failed"
pngcheck -v device.png | grep -q '320 x 240 image, 24-bit RGB' || fail "handheld frame is not 320 x 240"

# F12 writes the next free screenN.png in the working directory, which is
# the title world's directory once it is loaded: play a copy here.
cp "$build/hollows.vtl" .
: > screen0.png
printf 'wait 2\ntap f12\nwait 2\nquit\n' > f12.txt
"$build/vantorel" headless=1 input_script=f12.txt || fail "the F12 run failed"
[ ! -s screen0.png ] || fail "F12 overwrote screen0.png"
pngcheck -q screen1.png || fail "F12 did not write screen1.png"

# A failed dump is reported and the run goes on.
printf 'screenshot no/such/dir/x.png\nlog after\nquit\n' > bad.txt
out=$("$build/vantorel" headless=1 input_script=bad.txt 2>err.txt) || fail "a failed dump ended the run"
grep -q "cannot write '.*no/such/dir/x.png'" err.txt || fail "no message for a failed dump"
echo "$out" | grep -q after || fail "the run stopped at the failed dump"

# The character-set sheet of the toolkit writes a screenshot too.
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" -o sheet.png || fail "vtl charset failed"
pngcheck -q sheet.png || fail "pngcheck rejects the sheet"
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" --video gp2x --device frame.png ||
    fail "vtl charset --device failed"
pngcheck -v frame.png | grep -q '320 x 240 image, 24-bit RGB' || fail "handheld sheet is not 320 x 240"
# Files that are not character sets are refused with the reason, and no
# sheet is written for them.
mkdir adir.chr
: > empty.chr
printf '0123456789' > ten.chr
head -c 3000 /dev/urandom > random.chr
head -c 3598 /dev/zero > toolong.chr
mkfifo fifo.chr
for bad in missing.chr:"No such file" adir.chr:"is a directory" empty.chr:"0 bytes" \
        ten.chr:"10 bytes" random.chr:"3000 bytes" toolong.chr:"3598 bytes" fifo.chr:"not a plain file"; do
    name=${bad%%:*}
    why=${bad#*:}
    rm -f bad_sheet.png
    "$build/vtl" charset "$name" -o bad_sheet.png 2>err.txt
    status=$?
    [ $status -eq 2 ] || fail "vtl charset $name exited $status"
    grep -q "^vtl charset: $name: .*$why" err.txt || fail "vtl charset $name said: $(cat err.txt)"
    [ -e bad_sheet.png ] && fail "vtl charset $name wrote a sheet"
done
# A part set of whole glyphs is a character set (robots load such parts).
head -c 28 "$source_dir/resources/vtl_default.chr" > two.chr
"$build/vtl" charset two.chr -o two.png || fail "vtl charset refused a set of two glyphs"
echo "display dumps: ok"
