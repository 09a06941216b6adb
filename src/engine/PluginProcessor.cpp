#include "engine/PluginProcessor.h"
#include "engine/FloatSine.h"
#include "engine/LoFi.h"
#include "editor/PluginEditor.h"
#include "state/Preferences.h"
#include "state/PresetLibrary.h"
#include "state/StateBlob.h"

namespace quillmoor
{

namespace
{
    constexpr int numChannels = 2;
    constexpr int numLfos = 2;
}

juce::AudioProcessor::BusesProperties QuillmoorAudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

float resonanceScaleFor (double sampleRate) noexcept
{
    if (sampleRate > 48000.0)
        return 1.0f - (float) (44100.0 / sampleRate) * 0.4f;

    return 1.0f;
}

QuillmoorAudioProcessor::QuillmoorAudioProcessor()
    : AudioProcessor (stereoBuses()),
      apvts (*this, &undoManager, "Quillmoor", createParameterLayout (parameterIDs, parameterRanges))
{
    rawParameters.cache (apvts, parameterIDs);

    filterStates.resize (numChannels);
    sampleHoldStates.resize (numChannels);
    lfos.resize (numLfos);

    // Ceilings that modulation pushes each target towards.
    modTargets = { { juce::jmax (parameterRanges.cutoff.end, parameterRanges.cutoff.start), nullptr },
                   { 1.0f, nullptr },
                   { juce::jmax (parameterRanges.rate.end, parameterRanges.rate.start), nullptr },
                   { juce::jmax (parameterRanges.bits.end, parameterRanges.bits.start), nullptr },
                   { 1.0f, nullptr } };
    modSlots.resize (numModTargets);

    presetsDirectory().createDirectory();
    propertiesFile = createPreferencesFile();
    presetState.initialise (apvts, "Dazar_Avo");
}

QuillmoorAudioProcessor::~QuillmoorAudioProcessor()
{
    if (propertiesFile != nullptr)
        propertiesFile->saveIfNeeded();
}

const juce::String QuillmoorAudioProcessor::getName() const { return "Quillmoor"; }

void QuillmoorAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    resonanceScale = resonanceScaleFor (sampleRate);

    for (auto& state : filterStates)
        state.reset();

    for (auto& state : sampleHoldStates)
        state.reset();

    for (auto& lfo : lfos)
        lfo.resetPhase();

    scratch.prepare (maximumExpectedSamplesPerBlock);
    if ((int) filterCoefficients.size() != scratch.capacity())
    {
        filterCoefficients.resize ((size_t) scratch.capacity());
        crossfade.resize ((size_t) scratch.capacity());
        wetPath.setSize (2, scratch.capacity());
    }

    samplePeriod = (float) (1.0 / sampleRate);
    maxCutoffHz = StateVariableFilter::maxCutoffFor (sampleRate);

    for (auto* smoother : { &cutoffSmoother, &driveSmoother, &gainSmoother, &mixSmoother })
        smoother->reset (sampleRate, smoothingSeconds);

    dcBlocker.prepare ({ sampleRate, (juce::uint32) juce::jmax (1, maximumExpectedSamplesPerBlock),
                         (juce::uint32) getTotalNumOutputChannels() });
}

void QuillmoorAudioProcessor::releaseResources() {}

bool QuillmoorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& input = layouts.getMainInputChannelSet();
    const auto& output = layouts.getMainOutputChannelSet();

    return ! input.isDisabled()
        && ! output.isDisabled()
        && output == juce::AudioChannelSet::stereo()
        && input == output;
}

void QuillmoorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const bool transportRestarted = readPlayHead();
    const int numSamples = buffer.getNumSamples();

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // Not prepared yet: nothing sized, so leave the audio as it came.
    if (scratch.capacity() == 0 || numSamples == 0)
        return;

    const auto settings = readBlockSettings();

    if (transportRestarted)
        for (auto& lfo : lfos)
            lfo.resetPhase();

    // A block longer than the host promised is run in pieces the lanes can hold.
    for (int start = 0; start < numSamples; start += scratch.capacity())
        processSpan (buffer, start, juce::jmin (scratch.capacity(), numSamples - start), settings);

    dcBlocker.endBlock();

    recoverFromNonFiniteInput (buffer, juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels()));
}

