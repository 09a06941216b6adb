/*
 * Supplies the LFO with its waveforms and its frequency. The fixed shapes are computed once and
 * shared by every instance, while the random waves are drawn from a seed into storage the caller
 * passes in. A new LFO starts on the sine, with its random waves pointing at a shared constant
 * set.
 */
#include "engine/WavetableLFO.h"
#include "engine/DoubleSine.h"

#include <juce_core/juce_core.h>

namespace quillmoor
{

// Cycles per bar, slowest first: 0.125 is one cycle in eight bars.
const std::array<float, numSyncedRates> syncedRateTable {
    0.125f, 0.25f, 0.5f, 1.0f,
    4.0f / 3.0f, 2.0f, 8.0f / 3.0f, 4.0f,
    16.0f / 3.0f, 8.0f, 32.0f / 3.0f, 16.0f,
    64.0f / 3.0f, 32.0f, 128.0f / 3.0f, 64.0f,
    256.0f / 3.0f, 128.0f,
};

namespace
{
    constexpr int n = WavetableLFO::tableSize;
    constexpr int half = n / 2;

    using ShapeTables = std::array<WavetableLFO::Table, randomSteps>;

    ShapeTables makeShapeTables()
    {
        ShapeTables tables;

        for (int i = 0; i < n; ++i)
        {
            const auto index = (size_t) i;
            tables[sine][index] = (float) sineDouble (juce::MathConstants<double>::twoPi * (double) i / (double) n);
            tables[square][index] = i < half ? 1.0f : -1.0f;
            // Index n would be the next cycle's start, so this ramp stops just short of 1.
            tables[risingRamp][index] = ((float) i / (float) n) * 2.0f - 1.0f;
            tables[fallingRamp][index] = (1.0f - (float) i / (float) n) * 2.0f - 1.0f;
            // Starts at -1, crosses 0 a quarter of the way in and peaks at 1 at the half.
            tables[triangle][index] = i < half ? ((float) i / (float) half) * 2.0f - 1.0f
                                               : (1.0f - (float) (i - half) / (float) half) * 2.0f - 1.0f;
        }

        return tables;
    }

    // Built before any audio runs: every LFO's constructor asks for it.
    const ShapeTables& shapeTables()
    {
        static const ShapeTables tables = makeShapeTables();
        return tables;
    }

    const WavetableLFO::RandomWaves silentRandomWaves {};

    void fillRandomSteps (juce::Random& random, WavetableLFO::Table& table) noexcept
    {
        for (auto& entry : table)
            entry = (float) (random.nextDouble() * 2.0 - 1.0);
    }

    /** 64 random points joined by straight lines; the last segment runs back
        into the first point so the cycle closes without a step. */
    void fillSmoothRandom (juce::Random& random, WavetableLFO::Table& table) noexcept
    {
        constexpr int step = n / 64;

        // All points are drawn before any line, since each segment needs the point after it.
        for (int k = 0; k < n; k += step)
            table[(size_t) k] = (float) (random.nextDouble() * 2.0 - 1.0);

        for (int p = 0; p < n; p += step)
        {
            const float next = table[(size_t) ((p + step) % n)];
            const float slope = (next - table[(size_t) p]) / (float) step;
            // Stops before the next point, so rounding in the running sum never alters a drawn
            // value.
            for (int i = p + 1; i < p + step; ++i)
                table[(size_t) i] = table[(size_t) i - 1] + slope;
        }
    }
}

void WavetableLFO::drawRandomWaves (uint32_t seed, RandomWaves& waves) noexcept
{
    // One generator feeds both waves in turn: swapping the fills would change what a saved seed
    // sounds like.
    juce::Random random ((juce::int64) seed);
    fillRandomSteps (random, waves.steps);
    fillSmoothRandom (random, waves.smooth);
}

const WavetableLFO::Table& WavetableLFO::shapeTable (int wave) noexcept
{
    // Random or out-of-range wave numbers get the sine.
    return shapeTables()[(size_t) (wave >= 0 && wave < randomSteps ? wave : sine)];
}

WavetableLFO::WavetableLFO() noexcept
    : randomWaves (&silentRandomWaves),
      table (shapeTable (sine).data())
{
}

float WavetableLFO::frequencyFor (bool synced, float rateHz, int syncedRateIndex, float barLengthMs) noexcept
{
    if (! synced)
        return rateHz;

    const auto index = (size_t) juce::jlimit (0, numSyncedRates - 1, syncedRateIndex);
    // With a 2000 ms bar and index 5 (two cycles), 1000 / (2000 / 2) gives 1 Hz.
    return 1000.0f / (barLengthMs / syncedRateTable[index]);
}

} // namespace quillmoor
