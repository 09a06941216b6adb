#!/usr/bin/env bash
# The plug-ins in real hosts from Debian, headless: Qtractor's plug-in
# scanner loads the CLAP; the console jalv (on JACK's dummy driver) lists the
# LV2's controls at the values the plug-in plays and sets one by its symbol.
# Usage: real-hosts-test.sh FOLDER_HOLDING_Quillmoor.lv2 PATH_TO_Quillmoor.clap
set -euo pipefail

lv2_folder="$(cd "$1" && pwd)"
clap="$2"
uri="https://tessaly-works.com/plugins/quillmoor"
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan

work="$(mktemp -d)"
jackd_pid=""
cleanup() { [ -z "$jackd_pid" ] || kill "$jackd_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export HOME="$work/home"
mkdir -p "$HOME"
failed=0 ran=0

if [ -x "$scanner" ]; then
    ran=1
    line="$(printf 'CLAP:%s\n' "$clap" | timeout 60 "$scanner" 2>/dev/null | grep '^CLAP|' || true)"
    # TYPE|Name|audio ins:outs|midi ins:outs|control ins:outs|flags|path|index|id
    # The controls: the table's 30 and the host's bypass; the flags name the editor.
    IFS='|' read -r type name audio midi controls flags _ <<< "$line"
    [ "$type|$name|$audio|$controls" = "CLAP|Quillmoor|2:2|31:0" ] \
        || { echo "qtractor_plugin_scan: expected CLAP|Quillmoor|2:2|..|31:0, got: $line"; failed=1; }
    [[ ",$flags," == *,GUI,* ]] || { echo "qtractor_plugin_scan: no GUI flag in: $line"; failed=1; }
fi

if command -v jalv > /dev/null && command -v jackd > /dev/null; then
    ran=1
    export JACK_DEFAULT_SERVER="quillmoor-test-$$"
    jackd -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
    jackd_pid=$!
    for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.1; done
    out="$(printf 'controls\nFilter_Type = 2\nOversampling = 3\ncontrols\n' \
        | LV2_PATH="$lv2_folder" timeout 60 jalv "$uri" 2>&1 || true)"
    # The prompt ("> ") starts the line a command's answer begins on.
    listings="$(sed -E 's/^(> )+//' <<< "$out")"
    first="$(awk '/^Cutoff = /{n++} n==1' <<< "$listings")"
    second="$(awk '/^Cutoff = /{n++; block=""} n>0{block=block $0 "\n"} END{printf "%s", block}' <<< "$listings")"
    # A new instance is the factory start-up sound.
    for expected in "Cutoff = 4200.000000" "Bits = 16.000000" "Dry_Wet_Mix = 80.000000" "LFO_1_Synced_Rate = 3.000000" \
                    "LFOs_Mix = 50.000000" "Filter_Type = 0.000000" "Cutoff_Mod_Source = 1.000000"; do
        grep -qx "$expected" <<< "$first" || { echo "jalv's first listing lacks '$expected'"; failed=1; }
    done
    for expected in "Filter_Type = 2.000000" "Oversampling = 3.000000" "Cutoff = 4200.000000"; do
        grep -qx "$expected" <<< "$second" || { echo "jalv's listing after setting lacks '$expected'"; failed=1; }
    done
    [ "$failed" -eq 0 ] || echo "$out"
fi

[ "$ran" -eq 1 ] || { echo "neither qtractor nor jalv with jackd is installed"; exit 77; }
exit $failed
