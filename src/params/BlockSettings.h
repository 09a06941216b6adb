#pragma once

#include "params/Parameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

namespace quillmoor
{

/** Every parameter's real-range value as one block sees it. The processor
    reads its parameters into one of these; tests and tools fill their own. */
struct BlockSettings
{
    std::array<float, numParameters> values {};

    /** Every parameter at its default. */
    static BlockSettings defaults() noexcept
    {
        BlockSettings settings;
        for (size_t i = 0; i < settings.values.size(); ++i)
            settings.values[i] = parameterTable[i].defaultValue;
        return settings;
    }

    float operator[] (Param p) const noexcept { return values[(size_t) p]; }
    float& operator[] (Param p) noexcept { return values[(size_t) p]; }

    /** A switch's value: the nearest whole number. */
    int choice (Param p) const noexcept { return juce::roundToInt (values[(size_t) p]); }
};

/** What the host's play head says at the start of a block. */
struct Transport
{
    double bpm = 120.0;
    bool isPlaying = false;
    std::optional<int64_t> timeInSamples;
};

} // namespace quillmoor
