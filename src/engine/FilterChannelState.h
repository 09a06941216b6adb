#pragma once

namespace quillmoor
{

/** Per-channel state of the state-variable filter: its two integrators,
    which carry from sample to sample. */
struct FilterChannelState
{
    float s1 = 0.0f;
    float s2 = 0.0f;

    void reset() noexcept { s1 = 0.0f; s2 = 0.0f; }
};

} // namespace quillmoor
