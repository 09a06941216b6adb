/*
 * Chains the half-band stages so that stage n works between 2^n and 2^(n+1) times the host rate.
 * up climbs from stage 0, leaving each result in that stage's level buffer, and the way back runs
 * from the highest stage to stage 0. That way is either one call to down or put, settle and
 * finishDown; a span takes one of the two, since both advance the stages' history.
 */
#include "engine/Oversampler.h"

#include "engine/HalfBandDesigns.h"

#include <juce_core/juce_core.h>

namespace quillmoor
{

void Oversampler::prepare (int maxHostSamples)
{
    // An unchanged span length keeps the buffers and only clears the history below.
    if (levelCapacity != maxHostSamples)
    {
        // The designs do not depend on the rate.
        using Direction = HalfBandStage::Direction;
        const auto& first = halfbanddesigns::firstStage();
        const auto& laterUp = halfbanddesigns::laterUp();
        const auto& laterDown = halfbanddesigns::laterDown();

        for (int n = 0; n < maxStages; ++n)
        {
            const int lowerRateFrames = maxHostSamples << n;
            upStages[(size_t) n].prepare (n == 0 ? first : laterUp, Direction::up, lowerRateFrames);
            downStages[(size_t) n].prepare (n == 0 ? first : laterDown, Direction::down, lowerRateFrames);
            // Two channels at the stage's higher rate: 512 host samples need 2048 floats at level
            // 0 and 8192 at level 2.
            levels[(size_t) n].assign ((size_t) (2 * (maxHostSamples << (n + 1))), 0.0f);
        }
        levelCapacity = maxHostSamples;
    }

    reset();
}

void Oversampler::reset() noexcept
{
    for (auto& stage : upStages)
        stage.reset();
    for (auto& stage : downStages)
        stage.reset();
}

int Oversampler::latency (int numStages) const noexcept
{
    // Each stage's delay, up and down, counted at its own higher rate.
    int oversampledDelay = 0;
    for (int n = 0; n < numStages; ++n)
    {
        const int stageDelay = upStages[(size_t) n].latency() + downStages[(size_t) n].latency();
        jassert (stageDelay % (2 << n) == 0);
        // Scaled to the highest rate before summing: with two stages, delays of 40 and 12 would
        // give 80 + 12 = 92, or 23 host samples.
        oversampledDelay += stageDelay << (numStages - 1 - n);
    }

    jassert (oversampledDelay % (1 << numStages) == 0);
    return oversampledDelay >> numStages;
}

Oversampler::Oversampled Oversampler::up (const float* left, const float* right, int numSamples, int numStages) noexcept
{
    jassert (numStages >= 1 && numStages <= maxStages && numSamples <= levelCapacity);
    const float* fromLeft = left;
    const float* fromRight = right;
    Oversampled to {};

    for (int n = 0; n < numStages; ++n)
    {
        to = level (n);
        upStages[(size_t) n].up (fromLeft, fromRight, to.left, to.right, numSamples << n);
        fromLeft = to.left;
        fromRight = to.right;
    }

    return to;
}

void Oversampler::down (float* left, float* right, int numSamples, int numStages) noexcept
{
    for (int n = numStages - 1; n >= 0; --n)
    {
        const auto from = level (n);
        const auto to = n == 0 ? Oversampled { left, right } : level (n - 1);
        downStages[(size_t) n].down (from.left, from.right, to.left, to.right, numSamples << n);
    }
}

void Oversampler::finishDown (float* left, float* right, int numSamples, int numStages) noexcept
{
    // What the lags left undone.
    for (int i = numSamples; i < numSamples + settleLag * numStages; ++i)
        settle (i, left, right, numSamples, numStages);

    // Only after the last sum, because this overwrites the front of the lines those sums read.
    for (int n = 0; n < numStages; ++n)
        downStages[(size_t) n].finishDown (numSamples << n);
}

} // namespace quillmoor
