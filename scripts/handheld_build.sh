#!/bin/sh
# Makes the handheld's device folder: a statically linked ARM (armel,
# ARMv5TE) player and toolkit with the resources, the handheld settings, the
# bundled world and a start script, ready to copy to the device.
#
#   scripts/handheld_build.sh      (run by ./setup.sh handheld)
#
# Debian's static SDL 1.2 cannot be linked alone: it calls the X11,
# PulseAudio and caca drivers, whose static libraries Debian does not ship.
# So SDL is built here from Debian's own source package (its patches
# applied) with what a framebuffer handheld uses: framebuffer video, OSS
# sound and the Linux joystick. The other libraries are Debian's static ones.
# Everything downloaded stays in build-armel/ and build-handheld/ for the
# next run.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/arm_sysroot.sh build-armel
SYSROOT="$ROOT/build-armel/sysroot"
STATE="$ROOT/build-armel/apt"
WORK="$ROOT/build-handheld"
# Inside the sysroot, where pkg-config's sysroot rule finds it, but in a
# folder of its own that the ARM test build never looks in.
SDL_DIR=/opt/vantorel-sdl
SDL_PREFIX="$SYSROOT$SDL_DIR"
mkdir -p "$WORK"

if [ ! -f "$SDL_PREFIX/lib/libSDL.a" ]; then
    src="$WORK/sdl-source"
    rm -rf "$src"
    mkdir -p "$src/lists/partial"
    # Source packages through the same private apt state as the sysroot:
    # nothing is added to the host's own package sources.
    {
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main"
        cat "$STATE/etc/sources.list"
    } > "$src/sources.list"
    apt_src() {
        apt-get -q -o Dir::State="$src" -o Dir::State::Lists="$src/lists" \
            -o Dir::State::status="$STATE/status" -o Dir::Cache="$src" \
            -o Dir::Etc::SourceList="$src/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
            -o APT::Architecture=armel -o APT::Architectures::=armel \
            -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
    }
    echo "handheld: downloading Debian's source of SDL 1.2"
    apt_src update > "$src/update.log" 2>&1 || { tail -20 "$src/update.log"; exit 1; }
    (cd "$src" && apt_src source --download-only libsdl1.2 > download.log 2>&1) ||
        { tail -20 "$src/download.log"; exit 1; }
    (cd "$src" && tar xzf libsdl1.2_*.orig.tar.gz && cd SDL-1.2.* &&
        tar xJf ../libsdl1.2_*.debian.tar.xz &&
        for p in $(grep -v '^#' debian/patches/series); do patch -p1 -s < "debian/patches/$p"; done)
    echo "handheld: building SDL 1.2 for the framebuffer, OSS and the joystick"
    (cd "$src"/SDL-1.2.* &&
        ./configure --host=arm-linux-gnueabi --prefix="$SDL_DIR" \
            --disable-shared --enable-static --disable-rpath \
            --enable-video-fbcon --enable-oss --enable-joystick \
            --disable-video-x11 --disable-x11-shared --disable-video-dga \
            --disable-video-directfb --disable-video-caca --disable-video-aalib \
            --disable-video-ggi --disable-video-svga --disable-video-opengl \
            --disable-pulseaudio --disable-alsa --disable-esd --disable-arts --disable-nas \
            CC="arm-linux-gnueabi-gcc --sysroot=$SYSROOT" > configure.log 2>&1 &&
        make -j"$(nproc)" > make.log 2>&1 && make install DESTDIR="$SYSROOT" > install.log 2>&1) ||
        { echo "handheld: building SDL failed (logs in $src)" >&2; exit 1; }
fi

build="$WORK/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/armel-toolchain.cmake \
        -DVTL_ARM_SYSROOT="$SYSROOT" -DVTL_STATIC=ON -DVTL_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTL_ARM_PKG_DIRS="$SDL_DIR/lib/pkgconfig" > /dev/null
fi
cmake --build "$build" --target vantorel vtl

out="$WORK/vantorel"
rm -rf "$out"
mkdir -p "$out"
cp "$build/vantorel" "$build/vtl" "$build/hollows.vtl" "$out/"
arm-linux-gnueabi-strip "$out/vantorel" "$out/vtl"
cp resources/*.chr resources/*.pal "$out/"
cp resources/handheld/config.txt "$out/config.txt"
cat > "$out/vantorel.gpe" <<'EOF'
#!/bin/sh
# Starts Vantorel from the handheld's menu; settings given by the menu
# (key=value) are passed on.
cd "$(dirname "$0")"
exec ./vantorel "$@"
EOF
chmod +x "$out/vantorel.gpe"
echo "handheld: the device folder is $out (copy it to the device)"
