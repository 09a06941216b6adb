#include "engine/ShaperBandGuard.h"

#include "support/AudioThreadCounts.h"
#include "support/FloatBits.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using Spectrum = std::vector<std::complex<double>>;

/** Mixed-radix DFT (factors 2, 3 and 5), so a 48000-point transform at
    48 kHz puts every whole hertz on its own bin. */
void transform (const std::complex<double>* in, int n, int stride, std::complex<double>* out)
{
    if (n == 1)
    {
        out[0] = in[0];
        return;
    }

    int p = 2;
    while (n % p != 0)
        ++p;
    const int m = n / p;

    for (int r = 0; r < p; ++r)
        transform (in + r * stride, m, stride * p, out + r * m);

    std::vector<std::complex<double>> column ((size_t) p);
    for (int k = 0; k < m; ++k)
    {
        for (int r = 0; r < p; ++r)
            column[(size_t) r] = out[r * m + k] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * r * k / n);

        for (int q = 0; q < p; ++q)
        {
            std::complex<double> sum;
            for (int r = 0; r < p; ++r)
                sum += column[(size_t) r] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * r * q / p);
            out[k + q * m] = sum;
        }
    }
}

Spectrum hannSpectrum (const float* samples, int n)
{
    Spectrum windowed ((size_t) n), result ((size_t) n);
    for (int i = 0; i < n; ++i)
        windowed[(size_t) i] = samples[i] * (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / n));
    transform (windowed.data(), n, 1, result.data());
    return result;
}

juce::AudioBuffer<float> tone (double frequency, int numSamples, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (float) (level * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }
    return buffer;
}

juce::AudioBuffer<float> render (const BlockSettings& settings, juce::AudioBuffer<float> audio)
{
    Engine engine;
    engine.prepare (rate, blockSize, settings);
    processInBlocks (engine, audio, blockSize, settings);
    return audio;
}

const ParameterValues shaperSettings {
    { "Drive", 100.0f }, { "Cutoff", 18000.0f }, { "Resonance", 0.0f }, { "Dry_Wet_Mix", 100.0f }, { "Rate", 0.0f }, { "Bits", 16.0f },
};

/** Energy of the 20 Hz to 20 kHz bins more than 3 Hz from every harmonic
    of the tone, over all the energy, in dB, from a Hann-windowed DFT of
    the last second. */
double aliasToTotal (int frequency, int oversampling)
{
    auto settings = settingsWith (shaperSettings);
    settings[Param::oversampling] = (float) oversampling;

    const int n = (int) rate;
    const auto out = render (settings, tone (frequency, n + n / 4));
    const auto spectrum = hannSpectrum (out.getReadPointer (0, out.getNumSamples() - n), n);

    double aliased = 0.0, total = 0.0;
    for (int bin = 0; bin <= n / 2; ++bin)
    {
        const double energy = std::norm (spectrum[(size_t) bin]);
        total += energy;

        const int nearestHarmonic = juce::jmax (1, juce::roundToInt ((double) bin / frequency)) * frequency;
        if (bin >= 20 && bin <= 20000 && std::abs (bin - nearestHarmonic) > 3)
            aliased += energy;
    }
    return 10.0 * std::log10 (aliased / total);
}

/** Drive 0 and the filter as open as it goes while staying linear and
    flat: a high-pass at 500 Hz without resonance. Lower, the filter's
    saturation gain outweighs its damping and it rings; a low-pass at 18 kHz
    is a different curve at a oversampled rate, since at the host rate its zero
    sits at Nyquist. */
const ParameterValues cleanSettings { { "Drive", 0.0f }, { "Filter_Type", 1.0f }, { "Cutoff", 500.0f }, { "Dry_Wet_Mix", 100.0f } };

/** A level at which the shaper and the filter's saturation are as good as
    linear. Louder, the filter's tanh, which acts once per sample, bends a
    resonance differently at a oversampled rate. */
constexpr float quiet = 0.001f;

/** Third-octave centres from 20 Hz to 18 kHz. */
const int testFrequencies[] { 20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250,
                              1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 18000 };

/** Steady-state gain in dB at a whole-hertz frequency, from the last second. */
double gainDb (const BlockSettings& settings, int frequency, float level)
{
    const int n = (int) rate;
    const auto out = render (settings, tone (frequency, n + n / 4, level));
    const float* y = out.getReadPointer (0, out.getNumSamples() - n);

    std::complex<double> sum;
    for (int i = 0; i < n; ++i)
        sum += (double) y[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency * i / n);
    return 20.0 * std::log10 (2.0 * std::abs (sum) / n / level);
}

