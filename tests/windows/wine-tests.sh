#!/usr/bin/env bash
# The Windows build under Wine, against the Linux build:
#   - every factory preset (and the bare demo) renders to the same bytes
#     through the Windows renderer and module as through the Linux ones, at
#     two block sizes and with Oversampling at 8x;
#   - a host state crosses from Linux to Windows and back unchanged, and
#     both builds save the same state for the same preset;
#   - the Windows module starts from the user's default preset in its preset
#     folder under %APPDATA%, as the Linux one does from ~/.config;
#   - the Windows editor, hosted in a window, looks like the Linux editor;
#   - the host tests (the module through VST3 hosting) and the preset
#     library's tests, built for Windows, pass there; a preset saved by the
#     library lands in %APPDATA%\Tessaly_Works\Presets\Quillmoor and loads back.
#   - the Windows CLAP loads in our small CLAP host: its ID, features and
#     version, every parameter's texts both ways, latency, automation inside
#     a block, flush, bypass, its state, a host offering no extensions, and
#     its editor opened, resized, hidden and closed twice in a Win32 window;
#   - the engine's objects of the Windows build import no C-library maths
#     and hold no fused multiply-add.
# Runs inside its own Wine prefix and HOME; needs an X display (xvfb-run).
# usage: wine-tests.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
linux_build="$(cd "$1" && pwd)"
windows_build="$(cd "$2" && pwd)"

linux_vst3="$linux_build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
windows_vst3="$windows_build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64)"

