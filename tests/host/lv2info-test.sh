#!/usr/bin/env bash
# The built Quillmoor.lv2 as LV2 hosts read it, through lilv's lv2info: every
# parameter a control port, switches enumerations whose scale points are
# their plain values, whole numbers integer, Off/On switches toggled,
# Oversampling not automatable; the units in the bundle's Turtle; the factory
# bank as 13 LV2 presets whose port values are the preset files' own.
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

# The defaults are the factory start-up sound's values: what a new instance plays.
expect Cutoff "Default:     4200.000000" "Minimum:     80.000000" "Maximum:     18000.000000" "port-props#logarithmic"
refuse Cutoff "lv2core#integer"
expect Filter_Type '0 = "Low-pass"' '1 = "High-pass"' '2 = "Band-pass"' '3 = "Notch"' "lv2core#enumeration" "lv2core#integer"
expect LoFi_Routing '2 = "Signal times lo-fi"' "lv2core#enumeration"
expect LFO_1_Synced_Rate '9 = "1/8"' '17 = "1/128"' "Default:     3.000000"
expect LFO_2_Sync '0 = "Off"' '1 = "On"' "lv2core#toggled"
expect Bits_Mod_Source '3 = "LFO MIX"'
expect Rate "lv2core#integer" "Maximum:     64.000000"
expect Bits "lv2core#integer" "Default:     16.000000"
expect Amplitude "Default:     -6.000000" "Minimum:     -60.000000"
expect Cutoff_Mod_Source "Default:     1.000000"
expect lv2_enabled "Default:     1.000000" "lv2core#toggled"
refuse Amplitude "lv2core#integer"
expect Oversampling '2 = "4x"' "NonAutomatable" "lv2core#enumeration"
refuse Drive "NonAutomatable"

# Four audio ports, two atom ports, the latency output, thirty control
# inputs and the enabled port (the host's bypass), last.
controls="$(grep -c '^		Symbol:' <<< "$info")"
[ "$controls" -eq 38 ] || { echo "expected 38 ports, found $controls"; failed=1; }
grep -q 'lv2:designation lv2:enabled' "$folder/Quillmoor.lv2/Quillmoor.ttl" || { echo "no enabled port"; failed=1; }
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
for pair in Cutoff:hz LFO_1_Rate:hz Amplitude:db Dry_Wet_Mix:pc Resonance:pc Drive:pc Cutoff_Mod_Depth:coef Dry_Wet_Mix_Mod_Depth:coef; do
    symbol="${pair%%:*}" unit="${pair#*:}"
    [ "$(unit_of "$symbol")" = "unit:unit unit:$unit" ] || { echo "$symbol: expected unit $unit, found '$(unit_of "$symbol")'"; failed=1; }
done
# No LV2 unit reads right for the hold length or the quantiser's steps.
for symbol in Filter_Type Rate Bits; do
    [ -z "$(unit_of "$symbol")" ] || { echo "$symbol has a unit"; failed=1; }
done
grep -q 'unit:unit \[' "$ttl" && { echo "a unit of DPF's own in the Turtle"; failed=1; }
# A preset is a sound: choosing one leaves the host's bypass and the
# instance's Oversampling as they are.
grep -q 'lv2_enabled' "$folder/Quillmoor.lv2/presets.ttl" && { echo "the presets set the enabled port"; failed=1; }
grep -q '"Oversampling"' "$folder/Quillmoor.lv2/presets.ttl" && { echo "the presets set the Oversampling port"; failed=1; }

# The factory bank: lv2info lists the 13 presets by name, and each preset's
# port values in presets.ttl are its .qmp file's, to the float (Oversampling
# apart).
presets_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../presets" && pwd)"
listed="$(awk '/^\tPresets:/ { on = 1; next } on && /^\t +[^ ]/ { sub(/^[ \t]+/, ""); print; next } on { exit }' <<< "$info" | sort)"
bank="$(cd "$presets_dir" && ls *.qmp | sed 's/\.qmp$//' | sort)"
[ "$listed" = "$bank" ] || { echo "LV2 presets listed: $(echo $listed); the bank: $(echo $bank)"; failed=1; }
python3 - "$folder/Quillmoor.lv2" "$presets_dir" <<'PY' || failed=1
import re, struct, sys, xml.etree.ElementTree as ET
from pathlib import Path
bundle, presets = Path(sys.argv[1]), Path(sys.argv[2])
f32 = lambda x: struct.unpack("f", struct.pack("f", float(x)))[0]
labels = dict(re.findall(r"<([^>]+)>\s*a pset:Preset ;.*?rdfs:label \"([^\"]+)\"", (bundle / "manifest.ttl").read_text(), re.S))
blocks = dict(re.findall(r"^<([^>]+#preset\d+)>\n(.*?)(?=^<|\Z)", (bundle / "presets.ttl").read_text(), re.S | re.M))
bad = 0
for uri, name in labels.items():
    ports = {k: float(v) for k, v in re.findall(r'lv2:symbol "([^"]+)" ;\s*pset:value ([-0-9.e+]+)', blocks.get(uri, ""))}
    for param in ET.parse(presets / f"{name}.qmp").getroot().iter("PARAM"):
        if param.get("id") == "Oversampling":
            continue
        if ports.get(param.get("id")) is None or f32(ports[param.get("id")]) != f32(param.get("value")):
            print(f"preset {name}: {param.get('id')} is {ports.get(param.get('id'))}, the file says {param.get('value')}")
            bad = 1
sys.exit(bad if len(labels) == 13 else 1)
PY

exit $failed
