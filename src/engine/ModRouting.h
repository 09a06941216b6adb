#pragma once

#include <cstdint>

namespace quillmoor
{

/** A modulatable parameter: its ceiling and the LFO lane that drives it this block. */
struct ModTarget
{
    float maxValue = 0.0f;
    const float* sourceLane = nullptr;
};

/** A modulation assignment as read at the start of a block. */
struct ModSlot
{
    int32_t source = 0;
    float depth = 0.0f;
};

} // namespace quillmoor
