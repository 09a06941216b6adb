#pragma once

#include "params/DiscreteValues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

namespace quillmoor
{

/** Every parameter, in the order hosts list them. */
enum class Param : int
{
    cutoff, resonance, filterType, drive, distortionRouting, rate, bits, loFiRouting, amplitude, dryWetMix,
    lfo1Rate, lfo1SyncedRate, lfo1Sync, lfo1Wave,
    lfo2Rate, lfo2SyncedRate, lfo2Sync, lfo2Wave,
    lfosMix,
    cutoffModSource, cutoffModDepth,
    resonanceModSource, resonanceModDepth,
    rateModSource, rateModDepth,
    bitsModSource, bitsModDepth,
    dryWetMixModSource, dryWetMixModDepth,
    oversampling,
    count
};

constexpr int numParameters = (int) Param::count;
constexpr int numLfos = 2;

/** The names of a switch's whole values, from its range's start upwards. */
struct ChoiceNames
{
    const char* const* names = nullptr;
    int count = 0;

    template <size_t N>
    constexpr ChoiceNames (const std::array<const char*, N>& list) noexcept : names (list.data()), count ((int) N) {}
    constexpr ChoiceNames() noexcept = default;

    const char* operator[] (int index) const noexcept { return names[index]; }
};

inline constexpr std::array<const char*, 4> filterTypeNames { "Low-pass", "High-pass", "Band-pass", "Notch" };
inline constexpr std::array<const char*, 2> distortionRoutingNames { "Shaper before filter", "Shaper after filter" };
inline constexpr std::array<const char*, 3> loFiRoutingNames { "Hold then crush", "Hold and crush mixed", "Signal times lo-fi" };
inline constexpr std::array<const char*, numLfoWaves> lfoWaveNames {
    "Sine", "Square", "Rising ramp", "Falling ramp", "Triangle", "Random steps", "Smooth random"
};
inline constexpr std::array<const char*, numSyncedRates> syncedRateNames {
    "8 BARS", "4 BARS", "2 BARS", "1 BAR", "1/2d", "1/2", "1/4d", "1/4", "1/8d",
    "1/8", "1/16d", "1/16", "1/32d", "1/32", "1/64d", "1/64", "1/128d", "1/128",
};
inline constexpr std::array<const char*, 2> offOnNames { "Off", "On" };
inline constexpr std::array<const char*, 4> modSourceNames { "Off", "LFO 1", "LFO 2", "LFO MIX" };
inline constexpr std::array<const char*, 4> oversamplingNames { "Off", "2x", "4x", "8x" };

/** How a parameter's value reads as text (see ValueText.h). */
enum class ValueForm
{
    hertz,    ///< "450 Hz", "1.20 kHz", "0.25 Hz"
    decibels, ///< "-6.0 dB", "0.0 dB", "+3.0 dB"
    percent,  ///< "35 %", "35.5 %"
    fraction, ///< 0 to 1 read as a percentage
    hold,     ///< the lo-fi hold length: "Off", then samples per held value
    levels,   ///< the quantiser's steps, "12 bits"; the top of the range is "Off"
    named     ///< a switch: its choice names
};

/** One row of the parameter table: every fact about one parameter. */
struct ParameterInfo
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    float defaultValue;
    /** The unit of the table's numbers. Hosts get no separate label: the value texts carry the unit. */
    const char* label;
    ValueForm form;
    /** Position in the randomiser's fixed sequence of draws; -1 when it leaves the parameter alone. */
    int randomiserOrder;
    /** Switches only: what each whole value means. */
    ChoiceNames choices {};
    /** False for settings a host should not automate. */
    bool automatable = true;

    juce::NormalisableRange<float> range() const { return { start, end, interval, skew }; }
    bool isSwitch() const noexcept { return choices.count > 0; }
};

