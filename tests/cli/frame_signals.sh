#!/bin/sh
# SIGTERM and SIGINT end the player at once and cleanly, with status 0 and
# no confirmation box: headless, in a window of the dummy video driver, and
# in a real window under a virtual X server when one is installed. A clean
# end runs the shutdown: the headless sound capture is finished and renamed
# into place, which a killed process never does.
set -u
BUILD=$(cd "$1" && pwd)
PLAYER="$BUILD/vantorel"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T" || exit 1

# Waits up to 10 s for process $1 to end; its status in $rc, or fails.
await_end() {
    i=0
    while kill -0 "$1" 2>/dev/null; do
        i=$((i + 1))
        if [ $i -gt 100 ]; then
            kill -KILL "$1"
            fail "$2: still running 10 s after the signal"
        fi
        sleep 0.1
    done
    wait "$1"
    rc=$?
}

# A script that would run for weeks of polls.
printf 'wait 2000000000\n' > forever.txt

for sig in TERM INT; do
    rm -f cap.wav
    "$PLAYER" headless=1 input_script=forever.txt audio_capture=cap.wav > out.txt 2> err.txt &
    pid=$!
    sleep 1
    kill -0 $pid 2>/dev/null || fail "headless run ended before SIG$sig: $(cat err.txt)"
    kill -$sig $pid
    await_end $pid "headless SIG$sig"
    [ $rc -eq 0 ] || fail "headless run ended by SIG$sig exited $rc: $(cat err.txt)"
    [ -s cap.wav ] || fail "headless SIG$sig: the sound capture was not finished"
    [ "$(head -c 4 cap.wav)" = RIFF ] || fail "headless SIG$sig: capture is no WAV"
done

# A window of the dummy driver runs on the real clock and waits for events.
for sig in TERM INT; do
    SDL_VIDEODRIVER=dummy "$PLAYER" startup_file="$BUILD/hollows.vtl" > out.txt 2> err.txt &
    pid=$!
    sleep 1
    kill -0 $pid 2>/dev/null || fail "dummy window ended before SIG$sig: $(cat err.txt)"
    kill -$sig $pid
    await_end $pid "dummy window SIG$sig"
    [ $rc -eq 0 ] || fail "dummy window ended by SIG$sig exited $rc: $(cat err.txt)"
done

# A real window, inside an error box that waits for a key.
if command -v xvfb-run > /dev/null; then
    cat > inside.sh <<'INSIDE'
player=$1
printf 'leak:libX11.so\n' > lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/lsan.supp"
mkdir -p nodir.vtl
SDL_VIDEODRIVER=x11 "$player" nodir.vtl > win_out.txt 2> win_err.txt &
pid=$!
# The load failure is reported just before the box waits.
i=0
while [ $i -lt 100 ] && ! grep -q "nodir.vtl" win_err.txt; do sleep 0.1; i=$((i + 1)); done
sleep 0.5
kill -0 $pid 2>/dev/null || { echo "window ended early: $(cat win_err.txt)"; exit 1; }
kill -TERM $pid
i=0
while kill -0 $pid 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && { kill -KILL $pid; echo "window still running 10 s after SIGTERM"; exit 1; }
    sleep 0.1
done
wait $pid
echo $? > win_rc.txt
INSIDE
    # A virtual server that loses the race to start on a loaded machine
    # refuses its first clients: try again.
    ok=0
    for attempt in 1 2 3; do
        rm -f win_rc.txt
        if xvfb-run -a -s "-screen 0 800x600x24" sh inside.sh "$PLAYER"; then ok=1; break; fi
        echo "attempt $attempt: $(cat win_err.txt 2>/dev/null)"
    done
    [ $ok -eq 1 ] || fail "window run: $(cat win_err.txt 2>/dev/null)"
    # The world named on the command line did not load: status 1 (the
    # signal itself ends the run as a normal end would).
    [ "$(cat win_rc.txt)" = 1 ] || fail "window run ended by SIGTERM exited $(cat win_rc.txt)"
fi
echo "signals: ok"
