#!/bin/sh
# The frame time of the browser build beside the native one, on the same
# script: bench/web/frame_time.sh NATIVE_BUILD WEB_BUILD (after ./setup.sh
# web and the browser test, which puts puppeteer-core in WEB_BUILD/node).
# Native: the wall time of play_2000.txt less that of its start alone, per
# cycle, three runs; browser: the wall time between the script's marks.
set -eu
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$native/hollows.vtl" "$native/hollows.mod" "$work/"
mkdir "$work/home"
run_ms() {
    start=$(date +%s%N)
    (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$work/home" "$native/vantorel" \
        headless=1 random_seed=1 startup_file="$work/hollows.vtl" input_script="$here/$1" > /dev/null)
    echo $((($(date +%s%N) - start) / 1000))
}
for run in 1 2 3; do
    full=$(run_ms play_2000.txt)
    part=$(run_ms start_only.txt)
    echo "native run $run: $(awk "BEGIN { printf \"%.3f\", ($full - $part) / 1000 / 2000 }") ms per cycle"
done
node "$here/frame_time.js" "$web/node" "$web"
