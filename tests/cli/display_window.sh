#!/bin/sh
# Under a virtual X server the desktop back end opens a real window; its
# captured contents must match the screenshot of the same frame.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
for tool in xvfb-run xdotool import compare; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: $tool is not installed (apt-get install xvfb xauth xdotool imagemagick)"
        exit 0
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cat > inside.sh <<'INSIDE'
#!/bin/sh
# Runs inside the virtual server: $1 = build dir, $2 = source dir.
build=$1
source_dir=$2
export SDL_VIDEODRIVER=x11
# The X library keeps a few strings for the life of the process; a sanitizer
# build must not count them as our leaks.
printf 'leak:libX11.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp"

# Waits for our window and for the program's own screenshot NAME_shot.png,
# then, after SETTLE seconds (default none), captures the window as NAME.png.
capture() {
    id=
    for i in $(seq 100); do
        id=$(xdotool search --name 'Vantorel 2.82' 2>/dev/null | head -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window appeared"; return 1; }
    for i in $(seq 100); do
        [ -s "$1_shot.png" ] && break
        sleep 0.05
    done
    [ -s "$1_shot.png" ] || { echo "no screenshot was written"; return 1; }
    sleep "${2:-0}"
    xdotool getwindowname "$id" > "$1.title"
    import -window "$id" "$1.png"
}

# The player on the bundled world's title screen, which moves (a robot on its
# rounds, a flashing message): the script presses F12 again and again while
# the window is captured a few times; one capture must be exactly the frame
# of one of the player's own screenshots. F12 writes into the working
# directory, the world's own once it is loaded, so a copy is played here.
cp "$build/hollows.vtl" .
{
    echo 'wait 40'
    i=0
    while [ $i -lt 80 ]; do echo 'tap f12'; i=$((i + 1)); done
    echo 'quit'
} > run.txt
"$build/vantorel" input_script=run.txt video_output=desktop startup_file=hollows.vtl &
pid=$!
id=
for i in $(seq 100); do
    id=$(xdotool search --name 'Vantorel 2.82' 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
done
[ -n "$id" ] || { echo "no window appeared"; kill $pid; exit 1; }
for i in $(seq 200); do
    [ -s screen0.png ] && break
    sleep 0.05
done
[ -s screen0.png ] || { echo "no screenshot was written"; kill $pid; exit 1; }
xdotool getwindowname "$id" > player.title
for n in 1 2 3 4 5 6; do
    import -window "$id" "player_window$n.png"
    sleep 0.3
done
wait $pid || { echo "the player failed"; exit 1; }

# The character-set sheet: a screen full of glyphs and colours.
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" -o sheet_shot.png || exit 1
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" --window --timeout 2500 \
    -o sheet_end.png &
pid=$!
capture sheet 1 || { kill $pid; exit 1; } # a still sheet: let it be drawn
wait $pid || { echo "vtl charset failed"; exit 1; }
INSIDE

# The frames in 565 space, which classic SDL shows: the same frame gives the
# same bytes whichever SDL drew the window.
frame_hash() {
    convert "$1" -depth 8 rgb:- |
        perl -0777 -pe '$_ &= "\xF8\xFC\xF8" x (length($_) / 3)' | md5sum | cut -d' ' -f1
}
# Sets matched to a screenshot whose frame one of the window captures shows.
find_match() {
    matched=
    for f in screen*.png; do echo "$(frame_hash "$f") $f"; done > shots.txt
    for n in 1 2 3 4 5 6; do
        [ -s player_window$n.png ] || continue
        hit=$(grep "^$(frame_hash player_window$n.png) " shots.txt | head -1 | cut -d' ' -f2)
        [ -n "$hit" ] && matched=$hit
    done
    [ -n "$matched" ]
}

# A virtual server that loses the race to start on a loaded machine refuses
# its first clients, and the title moves, so on a busy machine every capture
# may fall between two screenshots; neither says anything about the player,
# so try again.
ok=0
for attempt in 1 2 3; do
    rm -f screen*.png player_window*.png sheet*.png ./*.title
    if xvfb-run -a -s "-screen 0 1280x720x24" sh inside.sh "$build" "$source_dir"; then
        if find_match; then
            ok=1
            break
        fi
        echo "attempt $attempt: no capture of the window is the frame of any of $(wc -l < shots.txt) screenshots"
    else
        echo "attempt $attempt under the virtual server failed"
    fi
done
[ $ok -eq 1 ] || {
    echo "FAIL: the windowed runs failed"
    exit 1
}
status=0
grep -qx 'Vantorel 2.82 (20080618)' player.title || { echo "FAIL: player window title"; status=1; }
for n in 1 2 3 4 5 6; do
    size=$(identify -format '%wx%h' player_window$n.png)
    [ "$size" = "640x350" ] || { echo "FAIL: player window is $size"; status=1; break; }
done
# The frame matched must really be the title screen, not a faded one.
colours=$(convert "$matched" -unique-colors -format '%k' info:)
[ "$colours" -ge 3 ] || { echo "FAIL: the matched frame shows $colours colours"; status=1; }
grep -qx 'Vantorel 2.82 (20080618)' sheet.title || { echo "FAIL: sheet window title"; status=1; }
size=$(identify -format '%wx%h' sheet.png)
[ "$size" = "640x350" ] || { echo "FAIL: sheet window is $size"; status=1; }
diff=$(compare -metric AE -fuzz 4% sheet.png sheet_shot.png null: 2>&1)
case $diff in
    ''|*[!0-9]*) echo "FAIL: sheet: compare said '$diff'"; status=1 ;;
    *) [ "$diff" -eq 0 ] || { echo "FAIL: sheet window differs from its screenshot in $diff pixels"; status=1; } ;;
esac
cmp -s sheet_shot.png sheet_end.png || { echo "FAIL: the windowed sheet's screenshot differs"; status=1; }
# The sheet must really show something, or the comparison proves little.
colours=$(convert sheet.png -unique-colors -format '%k' info:)
[ "$colours" -ge 4 ] || { echo "FAIL: the sheet window shows only $colours colours"; status=1; }
[ $status -eq 0 ] && echo "display window: ok"
exit $status
