#pragma once

#include "params/BlockSettings.h"
#include "engine/ControlSmoothers.h"
#include "engine/DcBlocker.h"
#include "engine/FilterChannelState.h"
#include "params/LfoSeeds.h"
#include "engine/ModRouting.h"
#include "engine/ModulationReadout.h"
#include "params/ModTargets.h"
#include "engine/CrossfadeGains.h"
#include "engine/Oversampler.h"
#include "engine/SampleHoldState.h"
#include "engine/ShaperBandGuard.h"
#include "engine/ScratchBuffers.h"
#include "engine/StateVariableFilter.h"
#include "engine/StereoSample.h"
#include "engine/WavetableLFO.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <vector>

// Words the engine's code uses in one sense each:
//
// block        what the host hands over in one call; its settings and
//              transport hold for the whole of it.
// span         a stretch of a block that fits the scratch lanes; a block
//              longer than the host promised runs as several.
// lane         a per-sample control buffer of one span (ScratchBuffers):
//              smoothed values, LFO outputs, modulated targets. The places
//              of a SIMD vector are its elements, never lanes.
// host rate    the rate the host runs at; the oversampled path runs at 2, 4
//              or 8 times it (the Oversampling setting), between the
//              oversampler's way up and its way down.
// lead-in      the host-rate values just before a span that the oversampled
//              path's ramps start from.
// heard        an LFO is heard when a cable takes it to a target; unheard
//              LFOs fill no lanes and are only stepped along.
// steady       a lane is steady when it holds one value for the whole span:
//              nothing smoothing and no LFO heard.
// reuse        what a block takes over from the one before while nothing has
//              moved: the read settings, the steady lanes, the filter's
//              coefficients, the published values. forgetReuse drops it all.
// published    written into the ModulationReadout, for an editor to show.
//
// Modulation "raises" a value in the everyday sense: towards its ceiling.

namespace quillmoor
{

/** Resonance factor for a sample rate: 1 up to 48 kHz, then a fixed reduction
    that shrinks as the rate rises (it jumps at 48 kHz, which is intended). */
float resonanceScaleFor (double sampleRate) noexcept;

/** The whole effect on a stereo signal: smoothing, LFOs, modulation, the
    shaper, filter, lo-fi, gain, the dry/wet crossfade and the DC blocker.
    It knows nothing of plug-ins or hosts: a block's settings and transport
    come in as plain values. prepare allocates; process never does. */
class Engine
{
public:
    /** The LFOs' random waves start from fresh seeds. */
    Engine();

    /** Message thread. Draws both LFOs' random waves from `seeds` into a spare
        set; the audio thread takes it up at the start of its next block. Neither
        thread waits for the other, and process still never allocates or frees. */
    void setLfoSeeds (const LfoSeeds& seeds);

    /** The seeds last set, which the next block plays. */
    LfoSeeds lfoSeeds() const noexcept;

    /** Sizes everything for the rate and block size, then resets to `current`. */
    void prepare (double sampleRate, int maximumBlockSize, const BlockSettings& current);

    /** Back to silence: filter, hold and DC states cleared, LFOs at the start
        of their cycles, and every smoothed value at `current` with no ramp, so
        nothing fades in. Rates and LFO tables are kept. */
    void reset (const BlockSettings& current) noexcept;

    /** One block, in place. The first two channels are the stereo pair; a
        single channel runs as the left of a pair. A NaN or infinity in the
        input is heard as silence. Before prepare the audio is left as it came. */
    void process (juce::AudioBuffer<float>&, const BlockSettings&, const Transport&) noexcept;

    static constexpr double smoothingSeconds = 0.06;

    /** The rate factor of an Oversampling setting: 1, 2, 4 or 8. */
    static constexpr int factorOf (int oversampling) noexcept { return 1 << oversampling; }
    static constexpr int maxOversampling = 3;

    /** Host samples the wet path lags at the setting the last block ran (or
        prepare saw); the dry path is delayed to match. */
    int latencySamples() const noexcept { return latencyOf (oversamplingChoice); }
    /** The same for any setting; 0 before prepare. */
    int latencyOf (int oversampling) const noexcept;

    /** What the last block played, for the editor; the audio thread writes it. */
    const ModulationReadout& modulationReadout() const noexcept { return readout; }

