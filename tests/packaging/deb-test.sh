#!/usr/bin/env bash
# The .deb installed on this machine, as a user would, and removed again:
#   - lintian finds no error in it, and its desktop entry validates;
#   - installed, the VST3 loads from /usr/lib/vst3 through JUCE's VST3
#     hosting and /usr/bin/quillmoor-render renders the demo (and a preset),
#     by default from there, to the bytes the build tree's renderer and
#     module give; lilv finds the LV2 bundle in /usr/lib/lv2, and its library,
#     run as a host runs it (lv2-run.py), gives the build tree's bytes;
#     Qtractor's scanner loads the CLAP from /usr/lib/clap, with its 31
#     controls and its editor (GUI flag); the standalone app starts from /usr/bin under the X display and quits as
#     it should;
#   - after dpkg --purge none of its files remain.
# It changes the system, so it runs only as root (CI's throwaway machine)
# and never where a quillmoor package is installed already.
# Usage: deb-test.sh DEB LINUX_BUILD_DIR   (needs an X display)
set -uo pipefail

deb="$(realpath "$1")"
build="$(realpath "$2")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
uri="https://tessaly-works.com/plugins/quillmoor"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP the .deb test: it installs into /usr and runs only as root (as CI does)"
    exit 0
fi
if dpkg-query -W -f='${Status}' quillmoor 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP the .deb test: a quillmoor package is installed on this machine already; it is left alone"
    exit 0
fi

work="$(mktemp -d)"
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
installed=0
cleanup() {
    [ "$installed" -eq 0 ] || dpkg --purge quillmoor > /dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

no_lintian_errors() { lintian --fail-on error "$deb"; }
check "lintian reports no error" no_lintian_errors

files_of_package() { dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|p' | grep -v '/$'; }
files_of_package > "$work/files"

# Installed with whatever it depends on, as apt does for a downloaded .deb.
started=$SECONDS
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" > "$work/install.log" 2>&1; then
    sed 's/^/    /' "$work/install.log"
    echo "FAIL the .deb installs"
    exit 1
fi
installed=1
echo "PASS the .deb installs ($((SECONDS - started)) s)"

all_files_installed() {
    local file missing=0
    while IFS= read -r file; do
        [ -e "$file" ] || { echo "missing: $file"; missing=1; }
    done < "$work/files"
    [ "$missing" -eq 0 ]
}
check "every file of the package is installed" all_files_installed

desktop_entry_valid() { desktop-file-validate /usr/share/applications/quillmoor.desktop; }
check "the desktop entry validates" desktop_entry_valid

# The same render through the installed and the built renderer and module.
same_render() { # same_render NAME [RENDERER OPTIONS...]
    local name="$1"
    shift
    /usr/bin/quillmoor-render "$@" "$work/$name-installed.wav" \
        && "$build/tools/quillmoor-render" --plugin "$build/Quillmoor_artefacts/Release/VST3/Quillmoor.vst3" \
            "$@" "$work/$name-built.wav" \
        && cmp "$work/$name-installed.wav" "$work/$name-built.wav"
}
check "quillmoor-render renders the demo from /usr/lib/vst3 by default, bytes as the build tree's" same_render demo
check "quillmoor-render renders a preset through /usr/lib/vst3/Quillmoor.vst3, bytes as the build tree's" \
    same_render preset --plugin /usr/lib/vst3/Quillmoor.vst3 --preset "$root/presets/Resonant_Sweep.qmp"

lv2_found_in_system_folder() {
    LV2_PATH=/usr/lib/lv2 lv2info "$uri" > "$work/lv2info" \
        && grep -q "Binary: *file:///usr/lib/lv2/Quillmoor.lv2/Quillmoor.so" "$work/lv2info"
}
check "lilv finds the LV2 plug-in in /usr/lib/lv2" lv2_found_in_system_folder

# The library lilv named, run as a host runs it, against the build tree's.
lv2_runs_as_built() {
    local built="$build/dpf/Quillmoor.lv2"
    python3 "$root/tests/packaging/lv2-run.py" /usr/lib/lv2/Quillmoor.lv2/Quillmoor.so \
            /usr/lib/lv2/Quillmoor.lv2 "$uri" "$work/lv2-installed.raw" \
        && python3 "$root/tests/packaging/lv2-run.py" "$built/Quillmoor.so" "$built" "$uri" "$work/lv2-built.raw" \
        && cmp "$work/lv2-installed.raw" "$work/lv2-built.raw"
}
check "the LV2 plug-in in /usr/lib/lv2 runs a test tone to the bytes of the build tree's" lv2_runs_as_built

clap_loads_from_system_folder() {
    local scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
    [ -x "$scanner" ] || { echo "no Qtractor scanner to load it with"; return 1; }
    local line type name audio midi controls flags rest
    line="$(printf 'CLAP:%s\n' /usr/lib/clap/Quillmoor.clap | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|' || true)"
    # TYPE|Name|audio ins:outs|midi ins:outs|control ins:outs|flags|path|index|id:
    # the table's 30 controls and the host's bypass, and the editor (GUI).
    IFS='|' read -r type name audio midi controls flags rest <<< "$line"
    [ "$type|$name|$audio|$controls" = "CLAP|Quillmoor|2:2|31:0" ] || { echo "scanner: $line"; return 1; }
    [[ ",$flags," == *,GUI,* ]] || { echo "no GUI flag: $line"; return 1; }
}
check "Qtractor's scanner loads the CLAP plug-in from /usr/lib/clap, with its 31 controls and its editor (GUI)" clap_loads_from_system_folder

standalone_from_usr_bin() { "$root/tests/host/standalone-app-test.sh" /usr/bin/quillmoor; }
check "the standalone app starts from /usr/bin/quillmoor and quits keeping its settings" standalone_from_usr_bin

started=$SECONDS
dpkg --purge quillmoor > "$work/purge.log" 2>&1 && installed=0
nothing_left() {
    local file left=0
    [ "$installed" -eq 0 ] || { cat "$work/purge.log"; return 1; }
    while IFS= read -r file; do
        [ ! -e "$file" ] || { echo "left: $file"; left=1; }
    done < "$work/files"
    for dir in /usr/lib/vst3/Quillmoor.vst3 /usr/lib/lv2/Quillmoor.lv2 /usr/lib/clap/Quillmoor.clap /usr/share/doc/quillmoor; do
        [ ! -e "$dir" ] || { echo "left: $dir"; left=1; }
    done
    ! dpkg-query -W quillmoor > /dev/null 2>&1 || { echo "dpkg still knows the package"; left=1; }
    [ "$left" -eq 0 ]
}
check "after dpkg --purge ($((SECONDS - started)) s) none of its files remain" nothing_left

echo ".deb tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
