#!/bin/sh
# Runs the same worlds, scripts and seeds through the native player and the
# ARM one (under the emulator) and compares everything they wrote, byte for
# byte: text screens, screenshots, the handheld back end's framebuffer, a
# recording of play, the board, counters and robots dumps, worlds built by each toolkit and sound
# rendered by each. Ogg decoding is left out: the ARM decoder rounds
# differently (by one in about a hundred samples) and the sound tests cover
# it on both.
#   tests/arm/compare_native.sh NATIVE_BUILD ARM_PROGRAM_DIR SOURCE_DIR
set -u
NATIVE=$(cd "$1" && pwd)
ARM=$(cd "$2" && pwd)
SRC=$(cd "$3" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
compared=0

# same FILE...: each file the two runs wrote is the same.
same() {
    for f in "$@"; do
        [ -s "$T/native/$f" ] || fail "the native run wrote no $f"
        cmp -s "$T/native/$f" "$T/arm/$f" || fail "$f differs between the native and the ARM build"
        compared=$((compared + 1))
    done
}

# each CMD...: runs the command in each side's folder with $VTL and $PLAYER
# naming that side's programs.
each() {
    for side in native arm; do
        dir=$NATIVE
        [ $side = arm ] && dir=$ARM
        (cd "$T/$side" && VTL="$dir/vtl" PLAYER="$dir/vantorel" sh -c "$*") \
            > "$T/$side.out" 2>&1 || { cat "$T/$side.out"; fail "$side: $*"; }
    done
}

mkdir -p "$T/native" "$T/arm"
for w in "$SRC"/tests/fixtures/engine/*.txt "$SRC"/tests/fixtures/worlds/*.txt; do
    name=$(basename "$w" .txt)
    cp "$w" "$T/native/$name.txt"
    cp "$w" "$T/arm/$name.txt"
done
cp "$NATIVE/hollows.vtl" "$T/native/"
cp "$NATIVE/hollows.vtl" "$T/arm/"

# Worlds built by each toolkit, and dumped back to text.
for w in "$T"/native/*.txt; do
    name=$(basename "$w" .txt)
    each "\$VTL build $name.txt -o $name.vtl && \$VTL dump $name.vtl > $name.dump"
    same "$name.vtl" "$name.dump"
done

# A script that plays a while, walks, shoots and dumps everything.
cat > "$T/play.txt" <<'EOF'
wait 5
screen title.screen
tap p
wait 20
record play.gif
press right
wait 12
release right
tap space
wait 8
press down
wait 10
release down
tap shift+up
wait 30
screen play.screen
screenshot play.png
framebuffer play-fb.png
board play.board
counters play.counters
robots play.robots
record stop
quit
EOF
cp "$T/play.txt" "$T/native/"
cp "$T/play.txt" "$T/arm/"
for world in "$T"/native/*.vtl; do
    name=$(basename "$world" .vtl)
    for output in gp2x desktop; do
        each "\$PLAYER headless=1 random_seed=7 video_output=$output startup_file=$name.vtl input_script=play.txt"
        for f in title.screen play.screen play.png play-fb.png play.board play.counters play.robots play.gif; do
            mv "$T/native/$f" "$T/native/$name-$output-$f"
            mv "$T/arm/$f" "$T/arm/$name-$output-$f"
            same "$name-$output-$f"
        done
    done
done

# Sound effects and module music rendered by each toolkit.
each "\$VTL sound effect.wav -t 400 -e 5 'cdefg'"
same effect.wav
# A licensed module from a test-only data package, copied where the toolkit
# looks for music (the world's folder, here the run's).
module=/usr/share/games/tecnoballz/musics/area1-game.mod
if [ -f "$module" ]; then
    cp "$module" "$T/native/tune.mod"
    cp "$module" "$T/arm/tune.mod"
    each "\$VTL sound module.wav -t 1500 -m tune.mod"
    same module.wav
fi
echo "ok: $compared outputs identical between the native and the ARM build"
