#pragma once

namespace quillmoor
{

/** Polynomial stand-in for cos(t) on 0..pi/2, used for the equal-power crossfade. */
constexpr float cosApprox (float t) noexcept
{
    const float t2 = t * t;
    return ((t2 * 0.03705f) - 0.4967f) * t2 + 1.0f;
}

/** The dry and the wet signal's gains in the output's dry/wet crossfade. */
struct CrossfadeGains
{
    float dry;
    float wet;
};

/** Equal-power dry/wet gains for a mix of 0 (dry) to 1 (wet). */
inline CrossfadeGains crossfadeGains (float mix) noexcept
{
    constexpr double halfPi = 1.5707963267948966192313216916398;
    return { cosApprox ((float) ((double) mix * halfPi)),
             cosApprox ((float) ((1.0 - (double) mix) * halfPi)) };
}

} // namespace quillmoor
