# Shared by install.sh and test.sh: installs the Debian packages the build
# needs (only when something is missing) and configures the build folder.

set -euo pipefail

QUILLMOOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QUILLMOOR_BUILD_DIR:-$QUILLMOOR_ROOT/build}"

QUILLMOOR_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source juce-tools
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
    libexpat1-dev
    libgtest-dev libbenchmark-dev
    dpf-source
)

# The test command's second, checked build: clang with its sanitizer and
# libFuzzer runtimes.
QUILLMOOR_CHECK_PACKAGES=(clang libclang-rt-14-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "==> Installing Debian packages: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

configure_build() {
    cmake -S "$QUILLMOOR_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
}

# What is installed and packaged: every format and the renderer.
QUILLMOOR_RELEASE_TARGETS=(Quillmoor_VST3 Quillmoor_LV2 Quillmoor_CLAP Quillmoor_Standalone quillmoor-render)

# Put before a command, runs it on a virtual X display of its own (an array,
# not a function, so env and other wrappers can run it too). -noreset keeps
# the display's state, the pointer's place among it, when its last client
# goes, as a desktop does: a test that depends on where the one before it left
# the pointer then fails every time, not only while another test is connected.
WITH_DISPLAY=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

# Two cores here; more where the machine has them.
BUILD_JOBS="${BUILD_JOBS:-$(nproc)}"

# The Windows cross-build (scripts/build-windows.sh) and its tests under Wine.
WINDOWS_BUILD_DIR="${QUILLMOOR_WINDOWS_BUILD_DIR:-$QUILLMOOR_ROOT/build-windows}"
QUILLMOOR_WINDOWS_PACKAGES=(
    cmake ninja-build ccache dpkg-dev juce-modules-source
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    googletest dpf-source
)
QUILLMOOR_WINE_PACKAGES=(wine64 xvfb xauth)

# scripts/package.sh: the .deb and its checks, the archives, the installer.
# Their tests: lv2info (lilv-utils), python3 for the small LV2 host, unzip.
QUILLMOOR_PACKAGING_PACKAGES=(dpkg-dev lintian desktop-file-utils librsvg2-bin zip nsis lilv-utils python3 unzip)

# The ARM64 Linux cross-build (scripts/build-arm64.sh) and its tests under
# QEMU. The arm64 libraries come through multiarch beside the amd64 ones.
ARM64_BUILD_DIR="${QUILLMOOR_ARM64_BUILD_DIR:-$QUILLMOOR_ROOT/build-arm64}"
QUILLMOOR_ARM64_HOST_PACKAGES=(
    cmake ninja-build ccache pkg-config dpkg-dev juce-modules-source juce-tools dpf-source
    crossbuild-essential-arm64 qemu-user binfmt-support
)
QUILLMOOR_ARM64_LIBRARY_PACKAGES=(
    libx11-dev:arm64 libxrandr-dev:arm64 libxinerama-dev:arm64 libxcursor-dev:arm64 libxext-dev:arm64
    libxcomposite-dev:arm64 libfreetype-dev:arm64 libfontconfig1-dev:arm64 libasound2-dev:arm64
    libjack-jackd2-dev:arm64 libexpat1-dev:arm64 libpng-dev:arm64 libjpeg-dev:arm64 zlib1g-dev:arm64
    libgtest-dev:arm64
)
