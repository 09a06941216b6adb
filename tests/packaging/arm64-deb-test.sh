#!/usr/bin/env bash
# The arm64 .deb, which this machine cannot install: lintian finds no error
# in it; it holds the files of the amd64 one, each for arm64; and, unpacked
# (dpkg -x) into a scratch root, its quillmoor-render and VST3 run under QEMU
# render the demo and a preset to the bytes of the x86-64 build tree's
# renderer, and its LV2's module gives the x86-64 build tree's bundle's bytes.
# Usage: arm64-deb-test.sh ARM64_DEB LINUX_BUILD_DIR
set -uo pipefail

deb="$(realpath "$1")"
build="$(realpath "$2")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_CONFIG_HOME DISPLAY
mkdir -p "$HOME"
arm64_build="${QUILLMOOR_ARM64_BUILD_DIR:-$root/build-arm64}"

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

no_lintian_errors() { lintian --fail-on error,warning "$deb"; }
check "lintian reports nothing on the arm64 .deb" no_lintian_errors

same_layout() {
    local amd64_deb="${deb%_arm64.deb}_amd64.deb"
    diff <(dpkg-deb -c "$amd64_deb" | awk '{ print $1, $6 }' | sed 's|x86_64-linux|ARCH|') \
         <(dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sed 's|aarch64-linux|ARCH|') \
        && [ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ]
}
check "the arm64 .deb holds the amd64 one's files" same_layout

scratch="$work/root"
dpkg -x "$deb" "$scratch"

all_arm64() {
    local file
    for file in "$scratch/usr/bin/quillmoor" "$scratch/usr/bin/quillmoor-render" "$scratch/usr/lib/clap/Quillmoor.clap" \
                "$scratch/usr/lib/lv2/Quillmoor.lv2/Quillmoor.so" "$scratch/usr/lib/vst3/Quillmoor.vst3/Contents/aarch64-linux/Quillmoor.so"; do
        aarch64-linux-gnu-readelf -h "$file" | grep -q 'Machine: *AArch64' || { echo "not for arm64: $file"; return 1; }
    done
}
check "every binary in the arm64 .deb is for arm64" all_arm64

unpacked_renders() { # unpacked_renders NAME [RENDERER OPTIONS...]
    local name="$1"
    shift
    "$build/tools/quillmoor-render" --plugin "$build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3" "$@" "$work/$name-x86_64.wav" > /dev/null \
        && qemu-aarch64 "$scratch/usr/bin/quillmoor-render" --plugin "$scratch/usr/lib/vst3/Quillmoor.vst3" "$@" "$work/$name-arm64.wav" > /dev/null \
        && cmp "$work/$name-x86_64.wav" "$work/$name-arm64.wav"
}
check "the unpacked arm64 renderer and VST3 render the demo to the x86-64 bytes" unpacked_renders demo
check "the unpacked arm64 renderer and VST3 render Resonant_Sweep at 4x to the x86-64 bytes" \
    unpacked_renders sweep --preset "$root/presets/Resonant_Sweep.qmp" --set Oversampling=2

unpacked_lv2() {
    [ -x "$arm64_build/tests/quillmoor_lv2_render" ] || { echo "no $arm64_build/tests/quillmoor_lv2_render (scripts/build-arm64.sh)"; return 1; }
    "$build/tests/quillmoor_lv2_render" "$build/dpf/Quillmoor.lv2" 512 4 "$work/lv2-x86_64.raw" \
        && qemu-aarch64 "$arm64_build/tests/quillmoor_lv2_render" "$scratch/usr/lib/lv2/Quillmoor.lv2" 512 4 "$work/lv2-arm64.raw" \
        && cmp "$work/lv2-x86_64.raw" "$work/lv2-arm64.raw"
}
check "the unpacked arm64 LV2 gives the x86-64 bundle's bytes" unpacked_lv2

echo "arm64 .deb tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
