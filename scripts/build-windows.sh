#!/usr/bin/env bash
# Cross-builds the Windows x64 Quillmoor.vst3 and quillmoor-render.exe (plus
# the small tools the Wine tests use) with MinGW-w64, into build-windows/.
# libpng and libjpeg, which Debian's JUCE leaves out, and Expat, which reads
# the XML that comes from outside, have no MinGW builds in Debian: they are
# built first as static libraries from Debian's own source packages (fetched
# by apt, once, into build-windows/deps). Tested with Debian 12's libpng1.6
# 1.6.39-2+deb12u5, libjpeg-turbo 2.1.5-2 and expat 2.5.0-1+deb12u2.
# With QUILLMOOR_WINDOWS_TESTS=1 it also builds the test programs that
# tests/windows/wine-tests.sh runs, with GoogleTest from Debian's sources.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

DEPS_DIR="$WINDOWS_BUILD_DIR/deps"
DEPS_PREFIX="$DEPS_DIR/prefix"
TOOLCHAIN="$QUILLMOOR_ROOT/cmake/mingw-w64-x86_64.cmake"

install_packages "${QUILLMOOR_WINDOWS_PACKAGES[@]}"

# apt-get source needs the source index: one extra list beside Debian's own.
enable_debian_sources() {
    if apt-get source --print-uris -qq libpng1.6 > /dev/null 2>&1; then
        return
    fi
    echo "==> Adding Debian's source packages to apt (deb-src)"
    local suite
    suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    as_root tee /etc/apt/sources.list.d/quillmoor-deb-src.sources > /dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update -qq
}

# unpack_source PACKAGE: the package's Debian source tree under deps/src,
# fetched only once; prints the tree's path.
unpack_source() {
    local package="$1" tree
    mkdir -p "$DEPS_DIR/src"
    tree="$(find "$DEPS_DIR/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)"
    if [ -z "$tree" ]; then
        (cd "$DEPS_DIR/src" && apt-get source -qq "$package" >&2)
        tree="$(find "$DEPS_DIR/src" -maxdepth 1 -mindepth 1 -type d -name "$2-*" | head -n 1)"
    fi
    echo "$tree"
}

cross_cmake() {
    local source="$1" build="$2"
    shift 2
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$DEPS_PREFIX" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_POSITION_INDEPENDENT_CODE=ON -Wno-dev "$@" > /dev/null
    cmake --build "$build" -j "$BUILD_JOBS" > /dev/null
    cmake --install "$build" > /dev/null
}

build_dependencies() {
    if [ -f "$DEPS_PREFIX/lib/libpng.a" ] && [ -f "$DEPS_PREFIX/lib/libjpeg.a" ] && [ -f "$DEPS_PREFIX/include/jpegint.h" ] \
        && [ -f "$DEPS_PREFIX/lib/libexpat.a" ]; then
        return
    fi
    enable_debian_sources

    local png jpeg expat
    png="$(unpack_source libpng1.6 libpng1.6)"
    jpeg="$(unpack_source libjpeg-turbo libjpeg-turbo)"
    expat="$(unpack_source expat expat)"
    echo "==> Building static libpng ($(basename "$png")), libjpeg ($(basename "$jpeg")) and Expat ($(basename "$expat")) for Windows"

    cross_cmake "$png" "$DEPS_DIR/build-png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
    cross_cmake "$jpeg" "$DEPS_DIR/build-jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
    # Debian's security patches test "#if XML_DTD == 1", which Expat's CMake
    # build defines empty: it is built without DTD support, which changes
    # nothing for us, as our reader stops at a DOCTYPE's start.
    cross_cmake "$expat/expat" "$DEPS_DIR/build-expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
        -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_DTD=OFF

    # JUCE's loader builds with JPEG_INTERNALS, which reads libjpeg's
    # internal header; the library does not install it.
    cp "$jpeg/jpegint.h" "$DEPS_PREFIX/include/"

    # JUCE wraps jpeglib.h in a namespace of its own and takes `boolean` from
    # there, but jconfig.h skips its typedef once <windows.h> (rpcndr.h) has
    # declared one globally. Both are unsigned char, so the typedef is made
    # unconditional in our installed copy.
    sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* boolean always declared here, for JUCE */|' "$DEPS_PREFIX/include/jconfig.h"
    grep -q 'boolean always declared here' "$DEPS_PREFIX/include/jconfig.h"
}

build_dependencies

# The native juceaide comes with find_package(JUCE); the sysroot-only package
# search of the cross toolchain would not look there, so it is named.
juce_config="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"

targets=(Quillmoor_VST3 Quillmoor_CLAP Quillmoor_Standalone quillmoor-render quillmoor-state quillmoor-editor-shot)
with_tests=OFF
if [ "${QUILLMOOR_WINDOWS_TESTS:-0}" = 1 ]; then
    with_tests=ON
    targets+=(quillmoor_windows_tests)
fi

echo "==> Configuring the Windows build in $WINDOWS_BUILD_DIR"
cmake -S "$QUILLMOOR_ROOT" -B "$WINDOWS_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DJUCE_DIR="$juce_config" \
    -DQUILLMOOR_WINDOWS_DEPS="$DEPS_PREFIX" \
    -DQUILLMOOR_BUILD_TESTS="$with_tests" -DQUILLMOOR_BUILD_BENCHMARKS=OFF -DQUILLMOOR_WITH_X11=OFF
cmake --build "$WINDOWS_BUILD_DIR" -j "$BUILD_JOBS" --target "${targets[@]}"

echo "==> Built for Windows x64:"
echo "    $WINDOWS_BUILD_DIR/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
echo "    $WINDOWS_BUILD_DIR/clap/Quillmoor.clap"
echo "    $WINDOWS_BUILD_DIR/tools/quillmoor-render.exe"
if [ "$with_tests" = ON ]; then
    echo "    $WINDOWS_BUILD_DIR/tests/windows/quillmoor_host_tests.exe, quillmoor_preset_tests.exe, quillmoor_clap_tests.exe"
fi
