#pragma once

#include <cstdint>

namespace quillmoor
{

/** Per-channel state of the sample-rate reducer. */
struct SampleHoldState
{
    int32_t counter = 0; // 0: the current sample becomes the new held value
    float held = 0.0f;

    void reset() noexcept { counter = 0; held = 0.0f; }
};

} // namespace quillmoor
