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

# Waits for our window and captures it as NAME.png.
capture() {
    id=
    for i in $(seq 100); do
        id=$(xdotool search --name 'Vantorel 2.82' 2>/dev/null | head -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no window appeared"; return 1; }
    sleep 1 # a few frames drawn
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
"$build/vtl" charset "$source_dir/resources/vtl_default.chr" --window --timeout 2500 \
    -o sheet_shot.png &
pid=$!
capture sheet || { kill $pid; exit 1; }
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
for name in player sheet; do
    grep -qx 'Vantorel 2.82 (20080618)' $name.title || { echo "FAIL: $name window title"; status=1; }
    size=$(identify -format '%wx%h' $name.png)
    [ "$size" = "640x350" ] || { echo "FAIL: $name window is $size"; status=1; continue; }
    # Classic SDL may drop the low bits of each channel: allow a little.
    diff=$(compare -metric AE -fuzz 4% $name.png ${name}_shot.png null: 2>&1)
    if [ "$diff" != "0" ]; then
        echo "FAIL: $name window differs from its screenshot in $diff pixels"
        status=1
    fi
done
# The sheet must really show something, or the comparison proves little.
colours=$(convert sheet.png -unique-colors -format '%k' info:)
[ "$colours" -ge 4 ] || { echo "FAIL: the sheet window shows only $colours colours"; status=1; }
[ $status -eq 0 ] && echo "display window: ok"
exit $status
