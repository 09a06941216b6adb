#!/usr/bin/env bash
# Builds Quillmoor and makes the packages people install, into dist/:
#   quillmoor_<version>_amd64.deb             Debian 12 and its relatives
#   Quillmoor-<version>-linux-x86_64.tar.gz   the Linux bundles, to copy by hand
#   quillmoor_<version>_arm64.deb             the same for 64-bit ARM (cross-built)
#   Quillmoor-<version>-linux-aarch64.tar.gz
#   Quillmoor-<version>-win64.zip             the Windows bundle, to copy by hand
#   Quillmoor-<version>-win64-setup.exe       the Windows installer (NSIS)
# The version is the one of CMake's project(). The same clone packaged again,
# at any time, gives the same bytes: every timestamp is the last commit's
# (SOURCE_DATE_EPOCH), files go in sorted by name and belong to root.
# Usage: package.sh [linux] [arm64] [windows]   (all three by default)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

parts=("$@")
[ "${#parts[@]}" -gt 0 ] || parts=(linux arm64 windows)
wants() { [[ " ${parts[*]} " == *" $1 "* ]]; }

install_packages "${QUILLMOOR_PACKAGES[@]}" "${QUILLMOOR_PACKAGING_PACKAGES[@]}"

version="$(sed -n 's/^project(Quillmoor VERSION \([0-9][0-9.]*\).*/\1/p' "$QUILLMOOR_ROOT/CMakeLists.txt")"
[ -n "$version" ] || { echo "no version in CMakeLists.txt's project()"; exit 1; }
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$QUILLMOOR_ROOT" log -1 --format=%ct)"
fi
export SOURCE_DATE_EPOCH
# Archive tools write local times; UTC makes them the same everywhere.
export TZ=UTC LC_ALL=C

dist="$QUILLMOOR_ROOT/dist"
stage="$BUILD_DIR/package"
packaging="$QUILLMOOR_ROOT/packaging"
mkdir -p "$dist"
rm -rf "$stage"
mkdir -p "$stage"

# settle DIR: the same timestamp, and plain permissions, on everything in DIR.
settle() {
    find "$1" -type d -exec chmod 0755 {} +
    find "$1" -type f -exec chmod go-w,a+r {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# make_tar_gz DIR NAME OUTPUT: DIR's contents under the top folder NAME.
make_tar_gz() {
    tar --create --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
        --format=gnu --directory "$1" --transform "s|^\\.|$2|" . | gzip -9 -n > "$3"
}

# make_zip DIR NAME OUTPUT: DIR's contents under the top folder NAME.
make_zip() {
    local top
    top="$(dirname "$1")/$2"
    rm -rf "$top" "$3"
    cp -a "$1" "$top"
    (cd "$(dirname "$top")" && find "$2" -mindepth 1 | sort | zip -q -X -D -9 "$3" -@)
    rm -rf "$top"
}

# strip_binaries FILE...: what a Debian package strips, so that nothing but
# the code ships (with $STRIP, the strip of the binaries' architecture).
STRIP=strip
strip_binaries() {
    local file
    for file in "$@"; do
        case "$file" in
            *.so|*.clap) "$STRIP" --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
            *) "$STRIP" --remove-section=.comment --remove-section=.note "$file" ;;
        esac
    done
}

# ---- Linux: the .deb and the archive ---------------------------------------
X11_DEPENDS="libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1"

