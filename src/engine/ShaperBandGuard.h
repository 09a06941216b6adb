#pragma once

#include "engine/DoubleSine.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace quillmoor
{

/** A linear-phase low-pass at twice the host rate, between the shaper and the
    filter: flat to 0.375 of the host rate, down 60 dB from 0.6 of it. The
    filter's saturation, fed the shaper's harmonics up to the raised Nyquist,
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
        for (auto& line : history)
            line.fill (0.0f);
        position = 0;
    }

    /** Both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept
    {
        float* lines[] { left, right };
        int start = position;

        for (size_t c = 0; c < 2; ++c)
        {
            auto* line = history[c].data();
            auto* samples = lines[c];
            int write = start;

            for (int i = 0; i < numSamples; ++i)
            {
                // Each sample is written twice, so the newest numTaps always
                // sit side by side and the sum needs no wrap.
                line[write] = line[write + numTaps] = samples[i];
                const float* newestFirst = line + write;

                // Four running sums instead of one: the taps' additions then
                // overlap rather than wait on each other.
                float sums[4] {};
                for (int k = 0; k + 4 <= numTaps; k += 4)
                    for (int j = 0; j < 4; ++j)
                        sums[j] += taps[(size_t) (k + j)] * newestFirst[k + j];

                float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
                for (int k = numTaps - numTaps % 4; k < numTaps; ++k)
                    sum += taps[(size_t) k] * newestFirst[k];
                samples[i] = sum;
                write = write == 0 ? numTaps - 1 : write - 1;
            }

            position = write;
        }
    }

private:
    std::array<float, numTaps> taps {};
    std::array<std::array<float, 2 * numTaps>, 2> history {};
    int position = 0;
};

} // namespace quillmoor
