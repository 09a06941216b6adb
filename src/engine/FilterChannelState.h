#pragma once

namespace quillmoor
{

/** Per-channel state of the state-variable filter. Only s1 and s2 carry from
    sample to sample; the coefficients are rewritten before every use. */
struct FilterChannelState
{
    float g = 0.0f;
    float h = 0.0f;
    float twoRPlusG = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    float r = 0.0f;

    void reset() noexcept { s1 = 0.0f; s2 = 0.0f; }
};

} // namespace quillmoor
