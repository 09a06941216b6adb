/*
 * Renders the effect one sample at a time: two table LFOs raise cutoff, resonance, hold length,
 * crush levels and mix, then each channel passes through sine drive, a saturating state-variable
 * filter, sample hold and level reduction, gain, a dry/wet blend and a DC blocker. The constructor
 * builds the LFO tables, and prepare clears the running state and sets the sample rate, so it
 * comes before process. Within process, the control lanes are filled for the whole block before
 * the channels read them, so the shared smoothers and LFOs advance once per sample and not once
 * per channel.
 */
#include "LiteralChain.h"
#include "engine/DcBlocker.h"
#include "engine/Decibels.h"
#include "engine/DoubleSine.h"
#include "engine/DoubleTan.h"
#include "engine/FloatSine.h"
#include "engine/FloatTanh.h"
#include "params/ModTargets.h"
#include "engine/WavetableLFO.h"

#include <algorithm>
#include <cmath>

namespace quillmoor::bench
{

namespace
{
    // nextLfoSample also writes this size as a literal 1024, in its index scale and in the random
    // position, so the two must change together.
    constexpr int tableSize = 1024;
    constexpr int numWaves = 7;
}

LiteralChain::LiteralChain (const LfoSeeds& seeds)
{
    lfoTables[0] = buildTables (seeds[0]);
    lfoTables[1] = buildTables (seeds[1]);
}

// Values span -1 to 1, and nextLfoSample later maps them to 0 to 1. The two-part wave in slot 4
// starts at -1, crosses 0 at entry 256, peaks at 1 at entry 512 and falls back through 0 at entry
// 768.
std::vector<std::vector<float>> LiteralChain::buildTables (uint32_t seed)
{
    constexpr int n = tableSize;
    constexpr int half = n / 2;
    std::vector<std::vector<float>> tables ((size_t) numWaves, std::vector<float> ((size_t) n));

    for (int i = 0; i < n; ++i)
    {
        const auto idx = (size_t) i;
        tables[0][idx] = (float) sineDouble (juce::MathConstants<double>::twoPi * (double) i / (double) n);
        tables[1][idx] = i < half ? 1.0f : -1.0f;
        tables[2][idx] = ((float) i / (float) n) * 2.0f - 1.0f;
        tables[3][idx] = (1.0f - (float) i / (float) n) * 2.0f - 1.0f;
        tables[4][idx] = i < half ? ((float) i / (float) half) * 2.0f - 1.0f
                                  : (1.0f - (float) (i - half) / (float) half) * 2.0f - 1.0f;
    }

    // The random waves come from the plug-in's own drawing, so one seed
    // gives both chains the same numbers.
    WavetableLFO::RandomWaves random;
    WavetableLFO::drawRandomWaves (seed, random);
    tables[5].assign (random.steps.begin(), random.steps.end());
    tables[6].assign (random.smooth.begin(), random.smooth.end());

    return tables;
}

void LiteralChain::prepare (double newSampleRate, int maxBlockSize, const BlockSettings& p)
{
    sampleRate = newSampleRate;
    // Above 48 kHz the resonance is scaled down: 96 kHz gives 1 - 0.459375 * 0.4 = 0.81625. At 48
    // kHz and below the factor is 1.
    resonanceScale = newSampleRate > 48000.0 ? 1.0f - (float) (44100.0 / newSampleRate) * 0.4f : 1.0f;

    for (auto& f : filters)
        f.s1 = f.s2 = 0.0f;

    for (auto& h : holds)
    {
        h.counter = 0;
        h.held = 0.0f;
    }

    // Only the phase is reset; increment, lastPhase and randomIndex carry over.
    for (auto& l : lfos)
        l.phase = 0.0f;

    const auto laneSize = (size_t) (maxBlockSize + 64);

    for (auto* lane : { &cutoffLane, &driveLane, &gainLane, &mixLane })
        lane->assign (laneSize, 0.0f);

    for (auto& lane : lfoLanes) lane.assign (laneSize, 0.0f);
    for (auto& lane : modLanes) lane.assign (laneSize, 0.0f);

    for (auto* s : { &cutoffSmoother, &driveSmoother, &gainSmoother, &mixSmoother })
        s->reset (sampleRate, 0.06);

    // Every ramp starts where its parameter is: nothing fades in.
    cutoffSmoother.setCurrentAndTargetValue (p[Param::cutoff]);
    // process repeats these parameter mappings for its targets. Changing one side alone would make
    // the first block glide for 60 ms. A drive of 50 maps to a factor of 8.
    driveSmoother.setCurrentAndTargetValue (1.0f + p[Param::drive] * 0.01f * 14.0f);
    gainSmoother.setCurrentAndTargetValue (decibelsToGain (p[Param::amplitude]));
    mixSmoother.setCurrentAndTargetValue (p[Param::dryWetMix] * 0.01f);

    for (auto& filter : dcFilters)
    {
        filter.coefficients = new juce::dsp::IIR::Coefficients<double> (DcBlocker::highPassCoefficients (sampleRate));
        filter.reset();
    }
}

// Returns the value at the phase held before this call, then leaves the phase advanced, so each
// call consumes one sample of LFO time. The single subtraction keeps the phase below 1 only while
// the increment is below 1 cycle per sample.
float LiteralChain::nextLfoSample (int lfoIndex, int wave)
{
    auto& lfo = lfos[lfoIndex];

    const float old = lfo.phase;
    lfo.phase = old + lfo.increment;

    if (lfo.phase >= 1.0f)
        lfo.phase -= 1.0f;

    // The random waves step through their table once per cycle instead of following the phase.
    const float pos = (wave == 5 || wave == 6) ? (float) lfo.randomIndex * (1.0f / 1024.0f) : old;

    const auto& table = lfoTables[lfoIndex][(size_t) wave];
    int index = (int) (1024.0f * pos);

    if (index >= (int) table.size())
        index = (int) table.size() - 1;

    const float v = table[(size_t) index];

    // A previous phase above the current one means the cycle has wrapped. The random index moves
    // after the table read, so the new step is heard from the next sample. Resetting the phase to
    // 0 in mid-cycle also counts as a wrap.
    if (lfo.lastPhase > old)
        lfo.randomIndex = lfo.randomIndex >= tableSize - 1 ? 0 : lfo.randomIndex + 1;

    lfo.lastPhase = old;
    return (v + 1.0f) * 0.5f;
}

// Solves the filter's feedback loop directly for the high-pass output, then derives band-pass and
// low-pass from it. Resonance 0 gives Q 0.5 and 1 gives Q 10. The trailing factors on g cancel to
// about 1, so g is the tangent of pi * cutoff / sampleRate: 12 kHz at 48 kHz gives g = 1.
float LiteralChain::filterSample (FilterState& s, float x, float cutoffHz, float resonance, int type) const
{
    const float T = (float) (1.0 / sampleRate);
    const float Q = resonance * resonance * 9.5f + 0.5f;

    // Keeps tan() below its pole at low sample rates.
    cutoffHz = std::min (cutoffHz, 0.49f * (float) sampleRate);

    const double Td = (double) T;
    const double g = tanDouble ((Td * 0.5) * ((double) cutoffHz * juce::MathConstants<double>::twoPi))
                     * (2.0 / Td) * (Td * 0.5);

    const float r = (float) (1.0 / (Q * 2.0));
    const float h = (float) (1.0 / (2.0 * r * g + 1.0 + g * g));
    const float twoRPlusG = (float) (2.0 * r + g);
    const float gf = (float) g;

    const float hp = (x - s.s1 * twoRPlusG - s.s2) * h;
    const float bp = tanhFloat ((hp * gf + s.s1) * 1.04f);
    const float lp = bp * gf + s.s2;

    // Both states are built from the band-pass after its tanh, so the saturation acts inside the
    // feedback loop and limits ringing at high Q. They are updated before the type is chosen, so
    // switching type continues from the same state.
    s.s1 = hp * gf + bp;
    s.s2 = bp * gf + lp;

    const float notch = (float) (lp * 0.5 + hp * 0.5);

    switch (type)
    {
        case 0:  return lp;
        case 1:  return hp;
        case 2:  return bp;
        case 3:  return notch;
        default: return 0.0f;
    }
}

// The captured sample lasts holdLength + 1 calls: with 4, the counter runs 0 to 4 and resets on
// reaching 5, so five outputs share one value. A length of 0 bypasses the hold and leaves the
// state alone. If the length shrinks below the counter, the old value is returned once more before
// a new capture.
float LiteralChain::hold (float y, int holdLength, HoldState& state)
{
    if (holdLength == 0)
        return y;

    if (state.counter == 0)
        state.held = y;

    ++state.counter;

    if (state.counter > holdLength)
        state.counter = 0;

    return state.held;
}

// levels must not be 0, because the step is its reciprocal. Without the test for zero, silence
// would come out as an offset of a quarter step below zero.
float LiteralChain::crush (float y, int levels)
{
    // 16 steps or more is "Off"; silence stays silence.
    if (levels >= 16 || y == 0.0f)
        return y;

    // On a grid of `levels` steps per unit: the mean of the signal rounded
    // half up and then taken half a step down, and rounded up.
    const float stepSize = 1.0f / (float) levels;
    // With 4 levels, 0.3 is 1.2 steps: half a step below nearest is 0.5, above is 2, and their
    // mean of 1.25 steps gives 0.3125. An input of -0.3 gives -0.3125.
    const float inSteps = y * (float) levels;
    const float halfBelowNearest = std::floor (inSteps + 0.5f) - 0.5f;
    const float above = std::ceil (inSteps);
    return (halfBelowNearest * stepSize + above * stepSize) * 0.5f;
}

// Meant for angles from 0 to half pi, where it runs from 1 to almost 0; at a quarter pi it gives
// about 0.708. Outside that range the polynomial drifts away from the cosine.
float LiteralChain::cosApprox (float t)
{
    const float t2 = t * t;
    return ((t2 * 0.03705f) - 0.4967f) * t2 + 1.0f;
}

void LiteralChain::process (juce::AudioBuffer<float>& buffer, const BlockSettings& p, const Transport& transport)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();

