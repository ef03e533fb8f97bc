#!/bin/sh
# The browser build against the native one: the same two input scripts, on
# the same virtual clock and seed, through the native headless player and
# through the page in headless Chromium; the canvas must equal the native
# screenshot at the same poll, before a quicksave and after the page was
# loaded again and the game quickloaded, and a world opened from the page.
#
#   tests/web/web_test.sh NATIVE_BUILD WEB_BUILD
#
# Exits 0 after a pass, 1 after a failure, and 77 with a message when the
# browser or its driver is missing here, so the caller can say it skipped.
set -eu
native=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "web test: SKIPPED: $1"
    exit 77
}

chromium=${VTL_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || skip "no Chromium at $chromium (Debian's chromium, scripts/web-packages.txt)"
command -v node > /dev/null || skip "node is not installed"
# The driver comes from npm into the build tree; it downloads no browser.
if [ ! -d "$web/node/node_modules/puppeteer-core" ]; then
    command -v npm > /dev/null || skip "npm is not installed"
    mkdir -p "$web/node"
    npm install --prefix "$web/node" --no-audit --no-fund --loglevel=error \
        puppeteer-core@22.15.0 > "$web/node/npm.log" 2>&1 ||
        { tail -5 "$web/node/npm.log"; skip "npm could not install puppeteer-core"; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The native runs: the startup world in a folder of their own (so the
# quicksave lands there), and a home of their own (no user's settings).
run_native() {
    (cd "$1" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$1/home" "$native/vantorel" headless=1 \
        random_seed=1 startup_file="$1/${3:-hollows.vtl}" input_script="$here/$2" > /dev/null)
}
for dir in "$work/native" "$work/unsaved"; do
    mkdir -p "$dir/home"
    cp "$native/hollows.vtl" "$native/hollows.mod" "$dir/"
done
run_native "$work/native" save_run.txt
run_native "$work/native" load_run.txt
# Without the quicksave the same script shows another screen, so a match
# below means the page really went on from the saved point.
run_native "$work/unsaved" load_run.txt
if cmp -s "$work/native/load.png" "$work/unsaved/load.png"; then
    echo "web test: the load script shows the same screen with and without a save" >&2
    exit 1
fi

# The world the page opens from a file.
"$native/vtl" build "$here/../../worlds/example" -o "$work/native/example.vtl" > /dev/null
run_native "$work/native" open_run.txt example.vtl

node "$here/browser_check.js" "$web/node" "$web" "$here" "$work/native"
