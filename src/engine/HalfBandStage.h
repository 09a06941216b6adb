#pragma once

#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
 #define QUILLMOOR_HALF_BAND_SSE2 1
 #include <emmintrin.h>
#else
 #define QUILLMOOR_HALF_BAND_SSE2 0
#endif

namespace quillmoor
{

/** One factor of two up or down for a stereo pair, through a linear-phase
    half-band FIR. Such a filter's taps are zero at every other place but the
    middle, so it is evaluated polyphase: each output reads only the nonzero
    taps, on the samples of one phase. The pair is kept interleaved, so one
    vector holds two taps of both channels, in one line of history followed by
    the span, so the taps read one unbroken window. The span is copied in
    before any output is worked out: a window read straight after its newest
    sample was stored would wait for that store to reach the cache. prepare
    allocates; nothing else does. */
class HalfBandStage
{
public:
    enum class Direction { up, down };

    /** `design` is the whole symmetric impulse response: an odd length whose
        middle sits at an odd place, every other tap but the middle zero.
        maxFrames is the longest span on the stage's lower-rate side. */
    void prepare (const std::vector<float>& design, Direction, int maxFrames);
    void reset() noexcept;

    /** Delay in samples at the higher of the stage's two rates. */
    int latency() const noexcept { return middle; }

    /** For a stage prepared upward: numInput frames in, twice as many out.
        The outputs are the filter run over the input with a zero between
        samples, times two. */
    void up (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numInput) noexcept;

    /** For a stage prepared downward: twice numOutput frames in, numOutput
        out: the filter's every other output. */
    void down (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept;

    struct Pair
    {
        float left, right;
    };

    /** Going down a frame at a time, beside the work that makes the frames:
        put frame `frame` of the span in; output i can be had once frames 2i
        and 2i + 1 are in, and finishDown ends the span. */
    void put (int frame, float left, float right) noexcept
    {
        float* at = ((frame & 1) != 0 ? centre.span() : sides.span()) + 2 * (frame >> 1);
        at[0] = left;
        at[1] = right;
    }

    Pair output (int i) const noexcept
    {
        const auto sum = convolve (sides.data() + 2 * i);
        const float* odd = centre.data() + 2 * i;
        return { sum.left + centreTap * odd[0], sum.right + centreTap * odd[1] };
    }

    void finishDown (int numOutput) noexcept
    {
        sides.keepTail (numOutput);
        centre.keepTail (numOutput);
    }

private:
    /** Interleaved frames: `history` frames kept from before, then the span. */
    struct Line
    {
        std::vector<float> frames;
        int history = 0;

        void prepare (int historyFrames, int maxFrames);
        void reset() noexcept;
        float* span() noexcept { return frames.data() + 2 * history; }
        const float* data() const noexcept { return frames.data(); }
        /** Keeps the last `history` frames of a span of numFrames for the next. */
        void keepTail (int numFrames) noexcept;
    };

    /** Sum of taps times window for both channels, two taps a vector. */
    Pair convolve (const float* window) const noexcept
    {
        const float* t = taps.data()->elements;

#if QUILLMOOR_HALF_BAND_SSE2
        // Two running sums, so the additions overlap rather than wait on each other.
        __m128 even = _mm_setzero_ps(), odd = _mm_setzero_ps();

        for (int v = 0; v < numVectors; v += 2)
        {
            even = _mm_add_ps (even, _mm_mul_ps (_mm_loadu_ps (window + 4 * v), _mm_load_ps (t + 4 * v)));
            odd = _mm_add_ps (odd, _mm_mul_ps (_mm_loadu_ps (window + 4 * v + 4), _mm_load_ps (t + 4 * v + 4)));
        }

        const __m128 sum = _mm_add_ps (even, odd);
        // Elements: left and right of the even places, then of the odd ones.
        const __m128 both = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
        return { _mm_cvtss_f32 (both), _mm_cvtss_f32 (_mm_shuffle_ps (both, both, 1)) };
#else
        // The vector steps element by element (the compiler vectorises them
        // again), so the sums are added in the same order and give the same bits.
        float even[4] {}, odd[4] {};

        for (int v = 0; v < numVectors; v += 2)
            for (int j = 0; j < 4; ++j)
            {
                even[j] += window[4 * v + j] * t[4 * v + j];
                odd[j] += window[4 * v + 4 + j] * t[4 * v + 4 + j];
            }

        float sum[4];
        for (int j = 0; j < 4; ++j)
            sum[j] = even[j] + odd[j];
        return { sum[0] + sum[2], sum[1] + sum[3] };
#endif
    }

    /** Two taps, each twice (once per channel), on a vector boundary. */
    struct alignas (16) TapVector
    {
        float elements[4];
    };

    // The nonzero side taps, oldest sample's first, padded with zeros at the
    // old end to an even number of vectors.
    std::vector<TapVector> taps;
    int numVectors = 0;
    int middle = 0;
    float centreTap = 0.0f;
    // The samples the side taps read. Going up, the middle tap reads them too;
    // going down it reads the other phase, kept in a line of its own.
    Line sides, centre;
    // Where the middle tap reads: frames from the window's start going up,
    // the odd phase's delay going down.
    int centreOffset = 0;
};

} // namespace quillmoor
