#!/usr/bin/env bash
# The ARM64 build under QEMU (qemu-aarch64), against the x86-64 build:
#   - the engine's ARM64 objects hold no fused multiply-add and import no
#     C-library maths;
#   - the demo and every factory preset render to the same bytes through the
#     ARM64 renderer and VST3 as through the x86-64 ones, at the block sizes
#     the Windows comparison uses (512 and 7) and with Oversampling at 2x, 4x
#     and 8x, and the renders kept as fingerprints at blocks 1, 64 and 4096;
#   - the ARM64 LV2's module gives the x86-64 one's bytes for the demo, a
#     factory program and 8x, at blocks 512 and 7;
#   - the engine's and the state's unit tests pass under QEMU. Left out: the
#     editor tests (they need an X display and measure nothing of the
#     engine's bits), the host and real-host tests (no arm64 Ardour, jalv or
#     Qtractor on this machine), and the benchmarks (QEMU's speed means nothing).
# Runs in its own HOME.
# usage: qemu-tests.sh X86_64_BUILD_DIR ARM64_BUILD_DIR
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native_build="$(cd "$1" && pwd)"
arm64_build="$(cd "$2" && pwd)"
qemu="$(command -v qemu-aarch64)" || { echo "FAIL qemu-aarch64 not installed (package qemu-user)"; exit 1; }

native_vst3="$native_build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
arm64_vst3="$arm64_build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"

work="$(mktemp -d)"
export HOME="$work/home"
unset XDG_CONFIG_HOME DISPLAY
mkdir -p "$HOME"
trap 'rm -rf "$work"' EXIT

# check NAME COMMAND..., as the package tests count theirs.
source "$root/tests/packaging/check.sh"

engine_objects=()
for name in engine/Engine engine/DcBlocker engine/FloatSine engine/HalfBandStage engine/Oversampler \
            engine/WavetableLFO plugin/PluginProcessor; do
    engine_objects+=("$arm64_build/src/CMakeFiles/quillmoor_${name%%/*}.dir/$name.cpp.o")
done
check "the ARM64 audio path has no fused multiply-add" \
    "$root/tests/engine-fused-multiply-add.sh" aarch64-linux-gnu-objdump "${engine_objects[@]}"
check "the ARM64 audio path imports no C-library maths" \
    "$root/tests/engine-maths-symbols.sh" aarch64-linux-gnu-nm "${engine_objects[@]}"

native_render() { "$native_build/tools/quillmoor-render" --plugin "$native_vst3" "$@" > /dev/null; }
arm64_render() { "$qemu" "$arm64_build/tools/quillmoor-render" --plugin "$arm64_vst3" "$@" > /dev/null 2>&1; }

same_render() { # same_render NAME BLOCK [RENDERER OPTIONS...]
    local out="$work/render-$1-$2"
    shift
    local block="$1"
    shift
    native_render --block "$block" "$@" "$out-x86_64.wav" \
        && arm64_render --block "$block" "$@" "$out-arm64.wav" \
        && cmp "$out-x86_64.wav" "$out-arm64.wav" \
        && rm -f "$out-x86_64.wav" "$out-arm64.wav"
}

started=$SECONDS
for block in 512 7; do
    check "render demo, block $block: ARM64 bytes = x86-64 bytes" same_render demo "$block"
    for preset in "$root"/presets/*.qmp; do
        name="$(basename "$preset" .qmp)"
        check "render $name, block $block: ARM64 bytes = x86-64 bytes" same_render "$name" "$block" --preset "$preset"
    done
done
for oversampling in 1 2 3; do
    check "render demo, Oversampling $oversampling: ARM64 bytes = x86-64 bytes" \
        same_render "demo-os$oversampling" 512 --set "Oversampling=$oversampling"
done
for preset in "$root"/presets/*.qmp; do
    name="$(basename "$preset" .qmp)"
    check "render $name, Oversampling 8x: ARM64 bytes = x86-64 bytes" \
        same_render "$name-os3" 512 --preset "$preset" --set Oversampling=3
done

# The fingerprinted renders (name, then @ an Oversampling factor) at the
# other block sizes their test uses.
factors=([2]=1 [4]=2 [8]=3)
while read -r entry _; do
    case "$entry" in "#"* | "") continue ;; esac
    name="${entry%@*}"
    options=()
    [ "$name" != demo ] && options+=(--preset "$root/presets/$name.qmp")
    [ "$entry" != "$name" ] && { factor="${entry#*@}"; options+=(--set "Oversampling=${factors[${factor%x}]}"); }
    for block in 1 64 4096; do
        check "fingerprinted render $entry, block $block: ARM64 bytes = x86-64 bytes" \
            same_render "fp-$entry" "$block" "${options[@]}"
    done
done < "$root/tests/data/render-fingerprints.txt"
echo "==> renders compared in $((SECONDS - started)) s"

# The LV2 modules, through the LV2 C interface.
same_lv2() { # same_lv2 NAME BLOCK PROGRAM [ID=value...]
    local out="$work/lv2-$1-$2" block="$2" program="$3"
    shift 3
    "$native_build/tests/quillmoor_lv2_render" "$native_build/dpf/Quillmoor.lv2" "$block" "$program" "$out-x86_64.raw" "$@" \
        && "$qemu" "$arm64_build/tests/quillmoor_lv2_render" "$arm64_build/dpf/Quillmoor.lv2" "$block" "$program" "$out-arm64.raw" "$@" \
        && cmp "$out-x86_64.raw" "$out-arm64.raw" \
        && rm -f "$out-x86_64.raw" "$out-arm64.raw"
}
for block in 512 7; do
    check "LV2 demo, block $block: ARM64 bytes = x86-64 bytes" same_lv2 demo "$block" -1
    check "LV2 factory program 3, block $block: ARM64 bytes = x86-64 bytes" same_lv2 program3 "$block" 3
    check "LV2 factory program 9 at 8x, block $block: ARM64 bytes = x86-64 bytes" same_lv2 program9-os3 "$block" 9 Oversampling=3
done

# The unit tests of the engine and the state, in two halves at once (the
# sweeps over every float pattern take minutes under QEMU).
started=$SECONDS
unit_tests() { # unit_tests SHARD
    (cd "$arm64_build/tests" && GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX="$1" \
        "$qemu" ./quillmoor_unit_tests --gtest_color=no --gtest_filter='-*Editor*:*Editing*') > "$work/unit-$1.log" 2>&1
}
unit_tests 0 &
first=$!
unit_tests 1
second_status=$?
wait "$first"
first_status=$?
for shard in 0 1; do
    while IFS= read -r line; do
        case "$line" in
            "[       OK ] "*) line="${line#"[       OK ] "}"; passed=$((passed + 1)); echo "PASS unit test under QEMU: ${line% (*ms)}" ;;
            "[  FAILED  ] "*" ms)") line="${line#"[  FAILED  ] "}"; failed=$((failed + 1)); echo "FAIL unit test under QEMU: ${line% (*ms)}" ;;
        esac
    done < "$work/unit-$shard.log"
done
if [ "$first_status" -ne 0 ] || [ "$second_status" -ne 0 ]; then
    grep -q '^\[  FAILED  \].* ms)' "$work"/unit-*.log || { failed=$((failed + 1)); echo "FAIL unit tests under QEMU: exit status $first_status, $second_status"; }
    sed 's/^/    /' "$work"/unit-*.log
fi
echo "==> unit tests under QEMU in $((SECONDS - started)) s"

echo "QEMU tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
