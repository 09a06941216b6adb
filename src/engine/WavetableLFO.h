#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmoor
{

/** Unipolar wavetable LFO. */
class WavetableLFO
{
public:
    WavetableLFO();

    /** Restarts the cycle; the rate and the random read position are kept. */
    void resetPhase() noexcept { phase = 0.0f; }

    static constexpr int tableSize = 1024;

    float phase = 0.0f;
    float increment = 0.0f;
    std::vector<std::vector<float>> tables;
    float lastPhase = 0.0f;
    int32_t randomIndex = 0;
};

} // namespace quillmoor
