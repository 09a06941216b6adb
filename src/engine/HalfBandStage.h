#pragma once

#include <vector>

namespace quillmoor
{

/** One factor of two up or down for a stereo pair, through a linear-phase
    half-band FIR. Such a filter's taps are zero at every other place but the
    middle, so it is evaluated polyphase: each output reads only the nonzero
    taps, on the samples of one phase. The pair's history is kept interleaved
    in a ring written twice, so one vector holds two taps of both channels and
    the taps read one unbroken window. prepare allocates; nothing else does. */
class HalfBandStage
{
public:
    enum class Direction { up, down };

    /** `design` is the whole symmetric impulse response: an odd length whose
        middle sits at an odd place, every other tap but the middle zero. */
    void prepare (const std::vector<float>& design, Direction);
    void reset() noexcept;

    /** Delay in samples at the higher of the stage's two rates. */
    int latency() const noexcept { return middle; }

    /** For a stage prepared upward: numInput frames in, twice as many out. The outputs are the filter run
        over the input with a zero between samples, times two. */
    void up (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numInput) noexcept;

    /** For a stage prepared downward: twice numOutput frames in, numOutput out: the filter's every other output. */
    void down (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numOutput) noexcept;

private:
    /** The newest `length` frames of a stereo pair, newest first, side by side. */
    struct History
    {
        std::vector<float> frames;
        int length = 0;
        int position = 0;

        void prepare (int numFrames);
        void reset() noexcept;

        /** Adds a frame; returns the window that starts with it. */
        const float* push (float left, float right) noexcept
        {
            position = position == 0 ? length - 1 : position - 1;
            float* at = frames.data() + 2 * position;
            at[0] = at[2 * length] = left;
            at[1] = at[2 * length + 1] = right;
            return at;
        }
    };

    struct Pair
    {
        float left, right;
    };

    /** Sum of taps times window for both channels, two taps a vector. */
    Pair convolve (const float* window) const noexcept;

    // The nonzero side taps, each twice (once per channel), padded with zeros
    // to a whole number of vectors.
    std::vector<float> taps;
    int numVectors = 0;
    int middle = 0;
    float centreTap = 0.0f;
    // The samples the side taps read. Going up, the middle tap reads them too;
    // going down it reads the other phase, kept in a history of its own.
    History sides, centre;
    int centreAge = 0;
};

} // namespace quillmoor
