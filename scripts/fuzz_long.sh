#!/bin/sh
# The long fuzz runs: every target for RUNS executions (default 10 million)
# from its committed seeds, JOBS targets at a time (default 4), each stopped
# after at most SECONDS seconds (default: no limit) and, when UNTIL is set
# (seconds since the epoch), by then at the latest; with the memory limit of
# the short runs and a minute for any one input (a hang, not a slow machine).
# FORK="name=N ..." runs the named targets as N worker processes sharing one
# corpus (libFuzzer's fork mode); RUNS then counts the workers' executions
# together, which is how the slowest targets reach 10 million in an hour.
# New inputs go to scratch directories, never the checkout.
#   [UNTIL=...] [FORK=...] ./scripts/fuzz_long.sh [RUNS] [JOBS] [SECONDS]
# Needs the fuzz build (./setup.sh test makes it in fuzz-build/). Logs and
# the summary (targets, executions, executions a second, coverage, result)
# land in fuzz-build/long/; crashing inputs there too, as crash-* files.
set -eu
cd "$(dirname "$0")/.."
runs=${1:-10000000}
jobs=${2:-4}
seconds=${3:-0}
out=fuzz-build/long
mkdir -p "$out"
[ -x fuzz-build/fuzz_world_load ] || { echo "fuzz_long: build fuzz-build first (./setup.sh test)" >&2; exit 2; }

run_one() {
    name=$1
    scratch="$out/scratch-$name"
    rm -rf "$scratch" && mkdir -p "$scratch"
    corpus=""
    [ -d "fuzz/corpus/$name" ] && corpus="fuzz/corpus/$name"
    limit=$seconds
    if [ "${UNTIL:-}" ]; then
        left=$((UNTIL - $(date +%s)))
        [ "$left" -lt 1 ] && left=1
        if [ "$limit" -eq 0 ] || [ "$left" -lt "$limit" ]; then limit=$left; fi
    fi
    [ "$limit" -gt 0 ] && limit="-max_total_time=$limit" || limit=""
    fork=""
    for pair in ${FORK:-}; do
        [ "${pair%%=*}" = "$name" ] && fork="-fork=${pair#*=}"
    done
    # shellcheck disable=SC2086
    if "fuzz-build/fuzz_$name" -seed=1 -runs="$runs" $fork $limit -rss_limit_mb=2048 -timeout=60 \
        -print_final_stats=1 -artifact_prefix="$out/$name-" "$scratch" $corpus > "$out/$name.log" 2>&1; then
        echo ok > "$out/$name.result"
    else
        echo "failed ($?)" > "$out/$name.result"
    fi
}

# Every target built, the slowest first so that they are not the ones left
# running at the end.
slow="config_read world_source world_load audio_sound robot_asm"
targets=$slow
for binary in fuzz-build/fuzz_*; do
    name=${binary#fuzz-build/fuzz_}
    case " $slow " in *" $name "*) ;; *) targets="$targets $name" ;; esac
done
if [ "${FUZZ_LONG_ONE:-}" ]; then
    run_one "$FUZZ_LONG_ONE"
    exit 0
fi
# FUZZ_LONG_SUMMARY=1 only writes the summary of the runs already made.
if [ -z "${FUZZ_LONG_SUMMARY:-}" ]; then
    for t in $targets; do echo "$t"; done | xargs -P "$jobs" -I{} env FUZZ_LONG_ONE={} sh "$0" "$runs" "$jobs" "$seconds"
fi

summary="$out/summary.md"
{
    echo "| target | executions | executions/s | coverage (edges) | features | result |"
    echo "|---|---|---|---|---|---|"
    for t in $targets; do
        log="$out/$t.log"
        [ -f "$log" ] || continue
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
        # Fork mode prints no final stats: its last progress line has the
        # executions of all workers and the seconds since the start.
        if [ -z "$execs" ]; then
            last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)
            execs=$(echo "$last" | sed -n 's/^#\([0-9]*\):.*/\1/p')
            secs=$(echo "$last" | sed -n 's/.* time: \([0-9]*\)s.*/\1/p')
            [ -n "$execs" ] && [ "${secs:-0}" -gt 0 ] && rate=$((execs / secs))
        fi
        cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
        ft=$(grep -Eo 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
        echo "| $t | ${execs:-?} | ${rate:-?} | ${cov:-?} | ${ft:-?} | $(cat "$out/$t.result" 2>/dev/null || echo '?') |"
    done
} > "$summary"
cat "$summary"
