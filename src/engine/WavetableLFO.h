#pragma once

#include "params/DiscreteValues.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quillmoor
{

/** LFO cycles per bar of four beats, by synced-rate index ("8 BARS" ... "1/128"). */
extern const std::array<float, numSyncedRates> syncedRateTable;

/** Unipolar (0..1) wavetable LFO. The fixed shapes are shared by every LFO;
    the two random waves come from a seed and live outside the LFO, so a new
    set can be handed over between blocks without copying tables. */
class WavetableLFO
{
public:
    static constexpr int tableSize = 1024;
    using Table = std::array<float, tableSize>;

    /** One LFO's random waves: random steps and smooth random. */
    struct RandomWaves
    {
        Table steps {};
        Table smooth {};
    };

    /** Both random waves from one seed, the steps drawn first and then the
        smooth wave's points; the same seed always gives the same waves. */
    static void drawRandomWaves (uint32_t seed, RandomWaves&) noexcept;

    /** The fixed shapes (sine up to triangle); an unknown wave reads the sine. */
    static const Table& shapeTable (int wave) noexcept;

    /** Until setRandomWaves the random waves are silent (the centre value). */
    WavetableLFO() noexcept;

    /** Restarts the cycle; the rate and the random read position are kept. */
    void resetPhase() noexcept { phase = 0.0f; }

    /** Frequency for this block: free rate in Hz, or a synced rate against the bar length. */
    static float frequencyFor (bool synced, float rateHz, int syncedRateIndex, float barLengthMs) noexcept;

    void setRate (float frequencyHz, double sampleRate) noexcept
    {
        increment = (float) (1.0 / sampleRate) * frequencyHz;
    }

    void setWave (int newWave) noexcept
    {
        wave = newWave;
        pickTable();
    }

    /** The waves must outlive their use here; nothing is copied. */
    void setRandomWaves (const RandomWaves& waves) noexcept
    {
        randomWaves = &waves;
        pickTable();
    }

    const RandomWaves& currentRandomWaves() const noexcept { return *randomWaves; }

    /** One output value; the table is read at the phase before the advance. */
    float nextSample() noexcept
    {
        const float old = stepPhase();
        const bool randomWave = wave == randomSteps || wave == smoothRandom;
        const float value = lookup (randomWave ? (float) randomIndex * (1.0f / (float) tableSize) : old);
        countWrap (old);
        return (value + 1.0f) * 0.5f;
    }

    /** What nextSample would return now, without moving on. */
    float peekNextSample() const noexcept
    {
        const bool randomWave = wave == randomSteps || wave == smoothRandom;
        return (lookup (randomWave ? (float) randomIndex * (1.0f / (float) tableSize) : phase) + 1.0f) * 0.5f;
    }

    /** Moves on by one sample exactly as nextSample would, without reading a
        table; used while nothing listens to this LFO. */
    void skipSample() noexcept { countWrap (stepPhase()); }

    float phase = 0.0f;
    float increment = 0.0f;
    float lastPhase = 0.0f;
    int32_t randomIndex = 0;

private:
    float stepPhase() noexcept
    {
        const float old = phase;
        phase = old + increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
        return old;
    }

    /** The random waves move to their next table entry at every wrap. */
    void countWrap (float old) noexcept
    {
        if (lastPhase > old)
            randomIndex = (randomIndex + 1) % tableSize;
        lastPhase = old;
    }

    void pickTable() noexcept
    {
        table = wave == randomSteps    ? randomWaves->steps.data()
              : wave == smoothRandom   ? randomWaves->smooth.data()
                                       : shapeTable (wave).data();
    }

    float lookup (float pos) const noexcept
    {
        int index = (int) ((float) tableSize * pos);
        if (index >= tableSize)
            index = tableSize - 1;
        if (index < 0)
            index = 0;
        return table[(size_t) index];
    }

    const RandomWaves* randomWaves;
    const float* table;
    int wave = sine;
};

} // namespace quillmoor
