#include "engine/Engine.h"
#include "engine/Decibels.h"
#include "engine/FloatSine.h"
#include "engine/LoFi.h"
#include "engine/ScopedFlushDenormals.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace quillmoor
{

float resonanceScaleFor (double sampleRate) noexcept
{
    if (sampleRate > 48000.0)
        return 1.0f - (float) (44100.0 / sampleRate) * 0.4f;

    return 1.0f;
}

Engine::Engine()
    : randomWaveSets (std::make_unique<std::array<RandomWaveSet, 3>>())
{
    // Nothing plays yet, so the first set goes straight into play.
    setLfoSeeds (freshLfoSeeds());
    takeUpNewRandomWaves();
}

void Engine::setLfoSeeds (const LfoSeeds& seeds)
{
    auto& set = (*randomWaveSets)[(size_t) drawingWaves];
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        WavetableLFO::drawRandomWaves (seeds[i], set.waves[i]);
        latestSeeds[i].store (seeds[i], std::memory_order_relaxed);
    }

    // What comes back is the set the audio thread last let go of, or waves it
    // never took up; either way nobody reads it any more.
    const int previous = handOverWaves.exchange (drawingWaves | freshWavesFlag, std::memory_order_acq_rel);
    drawingWaves = previous & ~freshWavesFlag;
}

LfoSeeds Engine::lfoSeeds() const noexcept
{
    LfoSeeds seeds;
    for (size_t i = 0; i < seeds.size(); ++i)
        seeds[i] = latestSeeds[i].load (std::memory_order_relaxed);
    return seeds;
}

void Engine::takeUpNewRandomWaves() noexcept
{
    if ((handOverWaves.load (std::memory_order_relaxed) & freshWavesFlag) == 0)
        return;

    const int incoming = handOverWaves.exchange (playingWaves, std::memory_order_acq_rel);
    playingWaves = incoming & ~freshWavesFlag;

    for (size_t i = 0; i < lfos.size(); ++i)
        lfos[i].setRandomWaves ((*randomWaveSets)[(size_t) playingWaves].waves[i]);
}

void Engine::prepare (double sampleRate, int maximumBlockSize, const BlockSettings& current)
{
    currentSampleRate = sampleRate;
    resonanceFactor = resonanceScaleFor (sampleRate);
    samplePeriod = (float) (1.0 / sampleRate);
    maxCutoffHz = StateVariableFilter::maxCutoffFor (sampleRate);

    scratch.prepare (maximumBlockSize);
    if ((int) filterCoefficients.size() != scratch.capacity())
    {
        filterCoefficients.resize ((size_t) scratch.capacity());
        changePoints.resize ((size_t) scratch.capacity() + 1);
        tanArguments.resize (2 * (size_t) scratch.capacity());
        crossfade.resize ((size_t) scratch.capacity());
        wetPath.setSize (2, scratch.capacity());
        spareChannel.setSize (1, scratch.capacity());
    }

    smoothers.prepare (sampleRate, smoothingSeconds);

    dcBlocker.prepare (sampleRate);
    prepareOversampling (sampleRate, current);
    reset (current);
}

void Engine::prepareOversampling (double sampleRate, const BlockSettings& current)
{
    static_assert (maxOversampling == Oversampler::maxStages);
    const int capacity = scratch.capacity();
    oversampler.prepare (capacity);
    int longestLatency = 0;

    for (int choice = 0; choice <= maxOversampling; ++choice)
    {
        const double oversampledRate = sampleRate * factorOf (choice);
        oversampledMaxCutoffs[(size_t) choice] = StateVariableFilter::maxCutoffFor (oversampledRate);

        if (choice > 0)
        {
            latencies[(size_t) choice] = oversampler.latency (choice)
                                         + (choice == 1 ? ShaperBandGuard::hostLatency : 0);
            longestLatency = juce::jmax (longestLatency, latencies[(size_t) choice]);
        }
    }

    const int oversampledCapacity = capacity * factorOf (maxOversampling);
    // Channel 0 the oversampled drive, channel 1 the host-rate drive after its lead-in.
    oversampledLanes.setSize (2, oversampledCapacity + ShaperBandGuard::hostLatency + 1);
    oversampledCoefficients.resize ((size_t) (capacity + ShaperBandGuard::hostLatency + 1));

    const int delaySize = juce::nextPowerOfTwo (longestLatency + 1);
    dryDelay.setSize (2, delaySize);
    dryDelayMask = delaySize - 1;

    oversamplingChoice = juce::jlimit (0, maxOversampling, current.choice (Param::oversampling));
}

