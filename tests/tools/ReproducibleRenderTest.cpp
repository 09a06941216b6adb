// Renders of the demo and of every factory preset through the built module,
// as quillmoor-render makes them, must be the same at every block size, in
// every new instance, and on every machine: their fingerprints are kept in
// tests/data/render-fingerprints.txt. ctest also runs these with the C
// library's AVX2/FMA code paths switched off, against the same file.
//
// After a deliberate change of sound, rewrite the file with
// QUILLMOOR_WRITE_RENDER_FINGERPRINTS=1 and say why in the commit.

#include "render/DemoSignal.h"
#include "render/OfflineRenderer.h"
#include "render/PluginLoader.h"
#include "render/HostedSettings.h"
#include "render/ParameterSetting.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using namespace quillmoor;

namespace
{
const juce::File fingerprintFile { QUILLMOOR_RENDER_FINGERPRINTS };

/** FNV-1a over the samples' bytes: any change of any bit changes it. */
juce::String fingerprintOf (const juce::AudioBuffer<float>& audio)
{
    juce::uint64 hash = 0xcbf29ce484222325ull;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (audio.getReadPointer (ch));
        for (size_t i = 0; i < (size_t) audio.getNumSamples() * sizeof (float); ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

/** The first second of the demo through a new instance, with the preset's
    state if given, at an Oversampling choice (0 is off). */
juce::AudioBuffer<float> renderDemo (const juce::File& preset, int blockSize, int oversampling)
{
    const auto demo = render::DemoSignal::make();
    juce::AudioBuffer<float> input (2, (int) render::DemoSignal::sampleRate);
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, demo, ch, 0, input.getNumSamples());

    std::unique_ptr<juce::AudioPluginInstance> instance;
    const auto loaded = render::loadPlugin (test::PluginHost::modulePath(), render::DemoSignal::sampleRate, blockSize, instance);
    EXPECT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    if (! loaded.wasOk())
        return {};

    if (preset != juce::File())
    {
        const auto applied = render::applyPreset (*instance, preset);
        EXPECT_TRUE (applied.wasOk()) << applied.getErrorMessage();
    }

    if (oversampling > 0)
    {
        render::ParameterSetting setting;
        const auto parsed = render::parseParameterSetting ("Oversampling=" + juce::String (oversampling), setting);
        const auto applied = parsed.wasOk() ? render::applyParameterSettings (*instance, { setting }) : parsed;
        EXPECT_TRUE (applied.wasOk()) << applied.getErrorMessage();
    }

    juce::AudioBuffer<float> output (2, input.getNumSamples());
    int written = 0;
    render::RenderRequest request;
    request.input = &input;
    request.sampleRate = render::DemoSignal::sampleRate;
    request.blockSize = blockSize;
    request.bpm = render::DemoSignal::bpm;
    request.consumeBlock = [&] (const juce::AudioBuffer<float>& block, int numSamples)
    {
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, written, block, ch, 0, numSamples);
        written += numSamples;
        return juce::Result::ok();
    };

    EXPECT_TRUE (render::renderOffline (*instance, request).wasOk());
    return output;
}

std::map<juce::String, juce::String> readFingerprints()
{
    std::map<juce::String, juce::String> result;
    juce::StringArray lines;
    lines.addLines (fingerprintFile.loadFileAsString());
    for (const auto& line : lines)
        if (line.containsChar (' ') && ! line.startsWithChar ('#'))
            result[line.upToFirstOccurrenceOf (" ", false, false)] = line.fromFirstOccurrenceOf (" ", false, false).trim();
    return result;
}
}

TEST (ReproducibleRender, SameAtEveryBlockSizeInEveryInstanceOnEveryMachine)
{
    struct Render
    {
        juce::String name;
        juce::File preset;
        int oversampling = 0;
    };

    std::vector<Render> renders { { "demo", {} } };
    auto presets = juce::File (QUILLMOOR_PRESETS_DIR).findChildFiles (juce::File::findFiles, false, "*.qmp");
    presets.sort();
    for (const auto& preset : presets)
        renders.push_back ({ preset.getFileNameWithoutExtension(), preset });

    // The oversampled rates run paths of their own (the half-band stages, the 2x
    // band guard, the filter's coefficients between host samples): a few
    // driven, resonant sounds hold their bits too.
    const auto presetFile = [] (const char* name) { return juce::File (QUILLMOOR_PRESETS_DIR).getChildFile (juce::String (name) + ".qmp"); };
    renders.push_back ({ "demo@2x", {}, 1 });
    renders.push_back ({ "Total_Meltdown@2x", presetFile ("Total_Meltdown"), 1 });
    renders.push_back ({ "Resonant_Sweep@4x", presetFile ("Resonant_Sweep"), 2 });
    renders.push_back ({ "Resonant_Folder@8x", presetFile ("Resonant_Folder"), 3 });

    const auto expected = readFingerprints();
    juce::String written = "# First second of the demo through the module: name (@ an Oversampling factor), then fingerprint.\n";

    for (const auto& render : renders)
    {
        SCOPED_TRACE (render.name);

        const auto reference = fingerprintOf (renderDemo (render.preset, 512, render.oversampling));
        for (const int blockSize : { 1, 7, 64, 4096 })
            EXPECT_EQ (fingerprintOf (renderDemo (render.preset, blockSize, render.oversampling)), reference) << "block size " << blockSize;

        written << render.name << " " << reference << "\n";
        const auto known = expected.find (render.name);
        if (known == expected.end())
            ADD_FAILURE() << "no fingerprint kept for " << render.name;
        else
            EXPECT_EQ (reference, known->second) << "the sound changed";
    }

    if (juce::SystemStats::getEnvironmentVariable ("QUILLMOOR_WRITE_RENDER_FINGERPRINTS", {}) == "1")
        fingerprintFile.replaceWithText (written);
}
