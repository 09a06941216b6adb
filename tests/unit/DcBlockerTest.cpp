/*
 * Sends one noise signal through two DcBlocker objects and a pair of JUCE filters, then requires
 * equal floats at every sample. Each of the three keeps its state from block to block, so an error
 * in carrying state over a block boundary shows in the samples that follow it. The filters are
 * built anew for each sample rate, so no state passes from one rate to the next.
 */
#include "engine/DcBlocker.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <vector>

using namespace quillmoor;

// The DC blocker runs sample by sample inside the engine's loop. It must give
// exactly what JUCE's double-precision IIR high-pass gives, whatever the
// block sizes, and its stereo pass exactly what its per-channel step gives.
TEST (DcBlocker, MatchesJucesDoubleFilterBitForBitAtAnyBlockSize)
{
    using Filter = juce::dsp::IIR::Filter<double>;
    using Coefficients = juce::dsp::IIR::Coefficients<double>;

    for (const double sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        DcBlocker perChannel, stereo;
        perChannel.prepare (sampleRate);
        stereo.prepare (sampleRate);

        Filter reference[2];
        for (auto& filter : reference)
        {
            filter.coefficients = Coefficients::makeHighPass (sampleRate, 15.0);
            filter.reset();
        }

        // Noise with an offset, then silence while the states decay.
        juce::Random random (7);
        // The first five blocks carry 512 + 1 + 37 + 4096 + 64 = 4710 samples of noise between
        // -0.2 and 0.8, the last two 8192 samples of silence.
        const std::vector<int> blockSizes { 512, 1, 37, 4096, 64, 4096, 4096 };

        for (size_t b = 0; b < blockSizes.size(); ++b)
        {
            juce::AudioBuffer<float> input (2, blockSizes[b]);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    input.setSample (ch, i, b < 5 ? 0.3f + random.nextFloat() - 0.5f : 0.0f);

            auto ours = input;
            perChannel.process (ours);

            auto pair = input;
            {
                // The pass ends with this scope, before the next block makes another, so the
                // filter state has to travel through `stereo`.
                DcBlocker::StereoPass pass (stereo);
                auto* left = pair.getWritePointer (0);
                auto* right = pair.getWritePointer (1);
                for (int i = 0; i < pair.getNumSamples(); ++i)
                {
                    const auto out = pass.process ({ left[i], right[i] });
                    left[i] = out.left;
                    right[i] = out.right;
                }
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                {
                    // Each call advances the reference, so it runs once per sample and serves both
                    // comparisons. It works in double and narrows to float only here.
                    const auto expected = (float) reference[ch].processSample ((double) input.getSample (ch, i));
                    ASSERT_EQ (ours.getSample (ch, i), expected)
                        << sampleRate << " Hz, block " << b << ", channel " << ch << ", sample " << i;
                    ASSERT_EQ (pair.getSample (ch, i), expected)
                        << sampleRate << " Hz, block " << b << ", channel " << ch << ", sample " << i;
                }
        }
    }
}
