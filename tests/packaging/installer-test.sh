#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix, as a user would run it:
#   - run silently (/S), it puts the VST3 bundle into Common Files\VST3, the
#     CLAP into Common Files\CLAP, the standalone app and the renderer into
#     Program Files\Quillmoor with a Start-menu entry for the app, and
#     registers its uninstaller in Windows' list of installed programs;
#   - the installed app starts and opens its window;
#   - the installed renderer loads the installed module from Common
#     Files\VST3 by default and renders the demo and a preset to the bytes
#     the Linux build gives;
#   - its uninstaller, run silently, leaves none of the installed files and
#     no uninstall entry.
# Usage: installer-test.sh SETUP_EXE LINUX_BUILD_DIR   (needs an X display)
set -uo pipefail

setup="$(realpath "$1")"
linux_build="$(realpath "$2")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64)"
wineserver="$(dirname "$wine")/wineserver"

work="$(mktemp -d)"
export HOME="$work/home" WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
cleanup() {
    "$wineserver" -k 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

"$wine" wineboot -i > "$work/wineboot.log" 2>&1
"$wineserver" -w
program_files="$WINEPREFIX/drive_c/Program Files"
bundle="$program_files/Common Files/VST3/Quillmoor.vst3"
clap="$program_files/Common Files/CLAP/Quillmoor.clap"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
program="$program_files/Quillmoor"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmoor'

# Runs a Windows program and waits until everything it started has ended
# (an uninstaller hands over to a copy of itself in the temporary folder).
run_and_wait() { "$wine" "$@" && "$wineserver" -w; }

installs_silently() {
    run_and_wait "$setup" /S || return 1
    [ -f "$bundle/Contents/x86_64-win/Quillmoor.vst3" ] || { echo "no module in $bundle"; return 1; }
    [ -f "$clap" ] || { echo "no $clap"; return 1; }
    [ -f "$program/Quillmoor.exe" ] || { echo "no app in $program"; return 1; }
    [ -f "$start_menu/Quillmoor.lnk" ] || { echo "no Start-menu entry in $start_menu"; return 1; }
    [ -f "$program/quillmoor-render.exe" ] || { echo "no renderer in $program"; return 1; }
    [ -f "$program/uninstall.exe" ] || { echo "no uninstaller in $program"; return 1; }
    "$wine" reg query "$uninstall_key" /v QuietUninstallString
}
check "the installer, run with /S, installs into Common Files\\VST3, Common Files\\CLAP and Program Files\\Quillmoor, adds a Start-menu entry and registers its uninstaller" installs_silently

# The app as the Start menu starts it: its window appears (it plays nothing
# until a device is chosen, and Wine here has no sound card).
app_starts() {
    "$wine" "$program/Quillmoor.exe" > "$work/app.log" 2>&1 &
    local app=$! window=""
    for _ in $(seq 60); do
        window="$(xdotool search --onlyvisible --name '^Quillmoor$' 2> /dev/null | head -n 1)"
        [ -n "$window" ] && break
        sleep 0.5
    done
    kill "$app" 2> /dev/null
    "$wineserver" -k 2> /dev/null
    wait "$app" 2> /dev/null
    [ -n "$window" ] || { sed 's/^/    /' "$work/app.log"; echo "no Quillmoor window within 30 s"; return 1; }
}
check "the installed standalone app starts and opens its window" app_starts
(cd "$program_files" && find "Common Files/VST3/Quillmoor.vst3" "Common Files/CLAP/Quillmoor.clap" Quillmoor) > "$work/installed" 2> /dev/null
[ ! -f "$start_menu/Quillmoor.lnk" ] || echo "../ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmoor.lnk" >> "$work/installed"

# From the work folder, whose Unix paths Windows reads on drive Z:.
same_render() { # same_render NAME [RENDERER OPTIONS...]
    local name="$1"
    shift
    (cd "$work" && "$wine" "$program/quillmoor-render.exe" "$@" "$work/$name-windows.wav" > /dev/null 2>&1) \
        && "$linux_build/tools/quillmoor-render" --plugin "$linux_build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3" \
            "$@" "$work/$name-linux.wav" > /dev/null \
        && cmp "$work/$name-windows.wav" "$work/$name-linux.wav"
}
check "the installed renderer renders the demo from Common Files\\VST3, bytes as the Linux build's" same_render demo
check "the installed renderer renders a preset, bytes as the Linux build's" \
    same_render preset --preset "$root/presets/Total_Meltdown.qmp"

uninstalls_silently() {
    run_and_wait "$program/uninstall.exe" /S || return 1
    local left=0 path
    while IFS= read -r path; do
        [ ! -e "$program_files/$path" ] || { echo "left: $path"; left=1; }
    done < "$work/installed"
    [ -s "$work/installed" ] || { echo "nothing was installed"; left=1; }
    if "$wine" reg query "$uninstall_key" > /dev/null 2>&1; then
        echo "the uninstall entry is still in the registry"
        left=1
    fi
    [ "$left" -eq 0 ]
}
check "the uninstaller, run with /S, leaves none of the installed files and no uninstall entry" uninstalls_silently

echo "Installer tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
