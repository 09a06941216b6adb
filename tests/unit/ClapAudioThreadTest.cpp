// The built Quillmoor.clap's process, DPF's CLAP wrapper and our adapter
// together, never allocates, frees or locks: parameter events arriving with
// the blocks (every switch's every value, Oversampling included) and heavy
// modulation. Only the thread inside the plug-in's process call is counted.

#include "engine/Parameters.h"
#include "support/AudioThreadCounts.h"
#include "support/ClapHost.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
std::unique_ptr<ClapPlugin> loadClap()
{
    std::string error;
    auto plugin = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

juce::AudioBuffer<float> noise (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    return buffer;
}
}

TEST (ClapAudioThread, CounterSeesInsideTheModule)
{
    // Saving the state builds strings inside the module: the hooks must see that.
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);
    const CountOnThisThread counter;
    ASSERT_TRUE (plugin->saveState().has_value());
    EXPECT_GT (counter.counts().allocations, 0);
}

TEST (ClapAudioThread, EverySettingWhileRunning)
{
    auto plugin = loadClap();
    ASSERT_NE (plugin, nullptr);

    AudioThreadCounts counts;
    int calls = 0;
    const auto counted = [&] (const std::function<void()>& call)
    {
        const CountOnThisThread audioThread;
        call();
        counts += audioThread.counts();
        ++calls;
    };

    // Heavy modulation first, then every whole value of every switch, one per block.
    for (const auto& [p, v] : { std::pair { Param::cutoffModSource, 1.0 }, { Param::cutoffModDepth, 0.8 },
                                { Param::resonanceModSource, 2.0 }, { Param::resonanceModDepth, 0.5 },
                                { Param::rateModSource, 3.0 }, { Param::rateModDepth, 0.6 },
                                { Param::bitsModSource, 1.0 }, { Param::bitsModDepth, 0.7 },
                                { Param::resonance, 95.0 }, { Param::drive, 80.0 }, { Param::lfo2Wave, 6.0 } })
        plugin->setValue ((uint32_t) p, v);

    auto audio = noise (2048);
    plugin->process (audio, 512, counted);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& info = parameterTable[(size_t) i];
        for (int choice = 0; choice < info.choices.count; ++choice)
        {
            plugin->setValue ((uint32_t) i, info.start + choice);
            auto block = noise (512);
            plugin->process (block, 512, counted);
        }
    }

    EXPECT_GT (calls, 60);
    EXPECT_EQ (counts.allocations, 0) << "allocations on the audio thread";
    EXPECT_EQ (counts.frees, 0) << "frees on the audio thread";
    EXPECT_EQ (counts.locks, 0) << "locks on the audio thread";
}
