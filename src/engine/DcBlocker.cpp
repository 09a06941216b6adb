#include "engine/DcBlocker.h"

namespace quillmoor
{

void DcBlocker::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    // Copy into the shared coefficient set rather than replacing it, so filters
    // created before this prepare also switch to the new sample rate.
    *filter.state = *Coefficients::makeHighPass (spec.sampleRate, cutoffHz);
    filter.prepare (spec);
    reset();
}

void DcBlocker::reset()
{
    filter.reset();
}

void DcBlocker::process (juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

} // namespace quillmoor
