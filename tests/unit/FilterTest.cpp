/*
 * Drives the filter one sample at a time and checks its coefficients, silence, ringing,
 * saturation, notch depth and stability. Each test computes coefficients once from cutoff,
 * resonance, sample period and cutoff limit, then passes them to process with a FilterChannelState
 * that carries the history from sample to sample. A new state therefore means a filter starting
 * from rest.
 */
#include "engine/StateVariableFilter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quillmoor;

namespace
{
constexpr double rate44k = 44100.0;
const float period44k = (float) (1.0 / rate44k);
const float maxCutoff44k = StateVariableFilter::maxCutoffFor (rate44k);

/** Impulse response of the band-pass tap, as a list of samples. */
std::vector<float> bandPassImpulse (float cutoff, float resonance, int numSamples)
{
    FilterChannelState state;
    const auto c = StateVariableFilter::coefficients (cutoff, resonance, period44k, maxCutoff44k);
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = StateVariableFilter::process (state, c, i == 0 ? 1.0f : 0.0f, bandPass);
    return out;
}

// Largest magnitude among the last count samples. count must not exceed v.size(), or the unsigned
// subtraction wraps.
float peakOfLast (const std::vector<float>& v, size_t count)
{
    float peak = 0.0f;
    for (size_t i = v.size() - count; i < v.size(); ++i)
        peak = std::max (peak, std::abs (v[i]));
    return peak;
}
}

TEST (StateVariableFilter, Coefficients)
{
    const auto at1k = StateVariableFilter::coefficients (1000.0f, 0.0f, period44k, maxCutoff44k);
    // g is tan(pi * cutoff / rate), here tan(pi * 1000 / 44100).
    EXPECT_NEAR (at1k.g, 0.0713587f, 1e-6f);
    EXPECT_FLOAT_EQ (at1k.r, 1.0f);   // resonance 0: Q 0.5
    EXPECT_FLOAT_EQ (at1k.twoRPlusG, 2.0f + at1k.g);

    const auto resonant = StateVariableFilter::coefficients (1000.0f, 1.0f, period44k, maxCutoff44k);
    // r is 1 / (2Q), so Q 10 gives 0.05.
    EXPECT_FLOAT_EQ (resonant.r, 0.05f); // resonance 1: Q 10
    // h is 1 / (1 + 2rg + g^2), about 0.988 here.
    EXPECT_NEAR (resonant.h, 1.0 / (2.0 * 0.05 * 0.0713587 + 1.0 + 0.0713587 * 0.0713587), 1e-6);
}

TEST (StateVariableFilter, SilenceStaysExactSilenceForEveryType)
{
    for (int type = 0; type <= 4; ++type)
    {
        FilterChannelState state;
        const auto c = StateVariableFilter::coefficients (5000.0f, 1.0f, period44k, maxCutoff44k);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (StateVariableFilter::process (state, c, 0.0f, type), 0.0f) << "type " << type;
    }
}

TEST (StateVariableFilter, SelfOscillatesOnlyAtHighResonanceAndLowCutoff)
{
    const int oneSecond = 44100;

    // The tail has to be still ringing after almost a second, while the peak over the whole second
    // stays below 1.
    const auto ringing = bandPassImpulse (1000.0f, 1.0f, oneSecond);
    EXPECT_GT (peakOfLast (ringing, 2000), 0.1f);
    EXPECT_LT (peakOfLast (ringing, oneSecond), 1.0f);

    // Lowering the resonance or raising the cutoff, each on its own, lets the same impulse die
    // away.
    EXPECT_LT (peakOfLast (bandPassImpulse (1000.0f, 0.5f, oneSecond), 2000), 1e-6f);
    EXPECT_LT (peakOfLast (bandPassImpulse (5000.0f, 1.0f, oneSecond), 2000), 1e-6f);
}

TEST (StateVariableFilter, BandPassIsBoundedByItsSaturation)
{
    FilterChannelState state;
    const auto c = StateVariableFilter::coefficients (2000.0f, 0.7f, period44k, maxCutoff44k);
    float lowPassPeak = 0.0f;

    for (int i = 0; i < 2000; ++i)
    {
        // A square wave of +/-50 that flips every 20 samples, far beyond the bound of 1.
        const float x = (i / 20) % 2 == 0 ? 50.0f : -50.0f;
        // process advances the state it is given, so the low-pass is read through a copy. Both
        // taps then see the same history, and the real state moves on once per sample.
        FilterChannelState copy = state;
        lowPassPeak = std::max (lowPassPeak, std::abs (StateVariableFilter::process (copy, c, x, lowPass)));
        ASSERT_LE (std::abs (StateVariableFilter::process (state, c, x, bandPass)), 1.0f);
    }
    // Shows that the bound belongs to the band-pass tap and doesn't come from a weak signal.
    EXPECT_GT (lowPassPeak, 1.0f);
}

TEST (StateVariableFilter, NotchCutsAtCutoffAndHalvesFarAway)
{
    auto steadyPeak = [] (float frequency)
    {
        FilterChannelState state;
        const auto c = StateVariableFilter::coefficients (1000.0f, 0.0f, period44k, maxCutoff44k);
        float peak = 0.0f;
        for (int i = 0; i < 44100; ++i)
        {
            const float x = std::sin (2.0f * juce::MathConstants<float>::pi * frequency * (float) i / 44100.0f) * 0.1f;
            const float y = StateVariableFilter::process (state, c, x, notch);
            // The first half second is left out so that the start-up transient doesn't count
            // towards the peak.
            if (i > 22050)
                peak = std::max (peak, std::abs (y));
        }
        // Dividing by the input amplitude turns the peak into a gain.
        return peak / 0.1f;
    };

    // The 1.04 boost inside the band-pass path keeps the notch from being perfect.
    EXPECT_LT (steadyPeak (1000.0f), 0.1f);
    EXPECT_NEAR (steadyPeak (30.0f), 0.5f, 0.05f);
    EXPECT_NEAR (steadyPeak (15000.0f), 0.5f, 0.05f);
}

TEST (StateVariableFilter, StaysStableAtLowSampleRates)
{
    for (double sampleRate : { 22050.0, 32000.0 })
    {
        FilterChannelState state;
        // 18 kHz lies above half of both sample rates, where tan(pi * cutoff / rate) turns
        // negative. Only the limit from maxCutoffFor keeps g positive.
        const auto c = StateVariableFilter::coefficients (18000.0f, 1.0f, (float) (1.0 / sampleRate),
                                                          StateVariableFilter::maxCutoffFor (sampleRate));
        EXPECT_GT (c.g, 0.0f) << sampleRate;

        // A fixed seed, so every run filters the same noise.
        juce::Random random (7);
        for (int i = 0; i < 20000; ++i)
        {
            const float y = StateVariableFilter::process (state, c, random.nextFloat() - 0.5f, lowPass);
            ASSERT_TRUE (std::isfinite (y));
            ASSERT_LT (std::abs (y), 100.0f) << sampleRate;
        }
    }

    // At 44.1 kHz the top of the cutoff range is untouched.
    const auto top = StateVariableFilter::coefficients (18000.0f, 0.0f, period44k, maxCutoff44k);
    // About 3.37, the value for the full 18 kHz; a limit below that would give a smaller g.
    EXPECT_NEAR (top.g, std::tan (juce::MathConstants<double>::pi * 18000.0 / 44100.0), 1e-5);
}
