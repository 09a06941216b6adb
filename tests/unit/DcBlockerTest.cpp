#include "engine/DcBlocker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoor;

// The DC blocker runs sample by sample inside the engine's loop. It must give
// exactly what JUCE's IIR high-pass gives when run over whole blocks, decayed
// states snapped to zero at the end of each block included.
TEST (DcBlocker, MatchesJuceBlockFilterBitForBit)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    for (const double sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        const juce::dsp::ProcessSpec spec { sampleRate, 4096, 2 };

        DcBlocker blocker;
        blocker.prepare (spec);

        juce::dsp::ProcessorDuplicator<Filter, Coefficients> reference;
        *reference.state = *Coefficients::makeHighPass (sampleRate, 15.0f);
        reference.prepare (spec);
        reference.reset();

        juce::Random random (7);
        // Noise with an offset, then enough silence for the states to decay
        // into the snap: the last block must come out as exact zeros.
        std::vector<int> blockSizes { 512, 1, 37, 4096, 64 };
        const size_t firstSilent = blockSizes.size();
        blockSizes.resize (firstSilent + 24, 4096);

        for (size_t b = 0; b < blockSizes.size(); ++b)
        {
            juce::AudioBuffer<float> ours (2, blockSizes[b]);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    ours.setSample (ch, i, b < firstSilent ? 0.3f + random.nextFloat() - 0.5f : 0.0f);

            auto theirs = ours;
            blocker.process (ours);
            juce::dsp::AudioBlock<float> block (theirs);
            reference.process (juce::dsp::ProcessContextReplacing<float> (block));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < ours.getNumSamples(); ++i)
                    ASSERT_EQ (ours.getSample (ch, i), theirs.getSample (ch, i))
                        << sampleRate << " Hz, block " << b << ", channel " << ch << ", sample " << i;

            if (b + 1 == blockSizes.size())
                EXPECT_EQ (ours.getMagnitude (0, ours.getNumSamples()), 0.0f) << sampleRate << " Hz";
        }
    }
}