// clang-format off
inline constexpr std::array<ParameterInfo, numParameters> parameterTable {{
    //  ID                        name                    start    end       interval skew  default   label text                 random choices automatable
    { "Cutoff",                 "Cutoff",               80.0f,   18000.0f, 1.0f,    0.5f, 11000.0f, "Hz", ValueForm::hertz,    0  },
    { "Resonance",              "Resonance",            0.0f,    100.0f,   0.1f,    0.8f, 0.0f,     "%",  ValueForm::percent,  3  },
    { "Filter_Type",            "Filter Type",          0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    7,  filterTypeNames },
    { "Drive",                  "Drive",                0.0f,    100.0f,   0.1f,    0.5f, 0.0f,     "%",  ValueForm::percent,  -1 },
    { "Distortion_Routing",     "Distortion Routing",   0.0f,    1.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    6,  distortionRoutingNames },
    { "Rate",                   "Rate",                 0.0f,    64.0f,    1.0f,    0.7f, 0.0f,     "",   ValueForm::hold,     8  },
    { "Bits",                   "Bits",                 1.0f,    16.0f,    1.0f,    1.0f, 16.0f,    "",   ValueForm::levels,   11 },
    { "LoFi_Routing",           "LoFi Routing",         0.0f,    2.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    14, loFiRoutingNames },
    { "Amplitude",              "Amp",                  -60.0f,  6.0f,     0.001f,  1.5f, 0.0f,     "dB", ValueForm::decibels, -1 },
    { "Dry_Wet_Mix",            "Dry / Wet",            0.0f,    100.0f,   0.1f,    1.0f, 100.0f,   "%",  ValueForm::percent,  -1 },
    { "LFO_1_Rate",             "LFO 1 RATE",           0.01f,   60.0f,    0.01f,   0.5f, 1.0f,     "Hz", ValueForm::hertz,    15 },
    { "LFO_1_Synced_Rate",      "LFO 1 SYNCED RATE",    0.0f,    17.0f,    1.0f,    1.0f, 3.0f,     "",   ValueForm::named,    16, syncedRateNames },
    { "LFO_1_Sync",             "LFO 1 SYNC",           0.0f,    1.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    17, offOnNames },
    { "LFO_1_Wave",             "LFO 1 WAVE",           0.0f,    6.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    18, lfoWaveNames },
    { "LFO_2_Rate",             "LFO 2 RATE",           0.01f,   60.0f,    0.01f,   0.5f, 1.0f,     "Hz", ValueForm::hertz,    19 },
    { "LFO_2_Synced_Rate",      "LFO 2 SYNCED RATE",    0.0f,    17.0f,    1.0f,    1.0f, 3.0f,     "",   ValueForm::named,    20, syncedRateNames },
    { "LFO_2_Sync",             "LFO 2 SYNC",           0.0f,    1.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    21, offOnNames },
    { "LFO_2_Wave",             "LFO 2 WAVE",           0.0f,    6.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    22, lfoWaveNames },
    { "LFOs_Mix",               "LFOs Mix",             0.0f,    100.0f,   0.1f,    1.0f, 50.0f,    "%",  ValueForm::percent,  23 },
    { "Cutoff_Mod_Source",      "Cutoff Mod Source",    0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    2,  modSourceNames },
    { "Cutoff_Mod_Depth",       "Cutoff Mod Depth",     0.0f,    1.0f,     0.001f,  1.0f, 0.0f,     "",   ValueForm::fraction, 1  },
    { "Resonance_Mod_Source",   "Resonance Mod Source", 0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    5,  modSourceNames },
    { "Resonance_Mod_Depth",    "Resonance Mod Depth",  0.0f,    1.0f,     0.001f,  1.0f, 0.0f,     "",   ValueForm::fraction, 4  },
    { "Rate_Mod_Source",        "Rate Mod Source",      0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    10, modSourceNames },
    { "Rate_Mod_Depth",         "Rate Mod Depth",       0.0f,    1.0f,     0.001f,  1.0f, 0.0f,     "",   ValueForm::fraction, 9  },
    { "Bits_Mod_Source",        "Bits Mod Source",      0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    13, modSourceNames },
    { "Bits_Mod_Depth",         "Bits Mod Depth",       0.0f,    1.0f,     0.001f,  1.0f, 0.0f,     "",   ValueForm::fraction, 12 },
    { "Dry_Wet_Mix_Mod_Source", "Dry/Wet Mod Source",   0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    -1, modSourceNames },
    { "Dry_Wet_Mix_Mod_Depth",  "Dry/Wet Mod Depth",    0.0f,    1.0f,     0.001f,  1.0f, 0.0f,     "",   ValueForm::fraction, -1 },
    { "Oversampling",           "Oversampling",         0.0f,    3.0f,     1.0f,    1.0f, 0.0f,     "",   ValueForm::named,    -1, oversamplingNames, false },
}};
// clang-format on

constexpr const ParameterInfo& infoOf (Param p) noexcept { return parameterTable[(size_t) p]; }
inline juce::String idOf (Param p) { return infoOf (p).id; }
inline juce::NormalisableRange<float> rangeOf (Param p) { return infoOf (p).range(); }

/** The parameter whose ID this is, if any. */
std::optional<Param> parameterWithId (const juce::String& id) noexcept;

/** An LFO's parameter: `lfo1Parameter` is one of LFO 1's, `lfo` is 0 or 1. */
constexpr Param lfoParameter (int lfo, Param lfo1Parameter) noexcept
{
    return (Param) ((int) lfo1Parameter + lfo * ((int) Param::lfo2Rate - (int) Param::lfo1Rate));
}

/** The parameters the randomiser sets, in the order it draws for them. */
std::vector<Param> randomisedParameters();

} // namespace quillmoor