bool QuillmoorAudioProcessor::readPlayHead()
{
    double bpm = 120.0;
    bool restarted = false;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            if (const auto hostBpm = position->getBpm())
                bpm = *hostBpm;

            const auto time = position->getTimeInSamples();
            restarted = position->getIsPlaying() && time.hasValue() && *time == 0;
        }
    }

    currentBpm = juce::jmax (1.0f, (float) bpm);
    barLengthMs = 60000.0f / currentBpm * 4.0f;
    return restarted;
}

QuillmoorAudioProcessor::BlockSettings QuillmoorAudioProcessor::readBlockSettings()
{
    const auto& p = rawParameters;
    BlockSettings s {};

    cutoffSmoother.setTargetValue (p.cutoff->load());
    s.resonanceBase = p.resonance->load() * 0.01f * resonanceScale;
    s.filterType = juce::roundToInt (p.filterType->load());
    s.distortionRouting = juce::roundToInt (p.distortionRouting->load());
    driveSmoother.setTargetValue (1.0f + p.drive->load() * 0.01f * 14.0f);
    s.rate = (float) juce::roundToInt (p.rate->load());
    s.bits = (float) juce::roundToInt (p.bits->load());
    s.loFiRouting = juce::roundToInt (p.loFiRouting->load());
    gainSmoother.setTargetValue (juce::Decibels::decibelsToGain (p.amplitude->load()));
    mixSmoother.setTargetValue (p.dryWetMix->load() * 0.01f);

    for (size_t i = 0; i < lfos.size(); ++i)
    {
        const bool synced = p.lfoSync[i]->load() > 0.5f;
        const float frequency = WavetableLFO::frequencyFor (synced, p.lfoRate[i]->load(),
                                                            juce::roundToInt (p.lfoSyncedRate[i]->load()), barLengthMs);
        lfos[i].setRate (frequency, currentSampleRate);
        lfos[i].setWave (juce::roundToInt (p.lfoWave[i]->load()));
    }

    s.lfoMix = p.lfosMix->load() * 0.01f;

    s.lfosHeard = false;
    for (size_t k = 0; k < modSlots.size(); ++k)
    {
        modSlots[k].source = juce::roundToInt (p.modSource[k]->load());
        modSlots[k].depth = p.modDepth[k]->load();
        s.lfosHeard = s.lfosHeard || (modSlots[k].source >= modSourceLfo1 && modSlots[k].source <= modSourceLfoMix);
    }

    return s;
}

namespace
{
    /** The audio-rate work on one sample of one channel, reading the lanes. */
    struct ChannelStage
    {
        int distortionRouting;
        int filterType;
        int loFiRouting;
        const float* drive;
        const float* gain;
        const float* rate;
        const float* bits;

        float beforeFilter (float x, int i) const noexcept
        {
            return distortionRouting == distortionBeforeFilter ? sineShape (x, drive[i]) : x;
        }

        float afterFilter (float y, float dry, int i, const CrossfadeGains& gains, SampleHoldState& hold) const noexcept
        {
            if (distortionRouting == distortionAfterFilter)
                y = sineShape (y, drive[i]);

            return finish (y, dry, i, gains, hold);
        }

        /** Lo-fi, gain and the dry/wet mix: everything after the shaper. */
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

        float process (float x, int i, const FilterCoefficients& coefficients, const CrossfadeGains& gains,
                       FilterChannelState& filter, SampleHoldState& hold) const noexcept
        {
            const float y = StateVariableFilter::process (filter, coefficients, beforeFilter (x, i), filterType);
            return afterFilter (y, x, i, gains, hold);
        }
    };

    /** Returns true when the lane came out as one constant value. */
    bool fillFromSmoother (juce::SmoothedValue<float>& smoother, float* lane, int numSamples)
    {
        if (! smoother.isSmoothing())
        {
            std::fill (lane, lane + numSamples, smoother.getTargetValue());
            return true;
        }

        for (int i = 0; i < numSamples; ++i)
            lane[i] = smoother.getNextValue();
        return false;
    }
}