int Engine::latencyOf (int oversampling) const noexcept
{
    return latencies[(size_t) juce::jlimit (0, maxOversampling, oversampling)];
}

void Engine::followOversamplingSetting (const BlockSettings& settings) noexcept
{
    const int choice = juce::jlimit (0, maxOversampling, settings.choice (Param::oversampling));
    if (choice == oversamplingChoice)
        return;

    // Everything was sized in prepare; a switch only clears what the new
    // setting would otherwise start from.
    oversamplingChoice = choice;
    clearOversampledPath();
}

void Engine::clearOversampledPath() noexcept
{
    oversampler.reset();
    shaperBandGuard.reset();
    oversampledLeadInStale = true;

    dryDelay.clear();
    dryDelayWrite = 0;
}

void Engine::forgetReuse() noexcept
{
    lastRead.valid = false;
    steadyLaneLength = 0;
    steadyTargetsPublished = false;
    publishedLaneValues.fill (std::numeric_limits<float>::quiet_NaN());
    heldCoefficients = {};
}

void Engine::reset (const BlockSettings& current) noexcept
{
    for (auto& state : filterStates)
        state.reset();

    for (auto& state : sampleHoldStates)
        state.reset();

    for (auto& lfo : lfos)
        lfo.resetPhase();

    const auto targets = smoothedTargetsFor (current);
    smoothers.jumpTo (targets);

    // The smoothers now head for `current`, which the next block's settings
    // may not be: that block works its targets out afresh, and its lanes.
    // (After prepare the rate has changed the LFO increments, the
    // coefficients and the resonance lane's units too.)
    forgetReuse();

    cutoffLaneEnd = targets.cutoff;
    driveLaneEnd = targets.drive;
    resonanceLaneEnd = resonanceBaseFor (current);

    clearOversampledPath();
    dcBlocker.reset();
}

void Engine::process (juce::AudioBuffer<float>& buffer, const BlockSettings& settings, const Transport& transport) noexcept
{
    const ScopedFlushDenormals flushDenormals;
    takeUpNewRandomWaves();

    const bool transportRestarted = followTransport (transport);
    const int numSamples = buffer.getNumSamples();

    // Not prepared yet: nothing sized, so leave the audio as it came.
    if (scratch.capacity() == 0 || numSamples == 0 || buffer.getNumChannels() == 0)
        return;

    followOversamplingSetting (settings);
    const auto controls = readSettings (settings);

    if (transportRestarted)
        for (auto& lfo : lfos)
            lfo.resetPhase();

    // A block longer than the host promised is run in pieces the lanes can hold.
    StereoSample last {};
    int lastSample = 0;
    for (int start = 0; start < numSamples; start += scratch.capacity())
    {
        const int length = juce::jmin (scratch.capacity(), numSamples - start);
        float* left = buffer.getWritePointer (0, start);
        float* right = spareChannel.getWritePointer (0);

        if (buffer.getNumChannels() > 1)
            right = buffer.getWritePointer (1, start);
        else
            std::copy (left, left + length, right);

        silenceNonFiniteSamples (left, length);
        silenceNonFiniteSamples (right, length);
        processSpan (left, right, length, controls);
        last = { left[length - 1], right[length - 1] };
        lastSample = length - 1;
    }

    recoverFromNonFiniteInput (last);
    publishModulation (lastSample, controls);
}

void Engine::silenceNonFiniteSamples (float* samples, int numSamples) noexcept
{
    // A NaN or infinity in would come out again through the dry path, and
    // would poison every recursive state on the wet one; heard as silence,
    // it leaves the engine exactly where the same input with zeros there would.
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::abs (samples[i]) <= std::numeric_limits<float>::max() ? samples[i] : 0.0f;
}

