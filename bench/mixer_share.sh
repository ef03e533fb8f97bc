#!/bin/sh
# The mixer's own share of a block, in instructions: the full mix of
# bench_audio_mix (module, 44.1 kHz stereo Ogg, four samples, speaker) under
# callgrind, counting only inside the audio callback, less what libmikmod
# (the module's decode) and the Vorbis decoder (ov_read) spend in it.
#   bench/mixer_share.sh [BUILD]   (default build; needs valgrind)
set -eu
BUILD=${1:-build}
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$OUT" \
    "--toggle-collect=vtl::audio_callback(unsigned char*, int)" \
    "$BUILD/bench_audio_mix" --benchmark_filter='BM_full_mix/' > /dev/null 2>&1
callgrind_annotate --inclusive=yes "$OUT" 2>/dev/null | awk '
    function count(s) { gsub(",", "", s); return s + 0 }
    /vtl::audio_callback\(/ && /\[/ { total = count($1) }
    /decode_module\(/ && /\[/ && !/=>/ { module = count($1) }
    /:ov_read / && !/=>/ { ogg = count($1) }
    END {
        if (total == 0) { print "no counts: is valgrind installed and the benchmark built?"; exit 1 }
        own = total - module - ogg
        printf "instructions in the audio callback: %d\n", total
        printf "  libmikmod (the module): %d (%.1f%%)\n", module, 100 * module / total
        printf "  Vorbis decoder (ov_read): %d (%.1f%%)\n", ogg, 100 * ogg / total
        printf "  the mixer itself: %d (%.1f%%, goal at most 10%%)\n", own, 100 * own / total
    }'