    // What the last block left behind, for checks and tools.
    const float* lane (ScratchBuffers::Lane lane) const noexcept { return scratch.read (lane); }
    int laneCapacity() const noexcept { return scratch.capacity(); }
    float tempo() const noexcept { return currentBpm; }
    float barLength() const noexcept { return barLengthMs; }
    float lfoPhase (int lfo) const noexcept { return lfos[(size_t) lfo].phase; }
    float resonanceScale() const noexcept { return resonanceFactor; }
    double sampleRate() const noexcept { return currentSampleRate; }
    const WavetableLFO::RandomWaves& lfoRandomWaves (int lfo) const noexcept { return lfos[(size_t) lfo].currentRandomWaves(); }

private:
    /** Values derived once per block from the settings. */
    struct BlockControls
    {

        float resonanceBase;
        int filterType;
        int distortionRouting;
        float rate;
        float bits;
        int loFiRouting;
        float lfoMix;
        bool lfosHeard;
    };

    /** Filter coefficients and crossfade gains of each sample, shared by both
        channels. A step of 0 means one value holds for the whole span. */
    struct SharedSampleValues
    {
        const FilterCoefficients* coefficients;
        size_t coefficientStep;
        const CrossfadeGains* gains;
        size_t gainStep;

        const FilterCoefficients& coefficientsAt (int i) const noexcept { return coefficients[(size_t) i * coefficientStep]; }
        const CrossfadeGains& gainsAt (int i) const noexcept { return gains[(size_t) i * gainStep]; }
    };

    static ControlSmoothers::Targets smoothedTargetsFor (const BlockSettings&) noexcept;

    /** The resonance lane's unmodulated value, scaled for the sample rate. */
    float resonanceBaseFor (const BlockSettings&) const noexcept;

    /** Both LFOs' random waves. */
    struct RandomWaveSet
    {
        std::array<WavetableLFO::RandomWaves, numLfos> waves;
    };

    /** Audio thread, at the start of a block. */
    void takeUpNewRandomWaves() noexcept;

    /** True when playback starts at the very beginning. */
    bool followTransport (const Transport&) noexcept;
    BlockControls readSettings (const BlockSettings&) noexcept;
    /** The host-rate lanes a oversampled span needs beyond the shared values. */
    struct SpanLanes
    {
        const float* cutoff;
        const float* resonance;
        const float* drive;
        const float* gain;
        const float* rate;
        const float* bits;
    };

    void processSpan (float* left, float* right, int numSamples, const BlockControls&) noexcept;
    void processOversampledSpan (float* left, float* right, int numSamples, const BlockControls&, const SpanLanes&,
                            const CrossfadeGains* gains, size_t gainStep) noexcept;
    void prepareOversampling (double sampleRate, const BlockSettings& current);
    void followOversamplingSetting (const BlockSettings&) noexcept;
    /** The oversampled path back to silence: its filters, the dry path's
        delay and the lanes' lead-in. */
    void clearOversampledPath() noexcept;
    /** Nothing from earlier blocks is reused: every value the next block
        could take over while nothing moves is worked out afresh. */
    void forgetReuse() noexcept;
    void rememberLaneEnds (const float* cutoff, const float* resonance, const float* drive, int numSamples) noexcept;
    void delayDryPath (float* left, float* right, int numSamples) noexcept;
    /** Linear steps from the previous span's last value to each new one. */
    static void interpolateLane (const float* lane, float previous, float* oversampled, int numSamples, int factor) noexcept;
    void fillLfoLanes (int numSamples, const BlockControls&) noexcept;
    /** Once per block: the targets and LFO lanes at the span's last sample. */
    void publishModulation (int lastSample, const BlockControls&) noexcept;
    /** A target's modulated lane, its base from a lane or one value. */
    void fillModulatedLane (ModTarget, const float* baseLane, float baseValue, float depthScale, int numSamples) noexcept;
    /** Where cutoff or resonance differ from the sample before (from the
        given last values for the first) into changePoints, closed by count. */
    int findCoefficientChanges (const float* cutoff, const float* resonance, float lastCutoff, float lastResonance,
                                int count) noexcept;
    /** Coefficients for the span, taking a tangent only where cutoff or
        resonance differ from the sample before, the last block's last included. */
    const FilterCoefficients* fillFilterCoefficients (const float* cutoff, const float* resonance, int count) noexcept;
    const CrossfadeGains* fillCrossfadeGains (const float* mix, int count) noexcept;
    static void silenceNonFiniteSamples (float* samples, int numSamples) noexcept;
    void recoverFromNonFiniteInput (StereoSample lastOutput) noexcept;

