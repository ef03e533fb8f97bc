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

# The player: a scripted run that takes its own screenshot while shown.
printf 'wait 5\nscreenshot player_shot.png\nwait 100\nquit\n' > run.txt
"$build/vantorel" input_script=run.txt video_output=desktop &
pid=$!
capture player || { kill $pid; exit 1; }
wait $pid || { echo "the player failed"; exit 1; }

# The character-set sheet: a screen full of glyphs and colours.
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" -o sheet_shot.png || exit 1
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" --window --timeout 2500 \
    -o sheet_end.png &
pid=$!
capture sheet 1 || { kill $pid; exit 1; } # a still sheet: let it be drawn
wait $pid || { echo "vtl charset failed"; exit 1; }
INSIDE

# A virtual server that loses the race to start on a loaded machine refuses
# its first clients; that says nothing about the player, so try again.
ok=0
for attempt in 1 2 3; do
    if xvfb-run -a -s "-screen 0 1280x720x24" sh inside.sh "$build" "$source_dir"; then
        ok=1
        break
    fi
    echo "attempt $attempt under the virtual server failed"
done
[ $ok -eq 1 ] || {
    echo "FAIL: the windowed runs failed"
    exit 1
}
status=0
# Both frames are still (the player shows its stand-in title screen), so
# both must match their screenshots exactly. A title board that animates
# will need a tolerance for the player here.
for entry in player:0 sheet:0; do
    name=${entry%%:*}
    allowed=${entry#*:}
    grep -qx 'Vantorel 2.82 (20080618)' $name.title || { echo "FAIL: $name window title"; status=1; }
    size=$(identify -format '%wx%h' $name.png)
    [ "$size" = "640x350" ] || { echo "FAIL: $name window is $size"; status=1; continue; }
    # Classic SDL may drop the low bits of each channel: allow a little.
    diff=$(compare -metric AE -fuzz 4% $name.png ${name}_shot.png null: 2>&1)
    case $diff in
        ''|*[!0-9]*) echo "FAIL: $name: compare said '$diff'"; status=1 ;;
        *) [ "$diff" -le "$allowed" ] ||
               { echo "FAIL: $name window differs from its screenshot in $diff pixels"; status=1; } ;;
    esac
done
cmp -s sheet_shot.png sheet_end.png || { echo "FAIL: the windowed sheet's screenshot differs"; status=1; }
# Each frame must really show something, or its comparison proves little.
player_colours=$(convert player_shot.png -unique-colors -format '%k' info:)
[ "$player_colours" -ge 2 ] || { echo "FAIL: the player's screen is a single colour"; status=1; }
# The sheet must really show something, or the comparison proves little.
colours=$(convert sheet.png -unique-colors -format '%k' info:)
[ "$colours" -ge 4 ] || { echo "FAIL: the sheet window shows only $colours colours"; status=1; }
[ $status -eq 0 ] && echo "display window: ok"
exit $status
