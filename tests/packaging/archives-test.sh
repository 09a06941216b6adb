#!/usr/bin/env bash
# The portable archives hold exactly what their README.txt lists ("This
# archive holds:"), under one top folder named after the archive; every
# folder listed holds files, and the bundles are whole.
# Usage: archives-test.sh DIST_DIR VERSION
set -uo pipefail

dist="$(realpath "$1")"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# listed README: the names in README's list, one a line, folders without
# their trailing slash.
listed() {
    tr -d '\r' < "$1" | awk '/^This archive holds:/ { inside = 1; next }
        inside && /^$/ && seen { exit }
        inside && /^  [^ ]/ { seen = 1; print $1 }' | sed 's|[/\\]$||' | LC_ALL=C sort
}

# holds_what_readme_lists UNPACKED_DIR TOP: one top folder TOP, whose
# entries are exactly those of its README.txt's list.
holds_what_readme_lists() {
    local unpacked="$1" top="$2"
    [ "$(ls -A "$unpacked")" = "$top" ] || { echo "top level: $(ls -A "$unpacked" | tr '\n' ' ')"; return 1; }
    [ -f "$unpacked/$top/README.txt" ] || { echo "no README.txt"; return 1; }
    listed "$unpacked/$top/README.txt" > "$work/listed"
    [ -s "$work/listed" ] || { echo "README.txt lists nothing"; return 1; }
    (cd "$unpacked/$top" && ls -A | LC_ALL=C sort) > "$work/held"
    diff -u "$work/listed" "$work/held" || return 1
    local entry
    while IFS= read -r entry; do
        [ ! -d "$unpacked/$top/$entry" ] || [ -n "$(find "$unpacked/$top/$entry" -type f)" ] \
            || { echo "empty folder: $entry"; return 1; }
    done < "$work/held"
}

linux_archive() { # linux_archive SYSTEM (uname -m's name)
    local top="Quillmoor-$version-linux-$1"
    mkdir -p "$work/linux-$1"
    tar -xzf "$dist/$top.tar.gz" -C "$work/linux-$1" || return 1
    holds_what_readme_lists "$work/linux-$1" "$top" || return 1
    [ -f "$work/linux-$1/$top/Quillmoor.vst3/Contents/$1-linux/Quillmoor.so" ] \
        && [ -f "$work/linux-$1/$top/Quillmoor.lv2/Quillmoor.so" ] && [ -f "$work/linux-$1/$top/Quillmoor.lv2/presets.ttl" ] \
        && [ -f "$work/linux-$1/$top/Quillmoor.clap" ] \
        && [ -x "$work/linux-$1/$top/quillmoor" ]
}
check "Quillmoor-$version-linux-x86_64.tar.gz holds what its README lists" linux_archive x86_64
check "Quillmoor-$version-linux-aarch64.tar.gz holds what its README lists" linux_archive aarch64

windows_archive() {
    local top="Quillmoor-$version-win64"
    mkdir -p "$work/windows"
    (cd "$work/windows" && unzip -q "$dist/$top.zip") || return 1
    holds_what_readme_lists "$work/windows" "$top" || return 1
    [ -f "$work/windows/$top/Quillmoor.vst3/Contents/x86_64-win/Quillmoor.vst3" ] \
        && [ -f "$work/windows/$top/Quillmoor.clap" ] \
        && [ -f "$work/windows/$top/quillmoor-render.exe" ]
}
check "Quillmoor-$version-win64.zip holds what its README lists" windows_archive

echo "Archive tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