    /** Nobody listens, but the LFOs keep running so a later patch picks them
        up where they would have been. */
    void stepUnheardLfos() noexcept
    {
        lfos[0].skipSample();
        lfos[1].skipSample();
    }

    double currentSampleRate = 44100.0;
    int oversamplingChoice = 0;
    Oversampler oversampler;
    std::array<int, maxOversampling + 1> latencies {};
    std::array<float, maxOversampling + 1> oversampledMaxCutoffs {};
    // The last host-rate values of the oversampled lanes, where the next span's ramps start.
    float cutoffLaneEnd = 0.0f, resonanceLaneEnd = 0.0f, driveLaneEnd = 1.0f;
    // The drive lane at the oversampled rate and at the host rate, and the filter's
    // coefficients for the oversampled rate at each host sample. The host-rate
    // lanes start with the values before the span, which a switch or a reset
    // makes stale.
    juce::AudioBuffer<float> oversampledLanes;
    std::vector<FilterCoefficients> oversampledCoefficients;
    bool oversampledLeadInStale = true;
    // At 2x only: the filter's saturation would fold the shaper's top harmonics.
    ShaperBandGuard shaperBandGuard;
    // The dry path's delay, long enough for the largest latency.
    juce::AudioBuffer<float> dryDelay;
    int dryDelayMask = 0;
    int dryDelayWrite = 0;
    float currentBpm = 120.0f;
    float barLengthMs = 2000.0f;
    float resonanceFactor = 1.0f;
    float samplePeriod = (float) (1.0 / 44100.0);
    float maxCutoffHz = StateVariableFilter::maxCutoffFor (44100.0);

    std::array<FilterChannelState, 2> filterStates;
    std::array<SampleHoldState, 2> sampleHoldStates;
    std::array<WavetableLFO, numLfos> lfos;

    // Three sets, one always the audio thread's and one always the message
    // thread's; they trade through the third, whose index sits in
    // `handOverWaves` with a flag saying it holds waves not yet played.
    static constexpr int freshWavesFlag = 4;
    std::unique_ptr<std::array<RandomWaveSet, 3>> randomWaveSets;
    int playingWaves = 0;
    int drawingWaves = 1;
    std::atomic<int> handOverWaves { 2 };
    std::array<std::atomic<uint32_t>, numLfos> latestSeeds {};
    static_assert (std::atomic<int>::is_always_lock_free);

    DcBlocker dcBlocker;
    ScratchBuffers scratch;
    ControlSmoothers smoothers;

    /** Each target's source this block, and the lane that source fills. */
    std::array<ModSlot, numModTargets> modSlots {};
    std::array<const float*, numModTargets> modSourceLanes {};
    ModulationReadout readout;
    /** The modulated lanes' values behind what the readout holds; NaN, so
        always published, after prepare. */
    std::array<float, numModTargets> publishedLaneValues {};
    /** The readout holds the steady lanes' values, which have not been filled since. */
    bool steadyTargetsPublished = false;

    /** The last block's settings and what readSettings made of them. */
    struct LastRead
    {
        bool valid = false;
        BlockSettings settings;
        float barLengthMs = 0.0f;
        BlockControls controls {};
    };
    LastRead lastRead;
    /** How many samples the lanes hold of one steady value each, for the
        settings lastRead holds; 0 when anything may have moved since. */
    int steadyLaneLength = 0;

    /** The host-rate coefficients of the last sample filled, and the values
        they were made from; NaN until a first span (or after prepare). */
    struct HeldCoefficients
    {
        float cutoff = std::numeric_limits<float>::quiet_NaN();
        float resonance = std::numeric_limits<float>::quiet_NaN();
        FilterCoefficients coefficients {};
    };
    HeldCoefficients heldCoefficients;

    // Per-sample values shared by both channels, sized with the scratch lanes.
    std::vector<FilterCoefficients> filterCoefficients;
    // The samples where the coefficients change, and their tangents' arguments (then the tangents).
    std::vector<int> changePoints;
    std::vector<double> tanArguments;
    std::vector<CrossfadeGains> crossfade;
    // The wet path around the filter and shaper, and a right channel for mono input.
    juce::AudioBuffer<float> wetPath;
    juce::AudioBuffer<float> spareChannel;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};

} // namespace quillmoor