void QuillmoorAudioProcessor::fillLfoLanes (int numSamples, const BlockSettings& settings)
{
    auto& lfo1 = lfos[0];
    auto& lfo2 = lfos[1];

    // Unheard LFOs are stepped along inside the audio loops instead.
    if (! settings.lfosHeard)
        return;

    auto* lane1 = scratch.write (ScratchBuffers::lfo1);
    auto* lane2 = scratch.write (ScratchBuffers::lfo2);
    auto* laneMix = scratch.write (ScratchBuffers::lfoMix);
    const float m = settings.lfoMix;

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

    for (size_t k = 0; k < modTargets.size(); ++k)
        modTargets[k].sourceLane = laneFor (modSlots[k].source);
}

const float* QuillmoorAudioProcessor::modulatedLane (int target, ScratchBuffers::Lane out, const float* baseLane,
                                                    float baseValue, float depthScale, int numSamples)
{
    const auto& modTarget = modTargets[(size_t) target];
    auto* lane = scratch.write (out);

    if (modTarget.sourceLane == nullptr)
    {
        if (baseLane != nullptr)
            std::copy (baseLane, baseLane + numSamples, lane);
        else
            std::fill (lane, lane + numSamples, baseValue);

        return lane;
    }

    const float depth = modSlots[(size_t) target].depth * depthScale;

    if (baseLane != nullptr)
        modulateLane (lane, baseLane, modTarget.sourceLane, depth, modTarget.maxValue, numSamples);
    else
        modulateLane (lane, baseValue, modTarget.sourceLane, depth, modTarget.maxValue, numSamples);

    return lane;
}

const FilterCoefficients* QuillmoorAudioProcessor::fillFilterCoefficients (const float* cutoff, const float* resonance, int count)
{
    auto* coefficients = filterCoefficients.data();
    float lastCutoff = cutoff[0], lastResonance = resonance[0];
    auto current = StateVariableFilter::coefficients (lastCutoff, lastResonance, samplePeriod, maxCutoffHz);

    for (int i = 0; i < count; ++i)
    {
        if (cutoff[i] != lastCutoff || resonance[i] != lastResonance)
        {
            lastCutoff = cutoff[i];
            lastResonance = resonance[i];
            current = StateVariableFilter::coefficients (lastCutoff, lastResonance, samplePeriod, maxCutoffHz);
        }
        coefficients[i] = current;
    }
    return coefficients;
}

const CrossfadeGains* QuillmoorAudioProcessor::fillCrossfadeGains (const float* mix, int count)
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

