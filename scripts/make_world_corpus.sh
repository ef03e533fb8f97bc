#!/bin/sh
# Builds the seed corpus of the world-reader fuzz target from the fixture
# worlds and the example worlds: ./scripts/make_world_corpus.sh BUILD_DIR [OUT]
set -eu
build="$1"
root=$(cd "$(dirname "$0")/.." && pwd)
out="${2:-$root/fuzz/corpus/world_load}"
mkdir -p "$out"
for source in "$root"/tests/fixtures/worlds/*.txt "$root"/worlds/*/; do
    name=$(basename "$source" .txt)
    "$build/vtl" build "$source" -o "$out/$name.vtl"
done