/** Largest difference in dB from Off's gain at the test frequencies up to
    `highest`, where Off's gain is within `range` dB of its largest there. */
double worstDeviationFromOff (ParameterValues values, int oversampling, int highest, float level, double range = 1000.0)
{
    auto settings = settingsWith (values);
    auto oversampledSettings = settings;
    oversampledSettings[Param::oversampling] = (float) oversampling;

    std::vector<std::pair<double, double>> gains;
    double peak = -1000.0;
    for (const int frequency : testFrequencies)
    {
        if (frequency > highest)
            break;
        gains.emplace_back (gainDb (settings, frequency, level), gainDb (oversampledSettings, frequency, level));
        peak = std::max (peak, gains.back().first);
    }

    double worst = 0.0;
    for (const auto& [off, oversampled] : gains)
        if (off > peak - range)
            worst = std::max (worst, std::abs (oversampled - off));
    return worst;
}
} // namespace

TEST (Oversampling, RemovesTheShapersAliasing)
{
    // Off: 4999 Hz -2.6 dB, 2531 Hz -29 dB. At 2x the filter's own tanh,
    // fed the shaper's harmonics up to 45 kHz, would make products beyond
    // 96 kHz that fold back (the 19th harmonic onto 1019 Hz); a low-pass
    // between the shaper and the filter keeps those harmonics from it.
    struct Case { int frequency; int oversampling; double ceilingDb; };
    const Case cases[] {
        { 4999, 1, -40.0 }, { 2531, 1, -40.0 }, { 4999, 2, -70.0 }, { 4999, 3, -80.0 }, { 2531, 2, -80.0 },
    };

    for (const auto& c : cases)
    {
        const double figure = aliasToTotal (c.frequency, c.oversampling);
        std::printf ("[ alias    ] %d Hz at %dx: %.1f dB\n", c.frequency, Engine::factorOf (c.oversampling), figure);
        EXPECT_LE (figure, c.ceilingDb) << c.frequency << " Hz at " << Engine::factorOf (c.oversampling) << "x";
    }
}

TEST (Oversampling, CleanPathStaysFlatAgainstOff)
{
    for (int oversampling = 1; oversampling <= Engine::maxOversampling; ++oversampling)
    {
        const double worst = worstDeviationFromOff (cleanSettings, oversampling, 18000, quiet);
        std::printf ("[ flatness ] %dx: %.4f dB\n", Engine::factorOf (oversampling), worst);
        EXPECT_LE (worst, 0.1) << Engine::factorOf (oversampling) << "x";
    }
}

TEST (Oversampling, FilterKeepsItsResponseBelow8kHz)
{
    // Deep in
    // a low-pass's stopband the host-rate filter falls faster (its zero at
    // Nyquist), so the comparison covers the top 24 dB of each response.
    const ParameterValues filters[] {
        { { "Drive", 0.0f }, { "Cutoff", 1000.0f }, { "Resonance", 0.0f } },
        { { "Drive", 0.0f }, { "Cutoff", 2500.0f }, { "Resonance", 70.0f } },
        { { "Drive", 0.0f }, { "Cutoff", 1200.0f }, { "Resonance", 50.0f }, { "Filter_Type", 2.0f } },
        { { "Drive", 0.0f }, { "Cutoff", 3000.0f }, { "Resonance", 40.0f }, { "Filter_Type", 1.0f } },
        { { "Drive", 0.0f }, { "Cutoff", 1500.0f }, { "Resonance", 50.0f }, { "Filter_Type", 3.0f } },
    };

    for (const auto& values : filters)
        for (int oversampling = 1; oversampling <= Engine::maxOversampling; ++oversampling)
            EXPECT_LE (worstDeviationFromOff (values, oversampling, 8000, quiet, 24.0), 0.5)
                << "cutoff " << values.begin()[1].second << ", type " << (values.size() > 3 ? values.begin()[3].second : 0.0f)
                << ", " << Engine::factorOf (oversampling) << "x";
}

