// The CLAP's and the LV2's process paths never allocate, free or lock: our
// CLAP wrapper's process with parameter events arriving inside the blocks
// (each a cut there), its bypass, and its editor open; DPF's LV2 wrapper with our adapter, its
// run() with its control ports changed between
// blocks (every switch's every value, Oversampling included, after heavy
// modulation). Only the thread inside the plug-in's call is counted.

#include "params/Parameters.h"
#include "support/AudioThreadCounts.h"
#include "support/ClapHost.h"
#include "support/ProcessorHelpers.h"
#include "support/Lv2Module.h"
#include "clap/ext/params.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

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

/** Counts inside each call it makes. */
struct Counted
{
    AudioThreadCounts counts;
    int calls = 0;

    std::function<void (const std::function<void()>&)> around()
    {
        return [this] (const std::function<void()>& call)
        {
            const CountOnThisThread audioThread;
            call();
            counts += audioThread.counts();
            ++calls;
        };
    }

    void expectNone() const
    {
        EXPECT_GT (calls, 60);
        EXPECT_EQ (counts.allocations, 0) << "allocations on the audio thread";
        EXPECT_EQ (counts.frees, 0) << "frees on the audio thread";
        EXPECT_EQ (counts.locks, 0) << "locks on the audio thread";
    }
};

const std::pair<Param, float> heavyModulation[] {
    { Param::cutoffModSource, 1.0f }, { Param::cutoffModDepth, 0.8f }, { Param::resonanceModSource, 2.0f },
    { Param::resonanceModDepth, 0.5f }, { Param::rateModSource, 3.0f }, { Param::rateModDepth, 0.6f },
    { Param::bitsModSource, 1.0f }, { Param::bitsModDepth, 0.7f }, { Param::resonance, 95.0f },
    { Param::drive, 80.0f }, { Param::lfo2Wave, 6.0f },
};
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
    Counted counted;

    for (const auto& [p, v] : heavyModulation)
        plugin->setValue ((uint32_t) p, v);
    auto audio = noise (2048);
    plugin->process (audio, 512, counted.around());

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& info = parameterTable[(size_t) i];
        for (int choice = 0; choice < info.choices.count; ++choice)
        {
            plugin->setValue ((uint32_t) i, info.start + (float) choice, (uint32_t) (37 * choice) % 512);
            plugin->setValue ((uint32_t) Param::cutoff, 200.0 + 100.0 * choice, 500);
            auto block = noise (512);
            plugin->process (block, 512, counted.around());
        }
    }

    // The host's bypass, on and off inside blocks.
    uint32_t bypass = 0;
    for (const auto& p : plugin->parameters())
        if ((p.flags & CLAP_PARAM_IS_BYPASS) != 0)
            bypass = p.id;
    for (int round = 0; round < 4; ++round)
    {
        plugin->setValue (bypass, round % 2 == 0 ? 1.0 : 0.0, 128);
        auto block = noise (512);
        plugin->process (block, 512, counted.around());
    }

    counted.expectNone();
}

#if JUCE_LINUX
// The CLAP's editor open in a host window, following the host's automation
// and animating its cables and meters between the blocks, while the blocks
// run: the blocks still allocate, free and lock nothing.
TEST (ClapAudioThread, WithTheEditorOpenAndFollowingTheHost)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    // Off the screen, where it covers no window test's window on the same display.
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), -4000, -4000, 640, 400, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    {
        auto plugin = loadClap();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->openEditor (window));
        Counted counted;

        for (const auto& [p, v] : heavyModulation)
            plugin->setValue ((uint32_t) p, v);
        for (int block = 0; block < 80; ++block)
        {
            // The host's automation, which the editor's knobs and cables follow.
            plugin->setValue ((uint32_t) Param::cutoff, 200.0 + 40.0 * block, (uint32_t) (block * 7) % 512);
            plugin->setValue ((uint32_t) Param::lfo1Wave, (double) (block % 7), 300);
            plugin->setValue ((uint32_t) Param::dryWetMixModSource, (double) (block % 4));
            auto audio = noise (512);
            plugin->process (audio, 512, counted.around());
            plugin->runTimers();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        counted.expectNone();
        plugin->closeEditor();
    }

    XDestroyWindow (display, window);
    XCloseDisplay (display);
}
#endif

TEST (Lv2AudioThread, EverySettingWhileRunning)
{
    std::string error;
    auto plugin = Lv2Module::load (QUILLMOOR_LV2_PATH, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    Counted counted;

    for (const auto& [p, v] : heavyModulation)
        plugin->setControl ((int) p, v);
    auto audio = noise (2048);
    plugin->process (audio, 512, counted.around());
    EXPECT_GT (audio.getMagnitude (0, 2048), 0.0f);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& info = parameterTable[(size_t) i];
        for (int choice = 0; choice < info.choices.count; ++choice)
        {
            plugin->setControl (i, info.start + (float) choice);
            auto block = noise (512);
            plugin->process (block, 512, counted.around());
        }
    }

    // The host's bypass (the enabled port, last) and back.
    for (const float enabled : { 0.0f, 1.0f, 0.0f })
    {
        plugin->setControl (numParameters, enabled);
        auto block = noise (512);
        plugin->process (block, 512, counted.around());
    }

    counted.expectNone();
    EXPECT_GT (plugin->latency(), 0.0f) << "Oversampling was left at 8x: its latency is on the port";
}
