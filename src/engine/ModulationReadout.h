#pragma once

#include "params/ModTargets.h"

#include <array>
#include <atomic>
#include <limits>

namespace quillmoor
{

/** The three lanes an LFO cable can come from: LFO 1, LFO 2 and their mix. */
constexpr int numLfoLanes = numLfos + 1;

/** What the engine played at the end of its last block, for an editor to
    show: each target's modulated value in its parameter's own units, and the
    output (0 to 1) of LFO 1, LFO 2 and the LFO mix. The audio thread stores
    each value once per block with a relaxed store; any thread may read them.
    Values are whole floats, but a reader may see some from one block and some
    from the next. NaN until the first block. */
class ModulationReadout
{
public:
    ModulationReadout() noexcept
    {
        for (auto& value : targets)
            value.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        for (auto& value : lfoLanes)
            value.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
    }

    /** Any thread. */
    float target (ModTarget t) const noexcept { return targets[(size_t) t].load (std::memory_order_relaxed); }

    /** Any thread; 0 is LFO 1, 1 LFO 2, 2 the LFO mix. */
    float lfoLane (int lane) const noexcept { return lfoLanes[(size_t) lane].load (std::memory_order_relaxed); }

    /** Audio thread. */
    void publishTarget (ModTarget t, float value) noexcept { targets[(size_t) t].store (value, std::memory_order_relaxed); }
    void publishLfoLane (int lane, float value) noexcept { lfoLanes[(size_t) lane].store (value, std::memory_order_relaxed); }

    /** A modulated lane's value as its parameter counts it: the lo-fi stage
        plays whole samples and bits, percentages run as 0..1 in the lanes, and
        the resonance lane carries the sample rate's resonance factor. */
    static float parameterValueOf (ModTarget t, float laneValue, float resonanceScale) noexcept
    {
        if (t == ModTarget::rate || t == ModTarget::bits)
            return (float) (int) laneValue;

        const float unit = infoOf (t).laneUnit * (infoOf (t).depthFollowsResonanceScale ? resonanceScale : 1.0f);
        return laneValue / unit;
    }

private:
    static_assert (std::atomic<float>::is_always_lock_free);

    std::array<std::atomic<float>, numModTargets> targets;
    std::array<std::atomic<float>, numLfoLanes> lfoLanes;
};

} // namespace quillmoor