    // Longer than promised in prepare: grow rather than split, so the block stays one block.
    if ((size_t) n > cutoffLane.size())
    {
        // The size of cutoffLane stands for all the lanes, so every lane has to grow here with it.
        for (auto* lane : { &cutoffLane, &driveLane, &gainLane, &mixLane })
            lane->resize ((size_t) n);

        for (auto& lane : lfoLanes) lane.resize ((size_t) n);
        for (auto& lane : modLanes) lane.resize ((size_t) n);
    }

    // Tempo; without a position the 120 bpm default stays.
    currentBpm = std::max (1.0f, (float) transport.bpm);
    barLengthMs = 60000.0f / currentBpm * 4.0f;

    // Block-constant reads.
    cutoffSmoother.setTargetValue (p[Param::cutoff]);
    const float resonanceBase = p[Param::resonance] * 0.01f * resonanceScale;
    const int filterType = juce::roundToInt (p[Param::filterType]);
    const int distortionRouting = juce::roundToInt (p[Param::distortionRouting]);
    driveSmoother.setTargetValue (1.0f + p[Param::drive] * 0.01f * 14.0f);
    const int rate = juce::roundToInt (p[Param::rate]);
    const int bits = juce::roundToInt (p[Param::bits]);
    const int loFiRouting = juce::roundToInt (p[Param::loFiRouting]);
    gainSmoother.setTargetValue (decibelsToGain (p[Param::amplitude]));
    mixSmoother.setTargetValue (p[Param::dryWetMix] * 0.01f);

