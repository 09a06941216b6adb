#include "engine/HalfBandStage.h"

#include <algorithm>
#include <cassert>

#if defined(__SSE2__) || defined(_M_X64)
 #define QUILLMOOR_HALF_BAND_SSE2 1
 #include <emmintrin.h>
#else
 #define QUILLMOOR_HALF_BAND_SSE2 0
#endif

namespace quillmoor
{

void HalfBandStage::History::prepare (int numFrames)
{
    length = numFrames;
    frames.assign ((size_t) (4 * numFrames), 0.0f);
    position = 0;
}

void HalfBandStage::History::reset() noexcept
{
    std::fill (frames.begin(), frames.end(), 0.0f);
    position = 0;
}

void HalfBandStage::prepare (const std::vector<float>& design, Direction direction)
{
    const int size = (int) design.size();
    middle = (size - 1) / 2;
    assert (size % 2 == 1 && middle % 2 == 1);

    // Side tap a reads the sample a steps back on its phase. Like the usual
    // folded form, both halves take their value from the first half.
    const float gain = direction == Direction::up ? 2.0f : 1.0f;
    const int numSideTaps = middle + 1;
    numVectors = (numSideTaps + 1) / 2;
    taps.assign ((size_t) (4 * numVectors), 0.0f);

    for (int a = 0; a < numSideTaps; ++a)
    {
        const float tap = gain * design[(size_t) std::min (2 * a, 2 * middle - 2 * a)];
        taps[(size_t) (2 * a)] = taps[(size_t) (2 * a + 1)] = tap;
    }

    centreTap = gain * design[(size_t) middle];
    sides.prepare (2 * numVectors);

    // Going up, an odd output is the input (middle - 1) / 2 samples back;
    // going down, the middle tap falls on the odd input (middle + 1) / 2 back.
    if (direction == Direction::up)
    {
        centreAge = (middle - 1) / 2;
        centre.prepare (1);
    }
    else
    {
        centreAge = (middle + 1) / 2;
        centre.prepare (centreAge + 1);
    }
}

void HalfBandStage::reset() noexcept
{
    sides.reset();
    centre.reset();
}

HalfBandStage::Pair HalfBandStage::convolve (const float* window) const noexcept
{
    const float* t = taps.data();

#if QUILLMOOR_HALF_BAND_SSE2
    // Four running sums, so the additions overlap rather than wait on each other.
    __m128 sums[4] { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
    int v = 0;

    for (; v + 4 <= numVectors; v += 4)
        for (int j = 0; j < 4; ++j)
            sums[j] = _mm_add_ps (sums[j], _mm_mul_ps (_mm_loadu_ps (window + 4 * (v + j)), _mm_loadu_ps (t + 4 * (v + j))));

    for (int j = 0; v < numVectors; ++v, ++j)
        sums[j] = _mm_add_ps (sums[j], _mm_mul_ps (_mm_loadu_ps (window + 4 * v), _mm_loadu_ps (t + 4 * v)));

    const __m128 sum = _mm_add_ps (_mm_add_ps (sums[0], sums[1]), _mm_add_ps (sums[2], sums[3]));
    // Lanes: left and right of the even taps, then of the odd ones.
    const __m128 both = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
    return { _mm_cvtss_f32 (both), _mm_cvtss_f32 (_mm_shuffle_ps (both, both, 1)) };
#else
    float left = 0.0f, right = 0.0f;
    for (int k = 0; k < 2 * numVectors; ++k)
    {
        left += t[2 * k] * window[2 * k];
        right += t[2 * k + 1] * window[2 * k + 1];
    }
    return { left, right };
#endif
}

void HalfBandStage::up (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numInput) noexcept
{
    const int centreOffset = 2 * centreAge;

    for (int i = 0; i < numInput; ++i)
    {
        const float* window = sides.push (inLeft[i], inRight[i]);
        const auto even = convolve (window);
        outLeft[2 * i] = even.left;
        outRight[2 * i] = even.right;
        outLeft[2 * i + 1] = centreTap * window[centreOffset];
        outRight[2 * i + 1] = centreTap * window[centreOffset + 1];
    }
}

void HalfBandStage::down (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept
{
    const int centreOffset = 2 * centreAge;

    for (int i = 0; i < numOutput; ++i)
    {
        const auto sum = convolve (sides.push (inLeft[2 * i], inRight[2 * i]));
        const float* odd = centre.push (inLeft[2 * i + 1], inRight[2 * i + 1]);
        outLeft[i] = sum.left + centreTap * odd[centreOffset];
        outRight[i] = sum.right + centreTap * odd[centreOffset + 1];
    }
}

} // namespace quillmoor