void QuillmoorAudioProcessor::processSpan (juce::AudioBuffer<float>& buffer, int start, int numSamples,
                                           const BlockSettings& settings)
{
    using L = ScratchBuffers;

    auto* cutoffLane = scratch.write (L::cutoff);
    auto* driveLane = scratch.write (L::drive);
    auto* gainLane = scratch.write (L::gain);
    auto* mixLane = scratch.write (L::mix);

    const bool cutoffSmootherSteady = fillFromSmoother (cutoffSmoother, cutoffLane, numSamples);
    fillFromSmoother (driveSmoother, driveLane, numSamples);
    fillFromSmoother (gainSmoother, gainLane, numSamples);
    const bool mixSmootherSteady = fillFromSmoother (mixSmoother, mixLane, numSamples);
    for (int i = 0; i < numSamples; ++i)
        mixLane[i] = juce::jlimit (0.0f, 1.0f, mixLane[i]);

    for (auto& target : modTargets)
        target.sourceLane = nullptr;

    fillLfoLanes (numSamples, settings);

    const float* cutoff = modulatedLane (0, L::modCutoff, cutoffLane, 0.0f, 1.0f, numSamples);
    const float* resonance = modulatedLane (1, L::modResonance, nullptr, settings.resonanceBase, resonanceScale, numSamples);
    const float* rate = modulatedLane (2, L::modRate, nullptr, settings.rate, 1.0f, numSamples);
    const float* bits = modulatedLane (3, L::modBits, nullptr, settings.bits, 1.0f, numSamples);
    const float* mix = modulatedLane (4, L::modMix, mixLane, 0.0f, 1.0f, numSamples);

    const bool filterSteady = cutoffSmootherSteady && modTargets[0].sourceLane == nullptr && modTargets[1].sourceLane == nullptr;
    const bool mixSteady = mixSmootherSteady && modTargets[4].sourceLane == nullptr;
    const SharedSampleValues shared { fillFilterCoefficients (cutoff, resonance, filterSteady ? 1 : numSamples),
                                      filterSteady ? 0u : 1u,
                                      fillCrossfadeGains (mix, mixSteady ? 1 : numSamples),
                                      mixSteady ? 0u : 1u };
    const bool stepLfos = ! settings.lfosHeard;

    const int numChannels = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels(), (int) filterStates.size());
    const ChannelStage stage { settings.distortionRouting, settings.filterType, settings.loFiRouting,
                               driveLane, gainLane, rate, bits };

    // Stereo: the filter's feedback loop sets the pace, one long chain per
    // sample that both channels share. The sine shaper runs in passes of its
    // own, four samples at a time, so no library call sits in that loop; the
    // cheap stages ride along in its shadow.
    if (numChannels == 2)
    {
        auto* left = buffer.getWritePointer (0, start);
        auto* right = buffer.getWritePointer (1, start);
        auto* wetLeft = wetPath.getWritePointer (0);
        auto* wetRight = wetPath.getWritePointer (1);
        const bool shapeAfter = settings.distortionRouting == distortionAfterFilter;

        if (settings.distortionRouting == distortionBeforeFilter)
        {
            sineOfProducts (left, driveLane, wetLeft, numSamples);
            sineOfProducts (right, driveLane, wetRight, numSamples);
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
                const auto y = filter.process (shared.coefficientsAt (i), { wetLeft[i], wetRight[i] }, settings.filterType);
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
                stage.finishStereo (filter.process (shared.coefficientsAt (i), { wetLeft[i], wetRight[i] }, settings.filterType),
                                    left, right, i, shared.gainsAt (i), holds, dc);

                if (stepLfos)
                    stepUnheardLfos();
            }
        }

        filter.storeTo (filterStates[0], filterStates[1]);

        if (shapeAfter)
        {
            sineOfProducts (wetLeft, driveLane, wetLeft, numSamples);
            sineOfProducts (wetRight, driveLane, wetRight, numSamples);

            for (int i = 0; i < numSamples; ++i)
                stage.finishStereo ({ wetLeft[i], wetRight[i] }, left, right, i, shared.gainsAt (i), holds, dc);
        }

        return;
    }

    if (stepLfos)
        for (int i = 0; i < numSamples; ++i)
            stepUnheardLfos();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch, start);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = dcBlocker.processSample (ch, stage.process (samples[i], i, shared.coefficientsAt (i), shared.gainsAt (i),
                                                                     filterStates[(size_t) ch], sampleHoldStates[(size_t) ch]));
    }
}

void QuillmoorAudioProcessor::recoverFromNonFiniteInput (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    // A NaN or infinity from upstream would otherwise stay in the recursive
    // states for good. Finite input never trips these checks.
    for (auto& filter : filterStates)
        if (! std::isfinite (filter.s1) || ! std::isfinite (filter.s2))
            filter.reset();

    for (auto& hold : sampleHoldStates)
        if (! std::isfinite (hold.held))
            hold.reset();

    const int last = buffer.getNumSamples() - 1;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (! std::isfinite (buffer.getSample (ch, last)))
        {
            dcBlocker.reset();
            break;
        }
    }
}

juce::AudioProcessorEditor* QuillmoorAudioProcessor::createEditor()
{
    return new QuillmoorAudioProcessorEditor (*this);
}

bool QuillmoorAudioProcessor::hasEditor() const { return true; }

double QuillmoorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuillmoorAudioProcessor::acceptsMidi() const { return true; }
bool QuillmoorAudioProcessor::producesMidi() const { return false; }
bool QuillmoorAudioProcessor::isMidiEffect() const { return false; }

int QuillmoorAudioProcessor::getNumPrograms() { return 1; }
int QuillmoorAudioProcessor::getCurrentProgram() { return 0; }
void QuillmoorAudioProcessor::setCurrentProgram (int) {}

// VST3 hosts and the SDK's validator reject a program without a name.
const juce::String QuillmoorAudioProcessor::getProgramName (int) { return "Quillmoor"; }

void QuillmoorAudioProcessor::changeProgramName (int, const juce::String&) {}

void QuillmoorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeStateBlob (apvts, presetState.presetName, destData);
}

void QuillmoorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readStateBlob (apvts, presetState.presetName, data, sizeInBytes);
}

} // namespace quillmoor

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillmoor::QuillmoorAudioProcessor();
}