    // LFO rates and waves. Indices are clamped only to keep out-of-range input off the tables.
    int waves[2];

    for (int l = 0; l < 2; ++l)
    {
        float frequency;

        if (p[lfoParameter (l, Param::lfo1Sync)] > 0.5f)
        {
            const int index = juce::roundToInt (p[lfoParameter (l, Param::lfo1SyncedRate)]);
            const float w = syncedRateTable[(size_t) juce::jlimit (0, numSyncedRates - 1, index)];
            // The table entry acts as cycles per bar: at 120 bpm a bar lasts 2000 ms, so an entry
            // of 4 would give 2 Hz.
            frequency = 1000.0f / (barLengthMs / w);
        }
        else
        {
            frequency = p[lfoParameter (l, Param::lfo1Rate)];
        }

        waves[l] = juce::jlimit (0, numWaves - 1, juce::roundToInt (p[lfoParameter (l, Param::lfo1Wave)]));
        lfos[l].increment = (float) (1.0 / sampleRate) * frequency;
    }

    // 0 leaves only the first LFO in the mixed lane and 1 only the second.
    const float m = p[Param::lfosMix] * 0.01f;

    // Smoothed lanes.
    for (int i = 0; i < n; ++i)
    {
        const auto idx = (size_t) i;
        cutoffLane[idx] = cutoffSmoother.getNextValue();
        driveLane[idx]  = driveSmoother.getNextValue();
        gainLane[idx]   = gainSmoother.getNextValue();
        mixLane[idx]    = juce::jlimit (0.0f, 1.0f, mixSmoother.getNextValue());
    }