bool Engine::followTransport (const Transport& transport) noexcept
{
    currentBpm = juce::jmax (1.0f, (float) transport.bpm);
    barLengthMs = 60000.0f / currentBpm * 4.0f;
    return transport.isPlaying && transport.timeInSamples.has_value() && *transport.timeInSamples == 0;
}

ControlSmoothers::Targets Engine::smoothedTargetsFor (const BlockSettings& s) noexcept
{
    return { s[Param::cutoff],
             1.0f + s[Param::drive] * 0.01f * 14.0f,
             decibelsToGain (s[Param::amplitude]),
             s[Param::dryWetMix] * infoOf (ModTarget::dryWetMix).laneUnit };
}

float Engine::resonanceBaseFor (const BlockSettings& s) const noexcept
{
    return s[Param::resonance] * infoOf (ModTarget::resonance).laneUnit * resonanceFactor;
}

Engine::BlockControls Engine::readSettings (const BlockSettings& s) noexcept
{
    // Hosts split blocks at automation points and live setups run tiny
    // blocks: when nothing moved since the last block, nothing is worked out
    // again (the smoothers' targets, the LFO rates and the slots would all
    // come out as they are).
    if (lastRead.valid && barLengthMs == lastRead.barLengthMs
        && std::memcmp (s.values.data(), lastRead.settings.values.data(), sizeof (s.values)) == 0)
        return lastRead.controls;

    BlockControls c {};
    steadyLaneLength = 0;

    smoothers.glideTo (smoothedTargetsFor (s));

    c.resonanceBase = resonanceBaseFor (s);
    c.filterType = s.choice (Param::filterType);
    c.distortionRouting = s.choice (Param::distortionRouting);
    c.rate = (float) s.choice (Param::rate);
    c.bits = (float) s.choice (Param::bits);
    c.loFiRouting = s.choice (Param::loFiRouting);

    for (int i = 0; i < numLfos; ++i)
    {
        const bool synced = s[lfoParameter (i, Param::lfo1Sync)] > 0.5f;
        const float frequency = WavetableLFO::frequencyFor (synced, s[lfoParameter (i, Param::lfo1Rate)],
                                                            s.choice (lfoParameter (i, Param::lfo1SyncedRate)), barLengthMs);
        lfos[(size_t) i].setRate (frequency, currentSampleRate);
        lfos[(size_t) i].setWave (s.choice (lfoParameter (i, Param::lfo1Wave)));
    }

    c.lfoMix = s[Param::lfosMix] * 0.01f;

    c.lfosHeard = false;
    for (auto target : allModTargets)
    {
        auto& slot = modSlots[(size_t) target];
        slot.source = s.choice (infoOf (target).source);
        slot.depth = s[infoOf (target).depth];
        c.lfosHeard = c.lfosHeard || (slot.source >= modSourceLfo1 && slot.source <= modSourceLfoMix);
    }

    lastRead = { true, s, barLengthMs, c };
    return c;
}

namespace
{
    /** Lo-fi, gain and the dry/wet mix: everything after the shaper, on one
        sample of one channel, reading the lanes. */
    struct OutputStage
    {
        int loFiRouting;
        const float* gain;
        const float* rate;
        const float* bits;

        float finish (float y, float dry, int i, const CrossfadeGains& gains, SampleHoldState& hold) const noexcept
        {
            y = loFi (hold, y, rate[i], bits[i], loFiRouting);

            const float wet = y * gain[i];
            return gains.dry * dry + gains.wet * wet;
        }

        /** finish for both channels, then the DC blocker, written back into
            left and right. Always inlined, so the DC states stay in registers. */
        forcedinline void finishStereo (StereoSample y, float* left, float* right, int i, const CrossfadeGains& gains,
                                        SampleHoldState* holds, DcBlocker::StereoPass& dc) const noexcept
        {
            const auto out = dc.process ({ finish (y.left, left[i], i, gains, holds[0]),
                                           finish (y.right, right[i], i, gains, holds[1]) });
            left[i] = out.left;
            right[i] = out.right;
        }
    };
}

