#pragma once

#include "params/Parameters.h"

#include <array>

namespace quillmoor
{

/** The parameters an LFO can be patched to, in the order every list of them uses. */
enum class ModTarget : int { cutoff, resonance, rate, bits, dryWetMix, count };

constexpr int numModTargets = (int) ModTarget::count;

/** Every fact about one modulation target. */
struct ModTargetInfo
{
    Param parameter;
    Param source;
    Param depth;
    /** Engine lane units per parameter unit: percentages run as 0..1. */
    float laneUnit;
    /** Resonance's depth shrinks with the resonance at high sample rates. */
    bool depthFollowsResonanceScale;
    /** Caption of the knob whose input jack takes the cable. */
    const char* jackCaption;
};

inline constexpr std::array<ModTargetInfo, numModTargets> modTargetTable {{
    { Param::cutoff,    Param::cutoffModSource,    Param::cutoffModDepth,    1.0f,  false, "CUT" },
    { Param::resonance, Param::resonanceModSource, Param::resonanceModDepth, 0.01f, true,  "RES" },
    { Param::rate,      Param::rateModSource,      Param::rateModDepth,      1.0f,  false, "RATE" },
    { Param::bits,      Param::bitsModSource,      Param::bitsModDepth,      1.0f,  false, "BITS" },
    { Param::dryWetMix, Param::dryWetMixModSource, Param::dryWetMixModDepth, 0.01f, false, "DRY/WET" },
}};

constexpr const ModTargetInfo& infoOf (ModTarget t) noexcept { return modTargetTable[(size_t) t]; }

/** The value, in lane units, that full modulation reaches: the top of the parameter's range. */
constexpr float ceilingOf (ModTarget t) noexcept
{
    const auto& parameter = infoOf (infoOf (t).parameter);
    return (parameter.end > parameter.start ? parameter.end : parameter.start) * infoOf (t).laneUnit;
}

constexpr std::array<ModTarget, numModTargets> allModTargets { ModTarget::cutoff, ModTarget::resonance, ModTarget::rate,
                                                               ModTarget::bits, ModTarget::dryWetMix };

} // namespace quillmoor
