/*
 * Takes a stereo pair through a half-band FIR, a factor of two up or down, one span at a time.
 * prepare packs the side taps and sizes the history; up and down then copy their input in behind
 * that history, work out the outputs and move the newest frames to the front for the next call. A
 * span must not exceed the maxFrames given to prepare, which fixes the buffer length.
 */
#include "engine/HalfBandStage.h"

#include <algorithm>
#include <cassert>

namespace quillmoor
{

void HalfBandStage::Line::prepare (int historyFrames, int maxFrames)
{
    history = historyFrames;
    frames.assign ((size_t) (2 * (historyFrames + maxFrames)), 0.0f);
}

void HalfBandStage::Line::reset() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
}

void HalfBandStage::Line::keepTail (int numFrames) noexcept
{
    // The destination lies before the source, so a forward copy holds even where they overlap, as
    // when the span is shorter than the history.
    std::copy (frames.begin() + 2 * numFrames, frames.begin() + 2 * (numFrames + history), frames.begin());
}

void HalfBandStage::prepare (const std::vector<float>& design, Direction direction, int maxFrames)
{
    const int size = (int) design.size();
    middle = (size - 1) / 2;
    assert (size % 2 == 1 && middle % 2 == 1);

    // Side tap a reads the sample a steps back on its phase. Like the usual
    // folded form, both halves take their value from the first half.
    const float gain = direction == Direction::up ? 2.0f : 1.0f;
    const int numSideTaps = middle + 1;
    // Rounded up to an even count, as convolve takes two vectors at a time: 11 taps give middle 5,
    // 6 side taps, 4 vectors and a window of 8, whose two oldest places stay zero.
    numVectors = (numSideTaps + 3) / 4 * 2;
    const int window = 2 * numVectors;
    taps.assign ((size_t) numVectors, TapVector {});

    for (int a = 0; a < numSideTaps; ++a)
    {
        const int place = window - 1 - a;
        auto& vector = taps[(size_t) (place / 2)];
        vector.elements[2 * (place % 2)] = vector.elements[2 * (place % 2) + 1]
            = gain * design[(size_t) std::min (2 * a, 2 * middle - 2 * a)];
    }

    centreTap = gain * design[(size_t) middle];
    // Output i reads line frames i to i + window - 1, the last being span frame i, hence window -
    // 1 frames of history.
    sides.prepare (window - 1, maxFrames);

    // Going up, an odd output is the input (middle - 1) / 2 samples back;
    // going down, the middle tap falls on the odd input (middle + 1) / 2 back.
    if (direction == Direction::up)
    {
        centreOffset = window - 1 - (middle - 1) / 2;
        centre.prepare (0, 0);
    }
    else
    {
        // With middle 5, output i needs input 2i - 5, which is odd frame i - 3.
        centreOffset = (middle + 1) / 2;
        centre.prepare (centreOffset, maxFrames);
    }
}

void HalfBandStage::reset() noexcept
{
    sides.reset();
    centre.reset();
}

void HalfBandStage::up (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numInput) noexcept
{
    float* span = sides.span();
    for (int i = 0; i < numInput; ++i)
    {
        span[2 * i] = inLeft[i];
        span[2 * i + 1] = inRight[i];
    }

    const float* line = sides.data();
    for (int i = 0; i < numInput; ++i)
    {
        const float* window = line + 2 * i;
        const auto even = convolve (window);
        outLeft[2 * i] = even.left;
        outRight[2 * i] = even.right;
        outLeft[2 * i + 1] = centreTap * window[2 * centreOffset];
        outRight[2 * i + 1] = centreTap * window[2 * centreOffset + 1];
    }

    sides.keepTail (numInput);
}

void HalfBandStage::down (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept
{
    float* evens = sides.span();
    float* odds = centre.span();
    for (int i = 0; i < numOutput; ++i)
    {
        evens[2 * i] = inLeft[2 * i];
        evens[2 * i + 1] = inRight[2 * i];
        odds[2 * i] = inLeft[2 * i + 1];
        odds[2 * i + 1] = inRight[2 * i + 1];
    }

    for (int i = 0; i < numOutput; ++i)
    {
        const auto y = output (i);
        outLeft[i] = y.left;
        outRight[i] = y.right;
    }

    finishDown (numOutput);
}

} // namespace quillmoor