work="$(mktemp -d)"
export HOME="$work/home" WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
cleanup() {
    WINEPREFIX="$WINEPREFIX" "$(dirname "$wine")/wineserver" -k 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() { # check NAME COMMAND...
    local name="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
    fi
}

# The Windows build's audio path imports no maths from MinGW's C runtime
# either. The module as a whole does (JUCE's graphics); only the engine's
# own objects are held to it.
windows_engine_objects() { # windows_engine_objects CHECK TOOL: CHECK run on the engine's objects
    local objects=() name
    for name in engine/Engine engine/DcBlocker engine/FloatSine engine/HalfBandStage engine/Oversampler \
                engine/WavetableLFO plugin/PluginProcessor; do
        objects+=("$(ls "$windows_build"/src/CMakeFiles/quillmoor_"${name%%/*}".dir/"$name".cpp.o* 2> /dev/null | head -n 1)")
    done
    "$root/tests/$1" "$2" "${objects[@]}"
}
check "the Windows audio path imports no C-library maths" windows_engine_objects engine-maths-symbols.sh x86_64-w64-mingw32-nm
check "the Windows audio path has no fused multiply-add" \
    windows_engine_objects engine-fused-multiply-add.sh x86_64-w64-mingw32-objdump
echo "==> maths the whole Windows module imports (JUCE's graphics and editor):" \
    $(x86_64-w64-mingw32-objdump -p "$windows_vst3/Contents/x86_64-win/Quillmoor.vst3" 2> /dev/null \
      | awk '$NF ~ /^_*(tan|sin|cos|pow|exp|log|atan2?|acos|asin)(f|l)?$/ { print $NF }' | sort -u)

started=$SECONDS
"$wine" wineboot -i > "$work/wineboot.log" 2>&1
echo "==> Wine prefix made in $((SECONDS - started)) s"

linux_render() { "$linux_build/tools/quillmoor-render" --plugin "$linux_vst3" "$@" > /dev/null; }
windows_render() { "$wine" "$windows_build/tools/quillmoor-render.exe" --plugin "$windows_vst3" "$@" > /dev/null 2>&1; }
linux_state() { "$linux_build/tools/quillmoor-state" --plugin "$linux_vst3" "$@" > /dev/null; }
windows_state() { "$wine" "$windows_build/tools/quillmoor-state.exe" --plugin "$windows_vst3" "$@" > /dev/null 2>&1; }

# Every factory preset, at the default block size and at an odd small one.
same_render() { # same_render NAME BLOCK [RENDERER OPTIONS...]
    local out="$work/render-$1-$2"
    shift
    local block="$1"
    shift
    linux_render --block "$block" "$@" "$out-linux.wav" \
        && windows_render --block "$block" "$@" "$out-windows.wav" \
        && cmp "$out-linux.wav" "$out-windows.wav"
}

for block in 512 7; do
    check "render demo, block $block: Windows bytes = Linux bytes" same_render demo "$block"
    for preset in "$root"/presets/*.qmp; do
        name="$(basename "$preset" .qmp)"
        check "render $name, block $block: Windows bytes = Linux bytes" same_render "$name" "$block" --preset "$preset"
    done
done

# File names beyond the ANSI code page, as a user's folder may have.
unicode_paths() {
    local folder="$work/Grüße Ωμέγα 音"
    mkdir -p "$folder"
    cp "$root/presets/Smooth_Drift.qmp" "$folder/Smooth_Drift ☾.qmp"
    windows_render --block 512 --preset "$folder/Smooth_Drift ☾.qmp" "$folder/out ☾.wav" \
        && linux_render --block 512 --preset "$root/presets/Smooth_Drift.qmp" "$work/unicode-linux.wav" \
        && cmp "$folder/out ☾.wav" "$work/unicode-linux.wav"
}
check "render from and to file names outside the ANSI code page" unicode_paths

# The raised rates (Oversampling 2x, 4x, 8x): their filter coefficients and
# anti-aliasing filters come from other arithmetic.
for oversampling in 1 2 3; do
    check "render demo, Oversampling $oversampling: Windows bytes = Linux bytes" \
        same_render "demo-os$oversampling" 512 --set "Oversampling=$oversampling"
done
for preset in "$root"/presets/*.qmp; do
    name="$(basename "$preset" .qmp)"
    check "render $name, Oversampling 8x: Windows bytes = Linux bytes" \
        same_render "$name-os3" 512 --preset "$preset" --set Oversampling=3
done

# Host state: saved on Linux, restored and saved again on Windows, then back.
state_round_trip() { # state_round_trip PRESET
    local out="$work/state-$(basename "$1" .qmp)"
    linux_state --preset "$1" "$out-linux" \
        && windows_state --restore "$out-linux" "$out-windows" \
        && linux_state --restore "$out-windows" "$out-back" \
        && cmp "$out-linux" "$out-windows" && cmp "$out-linux" "$out-back"
}

same_state_for_preset() { # same_state_for_preset PRESET
    local out="$work/fresh-$(basename "$1" .qmp)"
    linux_state --preset "$1" "$out-linux" && windows_state --preset "$1" "$out-windows" \
        && cmp "$out-linux" "$out-windows"
}

for name in Resonant_Sweep Total_Meltdown Random_Steps_SH; do
    check "host state of $name: Linux -> Windows -> Linux unchanged" state_round_trip "$root/presets/$name.qmp"
    check "host state of $name: Windows saves the Linux bytes" same_state_for_preset "$root/presets/$name.qmp"
done

# The user's default preset, in each system's own preset folder.
default_preset_loads() {
    local appdata
    appdata="$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' -type d | grep -v /Public/ | head -n 1)"
    [ -n "$appdata" ] || { echo "no AppData\\Roaming in the Wine prefix"; return 1; }

    local windows_presets="$appdata/Tessaly_Works/Presets/Quillmoor"
    local linux_presets="$HOME/.config/Tessaly_Works/Presets/Quillmoor"
    mkdir -p "$windows_presets" "$linux_presets"
    cp "$root/presets/Notch_Phaser.qmp" "$windows_presets/User_Default.qmp"
    cp "$root/presets/Notch_Phaser.qmp" "$linux_presets/User_Default.qmp"

    # Without --preset, the preset's sound (its LFO seeds too) can only come
    # from the file in the folder.
    linux_state "$work/default-linux" && windows_state "$work/default-windows" \
        && windows_render --block 512 "$work/default-windows.wav" || return 1
    rm -r "$windows_presets" "$linux_presets"
    cmp "$work/default-linux" "$work/default-windows" \
        && cmp "$work/default-windows.wav" "$work/render-Notch_Phaser-512-linux.wav"
}
check "the Windows module starts from User_Default.qmp in %APPDATA%\\Tessaly_Works\\Presets\\Quillmoor" default_preset_loads

# The editor through VST3 hosting in a real window, grabbed from the screen,
# against the Linux editor's picture at the same size.
editor_looks_alike() {
    "$linux_build/tools/quillmoor-snapshot" --width 640 "$work/editor-linux.png" > /dev/null \
        && "$wine" "$windows_build/tools/quillmoor-editor-shot.exe" --plugin "$windows_vst3" \
            --compare "$work/editor-linux.png" "$work/editor-windows.png"
}
check "the Windows editor looks like the Linux editor" editor_looks_alike

# The test programs built for Windows (tests/windows/CMakeLists.txt), each in
# a Wine prefix of its own: they make and delete the preset folder in the
# profile's %APPDATA%, as the Linux ones do in a temporary HOME. Every test is
# one entry here.
windows_gtests() { # windows_gtests PROGRAM [GOOGLETEST OPTIONS...]
    local program="$1" prefix log status line
    shift
    prefix="$work/prefix-$program"
    log="$work/$program.log"
    if [ ! -f "$windows_build/tests/windows/$program.exe" ]; then
        failed=$((failed + 1))
        echo "FAIL $program: not built (QUILLMOOR_WINDOWS_TESTS=1 scripts/build-windows.sh builds it)"
        return
    fi
    WINEPREFIX="$prefix" "$wine" wineboot -i > "$prefix.log" 2>&1
    # The program's own folder is the working directory: the module's path is
    # compiled in as a Unix one, which Windows reads on the working drive (Z:).
    (cd "$windows_build/tests/windows" && WINEPREFIX="$prefix" QUILLMOOR_THROWAWAY_PROFILE=1 \
        "$wine" "./$program.exe" --gtest_color=no "$@") > "$log" 2>&1
    status=$?
    while IFS= read -r line; do
        line="${line%$'\r'}"
        case "$line" in
            "[       OK ] "*)
                line="${line#"[       OK ] "}"
                passed=$((passed + 1))
                echo "PASS $program: ${line% (*ms)}" ;;
            "[  FAILED  ] "*" ms)")
                line="${line#"[  FAILED  ] "}"
                failed=$((failed + 1))
                echo "FAIL $program: ${line% (*ms)}" ;;
        esac
    done < "$log"
    if [ "$status" -ne 0 ]; then
        # A crash or an abort ends the program before it names a failed test.
        grep -q '^\[  FAILED  \].* ms)' "$log" || { failed=$((failed + 1)); echo "FAIL $program: exit status $status"; }
        sed 's/^/    /' "$log"
    fi
    WINEPREFIX="$prefix" "$(dirname "$wine")/wineserver" -k 2> /dev/null
    rm -rf "$prefix"
}
windows_gtests quillmoor_host_tests
windows_gtests quillmoor_preset_tests
windows_gtests quillmoor_clap_tests

echo "Wine tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