void Engine::fillLfoLanes (int numSamples, const BlockControls& controls) noexcept
{
    // Unheard LFOs are stepped along inside the audio loops instead.
    if (! controls.lfosHeard)
        return;

    auto& lfo1 = lfos[0];
    auto& lfo2 = lfos[1];
    auto* lane1 = scratch.write (ScratchBuffers::lfo1);
    auto* lane2 = scratch.write (ScratchBuffers::lfo2);
    auto* laneMix = scratch.write (ScratchBuffers::lfoMix);
    const float m = controls.lfoMix;

    for (int i = 0; i < numSamples; ++i)
    {
        lane1[i] = lfo1.nextSample();
        lane2[i] = lfo2.nextSample();
        laneMix[i] = lane2[i] * m + (1.0f - m) * lane1[i];
    }

    auto laneFor = [this] (int source) -> const float*
    {
        switch (source)
        {
            case modSourceLfo1:   return scratch.read (ScratchBuffers::lfo1);
            case modSourceLfo2:   return scratch.read (ScratchBuffers::lfo2);
            case modSourceLfoMix: return scratch.read (ScratchBuffers::lfoMix);
            default:              return nullptr;
        }
    };

    for (size_t k = 0; k < modSlots.size(); ++k)
        modSourceLanes[k] = laneFor (modSlots[k].source);
}

void Engine::publishModulation (int lastSample, const BlockControls& controls) noexcept
{
    // A target that holds still is not converted and stored again every
    // block, and steady lanes already published are not even looked at.
    if (! steadyTargetsPublished)
    {
        for (auto target : allModTargets)
        {
            const float laneValue = scratch.read (ScratchBuffers::modulated (target))[lastSample];
            auto& published = publishedLaneValues[(size_t) target];

            if (laneValue != published)
            {
                published = laneValue;
                readout.publishTarget (target, ModulationReadout::parameterValueOf (target, laneValue, resonanceFactor));
            }
        }

        steadyTargetsPublished = steadyLaneLength > 0;
    }

    if (controls.lfosHeard)
    {
        for (int lane = 0; lane < numLfoLanes; ++lane)
            readout.publishLfoLane (lane, scratch.read ((ScratchBuffers::Lane) (ScratchBuffers::lfo1 + lane))[lastSample]);
        return;
    }

    // Unheard LFOs fill no lanes; where they are is what they would play next.
    const float lfo1 = lfos[0].peekNextSample(), lfo2 = lfos[1].peekNextSample();
    readout.publishLfoLane (0, lfo1);
    readout.publishLfoLane (1, lfo2);
    readout.publishLfoLane (2, lfo2 * controls.lfoMix + (1.0f - controls.lfoMix) * lfo1);
}

void Engine::fillModulatedLane (ModTarget target, const float* baseLane, float baseValue, float depthScale,
                                int numSamples) noexcept
{
    const auto* sourceLane = modSourceLanes[(size_t) target];
    auto* lane = scratch.write (ScratchBuffers::modulated (target));

    if (sourceLane == nullptr)
    {
        if (baseLane != nullptr)
            std::copy (baseLane, baseLane + numSamples, lane);
        else
            std::fill (lane, lane + numSamples, baseValue);

        return;
    }

    const float depth = modSlots[(size_t) target].depth * depthScale;
    const float ceiling = ceilingOf (target);

    if (baseLane != nullptr)
        modulateLane (lane, baseLane, sourceLane, depth, ceiling, numSamples);
    else
        modulateLane (lane, baseValue, sourceLane, depth, ceiling, numSamples);
}

int Engine::findCoefficientChanges (const float* cutoff, const float* resonance, float lastCutoff, float lastResonance,
                                    int count) noexcept
{
    auto* changes = changePoints.data();
    int numChanges = 0;

    for (int i = 0; i < count; ++i)
    {
        if (cutoff[i] != lastCutoff || resonance[i] != lastResonance)
        {
            lastCutoff = cutoff[i];
            lastResonance = resonance[i];
            changes[numChanges++] = i;
        }
    }

    changes[numChanges] = count;
    return numChanges;
}

