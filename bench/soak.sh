#!/bin/sh
# The soak: a million polls (by default) of random input from a fixed seed
# on the bundled world, unpaced and headless, with the player's resident
# memory sampled twice a second. Prints the clock, an estimate of the game
# cycles played (polls spent in a sign or dialogue box are not cycles), the
# samples' summary: resident memory at the start, the largest in the first
# and last tenths of the run, at the end, and the peak; the machine's load
# before and after.
# Not a test: run it by hand on a release build (docs/performance.md).
#
# usage: bench/soak.sh [BUILD_DIR] [POLLS] [SEED]     (build, 1000000, 24)
set -eu
BUILD=$(cd "${1:-build}" && pwd)
CYCLES=${2:-1000000}
SEED=${3:-24}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# P on the title screen, then ten tenths of random play, each logged. A
# sign, a scroll or a robot's dialogue box keeps the keys until Esc or
# Enter, which random play never presses, so each tenth is played in a
# hundred parts, each followed by a click outside the window (it closes a
# sign or a scroll), Esc (it closes a dialogue box, or in play asks "Quit
# playing- Are you sure?") and a click on that question's Cancel.
{
    printf 'wait 10\ntap p\nwait 30\nlog cycle 0\n'
    for tenth in 1 2 3 4 5 6 7 8 9 10; do
        part=1
        while [ $part -le 100 ]; do
            printf 'random_play %d %d\n' $((CYCLES / 1000)) $(((SEED + tenth) * 100 + part))
            printf 'mouse_move 1 1\nmouse_press 1\nmouse_release 1\nwait 2\ntap escape\nwait 2\n'
            printf 'mouse_move 404 161\nmouse_press 1\nmouse_release 1\nwait 2\n'
            part=$((part + 1))
        done
        printf 'log cycle %d\n' $((CYCLES * tenth / 10))
    done
    printf 'log end\nquit\n'
} > "$T/soak.txt"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)  ($(nproc) cores)"
cd "$T"
start=$(date +%s.%N)
nice -n 10 "$BUILD/vantorel" headless=1 vtl_speed=1 random_seed="$SEED" input_script="$T/soak.txt" \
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
# number of cycles played, and a little more: a poll in a box or question
# counts 30 ms.
first=$(grep 'cycle 0$' "$T/log.txt" | head -1 | sed 's/^\[\([0-9]*\)\].*/\1/')
last=$(grep '\] end$' "$T/log.txt" | sed 's/^\[\([0-9]*\)\].*/\1/')
played=$((last - first))
# How many of the polls were game cycles: a poll in play moves the clock
# 1 ms and one in a box 30 ms, and each of the 1000 closing sequences takes
# 100 ms of clock, 11 of its polls in play (measured by logging around one).
awk -v c="$played" -v n="$CYCLES" -v a="$end" -v b="$start" 'BEGIN {
    boxed = (c - 100 * 1000 - n) / 29
    if (boxed < 0) boxed = 0
    cycles = n - boxed + 11 * 1000
    printf "clock advanced: %d ms in %.1f s (start-up included)\n", c, a - b
    printf "game cycles (estimated): %d, %d per second; %d of the %d random polls in a box\n",
        cycles, cycles / (a - b), boxed, n
}'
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
