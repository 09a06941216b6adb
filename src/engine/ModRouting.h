#pragma once

#include <cstdint>

namespace quillmoor
{

/** A modulation assignment as read at the start of a block. */
struct ModSlot
{
    int32_t source = 0;
    float depth = 0.0f;
};

/** Modulation only ever raises a value: at full source output and full depth
    it reaches the target's ceiling. */
inline float modulate (float base, float depth, float source, float ceiling) noexcept
{
    return base + depth * source * (ceiling - base);
}

/** Writes the modulated lane for a base that changes per sample. */
inline void modulateLane (float* out, const float* base, const float* source, float depth, float ceiling, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = modulate (base[i], depth, source[i], ceiling);
}

/** Writes the modulated lane for a base that is constant over the block. */
inline void modulateLane (float* out, float base, const float* source, float depth, float ceiling, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = modulate (base, depth, source[i], ceiling);
}

} // namespace quillmoor
