#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace quillmoor
{

/** The four controls that glide to a new setting instead of jumping to it:
    cutoff (Hz), drive (the shaper's gain), output gain (linear) and the
    dry/wet mix (0 to 1), each a linear ramp. */
class ControlSmoothers
{
public:
    struct Targets
    {
        float cutoff, drive, gain, mix;
    };

    /** Ramps last `seconds` at `sampleRate` from now on. */
    void prepare (double sampleRate, double seconds) noexcept
    {
        cutoff.reset (sampleRate, seconds);
        drive.reset (sampleRate, seconds);
        gain.reset (sampleRate, seconds);
        mix.reset (sampleRate, seconds);
    }

    /** At `targets` at once, with no ramp. */
    void jumpTo (const Targets& targets) noexcept
    {
        cutoff.setCurrentAndTargetValue (targets.cutoff);
        drive.setCurrentAndTargetValue (targets.drive);
        gain.setCurrentAndTargetValue (targets.gain);
        mix.setCurrentAndTargetValue (targets.mix);
    }

    /** Ramps towards `targets` from wherever each control is. */
    void glideTo (const Targets& targets) noexcept
    {
        cutoff.setTargetValue (targets.cutoff);
        drive.setTargetValue (targets.drive);
        gain.setTargetValue (targets.gain);
        mix.setTargetValue (targets.mix);
    }

    bool cutoffSteady() const noexcept { return ! cutoff.isSmoothing(); }
    bool mixSteady() const noexcept { return ! mix.isSmoothing(); }
    bool allSteady() const noexcept
    {
        return cutoffSteady() && mixSteady() && ! drive.isSmoothing() && ! gain.isSmoothing();
    }

    /** The next `numSamples` values of each control into its lane. */
    void fill (float* cutoffLane, float* driveLane, float* gainLane, float* mixLane, int numSamples) noexcept
    {
        fill (cutoff, cutoffLane, numSamples);
        fill (drive, driveLane, numSamples);
        fill (gain, gainLane, numSamples);
        fill (mix, mixLane, numSamples);
    }

private:
    static void fill (juce::SmoothedValue<float>& smoother, float* lane, int numSamples) noexcept
    {
        if (! smoother.isSmoothing())
        {
            std::fill (lane, lane + numSamples, smoother.getTargetValue());
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            lane[i] = smoother.getNextValue();
    }

    juce::SmoothedValue<float> cutoff { 11000.0f };
    juce::SmoothedValue<float> drive { 0.0f };
    juce::SmoothedValue<float> gain { 1.0f };
    juce::SmoothedValue<float> mix { 1.0f };
};

} // namespace quillmoor
