#!/bin/sh
# Makes a Debian armel sysroot for the cross-build without installing
# anything on the host: apt runs with a private state of its own (its own
# lists, cache and an empty dpkg status), downloads the -dev packages the
# build and the tests link with, and each is unpacked with dpkg-deb -x.
# The host's dpkg cannot take these packages side by side with its own
# (the security suite's shared packages are newer on the host than what
# armel is served with), so multiarch is not an option.
#
#   scripts/arm_sysroot.sh DIR     makes DIR/sysroot (cached in DIR/apt)
#
# The downloaded packages stay in DIR/apt/archives, so a second run of the
# same clone downloads nothing; the sysroot is unpacked again only when the
# package list below changes.
set -eu
DIR=$(mkdir -p "$1" && cd "$1" && pwd)
STATE="$DIR/apt"
SYSROOT="$DIR/sysroot"
PACKAGES="libc6-dev libstdc++-12-dev libsdl1.2-dev libmikmod-dev
libvorbisidec-dev libogg-dev libpng-dev libgif-dev zlib1g-dev libgtest-dev libgmock-dev"
stamp=$(echo "$PACKAGES" | tr '\n' ' ' | cksum | cut -d' ' -f1)
if [ -f "$SYSROOT/.made" ] && [ "$(cat "$SYSROOT/.made")" = "$stamp" ]; then
    exit 0
fi

mkdir -p "$STATE/lists/partial" "$STATE/archives/partial" "$STATE/etc"
: > "$STATE/status"
# The same suites the host is served from, armel only.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    echo "deb [arch=armel signed-by=$keyring] http://deb.debian.org/debian bookworm main"
    echo "deb [arch=armel signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main"
    echo "deb [arch=armel signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
} > "$STATE/etc/sources.list"

apt_private() {
    apt-get -q \
        -o Dir::State="$STATE" -o Dir::State::Lists="$STATE/lists" \
        -o Dir::State::status="$STATE/status" \
        -o Dir::Cache="$STATE" -o Dir::Cache::Archives="$STATE/archives" \
        -o Dir::Etc::SourceList="$STATE/etc/sources.list" \
        -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::Etc::Preferences=/nonexistent -o Dir::Etc::PreferencesParts=/nonexistent \
        -o APT::Architecture=armel -o APT::Architectures::=armel \
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

echo "arm-sysroot: fetching the armel package lists"
apt_private update > "$DIR/apt-update.log" 2>&1 || {
    tail -20 "$DIR/apt-update.log"; echo "arm-sysroot: apt-get update failed" >&2; exit 1; }
echo "arm-sysroot: downloading the armel libraries (kept in $STATE/archives)"
# shellcheck disable=SC2086
apt_private install -y --download-only --no-install-recommends $PACKAGES \
    > "$DIR/apt-install.log" 2>&1 || {
    tail -20 "$DIR/apt-install.log"; echo "arm-sysroot: download failed" >&2; exit 1; }

rm -rf "$SYSROOT"
mkdir -p "$SYSROOT"
for deb in "$STATE"/archives/*.deb; do
    dpkg-deb -x "$deb" "$SYSROOT"
done
# Absolute links inside the packages (libm.so -> /lib/...) must point into
# the sysroot, not at the host's own libraries.
find "$SYSROOT" -type l | while read -r link; do
    target=$(readlink "$link")
    case "$target" in
        /*) ln -sf "$SYSROOT$target" "$link" ;;
    esac
done
echo "$stamp" > "$SYSROOT/.made"
echo "arm-sysroot: $(find "$STATE/archives" -name '*.deb' | wc -l) packages unpacked into $SYSROOT"