TEST (Oversampling, LatencyIsReportedAndTheDryPathLinesUp)
{
    // Half dry, half wet: one click where the latency says, and the blend's
    // response that of Off, so no comb from a misaligned dry path.
    ParameterValues halfWet { { "Drive", 0.0f }, { "Filter_Type", 1.0f }, { "Cutoff", 500.0f }, { "Dry_Wet_Mix", 50.0f } };

    int previousLatency = 0;
    for (int oversampling = 1; oversampling <= Engine::maxOversampling; ++oversampling)
    {
        SCOPED_TRACE (Engine::factorOf (oversampling));
        auto settings = settingsWith (halfWet);
        settings[Param::oversampling] = (float) oversampling;

        QuillmoorAudioProcessor processor;
        setParameters (processor, halfWet);
        setParameter (processor, "Oversampling", (float) oversampling);
        processor.prepareToPlay (rate, blockSize);

        Engine engine;
        engine.prepare (rate, blockSize, settings);
        const int latency = engine.latencySamples();
        EXPECT_GT (latency, previousLatency);
        EXPECT_EQ (processor.getLatencySamples(), latency);
        previousLatency = latency;

        juce::AudioBuffer<float> click (2, 4096);
        click.clear();
        click.setSample (0, 1000, 0.5f);
        click.setSample (1, 1000, 0.5f);
        processInBlocks (engine, click, blockSize, settings);

        int loudest = 0;
        for (int i = 0; i < click.getNumSamples(); ++i)
            if (std::abs (click.getSample (0, i)) > std::abs (click.getSample (0, loudest)))
                loudest = i;
        EXPECT_EQ (loudest, 1000 + latency);
        EXPECT_LT (std::abs (click.getSample (0, 1000)), 1.0e-3f);

        EXPECT_LE (worstDeviationFromOff (halfWet, oversampling, 18000, quiet), 0.1);
    }
}

TEST (Oversampling, SwitchingWhileRunningStaysFinite)
{
    // Every factor to every other, mid-stream, through a driven, resonant,
    // modulated sound and both routings, without one allocation.
    Engine engine;
    auto settings = settingsWith ({ { "Drive", 80.0f }, { "Resonance", 95.0f }, { "Cutoff", 12000.0f }, { "Rate", 3.0f },
                                    { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.7f }, { "LFO_1_Rate", 9.0f },
                                    { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f } });
    engine.prepare (rate, blockSize, settings);

    const int sequence[] { 0, 1, 3, 2, 0, 3, 1, 2, 2, 1, 0, 2, 3, 3, 0 };
    AudioThreadCounts counted;
    auto audio = noise (blockSize * 4 * (int) std::size (sequence), 0.9f);
    int block = 0;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize, ++block)
    {
        const int choice = sequence[(size_t) (block / 4) % std::size (sequence)];
        settings[Param::oversampling] = (float) choice;
        settings[Param::distortionRouting] = (float) (block % 2);

        juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), 2, start, blockSize - (block % 3) * 100);
        {
            const CountOnThisThread audioThread;
            engine.process (part, settings, Transport {});
            counted += audioThread.counts();
        }
        EXPECT_EQ (engine.latencySamples(), engine.latencyOf (choice));
    }

    EXPECT_TRUE (allFinite (audio));
    EXPECT_EQ (counted.allocations, 0) << "the audio thread allocated";
    EXPECT_EQ (counted.frees, 0) << "the audio thread freed";
    EXPECT_EQ (counted.locks, 0) << "the audio thread locked";
}

TEST (Oversampling, ProcessorTellsTheHostTheNewLatency)
{
    QuillmoorAudioProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    Engine reference;
    reference.prepare (rate, blockSize, BlockSettings::defaults());

    for (int oversampling : { 2, 3, 1, 0 })
    {
        setParameter (processor, "Oversampling", (float) oversampling);
        auto audio = noise (blockSize);
        processInBlocks (processor, audio, blockSize);
        EXPECT_EQ (processor.getLatencySamples(), reference.latencyOf (oversampling));
        EXPECT_TRUE (allFinite (audio));
    }
}

TEST (Oversampling, BandGuardsVectorSumsAreItsScalarSumsBitForBit)
{
    // The 2x guard sums its taps four at a time in one vector; each element must
    // take exactly the scalar steps, whatever the signal's magnitude and sign,
    // or the sound at 2x would depend on the build.
    constexpr int taps = ShaperBandGuard::numTaps;
    juce::Random random (25);
    float coefficients[taps], window[taps];
    const float* newest = window + taps - 1;

    const auto trials = [&]
    {
        for (int trial = 0; trial < 100000; ++trial)
        {
            for (int k = 0; k < taps; ++k)
            {
                coefficients[k] = (random.nextFloat() - 0.5f) * std::ldexp (1.0f, random.nextInt ({ -20, 2 }));
                window[k] = random.nextInt (16) == 0 ? -0.0f
                                                     : (random.nextFloat() - 0.5f) * std::ldexp (1.0f, random.nextInt ({ -140, 40 }));
            }

            ASSERT_TRUE (sameResult (ShaperBandGuard::sumAtScalar (coefficients, newest),
                                     ShaperBandGuard::sumAt (coefficients, newest)))
                << "trial " << trial;
        }
    };

    trials();
    juce::ScopedNoDenormals noDenormals;
    trials();
}