# package_linux_from BUILD ARCH SYSTEM NAME CPU README_CPU: the .deb for
# Debian's architecture ARCH and the archive for SYSTEM (uname -m's name;
# NAME in its README) from BUILD, whose binaries need CPU (the control
# file's words) or README_CPU (the README's).
package_linux_from() {
    local build="$1" arch="$2" system="$3" name="$4" cpu="$5" readme_cpu="$6"
    local artefacts="$build/Quillmoor_artefacts/Release"
    local root="$stage/deb-$arch"
    local doc="$root/usr/share/doc/quillmoor"
    mkdir -p "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/lib/clap" "$root/usr/bin" "$doc" \
        "$root/usr/share/man/man1" "$root/usr/share/applications" "$root/usr/share/icons/hicolor/scalable/apps"
    cp -R "$artefacts/VST3/Quillmoor.vst3" "$root/usr/lib/vst3/"
    cp -R "$build/dpf/Quillmoor.lv2" "$root/usr/lib/lv2/"
    cp "$build/clap/Quillmoor.clap" "$root/usr/lib/clap/"
    install -m 0755 "$artefacts/Standalone/Quillmoor" "$root/usr/bin/quillmoor"
    install -m 0755 "$build/tools/quillmoor-render" "$root/usr/bin/quillmoor-render"
    find "$root/usr/lib" \( -name '*.so' -o -name '*.clap' \) -exec chmod 0644 {} +
    strip_binaries "$root/usr/bin/quillmoor" "$root/usr/bin/quillmoor-render" \
        $(find "$root/usr/lib" \( -name '*.so' -o -name '*.clap' \) -type f)

    install -m 0644 "$packaging/quillmoor.desktop" "$root/usr/share/applications/quillmoor.desktop"
    install -m 0644 "$packaging/quillmoor.svg" "$root/usr/share/icons/hicolor/scalable/apps/quillmoor.svg"
    local size
    for size in 48 128 256; do
        mkdir -p "$root/usr/share/icons/hicolor/${size}x${size}/apps"
        rsvg-convert -w "$size" -h "$size" "$packaging/quillmoor.svg" -o "$root/usr/share/icons/hicolor/${size}x${size}/apps/quillmoor.png"
    done
    local page
    for page in quillmoor quillmoor-render; do
        gzip -9 -n < "$packaging/$page.1" > "$root/usr/share/man/man1/$page.1.gz"
    done
    install -m 0644 "$packaging/debian/copyright" "$doc/copyright"
    # A native package: its Debian changelog is the changelog.
    gzip -9 -n < "$packaging/debian/changelog" > "$doc/changelog.gz"

    # What the binaries link, as Debian's shlibs files name it; for another
    # architecture, its libraries (installed through multiarch) are read.
    local shlibs_dir="$stage/shlibs-$arch"
    mkdir -p "$shlibs_dir/debian"
    printf 'Source: quillmoor\n\nPackage: quillmoor\nArchitecture: %s\n' "$arch" > "$shlibs_dir/debian/control"
    local depends
    depends="$(cd "$shlibs_dir" && DEB_HOST_ARCH="$arch" dpkg-shlibdeps -O -e"$root/usr/bin/quillmoor" -e"$root/usr/bin/quillmoor-render" \
        $(find "$root/usr/lib" \( -name '*.so' -o -name '*.clap' \) -type f -printf ' -e%p') 2> "$stage/shlibdeps-$arch.log" | sed -n 's/^shlibs:Depends=//p')"
    [ -n "$depends" ] || { cat "$stage/shlibdeps-$arch.log"; echo "dpkg-shlibdeps found no dependencies"; exit 1; }
    # JUCE opens the X11 libraries with dlopen, where dpkg-shlibdeps cannot
    # see them; without them no editor and no app window opens.
    depends="$depends, $X11_DEPENDS"

    settle "$root"
    mkdir -p "$root/DEBIAN"
    local installed_size
    installed_size="$(du -k -s --apparent-size --exclude=DEBIAN "$root" | cut -f1)"
    sed -e "s|@VERSION@|$version|" -e "s|@DEPENDS@|$depends|" -e "s|@INSTALLED_SIZE@|$installed_size|" \
        -e "s|@ARCH@|$arch|" -e "s|@CPU@|$cpu|" "$packaging/debian/control.in" > "$root/DEBIAN/control"
    (cd "$root" && find usr -type f | sort | xargs md5sum) > "$root/DEBIAN/md5sums"
    chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
    settle "$root/DEBIAN"

    local deb="$dist/quillmoor_${version}_${arch}.deb"
    dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
    echo "==> $deb (Depends: $depends)"

    # The archive: the plug-ins and the app as the build made them, stripped.
    local tree="$stage/linux-$system"
    mkdir -p "$tree"
    cp -R "$root/usr/lib/vst3/Quillmoor.vst3" "$root/usr/lib/lv2/Quillmoor.lv2" "$root/usr/lib/clap/Quillmoor.clap" "$tree/"
    cp "$root/usr/bin/quillmoor" "$tree/quillmoor"
    local title="Quillmoor $version for Linux $name"
    sed -e "s|@TITLE@|$title|" -e "s|@UNDERLINE@|$(printf '%*s' "${#title}" '' | tr ' ' =)|" \
        -e "s|@CPU@|$readme_cpu|" "$packaging/linux/README.txt" > "$tree/README.txt"
    cp "$QUILLMOOR_ROOT/LICENSE" "$tree/LICENSE.txt"
    cp "$packaging/debian/copyright" "$tree/COPYRIGHT.txt"
    settle "$tree"
    chmod 0755 "$tree/quillmoor"
    local archive="$dist/Quillmoor-$version-linux-$system.tar.gz"
    make_tar_gz "$tree" "Quillmoor-$version-linux-$system" "$archive"
    echo "==> $archive"
}

package_linux() {
    configure_build
    cmake --build "$BUILD_DIR" -j "$BUILD_JOBS" --target "${QUILLMOOR_RELEASE_TARGETS[@]}"
    STRIP=strip package_linux_from "$BUILD_DIR" amd64 x86_64 x86-64 "an x86-64-v2 CPU (SSE4.2)" \
        "an x86-64 CPU from about 2009 on (x86-64-v2: SSE4.2), glibc"
}

# The ARM64 build is cross-built (scripts/build-arm64.sh), stripped with the
# cross binutils, and its dependencies read from the arm64 libraries.
package_arm64() {
    QUILLMOOR_ARM64_BUILD_DIR="$ARM64_BUILD_DIR" "$QUILLMOOR_ROOT/scripts/build-arm64.sh"
    STRIP=aarch64-linux-gnu-strip package_linux_from "$ARM64_BUILD_DIR" arm64 aarch64 "ARM64 (aarch64)" "a 64-bit ARM CPU (ARMv8-A)" \
        "a 64-bit ARM CPU (ARMv8-A: Raspberry Pi 3 and later), glibc"
}

# ---- Windows: the archive and the installer ---------------------------------
package_windows() {
    QUILLMOOR_WINDOWS_BUILD_DIR="$WINDOWS_BUILD_DIR" "$QUILLMOOR_ROOT/scripts/build-windows.sh"

    local tree="$stage/windows"
    mkdir -p "$tree/licenses"
    cp -R "$WINDOWS_BUILD_DIR/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3" "$tree/"
    cp "$WINDOWS_BUILD_DIR/tools/quillmoor-render.exe" "$tree/"
    cp "$WINDOWS_BUILD_DIR/clap/Quillmoor.clap" "$tree/"
    cp "$WINDOWS_BUILD_DIR/Quillmoor_artefacts/Release/Standalone/Quillmoor.exe" "$tree/"
    x86_64-w64-mingw32-strip --remove-section=.comment $(find "$tree" -name '*.vst3' -type f) "$tree/Quillmoor.clap" \
        "$tree/Quillmoor.exe" "$tree/quillmoor-render.exe"
    sed "s|@VERSION@|$version|g" "$packaging/windows/README.txt" | sed 's/$/\r/' > "$tree/README.txt"
    sed 's/$/\r/' "$QUILLMOOR_ROOT/LICENSE" > "$tree/LICENSE.txt"
    sed 's/$/\r/' "$packaging/debian/copyright" > "$tree/COPYRIGHT.txt"
    windows_licenses "$WINDOWS_BUILD_DIR" "$tree/licenses"
    settle "$tree"

    local archive="$dist/Quillmoor-$version-win64.zip"
    make_zip "$tree" "Quillmoor-$version-win64" "$archive"
    echo "==> $archive"

    local installer="$dist/Quillmoor-$version-win64-setup.exe"
    makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$tree" -DOUTFILE="$installer" \
        "$packaging/windows/quillmoor.nsi"
    echo "==> $installer"
}

# windows_licenses WINDOWS_BUILD DIR: the licences of what the Windows build
# links in statically, from the Debian sources and packages it was built with.
windows_licenses() {
    local deps="$1/deps/src" out="$2"
    local png jpeg expat
    png="$(find "$deps" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
    jpeg="$(find "$deps" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
    expat="$(find "$deps" -maxdepth 1 -type d -name 'expat-*' | head -n 1)"
    sed 's/$/\r/' "$png/LICENSE" > "$out/libpng.txt"
    cat "$jpeg/LICENSE.md" "$jpeg/README.ijg" | sed 's/$/\r/' > "$out/libjpeg-turbo.txt"
    sed 's/$/\r/' "$expat/COPYING" > "$out/expat.txt"
    sed 's/$/\r/' /usr/share/doc/libz-mingw-w64-dev/copyright > "$out/zlib.txt"
    sed 's/$/\r/' /usr/share/doc/mingw-w64-x86-64-dev/copyright > "$out/mingw-w64-runtime.txt"
    sed 's/$/\r/' /usr/share/doc/gcc-mingw-w64-base/copyright > "$out/gcc-runtime.txt"
}

wants linux && package_linux
wants arm64 && package_arm64
wants windows && package_windows
echo "==> Packages of Quillmoor $version (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH) in $dist"
