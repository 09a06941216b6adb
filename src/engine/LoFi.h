#pragma once

#include "params/DiscreteValues.h"
#include "engine/FloatSine.h"
#include "engine/SampleHoldState.h"

#include <cmath>

namespace quillmoor
{

/** Sine shaper; folds the wave once the driven signal passes +-pi/2. */
inline float sineShape (float x, float drive) noexcept { return sineFloat (x * drive); }

/** Sample-rate reducer: each held value lasts holdLength + 1 samples. */
inline float sampleAndHold (SampleHoldState& s, float y, int holdLength) noexcept
{
    if (holdLength == 0)
        return y;

    if (s.counter == 0)
        s.held = y;

    if (++s.counter > holdLength)
        s.counter = 0;

    return s.held;
}

/** Amplitude quantiser with `levels` steps per unit; quantiserOffLevels or more is off.
    Zero passes untouched so silence stays exact silence. */
inline float crush (float y, int levels) noexcept
{
    if (levels >= quantiserOffLevels || y == 0.0f)
        return y;

    const float inv = 1.0f / (float) levels;
    const float v = (float) levels * y;
    const float a = std::floor (v + 0.5f) - 0.5f;
    const float b = std::ceil (v);
    return (a * inv + b * inv) * 0.5f;
}

/** The lo-fi stage; the hold state advances exactly once per call. */
inline float loFi (SampleHoldState& s, float y, float rateLane, float bitsLane, int routing) noexcept
{
    const int holdLength = (int) rateLane;
    const int levels = (int) bitsLane;

    switch (routing)
    {
        case loFiSerial:   return crush (sampleAndHold (s, y, holdLength), levels);
        case loFiParallel: return (crush (y, levels) + sampleAndHold (s, y, holdLength)) * 0.5f;
        case loFiProduct:  return crush (y, levels) * sampleAndHold (s, y, holdLength);
        default:           return y;
    }
}

} // namespace quillmoor