    // Playback starting at the very beginning of the timeline restarts both LFOs.
    if (transport.isPlaying && transport.timeInSamples == 0)
        for (auto& l : lfos)
            l.phase = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto idx = (size_t) i;
        const float a = nextLfoSample (0, waves[0]);
        const float b = nextLfoSample (1, waves[1]);
        lfoLanes[0][idx] = a;
        lfoLanes[1][idx] = b;
        lfoLanes[2][idx] = b * m + (1.0f - m) * a;
    }

    // Modulation: only ever raises a value towards its ceiling.
    const float* sourceLanes[5];
    float depths[5];

    for (int k = 0; k < 5; ++k)
    {
        const auto& target = modTargetTable[(size_t) k];
        const int source = juce::roundToInt (p[target.source]);
        sourceLanes[k] = source == 1 ? lfoLanes[0].data()
                       : source == 2 ? lfoLanes[1].data()
                       : source == 3 ? lfoLanes[2].data()
                       : nullptr;
        depths[k] = p[target.depth];
    }

    for (int i = 0; i < n; ++i)
    {
        const auto idx = (size_t) i;

        for (int k = 0; k < 5; ++k)
        {
            const float base = k == 0 ? cutoffLane[idx]
                             : k == 1 ? resonanceBase
                             : k == 2 ? (float) rate
                             : k == 3 ? (float) bits
                             : mixLane[idx];
            // Resonance depth is scaled like the resonance base, so modulation shrinks along with
            // it at high sample rates.
            const float e = k == 1 ? depths[k] * resonanceScale : depths[k];

            // The LFO covers a share of the distance left to the ceiling: base 0.4, ceiling 1,
            // depth 0.5 and LFO at 1 give 0.7. A source other than 1 to 3 leaves the base as it
            // is.
            modLanes[k][idx] = sourceLanes[k] == nullptr ? base
                                                         : base + e * sourceLanes[k][idx] * (ceilingOf ((ModTarget) k) - base);
        }
    }

    // Audio-rate chain, one channel at a time.
    const int numChannels = std::min (buffer.getNumChannels(), 2);

    // Filter, hold and DC state exist for two channels, so further channels in the buffer stay
    // untouched.
    for (int c = 0; c < numChannels; ++c)
    {
        float* data = buffer.getWritePointer (c);

        for (int i = 0; i < n; ++i)
        {
            const auto idx = (size_t) i;
            const float x = data[i];
            const float drive = driveLane[idx];

            // Routing 0 drives the signal before the filter and 1 after it; other values skip the
            // drive.
            const float v = distortionRouting == 0 ? sineFloat (x * drive) : x;
            float y = filterSample (filters[c], v, modLanes[0][idx], modLanes[1][idx], filterType);

            if (distortionRouting == 1)
                y = sineFloat (y * drive);

            // The casts drop the fraction, so a modulated length of 6.9 holds as 6.
            const int holdLength = (int) modLanes[2][idx];
            const int levels = (int) modLanes[3][idx];

            // Routing 0 runs hold into crush, 1 averages the two and 2 multiplies them. Other
            // values bypass both and freeze the hold counter.
            switch (loFiRouting)
            {
                case 0:
                    y = crush (hold (y, holdLength, holds[c]), levels);
                    break;

                case 1:
                {
                    const float crushed = crush (y, levels);
                    const float held = hold (y, holdLength, holds[c]);
                    y = (crushed + held) * 0.5f;
                    break;
                }

                case 2:
                {
                    const float crushed = crush (y, levels);
                    const float held = hold (y, holdLength, holds[c]);
                    y = crushed * held;
                    break;
                }

                default:
                    break;
            }

            const float wet = y * gainLane[idx];

            const float mix = modLanes[4][idx];
            // Dry and wet follow opposite quarter cosines: mix 0 is all dry, 1 is practically all
            // wet, and 0.5 gives both a gain of about 0.708, which keeps their summed power near
            // constant.
            const float dryAngle = (float) ((double) mix * juce::MathConstants<double>::halfPi);
            const float wetAngle = (float) ((1.0 - (double) mix) * juce::MathConstants<double>::halfPi);

            data[i] = cosApprox (dryAngle) * x + cosApprox (wetAngle) * wet;
        }
    }

    // DC blocker over dry plus wet, in double.
    for (int c = 0; c < numChannels; ++c)
    {
        float* data = buffer.getWritePointer (c);

        for (int i = 0; i < n; ++i)
            data[i] = (float) dcFilters[c].processSample ((double) data[i]);
    }
}

} // namespace quillmoor::bench
