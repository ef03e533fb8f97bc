#!/bin/sh
# Builds the seed corpus of the world-reader fuzz target from the fixture
# worlds and the example worlds, plus one of them saved as a game:
#   ./scripts/make_world_corpus.sh BUILD_DIR [OUT]
set -eu
build="$1"
root=$(cd "$(dirname "$0")/.." && pwd)
out="${2:-$root/fuzz/corpus/world_load}"
mkdir -p "$out"
for source in "$root"/tests/fixtures/worlds/*.txt "$root"/worlds/*/; do
    name=$(basename "$source" .txt)
    "$build/vtl" build "$source" -o "$out/$name.vtl"
done
# The saved-game seed needs a small program linked with the core library.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++20 -I"$root/src" "$root/scripts/save_seed.cpp" "$build/libvtl_core.a" \
    $(pkg-config --libs sdl libmikmod vorbisidec ogg libpng zlib) -lpthread -o "$tmp/save_seed"
(cd "$build" && "$tmp/save_seed" "$out/full.vtl" "$out/full.sav")
