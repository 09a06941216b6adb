#include "engine/DcBlocker.h"

#include <juce_dsp/juce_dsp.h>

namespace quillmoor
{

void DcBlocker::prepare (double sampleRate)
{
    const auto coefficients = juce::dsp::IIR::Coefficients<double>::makeHighPass (sampleRate, cutoffHz);
    const auto* raw = coefficients->getRawCoefficients(); // b0 b1 b2 a1 a2, normalised by a0
    b0 = raw[0];
    b1 = raw[1];
    b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];
    reset();
}

void DcBlocker::reset() noexcept
{
    for (auto& s : states)
        s = {};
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
}

} // namespace quillmoor
