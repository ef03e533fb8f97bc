#!/bin/sh
# Builds zlib, libpng, libogg, the integer Vorbis decoder and libmikmod with
# emscripten into a prefix kept in DIR, from Debian's own source packages.
# The sources come through a private apt state (its own deb-src list and
# lists), so the machine's package sources are never changed.
#
#   scripts/web_deps.sh DIR     makes DIR/prefix (sources cached in DIR/src)
#
# A second run of the same clone downloads and builds nothing; the prefix is
# made again only when the package list below changes.
set -eu
DIR=$(mkdir -p "$1" && cd "$1" && pwd)
STATE="$DIR/apt"
SRC="$DIR/src"
PREFIX="$DIR/prefix"
PACKAGES="zlib libpng1.6 libogg libvorbisidec libmikmod"
stamp=$(echo "$PACKAGES" | cksum | cut -d' ' -f1)
if [ -f "$PREFIX/.made" ] && [ "$(cat "$PREFIX/.made")" = "$stamp" ]; then
    exit 0
fi
# Debian's emscripten needs node's modules from Debian's folder, and node's
# own fetch breaks the files it writes.
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

mkdir -p "$STATE/lists/partial" "$STATE/archives/partial" "$STATE/etc" "$SRC"
: > "$STATE/status"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main"
} > "$STATE/etc/sources.list"

apt_private() {
    apt-get -q \
        -o Dir::State="$STATE" -o Dir::State::Lists="$STATE/lists" \
        -o Dir::State::status="$STATE/status" \
        -o Dir::Cache="$STATE" -o Dir::Cache::Archives="$STATE/archives" \
        -o Dir::Etc::SourceList="$STATE/etc/sources.list" \
        -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::Etc::Preferences=/nonexistent -o Dir::Etc::PreferencesParts=/nonexistent \
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

fetched=1
for pkg in $PACKAGES; do
    ls "$SRC/$pkg"_*.orig.tar.* > /dev/null 2>&1 || fetched=0
done
if [ $fetched -eq 0 ]; then
    echo "web-deps: fetching Debian's source package lists into a private apt state in $STATE (the machine's package sources are left as they are)"
    apt_private update > "$DIR/apt-update.log" 2>&1 || {
        tail -20 "$DIR/apt-update.log"; echo "web-deps: apt-get update failed" >&2; exit 1; }
    echo "web-deps: downloading the library sources (kept in $SRC)"
    # shellcheck disable=SC2086
    (cd "$SRC" && apt_private source --download-only $PACKAGES) > "$DIR/apt-source.log" 2>&1 || {
        tail -20 "$DIR/apt-source.log"; echo "web-deps: download failed" >&2; exit 1; }
fi

# The upstream tarball of each, unpacked afresh into DIR/work/NAME.
unpack() {
    rm -rf "$DIR/work/$1"
    mkdir -p "$DIR/work/$1"
    for tarball in "$SRC/$1"_*.orig.tar.*; do break; done
    tar -xf "$tarball" -C "$DIR/work/$1" --strip-components=1
    cd "$DIR/work/$1"
}

jobs=${VTL_JOBS:-4}
mkdir -p "$PREFIX/lib" "$PREFIX/include"
echo "web-deps: building zlib"
( unpack zlib && emconfigure ./configure --static --prefix="$PREFIX" && emmake make -j"$jobs" install ) \
    > "$DIR/zlib.log" 2>&1 || { tail -20 "$DIR/zlib.log"; exit 1; }
echo "web-deps: building libpng"
( unpack libpng1.6 && emcmake cmake -S . -B b -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF \
      -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  && cmake --build b -j"$jobs" && cmake --install b ) \
    > "$DIR/libpng.log" 2>&1 || { tail -20 "$DIR/libpng.log"; exit 1; }
echo "web-deps: building libogg"
( unpack libogg && emconfigure ./configure --disable-shared --prefix="$PREFIX" \
  && emmake make -j"$jobs" install ) > "$DIR/libogg.log" 2>&1 || { tail -20 "$DIR/libogg.log"; exit 1; }
echo "web-deps: building the integer Vorbis decoder"
( unpack libvorbisidec && set -e \
  && for c in mdct block window synthesis info floor1 floor0 vorbisfile res012 mapping0 registry codebook sharedbook; do
         emcc -O2 -I. -I"$PREFIX/include" -c "$c.c" -o "$c.o"; done \
  && emar rcs "$PREFIX/lib/libvorbisidec.a" ./*.o \
  && mkdir -p "$PREFIX/include/tremor" && cp ivorbiscodec.h ivorbisfile.h "$PREFIX/include/tremor/" ) \
    > "$DIR/tremor.log" 2>&1 || { tail -20 "$DIR/tremor.log"; exit 1; }
echo "web-deps: building libmikmod"
( unpack libmikmod && emcmake cmake -S . -B b -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF \
      -DENABLE_STATIC=ON -DENABLE_ALSA=OFF -DENABLE_PULSE=OFF -DENABLE_OSS=OFF -DENABLE_SDL=OFF \
      -DENABLE_OPENAL=OFF -DENABLE_ESD=OFF -DENABLE_NAS=OFF -DENABLE_AF=OFF -DENABLE_SIMD=OFF \
      -DENABLE_THREADS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  && cmake --build b -j"$jobs" --target mikmod-static \
  && cp b/libmikmod.a "$PREFIX/lib/" && cp include/mikmod.h "$PREFIX/include/" 2>/dev/null \
     || cp b/mikmod.h "$PREFIX/include/" ) \
    > "$DIR/libmikmod.log" 2>&1 || { tail -20 "$DIR/libmikmod.log"; exit 1; }
echo "$stamp" > "$PREFIX/.made"
echo "web-deps: libraries in $PREFIX"
