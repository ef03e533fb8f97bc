#!/bin/sh
# Full screen under a virtual X server: Ctrl-Alt-Enter switches the window
# to the desktop's own size, with the frame scaled by the largest whole
# number that fits (2 on 1280 x 720, centred: 10 black rows above and
# below), and back to the window.
build=$(cd "$1" && pwd)
for tool in xvfb-run convert compare identify; do
    if ! command -v $tool >/dev/null; then
        echo "skipped: $tool is not installed (apt-get install xvfb xauth imagemagick)"
        exit 0
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# The screenshot is taken in the same poll as the full-screen read-back, so
# both show one frame of the moving title.
cat > run.txt <<'EOF'
wait 40
framebuffer win1.png
tap ctrl+alt+return
wait 10
framebuffer full.png
screenshot shot.png
tap ctrl+alt+return
wait 10
framebuffer win2.png
quit
EOF
cat > inside.sh <<EOF
printf 'leak:libX11.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=\$PWD/lsan.supp"
SDL_VIDEODRIVER=x11 "$build/vantorel" input_script=run.txt video_output=desktop \
    startup_file="$build/hollows.vtl" > out.txt 2> err.txt
EOF
# A virtual server that loses the race to start on a loaded machine refuses
# its first clients: try again.
ok=0
for attempt in 1 2 3; do
    rm -f ./*.png
    if xvfb-run -a -s "-screen 0 1280x720x24" sh inside.sh && [ -s win2.png ]; then ok=1; break; fi
    echo "attempt $attempt: $(cat err.txt)"
done
[ $ok -eq 1 ] || fail "the windowed run failed"

for f in win1:640x350 full:1280x720 win2:640x350; do
    size=$(identify -format '%wx%h' "${f%%:*}.png")
    [ "$size" = "${f#*:}" ] || fail "${f%%:*} is $size, not ${f#*:}"
done
convert shot.png -filter point -resize 200% doubled.png
convert full.png -crop 1280x700+0+10 +repage middle.png
diff=$(compare -metric AE -fuzz 2% doubled.png middle.png null: 2>&1)
[ "$diff" = 0 ] || fail "the full screen is not the frame at 2x in the middle ($diff pixels differ)"
for band in 1280x10+0+0 1280x10+0+710; do
    colours=$(convert full.png -crop $band +repage -unique-colors -format '%k' info:)
    [ "$colours" = 1 ] || fail "the border $band shows $colours colours"
done
colours=$(convert middle.png -unique-colors -format '%k' info:)
[ "$colours" -ge 3 ] || fail "the full screen shows only $colours colours"
echo "full screen: ok"
