#!/usr/bin/env bash
# Cross-builds Quillmoor for 64-bit ARM Linux (aarch64-linux-gnu: Raspberry Pi
# 4 and 5, ARM laptops, LV2 boxes) into build-arm64/: the VST3, the LV2, the
# CLAP, the standalone app, the renderer and the engine and state unit tests
# (and the small LV2 runner the tests under QEMU use), with Debian's cross compiler and the arm64 -dev packages installed through
# multiarch. DPF's Turtle generator, which loads the module it describes, is
# the arm64 one run under QEMU (qemu-aarch64). Building arm64 from a clean
# tree takes about as long as the native build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

TOOLCHAIN="$QUILLMOOR_ROOT/cmake/aarch64-linux-gnu.cmake"

install_packages "${QUILLMOOR_ARM64_HOST_PACKAGES[@]}"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "==> Adding arm64 to dpkg's architectures (multiarch)"
    as_root dpkg --add-architecture arm64
    as_root apt-get update -qq
fi
# An arm64 library must have the very version of its amd64 twin, so apt may
# upgrade amd64 libraries to the archive's current one, but it must never
# remove anything the native build needs: checked before installing.
arm64_missing=()
for pkg in "${QUILLMOOR_ARM64_LIBRARY_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || arm64_missing+=("$pkg")
done
if [ "${#arm64_missing[@]}" -gt 0 ]; then
    as_root apt-get update -qq
    plan="$(as_root apt-get install -s --no-install-recommends "${arm64_missing[@]}")"
    if grep -q '^Remv ' <<< "$plan"; then
        echo "installing ${arm64_missing[*]} would remove packages:" >&2
        grep '^Remv ' <<< "$plan" >&2
        exit 1
    fi
    install_packages "${arm64_missing[@]}"
fi

# The native juceaide comes with find_package(JUCE), named as the Windows
# build names it.
juce_config="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"

targets=(Quillmoor_VST3 Quillmoor_LV2 Quillmoor_CLAP Quillmoor_Standalone quillmoor-render quillmoor_unit_tests quillmoor_lv2_render)

echo "==> Configuring the ARM64 build in $ARM64_BUILD_DIR"
cmake -S "$QUILLMOOR_ROOT" -B "$ARM64_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DJUCE_DIR="$juce_config" \
    -DQUILLMOOR_BUILD_TESTS=ON -DQUILLMOOR_BUILD_BENCHMARKS=OFF
cmake --build "$ARM64_BUILD_DIR" -j "$BUILD_JOBS" --target "${targets[@]}"

echo "==> Built for Linux aarch64:"
echo "    $ARM64_BUILD_DIR/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
echo "    $ARM64_BUILD_DIR/dpf/Quillmoor.lv2"
echo "    $ARM64_BUILD_DIR/clap/Quillmoor.clap"
echo "    $ARM64_BUILD_DIR/Quillmoor_artefacts/Release/Standalone/Quillmoor"
echo "    $ARM64_BUILD_DIR/tools/quillmoor-render"
echo "    $ARM64_BUILD_DIR/tests/quillmoor_unit_tests, quillmoor_lv2_render (for the tests under QEMU)"
