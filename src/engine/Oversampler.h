#pragma once

#include "engine/HalfBandStage.h"

#include <array>
#include <cstddef>
#include <vector>

namespace quillmoor
{

/** Oversamples a stereo span by 2, 4 or 8 through a chain of half-band stages and
    brings it back down. The first stage (next to the host rate) passes to
    about 20 kHz and stops from 28 kHz at 48 kHz, so nothing it lets through
    folds below 20 kHz; the later stages only have to keep their images off
    that band, so they can be much shorter. The stopbands go deep because the
    shaper lifts what little image is left. The later stages' down filters are
    one size longer than their up filters: that makes every latency a whole
    number of host samples, so no fractional delay smears the wet path against
    the dry. prepare allocates; nothing else does. */
class Oversampler
{
public:
    static constexpr int maxStages = 3;
    static constexpr int settleLag = 2;

    /** Sizes the buffers for spans of up to maxHostSamples. */
    void prepare (int maxHostSamples);
    void reset() noexcept;

    /** Host samples of delay, up and down, through the first numStages stages. */
    int latency (int numStages) const noexcept;

    struct Oversampled
    {
        float* left;
        float* right;
    };

    /** The span at 2^numStages times the rate, in buffers of this object's,
        which the caller may work on in place before calling down. */
    Oversampled up (const float* left, const float* right, int numSamples, int numStages) noexcept;

    /** The oversampled span up last returned, back to the host rate into left and right. */
    void down (float* left, float* right, int numSamples, int numStages) noexcept;

    /** The way down a frame at a time, so its sums can run beside a long
        chain of dependent work, such as a filter's, that makes the frames:
        put each oversampled frame in, call settle after the last frame of each
        host sample, and finishDown after the span. Each stage lags the one
        above it by `settleLag` host samples, so no sum reads a frame just
        stored, which would wait for the store to reach the cache. */
    void put (int frame, float left, float right, int numStages) noexcept
    {
        downStages[(std::size_t) numStages - 1].put (frame, left, right);
    }

    void settle (int hostSample, float* left, float* right, int numSamples, int numStages) noexcept
    {
        for (int n = numStages - 1; n >= 0; --n)
        {
            const int host = hostSample - settleLag * (numStages - n);
            if (host < 0 || host >= numSamples)
                continue;

            auto& stage = downStages[(std::size_t) n];
            for (int q = host << n, end = (host + 1) << n; q < end; ++q)
            {
                const auto y = stage.output (q);
                if (n == 0)
                {
                    left[q] = y.left;
                    right[q] = y.right;
                }
                else
                {
                    downStages[(std::size_t) n - 1].put (q, y.left, y.right);
                }
            }
        }
    }

    void finishDown (float* left, float* right, int numSamples, int numStages) noexcept;

private:
    std::array<HalfBandStage, maxStages> upStages, downStages;
    // The span at each oversampled rate, both channels one after the other.
    std::array<std::vector<float>, maxStages> levels;
    int levelCapacity = 0;

    Oversampled level (int stage) noexcept
    {
        auto& buffer = levels[(std::size_t) stage];
        return { buffer.data(), buffer.data() + buffer.size() / 2 };
    }
};

} // namespace quillmoor
