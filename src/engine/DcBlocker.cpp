#include "engine/DcBlocker.h"

#include "engine/DoubleTan.h"

namespace quillmoor
{

std::array<double, 6> DcBlocker::highPassCoefficients (double sampleRate) noexcept
{
    // JUCE's makeHighPass step for step, with our own tangent: the C
    // library's could differ in its last bit from one system to another.
    constexpr double pi = 3.1415926535897932384626433832795;
    constexpr double inverseQ = 1.0 / (double) 0.70710678118654752440L;

    const double n = tanDouble (pi * cutoffHz / sampleRate);
    const double nSquared = n * n;
    const double c1 = 1.0 / (1.0 + inverseQ * n + nSquared);
    return { c1, c1 * -2.0, c1, 1.0, c1 * 2.0 * (nSquared - 1.0), c1 * (1.0 - inverseQ * n + nSquared) };
}

void DcBlocker::prepare (double sampleRate)
{
    const auto c = highPassCoefficients (sampleRate); // a0 is 1
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[4];
    a2 = c[5];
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