const FilterCoefficients* Engine::fillFilterCoefficients (const float* cutoff, const float* resonance, int count) noexcept
{
    // A tangent only where cutoff or resonance moved, from the last block's
    // last values on; the tangents are then taken together, two at a time.
    const int numChanges = findCoefficientChanges (cutoff, resonance, heldCoefficients.cutoff, heldCoefficients.resonance, count);
    const auto* changes = changePoints.data();
    auto* tangents = tanArguments.data();

    for (int c = 0; c < numChanges; ++c)
        tangents[c] = StateVariableFilter::tanArgument (cutoff[changes[c]], samplePeriod, maxCutoffHz);
    tanOfEach (tangents, tangents, numChanges);

    auto* coefficients = filterCoefficients.data();
    std::fill (coefficients, coefficients + changes[0], heldCoefficients.coefficients);
    for (int c = 0; c < numChanges; ++c)
        std::fill (coefficients + changes[c], coefficients + changes[c + 1],
                   StateVariableFilter::coefficientsFromTan (tangents[c], resonance[changes[c]], samplePeriod));

    heldCoefficients = { cutoff[count - 1], resonance[count - 1], coefficients[count - 1] };
    return coefficients;
}

const CrossfadeGains* Engine::fillCrossfadeGains (const float* mix, int count) noexcept
{
    auto* gains = crossfade.data();
    float lastMix = mix[0];
    auto current = crossfadeGains (lastMix);

    for (int i = 0; i < count; ++i)
    {
        if (mix[i] != lastMix)
        {
            lastMix = mix[i];
            current = crossfadeGains (lastMix);
        }
        gains[i] = current;
    }
    return gains;
}

