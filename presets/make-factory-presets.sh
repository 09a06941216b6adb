#!/usr/bin/env bash
# Regenerates the Quillmoor factory presets (.qmp files).
#
# Usage: make-factory-presets.sh TOOL [OUTPUT_DIR]
#
#   TOOL        the preset writer: TOOL --lfo-seeds "S1 S2" --set ID=value [--set ID=value ...] OUTPUT.qmp
#               It starts from every parameter at its default, applies the
#               --set values (in each parameter's own units) and writes the file.
#               The fixed --lfo-seeds draw the two LFOs' random waves, so a
#               preset sounds the same every time it is loaded.
#   OUTPUT_DIR  where the .qmp files go (default: the folder of this script).
#
# Quick reference for the values used below:
#   Filter_Type         0 low-pass, 1 high-pass, 2 band-pass, 3 notch
#   Distortion_Routing  0 before the filter, 1 after the filter
#   LoFi_Routing        0 serial, 1 parallel, 2 product
#   Rate                hold length - 1 in samples (0 = off, 4 = one fifth of the sample rate)
#   Bits                quantisation steps per unit (1..15, 16 = off)
#   LFO_n_Wave          0 sine, 1 square, 2 ramp up, 3 ramp down, 4 triangle,
#                       5 random steps, 6 smooth random
#   LFO_n_Synced_Rate   0 "8 BARS", 1 "4 BARS", 2 "2 BARS", 3 "1 BAR", 4 "1/2d",
#                       5 "1/2", 6 "1/4d", 7 "1/4", 8 "1/8d", 9 "1/8", 10 "1/16d",
#                       11 "1/16", 12 "1/32d", 13 "1/32", 14 "1/64d", 15 "1/64",
#                       16 "1/128d", 17 "1/128"
#   *_Mod_Source        0 none, 1 LFO 1, 2 LFO 2, 3 LFO mix
#   *_Mod_Depth         0..1, share of the way from the value up to the top of its range

set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 || -z "${1:-}" ]]; then
    echo "usage: $(basename "$0") TOOL [OUTPUT_DIR]" >&2
    exit 2
fi

TOOL="$1"
if [[ ! -x "$TOOL" ]] && ! command -v "$TOOL" >/dev/null 2>&1; then
    echo "error: preset tool '$TOOL' not found or not executable" >&2
    exit 1
fi

OUT="${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}"
mkdir -p "$OUT"

count=0

# preset NAME ARGS...: writes OUT/NAME.qmp from the defaults plus ARGS.
preset() {
    local name="$1"
    shift
    if [[ ! "$name" =~ ^[A-Za-z0-9_]+$ ]]; then
        echo "error: bad preset name '$name'" >&2
        exit 1
    fi
    "$TOOL" "$@" "$OUT/$name.qmp"
    count=$((count + 1))
}

# --- Tame ---------------------------------------------------------------------

# Start-up preset: lightly driven, gently resonant low-pass, slow sine breathing
# on the cutoff, mostly wet.
preset "Dazar_Avo" \
    --lfo-seeds "708842508 3772870589" \
    --set Filter_Type=0 --set Cutoff=4200 --set Resonance=22 \
    --set Drive=5 --set Distortion_Routing=0 \
    --set Amplitude=-6 --set Dry_Wet_Mix=80 \
    --set LFO_1_Wave=0 --set LFO_1_Sync=0 --set LFO_1_Rate=0.15 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.12

# Static warm low-pass with a little saturation.
preset "Warm_Lowpass" \
    --lfo-seeds "2734032091 1850849617" \
    --set Filter_Type=0 --set Cutoff=1800 --set Resonance=20 \
    --set Drive=8 --set Distortion_Routing=0 \
    --set Amplitude=-6 --set Dry_Wet_Mix=100

# Band-pass around 1.4 kHz after a crunchy drive: telephone / small speaker.
preset "Telephone_Band" \
    --lfo-seeds "942121930 2610223473" \
    --set Filter_Type=2 --set Cutoff=1400 --set Resonance=25 \
    --set Drive=10 --set Distortion_Routing=0 \
    --set Amplitude=-2 --set Dry_Wet_Mix=100

# Notch swept slowly by a sine, blended with the dry signal: phaser-like.
preset "Notch_Phaser" \
    --lfo-seeds "3817919820 3621785764" \
    --set Filter_Type=3 --set Cutoff=450 --set Resonance=30 \
    --set Amplitude=3 --set Dry_Wet_Mix=70 \
    --set LFO_1_Wave=0 --set LFO_1_Sync=0 --set LFO_1_Rate=0.18 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.2

# Two smooth-random LFOs slowly wander the cutoff and the resonance.
preset "Smooth_Drift" \
    --lfo-seeds "1903730397 2851646628" \
    --set Filter_Type=0 --set Cutoff=1600 --set Resonance=30 \
    --set Drive=4 --set Distortion_Routing=0 \
    --set Amplitude=-4.5 --set Dry_Wet_Mix=85 \
    --set LFO_1_Wave=6 --set LFO_1_Sync=0 --set LFO_1_Rate=12 \
    --set LFO_2_Wave=6 --set LFO_2_Sync=0 --set LFO_2_Rate=7.5 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.15 \
    --set Resonance_Mod_Source=2 --set Resonance_Mod_Depth=0.25

# --- Moderate -----------------------------------------------------------------

