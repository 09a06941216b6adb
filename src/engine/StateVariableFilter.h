#pragma once

#include "engine/DiscreteValues.h"
#include "engine/FilterChannelState.h"

#include <algorithm>
#include <cmath>

namespace quillmoor
{

/** Coefficients of one sample. They depend only on the cutoff and resonance
    lanes, so one set serves both channels. */
struct FilterCoefficients
{
    float g = 0.0f;
    float h = 0.0f;
    float twoRPlusG = 0.0f;
    float r = 0.0f;
};

/** Topology-preserving state-variable filter with a saturated band-pass path. */
struct StateVariableFilter
{
    /** Keeps the prewarped cutoff below Nyquist. It never bites at 44.1 kHz
        and above (the cutoff tops out at 18 kHz), but at low host rates the
        tangent would otherwise turn negative and the filter blow up. */
    static float maxCutoffFor (double sampleRate) noexcept { return 0.49f * (float) sampleRate; }

    static FilterCoefficients coefficients (float cutoffHz, float resonance, float samplePeriod, float maxCutoffHz) noexcept
    {
        constexpr double twoPi = 6.283185307179586476925286766559;

        const float f = std::min (cutoffHz, maxCutoffHz);
        const float q = resonance * resonance * 9.5f + 0.5f;
        const double t = (double) samplePeriod;
        const double g = std::tan ((t * 0.5) * ((double) f * twoPi)) * (2.0 / t) * (t * 0.5);

        FilterCoefficients c;
        c.r = (float) (1.0 / ((double) q * 2.0));
        c.h = (float) (1.0 / (2.0 * (double) c.r * g + 1.0 + g * g));
        c.twoRPlusG = (float) (2.0 * (double) c.r + g);
        c.g = (float) g;
        return c;
    }

    /** One sample. The state advances whatever the type, so switching type
        changes the tap, not the running filter. */
    static float process (FilterChannelState& s, const FilterCoefficients& c, float x, int type) noexcept
    {
        const float hp = (x - s.s1 * c.twoRPlusG - s.s2) * c.h;
        const float bp = std::tanh ((hp * c.g + s.s1) * 1.04f);
        const float lp = bp * c.g + s.s2;

        s.s1 = hp * c.g + bp;
        s.s2 = bp * c.g + lp;

        switch (type)
        {
            case lowPass:  return lp;
            case highPass: return hp;
            case bandPass: return bp;
            case notch:    return (float) ((double) lp * 0.5 + (double) hp * 0.5);
            default:       return 0.0f;
        }
    }
};

} // namespace quillmoor