void Engine::processSpan (float* left, float* right, int numSamples, const BlockControls& controls) noexcept
{
    using L = ScratchBuffers;

    auto* cutoffLane = scratch.write (L::cutoff);
    auto* driveLane = scratch.write (L::drive);
    auto* gainLane = scratch.write (L::gain);
    auto* mixLane = scratch.write (L::mix);

    // Nothing smoothing and no cable heard: every lane holds one value, the
    // one the last such span filled in, as the settings have not moved since
    // (readSettings forgets the lanes when they do). Hosts run tiny blocks,
    // where filling a dozen lanes again would cost more than the audio.
    // Asked before filling: a smoother that arrives inside this span has
    // still ramped in it.
    const bool cutoffSmootherSteady = smoothers.cutoffSteady();
    const bool mixSmootherSteady = smoothers.mixSteady();
    const bool lanesSteady = ! controls.lfosHeard && smoothers.allSteady();
    const bool lanesFilled = lanesSteady && numSamples <= steadyLaneLength;

    if (! lanesFilled)
    {
        smoothers.fill (cutoffLane, driveLane, gainLane, mixLane, numSamples);
        for (int i = 0; i < numSamples; ++i)
            mixLane[i] = juce::jlimit (0.0f, 1.0f, mixLane[i]);

        modSourceLanes.fill (nullptr);
        fillLfoLanes (numSamples, controls);

        fillModulatedLane (ModTarget::cutoff, cutoffLane, 0.0f, 1.0f, numSamples);
        fillModulatedLane (ModTarget::resonance, nullptr, controls.resonanceBase, resonanceFactor, numSamples);
        fillModulatedLane (ModTarget::rate, nullptr, controls.rate, 1.0f, numSamples);
        fillModulatedLane (ModTarget::bits, nullptr, controls.bits, 1.0f, numSamples);
        fillModulatedLane (ModTarget::dryWetMix, mixLane, 0.0f, 1.0f, numSamples);
        steadyLaneLength = lanesSteady ? numSamples : 0;
        steadyTargetsPublished = false;
    }

    const float* cutoff = scratch.read (L::modulated (ModTarget::cutoff));
    const float* resonance = scratch.read (L::modulated (ModTarget::resonance));
    const float* rate = scratch.read (L::modulated (ModTarget::rate));
    const float* bits = scratch.read (L::modulated (ModTarget::bits));
    const float* mix = scratch.read (L::modulated (ModTarget::dryWetMix));

    auto unmodulated = [this] (ModTarget t) { return modSourceLanes[(size_t) t] == nullptr; };
    const bool filterSteady = cutoffSmootherSteady && unmodulated (ModTarget::cutoff) && unmodulated (ModTarget::resonance);
    const bool mixSteady = mixSmootherSteady && unmodulated (ModTarget::dryWetMix);

    if (oversamplingChoice > 0)
    {
        processOversampledSpan (left, right, numSamples, controls,
                           { cutoff, resonance, driveLane, gainLane, rate, bits },
                           fillCrossfadeGains (mix, mixSteady ? 1 : numSamples), mixSteady ? 0u : 1u);
        rememberLaneEnds (cutoff, resonance, driveLane, numSamples);
        return;
    }

    rememberLaneEnds (cutoff, resonance, driveLane, numSamples);

    // The span that filled steady lanes ran at this rate too (the Oversampling
    // setting is one of the settings), and left its one set of coefficients
    // and crossfade gains in place.
    const SharedSampleValues shared { lanesFilled ? filterCoefficients.data()
                                                  : fillFilterCoefficients (cutoff, resonance, filterSteady ? 1 : numSamples),
                                      filterSteady ? 0u : 1u,
                                      lanesFilled ? crossfade.data() : fillCrossfadeGains (mix, mixSteady ? 1 : numSamples),
                                      mixSteady ? 0u : 1u };
    const bool stepLfos = ! controls.lfosHeard;
    const OutputStage stage { controls.loFiRouting, gainLane, rate, bits };

    // The filter's feedback loop sets the pace, one long chain per sample that
    // both channels share. The sine shaper runs in passes of its own, four
    // samples at a time, so no library call sits in that loop; the cheap
    // stages ride along in its shadow.
    //
    // That is why the order of the stages is written out per routing, here
    // and again in processOversampledSpan, rather than once as a pass per
    // stage: with the output stages in a pass of their own after the filter,
    // a block runs the same instructions but costs 9 % more at the defaults
    // and 22 % more under heavy modulation, their work no longer hidden in
    // the filter's chain.
    auto* wetLeft = wetPath.getWritePointer (0);
    auto* wetRight = wetPath.getWritePointer (1);
    const bool shapeAfter = controls.distortionRouting == distortionAfterFilter;

    if (controls.distortionRouting == distortionBeforeFilter)
    {
        sineOfProductsStereo (left, right, driveLane, wetLeft, wetRight, numSamples);
    }
    else
    {
        std::copy (left, left + numSamples, wetLeft);
        std::copy (right, right + numSamples, wetRight);
    }

    StereoStateVariableFilter filter (filterStates[0], filterStates[1]);
    DcBlocker::StereoPass dc (dcBlocker);
    auto* holds = sampleHoldStates.data();

    if (shapeAfter)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = filter.process (shared.coefficientsAt (i), { wetLeft[i], wetRight[i] }, controls.filterType);
            wetLeft[i] = y.left;
            wetRight[i] = y.right;

            if (stepLfos)
                stepUnheardLfos();
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            stage.finishStereo (filter.process (shared.coefficientsAt (i), { wetLeft[i], wetRight[i] }, controls.filterType),
                                left, right, i, shared.gainsAt (i), holds, dc);

            if (stepLfos)
                stepUnheardLfos();
        }
    }

    filter.storeTo (filterStates[0], filterStates[1]);

    if (shapeAfter)
    {
        sineOfProductsStereo (wetLeft, wetRight, driveLane, wetLeft, wetRight, numSamples);

        for (int i = 0; i < numSamples; ++i)
            stage.finishStereo ({ wetLeft[i], wetRight[i] }, left, right, i, shared.gainsAt (i), holds, dc);
    }
}

void Engine::rememberLaneEnds (const float* cutoff, const float* resonance, const float* drive, int numSamples) noexcept
{
    cutoffLaneEnd = cutoff[numSamples - 1];
    resonanceLaneEnd = resonance[numSamples - 1];
    driveLaneEnd = drive[numSamples - 1];
}

void Engine::interpolateLane (const float* lane, float previous, float* oversampled, int numSamples, int factor) noexcept
{
    // A steady lane stays exactly steady: from + 0 * anything is from.
    const float step = 1.0f / (float) factor;

    for (int i = 0; i < numSamples; ++i)
    {
        const float from = i == 0 ? previous : lane[i - 1];
        const float to = lane[i];
        const float difference = to - from;
        float* out = oversampled + (size_t) i * (size_t) factor;

        for (int k = 0; k < factor - 1; ++k)
            out[k] = from + difference * ((float) (k + 1) * step);
        out[factor - 1] = to;
    }
}

