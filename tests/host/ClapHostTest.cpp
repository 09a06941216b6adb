// Our small CLAP host, first against a third-party CLAP from Debian
// (zam-plugins, also DPF-built), then against the built Quillmoor.clap.

#include "params/Parameters.h"
#include "support/ClapHost.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
const std::string zamComp = "/usr/lib/clap/ZamComp.clap";

std::unique_ptr<ClapPlugin> loadOrFail (const std::string& path, ClapPlugin::Offer offer = {})
{
    std::string error;
    auto plugin = ClapPlugin::load (path, "", 48000.0, 512, error, offer);
    EXPECT_NE (plugin, nullptr) << path << ": " << error;
    return plugin;
}
}

TEST (ClapHost, DrivesAThirdPartyClap)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "zam-plugins' CLAPs are Linux ones";
   #endif
    if (! juce::File (zamComp).existsAsFile())
        GTEST_SKIP() << "zam-plugins is not installed";

    auto plugin = loadOrFail (zamComp);
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->id().empty());
    EXPECT_FALSE (plugin->name().empty());

    // Its parameters, and their texts both ways.
    const auto parameters = plugin->parameters();
    ASSERT_FALSE (parameters.empty());
    for (const auto& p : parameters)
    {
        SCOPED_TRACE (p.name);
        EXPECT_LE (p.min, p.defaultValue);
        EXPECT_GE (p.max, p.defaultValue);
        const auto text = plugin->text (p.id, p.defaultValue);
        ASSERT_TRUE (text.has_value());
        const auto back = plugin->valueForText (p.id, *text);
        ASSERT_TRUE (back.has_value());
        EXPECT_NEAR (*back, p.defaultValue, 1.0e-3 * (p.max - p.min) + 1.0e-6);
    }

    // A value sent with a block is the value the plug-in reports.
    const auto& first = parameters.front();
    plugin->setValue (first.id, first.max);
    auto audio = noise (4096);
    plugin->process (audio, 512);
    EXPECT_DOUBLE_EQ (plugin->value (first.id), first.max);
    EXPECT_GT (audio.getMagnitude (0, 4096), 0.0f);

    // DPF offers clap.state only to plug-ins built with state: ZamComp has none.
    EXPECT_FALSE (plugin->hasState());
}

TEST (ClapHost, LoadsQuillmoorByItsIdWithItsFeatures)
{
    std::string error;
    auto plugin = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->name(), "Quillmoor");
    EXPECT_EQ (plugin->vendor(), "Tessaly_Works");
    EXPECT_EQ (plugin->features(), (std::vector<std::string> { "audio-effect", "stereo", "filter", "distortion" }));
    EXPECT_TRUE (plugin->hasState());
}

TEST (ClapHost, QuillmoorTextsBothWays)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);

    // Switches read as their names and take them back.
    const auto filterType = (uint32_t) Param::filterType;
    EXPECT_EQ (plugin->text (filterType, 2.0), "Band-pass");
    EXPECT_EQ (plugin->valueForText (filterType, "Notch"), 3.0);
    EXPECT_EQ (plugin->text ((uint32_t) Param::lfo1SyncedRate, 9.0), "1/8");
    EXPECT_EQ (plugin->text ((uint32_t) Param::oversampling, 2.0), "4x");

    // Continuous ones are plain numbers in the parameter's own units.
    const auto cutoff = (uint32_t) Param::cutoff;
    ASSERT_TRUE (plugin->text (cutoff, 1200.0).has_value());
    EXPECT_DOUBLE_EQ (std::atof (plugin->text (cutoff, 1200.0)->c_str()), 1200.0);
    EXPECT_EQ (plugin->valueForText (cutoff, "800"), 800.0);
}

TEST (ClapHost, QuillmoorLatencyFollowsOversampling)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);
    auto audio = noise (2048);
    plugin->process (audio, 512);
    const auto off = plugin->latency();

    plugin->setValue ((uint32_t) Param::oversampling, 2.0);
    plugin->process (audio, 512);
    EXPECT_GT (plugin->latency(), off);
    EXPECT_GE (plugin->restartRequests, 1) << "a latency change while active asks the host for a restart";
}

// DPF's CLAP wrapper calls the host's clap.latency without checking that the
// host offers it, once a latency change was seen while processing (it asks
// for a restart then, and tells clap.latency at deactivate). Quillmoor's
// latency changes only with Oversampling, so a host offering no extension at
// all runs it and deactivates it as long as Oversampling stays where it was
// when the host activated it; changing Oversampling while processing crashes
// such a host at deactivate, as ZaMaximX2 does. Every real host offers clap.latency.
TEST (ClapHost, QuillmoorRunsInAHostOfferingNoExtensions)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH, ClapPlugin::Offer::none());
    ASSERT_NE (plugin, nullptr);
    plugin->setValue ((uint32_t) Param::filterType, 2.0);
    auto audio = noise (2048);
    plugin->process (audio, 512);
    EXPECT_EQ (plugin->value ((uint32_t) Param::filterType), 2.0);
    EXPECT_GT (audio.getMagnitude (0, 2048), 0.0f);
    plugin.reset();
}
