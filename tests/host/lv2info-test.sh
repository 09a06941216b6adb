#!/usr/bin/env bash
# The built Quillmoor.lv2 as LV2 hosts read it, through lilv's lv2info: every
# parameter a control port, switches enumerations whose scale points are
# their plain values, whole numbers integer, Off/On switches toggled,
# Oversampling not automatable; the units in the bundle's Turtle.
# Usage: lv2info-test.sh FOLDER_HOLDING_Quillmoor.lv2
set -euo pipefail

uri="https://tessaly-works.com/plugins/quillmoor"
folder="$(cd "$1" && pwd)"
info="$(LV2_PATH="$folder" lv2info "$uri" 2>/dev/null)"
failed=0

# port SYMBOL: lv2info's block for that port.
port() {
    awk -v symbol="$1" '
        /^\tPort [0-9]+:$/ { if (found) exit; block = "" }
        { block = block $0 "\n" }
        $1 == "Symbol:" && $2 == symbol { found = 1 }
        END { if (found) printf "%s", block }' <<< "$info"
}

expect() { # SYMBOL TEXT...: every TEXT is in the port's block
    local symbol="$1"; shift
    local block; block="$(port "$symbol")"
    [ -n "$block" ] || { echo "no control port $symbol"; failed=1; return; }
    for text in "$@"; do
        grep -qF -- "$text" <<< "$block" || { echo "$symbol lacks: $text"; failed=1; }
    done
}

refuse() { # SYMBOL TEXT: TEXT is not in the port's block
    grep -qF -- "$2" <<< "$(port "$1")" && { echo "$1 should not have: $2"; failed=1; }
    return 0
}

expect Cutoff "Default:     11000.000000" "Minimum:     80.000000" "Maximum:     18000.000000" "port-props#logarithmic"
refuse Cutoff "lv2core#integer"
expect Filter_Type '0 = "Low-pass"' '1 = "High-pass"' '2 = "Band-pass"' '3 = "Notch"' "lv2core#enumeration" "lv2core#integer"
expect LoFi_Routing '2 = "Signal times lo-fi"' "lv2core#enumeration"
expect LFO_1_Synced_Rate '9 = "1/8"' '17 = "1/128"' "Default:     3.000000"
expect LFO_2_Sync '0 = "Off"' '1 = "On"' "lv2core#toggled"
expect Bits_Mod_Source '3 = "LFO MIX"'
expect Rate "lv2core#integer" "Maximum:     64.000000"
expect Bits "lv2core#integer" "Default:     16.000000"
expect Amplitude "Default:     0.000000" "Minimum:     -60.000000"
refuse Amplitude "lv2core#integer"
expect Oversampling '2 = "4x"' "NonAutomatable" "lv2core#enumeration"
refuse Drive "NonAutomatable"

# Four audio ports, two atom ports, the latency output and thirty control inputs.
controls="$(grep -c '^		Symbol:' <<< "$info")"
[ "$controls" -eq 37 ] || { echo "expected 37 ports, found $controls"; failed=1; }
grep -q "Has latency:       yes" <<< "$info" || { echo "no latency port"; failed=1; }

# Units, from the Turtle (lv2info does not print them).
ttl="$folder/Quillmoor.lv2/Quillmoor.ttl"
unit_of() {
    awk -v symbol="\"$1\"" '
        /^    \[|lv2:port \[/ { block = "" }
        { block = block $0 "\n" }
        /lv2:symbol/ && $2 == symbol { found = 1 }
        found && /^    \]/ { print block; exit }' "$ttl" | grep -o 'unit:unit unit:[a-z]*' || true
}
for pair in Cutoff:hz LFO_1_Rate:hz Amplitude:db Dry_Wet_Mix:pc Resonance:pc Drive:pc; do
    symbol="${pair%%:*}" unit="${pair#*:}"
    [ "$(unit_of "$symbol")" = "unit:unit unit:$unit" ] || { echo "$symbol: expected unit $unit, found '$(unit_of "$symbol")'"; failed=1; }
done
[ -z "$(unit_of Filter_Type)" ] || { echo "Filter_Type has a unit"; failed=1; }

exit $failed
