#!/bin/sh
# The soak: a million game cycles of the bundled world under random input
# from a fixed seed, unpaced and headless, with the player's resident memory
# sampled twice a second. Prints the samples' summary: cycles per second,
# resident memory at the start, the largest in the first and last tenths of
# the run, at the end, and the peak; the machine's load before and after.
# Not a test: run it by hand on a release build (docs/performance.md).
#
# usage: bench/soak.sh [BUILD_DIR] [CYCLES] [SEED] [SETTINGS...]     (build, 1000000, 24)
# SETTINGS are further key=value words for the player (rewind=0, ...).
set -eu
BUILD=$(cd "${1:-build}" && pwd)
CYCLES=${2:-1000000}
SEED=${3:-24}
[ $# -gt 3 ] && shift 3 || set --
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# P on the title screen, then ten tenths of random play, each logged. With
# SOAK_CLICK=N each tenth is played N polls at a time, each followed by a
# click in the middle of the screen (it closes a sign or scroll and answers a
# robot's dialogue box): random play never presses Enter or Escape, so a
# window it walks into would otherwise stay open for the rest of the run,
# polling while the game stands still.
CLICK=${SOAK_CLICK:-0}
{
    printf 'wait 10\ntap p\nwait 30\nlog cycle 0\n'
    for tenth in 1 2 3 4 5 6 7 8 9 10; do
        if [ "$CLICK" -gt 0 ]; then
            chunk=0
            while [ $((chunk * CLICK)) -lt $((CYCLES / 10)) ]; do
                printf 'random_play %d %d\nmouse_move 320 175\nmouse_press 1\nmouse_release 1\n' \
                    "$CLICK" $((SEED * 100000 + tenth * 1000 + chunk))
                chunk=$((chunk + 1))
            done
        else
            printf 'random_play %d %d\n' $((CYCLES / 10)) $((SEED + tenth))
        fi
        printf 'log cycle %d\n' $((CYCLES * tenth / 10))
    done
    printf 'log end\nquit\n'
} > "$T/soak.txt"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)  ($(nproc) cores)"
cd "$T"
start=$(date +%s.%N)
nice -n 10 "$BUILD/vantorel" headless=1 vtl_speed=1 random_seed="$SEED" input_script="$T/soak.txt" "$@" \
    > "$T/log.txt" 2> "$T/err.txt" &
pid=$!
# Each sample: seconds since the start, the last cycle mark logged, VmRSS in kB.
while [ -r /proc/$pid/status ]; do
    rss=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status 2> /dev/null || true)
    hwm=$(awk '/^VmHWM/ {print $2}' /proc/$pid/status 2> /dev/null || true)
    mark=$(grep -c 'cycle' "$T/log.txt" || true)
    [ -n "$rss" ] && echo "$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.1f", a - b }') $mark $rss $hwm" >> "$T/samples.txt"
    sleep 0.5
done
status=0
wait $pid || status=$?
end=$(date +%s.%N)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ $status -eq 0 ] || { echo "the player exited $status: $(cat "$T/err.txt")"; exit 1; }
# Cycles are counted by the virtual clock, which advances 1 ms per poll, and
# the game polls once a cycle when unpaced; the first mark follows the
# title's fade, so the clock between the first mark and the end is the
# number of cycles played.
first=$(grep 'cycle 0$' "$T/log.txt" | head -1 | sed 's/^\[\([0-9]*\)\].*/\1/')
last=$(grep '\] end$' "$T/log.txt" | sed 's/^\[\([0-9]*\)\].*/\1/')
played=$((last - first))
awk -v p="$played" -v a="$end" -v b="$start" \
    'BEGIN { printf "cycles played: %d in %.1f s: %d cycles per second (start-up included)\n", p, a - b, p / (a - b) }'
awk -v played="$played" '
    { t[NR] = $1; mark[NR] = $2; rss[NR] = $3; hwm = $4 }
    END {
        # marks: 1 = cycle 0 logged, 2 = a tenth, ..., 10 = nine tenths, 11 = all
        for (i = 1; i <= NR; i++) {
            if (mark[i] >= 1 && !start) start = rss[i]
            if (mark[i] == 1 && rss[i] > first_max) first_max = rss[i]
            if (mark[i] >= 10 && rss[i] > last_max) last_max = rss[i]
        }
        printf "samples: %d; resident memory (kB): start %d, first tenth max %d, last tenth max %d, end %d, peak %d\n",
            NR, start, first_max, last_max, rss[NR], hwm
    }' "$T/samples.txt"
