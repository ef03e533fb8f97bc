#!/bin/sh
# Builds the seed corpora of the fuzz targets that start from our own inputs
# rather than from world files (those come from make_world_corpus.sh):
#   ./scripts/make_fuzz_corpora.sh BUILD_DIR
# BUILD_DIR holds a built "vtl" (robot programs are assembled with it). The
# seeds come from the test fixtures, the example world, the built-in sound
# effects and the damaged WAV files that once broke the platform's loader.
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/fuzz/corpus"
robots="$root/tests/fixtures/robots/every_command.txt"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# robot_asm: the fixture program whole, and in pieces of 24 lines, so that
# short inputs cover every command too.
rm -rf "$corpus/robot_asm" && mkdir -p "$corpus/robot_asm"
cp "$robots" "$corpus/robot_asm/every_command.txt"
for f in "$root"/tests/fixtures/robots/lint_world/*.txt; do
    cp "$f" "$corpus/robot_asm/lint_$(basename "$f")"
done
split -l 24 -d "$robots" "$tmp/piece_"
for f in "$tmp"/piece_*; do cp "$f" "$corpus/robot_asm/every_command_$(basename "$f" | sed 's/piece_//').txt"; done

# robot_walk: the same texts as bytecode; pieces that do not assemble alone
# (a label or an "if" that needs what came before) are left out.
rm -rf "$corpus/robot_walk" && mkdir -p "$corpus/robot_walk"
for f in "$corpus"/robot_asm/*.txt; do
    name=$(basename "$f" .txt)
    "$build/vtl" asm "$f" -o "$corpus/robot_walk/$name.bc" 2>/dev/null || true
done

# world_source: the fixture worlds and the example world, as the parser reads
# them (a source directory's world.txt with its includes left out of reach).
rm -rf "$corpus/world_source" && mkdir -p "$corpus/world_source"
for f in "$root"/tests/fixtures/worlds/*.txt; do cp "$f" "$corpus/world_source/$(basename "$f")"; done
cp "$root/worlds/example/world.txt" "$corpus/world_source/example.txt"
cp "$root/tests/fixtures/robots/lint_world/world.txt" "$corpus/world_source/lint_world.txt"

# robot_turns: the file operations, one group to a seed, each a first byte
# (robot 1, eight cycles) and the program; the harness lays out the files
# they name. The other seeds of this target are kept as committed.
mkdir -p "$corpus/robot_turns"
printf '%s\n' \
    'set "data.txt" "fread_open"|set "x" "fread"|set "$s" "fread3"|set "y" "fread_counter"|set "fread_pos" -1|set "z" "fread"' \
    'set "out.txt" "fwrite_open"|set "fwrite" 65|set "fwrite_counter" 258|set "$s" "abc"|set "$s" "fwrite"|set "fwrite_pos" 1|set "" "fwrite_open"' \
    'set "data.txt" "fwrite_append"|set "fwrite" 66|set "data.txt" "fwrite_modify"|set "fwrite_pos" 0|set "fwrite" 67' \
    'set "prog.txt" "load_robot2"|set "prog.bc" "load_bc3"|set "a.bc" "save_bc"|set "a.txt" "save_robot1"|set "a.txt" "load_robot"' \
    'set "pal.pal" "svtl_palette"|set "g.sav" "save_game"|set "w.vtl" "save_world"|set "game.sav" "load_game"' \
    'set "out.txt" "fread_open"|set "outdir/secret.txt" "fwrite_modify"|set "gone.sav" "save_game"|set "outdir/x.vtl" "save_world"' \
    > "$tmp/file_ops.txt"
n=0
while IFS= read -r line; do
    n=$((n + 1))
    printf '%s\n' "$line" | tr '|' '\n' > "$tmp/file_ops_$n.txt"
    "$build/vtl" asm "$tmp/file_ops_$n.txt" -o "$tmp/file_ops_$n.bc"
    { printf '\101'; cat "$tmp/file_ops_$n.bc"; } > "$corpus/robot_turns/file_ops_$n"
done < "$tmp/file_ops.txt"

# counter_ops and audio_sound: binary inputs in each target's own encoding.
python3 - "$corpus" "$robots" "$root/src/audio/sound_effects.cpp" <<'PY'
import os, re, struct, sys
corpus, robots, effects = sys.argv[1:4]

def fresh(name):
    d = os.path.join(corpus, name)
    for f in os.listdir(d) if os.path.isdir(d) else []:
        os.remove(os.path.join(d, f))
    os.makedirs(d, exist_ok=True)
    return d

# counter_ops: an operation byte, a 32-bit operand and a name, for the names
# the fixture program uses and some built-in ones, through every operation.
text = open(robots, encoding="utf-8").read()
names = sorted(set(re.findall(r'"([a-z$][a-z0-9_$.]*)"', text)))
names += ["score", "health", "lives", "gems", "$text", "$text.length", "spr0_x", "local2"]
d = fresh("counter_ops")
def op(code, value, name):
    raw = name.encode()
    return bytes([code]) + struct.pack("<i", value) + bytes([len(raw)]) + raw
for code in range(13):
    seq = b"".join(op(code, v, n) for n in names for v in (7, -3))
    open(os.path.join(d, "op%02d" % code), "wb").write(seq)
open(os.path.join(d, "mixed"), "wb").write(
    b"".join(op(i % 13, i * 37 - 500, names[i % len(names)]) for i in range(200)))

# audio_sound: the first byte picks the reader (0 WAV, 1 module, 2 notes).
d = fresh("audio_sound")
def riff(chunks):
    body = b"".join(tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
                    for tag, data in chunks)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body
def pcm(channels, bits, rate, frames):
    width = bits // 8
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * width, channels * width, bits)
    data = bytes((i * 37) & 0xFF for i in range(frames * channels * width))
    return riff([(b"fmt ", fmt), (b"data", data)])
for channels in (1, 2):
    for bits in (8, 16):
        open(os.path.join(d, "wav_pcm_%dch_%dbit" % (channels, bits)), "wb").write(
            b"\0" + pcm(channels, bits, 11025, 64))
# A well-formed IMA-ADPCM block and an MS-ADPCM one, for the fallback.
ima = struct.pack("<HHIIHHHH", 0x11, 1, 8000, 4055, 256, 4, 2, 505)
open(os.path.join(d, "wav_ima"), "wb").write(b"\0" + riff([(b"fmt ", ima), (b"data", bytes(256))]))
coef = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
ms = struct.pack("<HHIIHHHHH", 2, 1, 8000, 4096, 256, 4, 32, 500, 7) + b"".join(
    struct.pack("<hh", a, b) for a, b in coef)
open(os.path.join(d, "wav_ms"), "wb").write(b"\0" + riff([(b"fmt ", ms), (b"data", bytes(512))]))
# The two that broke the platform's loader: block size 0 (a division by
# zero) and 2048 channels (its data chunk was kept and never freed).
crash = riff([(b"fmt ", struct.pack("<HHIIHHHH", 0x11, 1, 8000, 4000, 0, 4, 2, 1)), (b"data", bytes(16))])
assert len(crash) == 64
open(os.path.join(d, "wav_ima_block_align_0"), "wb").write(b"\0" + crash)
leak = riff([(b"fmt ", struct.pack("<HHIIHHHH", 0x11, 2048, 8000, 4000, 1024, 4, 2, 1)),
             (b"data", bytes([7]) * 4096)])
open(os.path.join(d, "wav_ima_2048_channels"), "wb").write(b"\0" + leak)
# The built-in sound effects and the fixture's play strings as notes.
tunes = re.findall(r'^\s*"([^"]*)",', open(effects, encoding="utf-8").read(), re.M)
tunes += re.findall(r'play "([^"]*)"', text)
for i, t in enumerate(tunes):
    open(os.path.join(d, "notes_%02d" % i), "wb").write(b"\2" + t.encode())
PY
# image_section: the sections a robot saves from every kind of layer of a
# small board (robots, a sign, a sensor, the player on floor), cut by the
# player itself, and one in the old header's form written here.
rm -rf "$corpus/image_section" && mkdir -p "$corpus/image_section"
cat > "$tmp/sections.txt" <<'WORLD'
world "sections"
start_board 1
board 0 "title"
  size 3 1
  legend
    . = Floor 7
  end
  map
...
end
board 1 "room"
  size 8 3
  overlay_mode 1
  legend
    . = Floor 0x07
    @ = Player 0x1b 0 / Floor 0x07
    R = Robot 0x0f 1
    r = Robot 0x1e 2
    s = Sign 0x0e 1
    S = Sensor 0x03 1
    g = Gem 0x0a
  end
  map
R.sg..r.
..S...@.
g.......
  overlay_legend
    . = 32 0x07
    a = 97 0x1f
  end
  overlay_map
.aa.....
....a...
........
  robot 1
    name "cutter"
    source
      write overlay c1f "cut" at 2 2
      set "vch3,0" 65
      copy block 0 0 8 3 to "@board.vtm" 0
      copy block 0 0 8 3 to "@shown.vtm" 1
      copy block 1 0 3 2 to "@small.vtm" 0
      copy overlay block 0 0 8 3 to "@overlay.vtm" 0
      copy overlay block "#0" "#0" 6 2 to "@vlayer.vtm" 0
      end
    endsource
  end
  robot 2
    name "other"
    source
      end
    endsource
  end
  scroll 1
    line "a sign"
  end
  sensor 1
    name "trap"
    target "cutter"
  end
end
WORLD
"$build/vtl" build "$tmp/sections.txt" -o "$tmp/sections.vtl"
printf 'wait 5\ntap p\nwait 5\nquit\n' > "$tmp/run.txt"
(cd "$tmp" && "$build/vantorel" headless=1 random_seed=1 startup_file=sections.vtl input_script=run.txt >/dev/null)
for f in "$tmp"/*.vtm "$tmp"/*.VTM; do
    [ -f "$f" ] && cp "$f" "$corpus/image_section/$(basename "$f" | tr 'A-Z' 'a-z')"
done
printf 'VTMX\002\001\0\0\0\0\0\0\0\0\0\0\005A\017\0\0\007\017\0\007\0\0\007' > "$corpus/image_section/old_header.vtm"
echo "seed corpora written under $corpus"
