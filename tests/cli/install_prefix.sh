#!/bin/sh
# The installed program: `cmake --install` into a temporary prefix made
# read-only, the player started from another directory finds its resources
# and the bundled world there, and its quicksave and screenshot go to the
# user's folder for the world; nothing in the prefix changes. The user's
# settings file applies, and the manual pages are found from the prefix.
#
# Run as root, the kernel would let the player write into the read-only
# prefix; what keeps it out is the player's own refusal of a directory
# without write bits, which is then what this shows. As any other user the
# permissions are enforced as well; a root run also repeats the quicksave
# and screenshot as the user nobody, where setpriv can start it.
set -u
BUILD=$(cd "$1" && pwd)
[ -f "$BUILD/CMakeCache.txt" ] || { echo "SKIP: $BUILD is no build tree (an emulated build)"; exit 77; }
T=$(mktemp -d)
trap 'chmod -R u+w "$T"; rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] && echo "note: run as root: the prefix is kept by the player's own check of write bits"

P="$T/prefix"
cmake --install "$BUILD" --prefix "$P" > "$T/install.log" 2>&1 || fail "install: $(cat "$T/install.log")"
for f in bin/vantorel bin/vtl share/vantorel/hollows.vtl share/vantorel/config.txt \
         share/vantorel/vtl_default.chr share/applications/vantorel.desktop \
         share/icons/hicolor/48x48/apps/vantorel.png share/man/man1/vantorel.1 share/man/man1/vtl.1; do
    [ -f "$P/$f" ] || fail "not installed: $f"
done
chmod -R a-w "$P"
picture() { (cd "$P" && find . -printf '%p %y %m %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
picture > "$T/before.txt"

# Started through a link elsewhere on the search path, as a system's
# /usr/bin link or a user's ~/bin one would start it.
mkdir -p "$T/elsewhere" "$T/home" "$T/links"
ln -s "$P/bin/vantorel" "$T/links/vantorel"
cd "$T/elsewhere"
cat > play.txt <<SCRIPT
wait 10
screen $T/title.txt
tap p
wait 20
tap f9
wait 3
tap f12
wait 3
screen $T/play.txt
quit
SCRIPT
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$T/home" PATH="$T/links:$PATH" \
    vantorel headless=1 input_script=play.txt > out.txt 2> err.txt || fail "installed run exited $?: $(cat err.txt)"
[ -s err.txt ] && fail "installed run wrote to stderr: $(cat err.txt)"
grep -q "The Hollows" "$T/title.txt" || fail "no title: $(cat "$T/title.txt")"
grep -q "Press P to play" "$T/play.txt" && fail "P did not start the game"
U="$T/home/.local/share/vantorel/hollows"
ls "$U" | grep -qix "saved.sav" || fail "no quicksave in $U: $(ls -la "$U" 2>&1)"
[ "$(head -c 4 "$U/screen0.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no screenshot in $U"
[ -z "$(ls -A "$T/elsewhere" | grep -v '^play.txt$\|^out.txt$\|^err.txt$')" ] ||
    fail "files written where the player was started: $(ls -A "$T/elsewhere")"

# The quicksave is found there again: F10 on the title screen plays it.
printf 'wait 5\ntap f10\nwait 10\nscreen %s\nquit\n' "$T/loaded.txt" > load.txt
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$T/home" "$P/bin/vantorel" headless=1 input_script=load.txt \
    2> err.txt || fail "quickload run exited $?: $(cat err.txt)"
grep -q "Press P to play" "$T/loaded.txt" && fail "F10 did not load the quicksave from $U"

# The variables move the folders; the user's settings file is read after
# the one in the prefix and before the command line. (A save name set in a
# settings file means where the player was started, as in the prefix's.)
mkdir -p "$T/conf/vantorel"
printf 'save_file = mine.sav\n' > "$T/conf/vantorel/config.txt"
printf 'wait 5\ntap p\nwait 10\ntap f9\ntap f12\nwait 3\nquit\n' > save.txt
XDG_DATA_HOME="$T/data" XDG_CONFIG_HOME="$T/conf" HOME="$T/home" "$P/bin/vantorel" headless=1 \
    input_script=save.txt 2> err.txt || fail "XDG run exited $?: $(cat err.txt)"
[ -f "$T/data/vantorel/hollows/screen0.png" ] || fail "XDG_DATA_HOME not used: $(ls -laR "$T/data" 2>&1)"
ls "$T/elsewhere" | grep -qix "mine.sav" || fail "the user's settings file was not read"
XDG_DATA_HOME="$T/data" XDG_CONFIG_HOME="$T/conf" HOME="$T/home" "$P/bin/vantorel" headless=1 \
    input_script=save.txt save_file=typed.sav 2> err.txt || fail "XDG run exited $?: $(cat err.txt)"
ls "$T/elsewhere" | grep -qix "typed.sav" || fail "the command line did not override the user's settings"

# As root, once more as an ordinary user, for whom the kernel enforces the
# read-only prefix itself.
if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null && id nobody > /dev/null 2>&1; then
    chmod 755 "$T" "$T/elsewhere"
    mkdir -p "$T/nobody"
    chown nobody "$T/nobody"
    chmod 644 save.txt
    setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
        HOME="$T/nobody" "$P/bin/vantorel" headless=1 input_script="$T/elsewhere/save.txt" 2> err.txt ||
        fail "run as nobody exited $?: $(cat err.txt)"
    N="$T/nobody/.local/share/vantorel/hollows"
    ls "$N" | grep -qix "saved.sav" && [ -f "$N/screen0.png" ] || fail "as nobody: $(ls -la "$N" 2>&1)"
fi

picture > "$T/after.txt"
cmp -s "$T/before.txt" "$T/after.txt" || fail "the prefix changed: $(diff "$T/before.txt" "$T/after.txt")"

if command -v man > /dev/null; then
    for page in vantorel vtl; do
        found=$(PATH="$P/bin:$PATH" MANPATH= man -w "$page" 2> /dev/null)
        [ "$found" = "$P/share/man/man1/$page.1" ] || fail "man $page finds '$found'"
        MANPAGER=cat MANWIDTH=80 PATH="$P/bin:$PATH" man "$page" 2> /dev/null | grep -q "^NAME" ||
            fail "man $page shows no page"
    done
else
    echo "note: no man program here; the pages' places were checked only"
fi
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$P/share/applications/vantorel.desktop" || fail "desktop entry"
fi
exit 0