# Resonant low-pass opened and closed by a sine over two bars.
preset "Resonant_Sweep" \
    --lfo-seeds "2165146782 1433100749" \
    --set Filter_Type=0 --set Cutoff=320 --set Resonance=75 \
    --set Drive=4 --set Distortion_Routing=0 \
    --set Amplitude=-6 --set Dry_Wet_Mix=100 \
    --set LFO_1_Wave=0 --set LFO_1_Sync=1 --set LFO_1_Synced_Rate=2 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.3

# Old-sampler style: low-pass, then hold every 6th sample with a wobbly clock.
preset "Downsampled_Dust" \
    --lfo-seeds "2741343110 3466995385" \
    --set Filter_Type=0 --set Cutoff=4500 --set Resonance=12 \
    --set Drive=5 --set Distortion_Routing=0 \
    --set Rate=5 --set Bits=16 --set LoFi_Routing=0 \
    --set Amplitude=-5 --set Dry_Wet_Mix=90 \
    --set LFO_2_Wave=6 --set LFO_2_Sync=0 --set LFO_2_Rate=3 \
    --set Rate_Mod_Source=2 --set Rate_Mod_Depth=0.05

# Square LFO on 1/8 notes switches between the dry signal and a dark, driven,
# slightly crushed wet on every beat half.
preset "Sync_Gate_8ths" \
    --lfo-seeds "3376923047 3569348000" \
    --set Filter_Type=0 --set Cutoff=1100 --set Resonance=50 \
    --set Drive=15 --set Distortion_Routing=0 \
    --set Bits=10 --set LoFi_Routing=0 \
    --set Amplitude=-8 --set Dry_Wet_Mix=0 \
    --set LFO_1_Wave=1 --set LFO_1_Sync=1 --set LFO_1_Synced_Rate=9 \
    --set Dry_Wet_Mix_Mod_Source=1 --set Dry_Wet_Mix_Mod_Depth=1

# Classic sample-and-hold filter: a new random cutoff on every 1/16 note.
preset "Random_Steps_SH" \
    --lfo-seeds "1581503688 1049518163" \
    --set Filter_Type=0 --set Cutoff=260 --set Resonance=70 \
    --set Drive=6 --set Distortion_Routing=0 \
    --set Amplitude=-6 --set Dry_Wet_Mix=100 \
    --set LFO_1_Wave=5 --set LFO_1_Sync=1 --set LFO_1_Synced_Rate=11 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.35

# --- Heavy --------------------------------------------------------------------

# Coarse quantiser and a third of the sample rate, blended in for drum buses.
preset "Crushed_Drums" \
    --lfo-seeds "3870082063 3244959854" \
    --set Filter_Type=0 --set Cutoff=16000 --set Resonance=0 \
    --set Drive=8 --set Distortion_Routing=0 \
    --set Rate=2 --set Bits=7 --set LoFi_Routing=0 \
    --set Amplitude=-7 --set Dry_Wet_Mix=75

# Resonant low-pass, then a hard sine folder; a slow triangle moves the peak.
preset "Resonant_Folder" \
    --lfo-seeds "1847031329 2590681400" \
    --set Filter_Type=0 --set Cutoff=800 --set Resonance=60 \
    --set Drive=45 --set Distortion_Routing=1 \
    --set Amplitude=-15 --set Dry_Wet_Mix=100 \
    --set LFO_1_Wave=4 --set LFO_1_Sync=1 --set LFO_1_Synced_Rate=3 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.1

# Product routing: the signal times its own held, quantised copy gives
# metallic ring-mod sidebands; a triangle sweeps the hold length.
preset "Product_Ring" \
    --lfo-seeds "2819054644 2835339003" \
    --set Filter_Type=1 --set Cutoff=150 --set Resonance=0 \
    --set Drive=10 --set Distortion_Routing=0 \
    --set Rate=11 --set Bits=8 --set LoFi_Routing=2 \
    --set Amplitude=-1 --set Dry_Wet_Mix=100 \
    --set LFO_1_Wave=4 --set LFO_1_Sync=0 --set LFO_1_Rate=0.35 \
    --set Rate_Mod_Source=1 --set Rate_Mod_Depth=0.25

# --- Extreme ------------------------------------------------------------------

# Self-oscillating low-pass jumping on random 1/32 steps, folded hard,
# then crushed and decimated with modulated rate and bits.
preset "Total_Meltdown" \
    --lfo-seeds "2682813357 4277597204" \
    --set Filter_Type=0 --set Cutoff=160 --set Resonance=97 \
    --set Drive=60 --set Distortion_Routing=1 \
    --set Rate=12 --set Bits=3 --set LoFi_Routing=1 \
    --set Amplitude=-13 --set Dry_Wet_Mix=100 \
    --set LFO_1_Wave=5 --set LFO_1_Sync=1 --set LFO_1_Synced_Rate=13 \
    --set LFO_2_Wave=1 --set LFO_2_Sync=1 --set LFO_2_Synced_Rate=10 \
    --set LFOs_Mix=50 \
    --set Cutoff_Mod_Source=1 --set Cutoff_Mod_Depth=0.45 \
    --set Rate_Mod_Source=2 --set Rate_Mod_Depth=0.4 \
    --set Bits_Mod_Source=3 --set Bits_Mod_Depth=0.5

echo "$count presets written to $OUT"
