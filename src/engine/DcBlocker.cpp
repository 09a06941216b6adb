#include "engine/DcBlocker.h"

namespace quillmoor
{

void DcBlocker::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (spec.sampleRate, cutoffHz);
    const auto* raw = coefficients->getRawCoefficients(); // b0 b1 b2 a1 a2, normalised by a0
    b0 = raw[0];
    b1 = raw[1];
    b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];

    // Sized here, on the message thread, and never on the audio thread.
    states.resize (spec.numChannels);
    reset();
}

void DcBlocker::reset() noexcept
{
    for (auto& s : states)
        s = {};
}

void DcBlocker::endBlock() noexcept
{
    // JUCE's own snap, so this matches its IIR filter wherever it is built
    // (on x86 it zeroes states within 1e-8).
    for (auto& s : states)
    {
        juce::dsp::util::snapToZero (s.v1);
        juce::dsp::util::snapToZero (s.v2);
    }
}

void DcBlocker::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = juce::jmin (buffer.getNumChannels(), (int) states.size());

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = processSample (ch, samples[i]);
    }

    endBlock();
}

} // namespace quillmoor