void Engine::delayDryPath (float* left, float* right, int numSamples) noexcept
{
    const int delay = latencySamples();
    auto* lineLeft = dryDelay.getWritePointer (0);
    auto* lineRight = dryDelay.getWritePointer (1);
    int write = dryDelayWrite;

    for (int i = 0; i < numSamples; ++i)
    {
        lineLeft[write] = left[i];
        lineRight[write] = right[i];
        const int read = (write - delay) & dryDelayMask;
        left[i] = lineLeft[read];
        right[i] = lineRight[read];
        write = (write + 1) & dryDelayMask;
    }

    dryDelayWrite = write;
}

void Engine::processOversampledSpan (float* left, float* right, int numSamples, const BlockControls& controls,
                                const SpanLanes& lanes, const CrossfadeGains* gains, size_t gainStep) noexcept
{
    const int factor = factorOf (oversamplingChoice);
    const int oversampledCount = numSamples * factor;

    // At 2x the band guard delays the audio between the shaper and the filter,
    // so the filter's coefficients, and the drive of a shaper after it, are
    // delayed by as many host samples to stay with the audio they belong to.
    const int lag = oversamplingChoice == 1 ? ShaperBandGuard::hostLatency : 0;

    // The filter's coefficients at the rate it runs at: its tangent and its
    // Nyquist guard follow that rate.
    const float maxCutoff = oversampledMaxCutoffs[(size_t) oversamplingChoice];
    const auto coefficientsFor = [this, factor, maxCutoff] (float cutoffHz, float resonance)
    {
        return StateVariableFilter::oversampledCoefficients (cutoffHz, resonance, samplePeriod, factor, maxCutoff);
    };

    // Both lanes at the host rate, after the `lag` + 1 values before the span:
    // the one before each sample is where its ramp starts.
    auto* coefficientLane = oversampledCoefficients.data();
    auto* driveLane = oversampledLanes.getWritePointer (1);
    const int carried = lag + 1;

    if (oversampledLeadInStale)
    {
        std::fill (coefficientLane, coefficientLane + carried, coefficientsFor (cutoffLaneEnd, resonanceLaneEnd));
        std::fill (driveLane, driveLane + carried, driveLaneEnd);
        oversampledLeadInStale = false;
    }

    {
        // Tangents only where cutoff or resonance moved, taken together: the
        // host rate's and the oversampled rate's of each change side by side.
        const int numChanges = findCoefficientChanges (lanes.cutoff, lanes.resonance, cutoffLaneEnd, resonanceLaneEnd, numSamples);
        const auto* changes = changePoints.data();
        auto* tangents = tanArguments.data();

        for (int c = 0; c < numChanges; ++c)
        {
            const auto arguments = StateVariableFilter::oversampledTanArguments (lanes.cutoff[changes[c]], samplePeriod, factor, maxCutoff);
            tangents[2 * c] = arguments.host;
            tangents[2 * c + 1] = arguments.oversampled;
        }
        tanOfEach (tangents, tangents, 2 * numChanges);

        std::fill (coefficientLane + carried, coefficientLane + carried + (numChanges > 0 ? changes[0] : numSamples),
                   coefficientLane[carried - 1]);
        for (int c = 0; c < numChanges; ++c)
        {
            const auto value = StateVariableFilter::oversampledCoefficientsFromTans (tangents[2 * c], tangents[2 * c + 1],
                                                                                lanes.resonance[changes[c]], factor);
            std::fill (coefficientLane + carried + changes[c], coefficientLane + carried + changes[c + 1], value);
        }
        std::copy (lanes.drive, lanes.drive + numSamples, driveLane + carried);
    }

    const bool shapeAfter = controls.distortionRouting == distortionAfterFilter;
    auto* oversampledDrive = oversampledLanes.getWritePointer (0);
    const float* shaperDrive = driveLane + (shapeAfter ? 1 : carried);
    interpolateLane (shaperDrive, shaperDrive[-1], oversampledDrive, numSamples, factor);

    const auto up = oversampler.up (left, right, numSamples, oversamplingChoice);
    auto* upLeft = up.left;
    auto* upRight = up.right;

    if (! shapeAfter)
    {
        sineOfProductsStereo (upLeft, upRight, oversampledDrive, upLeft, upRight, oversampledCount);
    }

    // In both routings, so the latency does not depend on the routing.
    if (oversamplingChoice == 1)
        shaperBandGuard.process (upLeft, upRight, oversampledCount);

    // Cutoff and resonance are oversampled as coefficients: exact at every host
    // sample, linear steps between, so a tangent is taken per host sample
    // rather than per oversampled one. The steps are worked out here, beside the
    // filter's long chain of dependent operations, where they cost next to
    // nothing; a steady lane stays exactly steady, as from + 0 * t is from.
    const float step = 1.0f / (float) factor;
    const int type = controls.filterType;
    const int numStages = oversamplingChoice;
    auto* wetLeft = wetPath.getWritePointer (0);
    auto* wetRight = wetPath.getWritePointer (1);
    StereoStateVariableFilter filter (filterStates[0], filterStates[1]);

    const auto runFilter = [&] (auto&& emit, auto&& afterHostSample)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto& from = coefficientLane[i];
            const auto& to = coefficientLane[i + 1];
            const int first = i * factor;

            for (int k = 0; k < factor - 1; ++k)
            {
                const float t = (float) (k + 1) * step;
                auto c = to;
                c.g = from.g + (to.g - from.g) * t;
                c.h = from.h + (to.h - from.h) * t;
                c.twoRPlusG = from.twoRPlusG + (to.twoRPlusG - from.twoRPlusG) * t;
                emit (first + k, filter.process (c, { upLeft[first + k], upRight[first + k] }, type));
            }

            const int last = first + factor - 1;
            emit (last, filter.process (to, { upLeft[last], upRight[last] }, type));
            afterHostSample (i);
        }
    };

    if (shapeAfter)
    {
        runFilter ([upLeft, upRight] (int j, StereoSample y) { upLeft[j] = y.left; upRight[j] = y.right; },
                   [] (int) {});

        sineOfProductsStereo (upLeft, upRight, oversampledDrive, upLeft, upRight, oversampledCount);
        oversampler.down (wetLeft, wetRight, numSamples, numStages);
    }
    else
    {
        // Nothing between the filter and the way down, so the way down's sums
        // run in the filter's loop, where they fill the time its chain waits.
        runFilter ([this, numStages] (int j, StereoSample y) { oversampler.put (j, y.left, y.right, numStages); },
                   [&] (int i) { oversampler.settle (i, wetLeft, wetRight, numSamples, numStages); });
        oversampler.finishDown (wetLeft, wetRight, numSamples, numStages);
    }

    filter.storeTo (filterStates[0], filterStates[1]);
    std::copy (coefficientLane + numSamples, coefficientLane + numSamples + carried, coefficientLane);
    std::copy (driveLane + numSamples, driveLane + numSamples + carried, driveLane);

    if (! controls.lfosHeard)
        for (int i = 0; i < numSamples; ++i)
            stepUnheardLfos();

    delayDryPath (left, right, numSamples);

    const OutputStage stage { controls.loFiRouting, lanes.gain, lanes.rate, lanes.bits };
    DcBlocker::StereoPass dc (dcBlocker);
    auto* holds = sampleHoldStates.data();

    for (int i = 0; i < numSamples; ++i)
        stage.finishStereo ({ wetLeft[i], wetRight[i] }, left, right, i, gains[(size_t) i * gainStep], holds, dc);
}

void Engine::recoverFromNonFiniteInput (StereoSample lastOutput) noexcept
{
    // Non-finite input is silenced on the way in, but finite input huge
    // enough (1e30) can still overflow a state, which would then stay
    // poisoned for good. Ordinary input never trips these checks.
    for (auto& filter : filterStates)
        if (! std::isfinite (filter.s1) || ! std::isfinite (filter.s2))
            filter.reset();

    for (auto& hold : sampleHoldStates)
        if (! std::isfinite (hold.held))
            hold.reset();

    // In its transposed form the DC blocker can only stay poisoned through a
    // non-finite last output.
    if (! std::isfinite (lastOutput.left) || ! std::isfinite (lastOutput.right))
        dcBlocker.reset();
}

} // namespace quillmoor
