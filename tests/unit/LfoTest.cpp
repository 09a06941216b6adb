/*
 * Tests the LFO by itself: synced rates, the fixed shapes, and the two random waves drawn from a
 * seed. Outputs run from 0 to 1, while the random tables hold values from -1 to 1, so expectations
 * taken from a table are halved and shifted by 0.5. Sample rates are chosen so that sample counts
 * translate directly into table entries or cycles.
 */
#include "engine/WavetableLFO.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

using namespace quillmoor;

namespace
{
const WavetableLFO::RandomWaves& testWaves()
{
    // Drawn once and kept for the whole run, so LFOs and expectations share one set of tables.
    static const auto waves = []
    {
        WavetableLFO::RandomWaves w;
        WavetableLFO::drawRandomWaves (20240611u, w);
        return w;
    }();
    return waves;
}

WavetableLFO lfoAt (int wave, float frequency, double sampleRate)
{
    WavetableLFO lfo;
    lfo.setRandomWaves (testWaves());
    lfo.setWave (wave);
    lfo.setRate (frequency, sampleRate);
    return lfo;
}
}

TEST (WavetableLFO, SyncedRatesAt120Bpm)
{
    // A beat at 120 bpm lasts 500 ms and a bar 2000 ms. Index 4 makes 1.3333334 cycles per bar,
    // which gives 0.6666667 Hz. The free rate of 7 Hz must have no influence while synced.
    const float barLengthMs = 60000.0f / 120.0f * 4.0f;
    const float expectedHz[numSyncedRates] { 0.0625f, 0.125f, 0.25f, 0.5f, 0.6666667f, 1.0f, 1.3333334f, 2.0f,
                                             2.6666667f, 4.0f, 5.3333335f, 8.0f, 10.666667f, 16.0f, 21.333334f,
                                             32.0f, 42.666668f, 64.0f };

    for (int i = 0; i < numSyncedRates; ++i)
        EXPECT_NEAR (WavetableLFO::frequencyFor (true, 7.0f, i, barLengthMs), expectedHz[i], 1e-5f) << "index " << i;

    EXPECT_EQ (WavetableLFO::frequencyFor (false, 7.0f, 3, barLengthMs), 7.0f);
    EXPECT_FLOAT_EQ (syncedRateTable[4], 1.3333334f);
}

TEST (WavetableLFO, ShapesFromPhaseZero)
{
    // 1024 samples per cycle, so each sample reads the next table entry.
    const double sampleRate = 1024.0;

    auto sine = lfoAt (LfoWave::sine, 1.0f, sampleRate);
    EXPECT_FLOAT_EQ (sine.nextSample(), 0.5f);
    // One call came before and 255 happen here, so the next call reads entry 256, a quarter of the
    // 1024-entry cycle, where the sine peaks. The triangle below peaks at entry 512 in the same
    // way.
    for (int i = 1; i < 256; ++i)
        sine.nextSample();
    EXPECT_FLOAT_EQ (sine.nextSample(), 1.0f);

    auto square = lfoAt (LfoWave::square, 1.0f, sampleRate);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (square.nextSample(), i < 512 ? 1.0f : 0.0f) << i;

    auto ramp = lfoAt (LfoWave::risingRamp, 1.0f, sampleRate);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR (ramp.nextSample(), (float) i / 1024.0f, 1e-6f) << i;

    auto triangle = lfoAt (LfoWave::triangle, 1.0f, sampleRate);
    EXPECT_FLOAT_EQ (triangle.nextSample(), 0.0f);
    for (int i = 1; i < 512; ++i)
        triangle.nextSample();
    EXPECT_FLOAT_EQ (triangle.nextSample(), 1.0f);
}

TEST (WavetableLFO, RandomStepsHoldForOneCycle)
{
    auto lfo = lfoAt (LfoWave::randomSteps, 1.0f, 1000.0);

    std::vector<int> changes;
    float previous = lfo.nextSample();
    const float first = previous;
    float second = 0.0f;

    // 4500 samples are four and a half cycles of 1000, hence four changes. Their positions may be
    // off by two samples to allow for rounding in the accumulated phase.
    for (int i = 1; i < 4500; ++i)
    {
        const float v = lfo.nextSample();
        if (v != previous)
        {
            if (changes.empty())
                second = v;
            changes.push_back (i);
        }
        previous = v;
    }

    // One new level per one-second cycle, read one entry further on each time.
    ASSERT_EQ (changes.size(), 4u);
    for (size_t k = 0; k < changes.size(); ++k)
        EXPECT_NEAR (changes[k], 1000 * (int) (k + 1), 2) << k;

    EXPECT_EQ (first, testWaves().steps[0] * 0.5f + 0.5f);
    EXPECT_EQ (second, testWaves().steps[1] * 0.5f + 0.5f);
}

TEST (WavetableLFO, SmoothRandomJoinsItsPointsAndCloses)
{
    const auto& table = testWaves().smooth;

    for (int i = 1; i < 1024; ++i)
    {
        const float step = table[(size_t) i] - table[(size_t) i - 1];
        // Integer division finds the start of the 16-entry segment that the step lies in: i = 17
        // gives 16, while i = 16 still gives 0. For i = 1023 the segment starts at 1008 and its
        // end wraps to entry 0, which closes the loop.
        const int p = (i - 1) / 16 * 16;
        const float expected = (table[(size_t) ((p + 16) % 1024)] - table[(size_t) p]) / 16.0f;
        ASSERT_NEAR (step, expected, 1e-5f) << i;
    }

    for (float v : table)
        ASSERT_LE (std::abs (v), 1.0f);
}

TEST (WavetableLFO, RandomWavesAreDrawnFromTheSeed)
{
    WavetableLFO::RandomWaves again, other;
    WavetableLFO::drawRandomWaves (20240611u, again);
    WavetableLFO::drawRandomWaves (20240612u, other);

    EXPECT_EQ (again.steps, testWaves().steps);
    EXPECT_EQ (again.smooth, testWaves().smooth);
    EXPECT_NE (other.steps, testWaves().steps);
    EXPECT_NE (other.smooth, testWaves().smooth);

    // One generator: the 1024 steps first, then the smooth wave's 64 points.
    juce::Random random (20240611);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ (testWaves().steps[i], (float) (random.nextDouble() * 2.0 - 1.0)) << i;
    for (size_t k = 0; k < 1024; k += 16)
        ASSERT_EQ (testWaves().smooth[k], (float) (random.nextDouble() * 2.0 - 1.0)) << k;
}

TEST (WavetableLFO, SkippingMatchesRunning)
{
    auto running = lfoAt (LfoWave::randomSteps, 37.0f, 48000.0);
    auto skipping = running;

    for (int i = 0; i < 10000; ++i)
    {
        running.nextSample();
        skipping.skipSample();
    }

    EXPECT_EQ (running.phase, skipping.phase);
    EXPECT_EQ (running.lastPhase, skipping.lastPhase);
    EXPECT_EQ (running.randomIndex, skipping.randomIndex);
    // 10000 samples at 37 Hz and 48 kHz make about 7.7 cycles, so the index has advanced seven
    // times. Skipping must keep phase and index exactly in step with running.
    EXPECT_EQ (running.randomIndex, 7);
}
