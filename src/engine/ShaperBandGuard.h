#pragma once

#include "engine/DoubleSine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #define QUILLMOOR_BAND_GUARD_SSE2 1
 #include <emmintrin.h>
#else
 #define QUILLMOOR_BAND_GUARD_SSE2 0
#endif

namespace quillmoor
{

/** A linear-phase low-pass at twice the host rate, between the shaper and the
    filter: flat to 0.375 of the host rate, down 60 dB from 0.6 of it. The
    filter's saturation, fed the shaper's harmonics up to the oversampled Nyquist,
    makes products that fold back into the audible band; without those
    harmonics it has little to fold. Its delay is a whole number of host
    samples, so the dry path can match it. */
class ShaperBandGuard
{
public:
    static constexpr int numTaps = 37;
    /** The delay in host samples at twice the host rate. */
    static constexpr int hostLatency = (numTaps - 1) / 4;
    static_assert ((numTaps - 1) % 4 == 0);

    ShaperBandGuard() noexcept
    {
        // Kaiser-windowed sinc; the cutoff sits midway through the transition.
        constexpr double cutoff = 0.24, beta = 5.65;
        constexpr int middle = (numTaps - 1) / 2;
        const auto bessel = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 30; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };

        double total = 0.0;
        std::array<double, numTaps> h {};
        for (int n = 0; n < numTaps; ++n)
        {
            const double t = n - middle;
            const double sinc = t == 0.0 ? 1.0 : sineDouble (2.0 * juce::MathConstants<double>::pi * cutoff * t) / (2.0 * juce::MathConstants<double>::pi * cutoff * t);
            const double ratio = t / middle;
            h[(size_t) n] = 2.0 * cutoff * sinc * bessel (beta * std::sqrt (1.0 - ratio * ratio)) / bessel (beta);
            total += h[(size_t) n];
        }

        for (int n = 0; n < numTaps; ++n)
            taps[(size_t) n] = (float) (h[(size_t) n] / total);

        reset();
    }

    void reset() noexcept
    {
        for (auto& line : lines)
            line.fill (0.0f);
    }

    /** Both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        float* channels[] { left, right };

        for (size_t c = 0; c < 2; ++c)
        {
            auto* line = lines[c].data();
            auto* samples = channels[c];

            for (int start = 0; start < numSamples; start += chunkLength)
            {
                const int length = std::min (chunkLength, numSamples - start);

                // The chunk goes in before any sum reads it: a window loaded
                // straight after its newest sample was stored would wait for
                // that store to reach the cache.
                std::copy (samples + start, samples + start + length, line + history);
                for (int i = 0; i < length; ++i)
                    samples[start + i] = sumAt (taps.data(), line + history + i);
                std::copy (line + length, line + length + history, line);
            }
        }
    }

    /** The filter's output for the sample at `newest`, the ones before it
        lying below it in memory: tap k on the sample k places back. Four
        running sums instead of one, so the taps' additions overlap rather
        than wait on each other: sum j takes taps j, j + 4, j + 8 ... of the
        whole fours, they meet as (s0 + s1) + (s2 + s3), and the last taps
        follow one by one. */
    static float sumAtScalar (const float* tapValues, const float* newest) noexcept
    {
        float sums[4] {};
        for (int k = 0; k + 4 <= numTaps; k += 4)
            for (int j = 0; j < 4; ++j)
                sums[j] += tapValues[k + j] * newest[-(k + j)];
        return withLastTaps ((sums[0] + sums[1]) + (sums[2] + sums[3]), tapValues, newest);
    }

    /** The same sums, the four in one vector: element by element the scalar steps,
        so both give the same bits. */
    static float sumAt (const float* tapValues, const float* newest) noexcept
    {
#if QUILLMOOR_BAND_GUARD_SSE2
        __m128 sums = _mm_setzero_ps();
        for (int k = 0; k + 4 <= numTaps; k += 4)
        {
            const __m128 oldestFirst = _mm_loadu_ps (newest - k - 3);
            const __m128 newestFirst = _mm_shuffle_ps (oldestFirst, oldestFirst, _MM_SHUFFLE (0, 1, 2, 3));
            sums = _mm_add_ps (sums, _mm_mul_ps (_mm_loadu_ps (tapValues + k), newestFirst));
        }

        const __m128 pairs = _mm_add_ps (sums, _mm_shuffle_ps (sums, sums, _MM_SHUFFLE (2, 3, 0, 1)));
        return withLastTaps (_mm_cvtss_f32 (_mm_add_ss (pairs, _mm_movehl_ps (pairs, pairs))), tapValues, newest);
#else
        return sumAtScalar (tapValues, newest);
#endif
    }

private:
    static float withLastTaps (float sum, const float* tapValues, const float* newest) noexcept
    {
        for (int k = numTaps - numTaps % 4; k < numTaps; ++k)
            sum += tapValues[k] * newest[-k];
        return sum;
    }

    static constexpr int history = numTaps - 1;
    static constexpr int chunkLength = 64;

    std::array<float, numTaps> taps {};
    // Per channel: the last `history` samples, oldest first, then a chunk.
    std::array<std::array<float, history + chunkLength>, 2> lines {};
};

} // namespace quillmoor
