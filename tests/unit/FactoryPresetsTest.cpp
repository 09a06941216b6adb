/*
 * Checks the preset files as they lie on disk, before any question of how they are built into the
 * plug-in. Each file is parsed as XML and its contents are compared with the parameters of a live
 * processor, then loaded, written out again and played through with noise. A separate pass checks
 * the written numbers against the parameter table without a processor, because going through one
 * would round them. The tests share only the folder listing and build their own processors, so
 * they can run in any order.
 */
#include "params/Parameters.h"
#include "state/PresetLibrary.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// These are files, not the compiled bank, and their order is whatever the folder search gives. An
// empty folder would let the loops below pass without checking anything, which is why the file
// count is tested too.
juce::Array<juce::File> factoryPresets()
{
    return juce::File (QUILLMOOR_PRESETS_DIR).findChildFiles (juce::File::findFiles, false, "*.qmp");
}
}

TEST (FactoryPresets, ShipTheStartUpPresetAndEnoughOthers)
{
    const auto files = factoryPresets();
    EXPECT_GE (files.size(), 12);
    EXPECT_TRUE (juce::File (QUILLMOOR_PRESETS_DIR).getChildFile ("Dazar_Avo.qmp").existsAsFile());
}

TEST (FactoryPresets, EachIsCompleteInRangeWrittenByTheLibraryAndSoundsFinite)
{
    for (const auto& file : factoryPresets())
    {
        SCOPED_TRACE (file.getFileName());
        QuillmoorAudioProcessor processor;

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Quillmoor");
        EXPECT_EQ (xml->getNumChildElements(), processor.getParameters().size());
        const auto seeds = lfoSeedsFromText (xml->getStringAttribute (lfoSeedsTag));
        // Stops this test if the seeds are missing or unreadable, as they are dereferenced after
        // the load.
        ASSERT_TRUE (seeds.has_value()) << "fixed LFO seeds, so the random waves sound the same every time";

        for (auto* child : xml->getChildIterator())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (child->getStringAttribute ("id")));
            ASSERT_NE (parameter, nullptr) << child->getStringAttribute ("id");
            const auto value = (float) child->getDoubleAttribute ("value");
            EXPECT_GE (value, parameter->getNormalisableRange().start) << parameter->paramID;
            EXPECT_LE (value, parameter->getNormalisableRange().end) << parameter->paramID;
        }

        ASSERT_TRUE (loadPresetFile (file, processor.apvts, &processor).wasOk());
        EXPECT_EQ (processor.lfoSeeds(), *seeds);

        // Byte for byte what the library itself writes of the same values
        // (the file's own: the parameters hold some as 0..1 rounds them).
        auto tree = juce::ValueTree::fromXml (*xml);
        // With the seeds gone from the tree, the rewritten file can only get them from the
        // processor, which is why the load above has to come first.
        tree.removeProperty (lfoSeedsTag, nullptr);
        const juce::TemporaryFile rewritten (".qmp");
        ASSERT_TRUE (savePresetFile (tree, rewritten.getFile(), &processor).wasOk());
        EXPECT_EQ (rewritten.getFile().loadFileAsString(), file.loadFileAsString());

        processor.prepareToPlay (48000.0, 512);
        auto audio = noise (48000, 0.7f);
        processInBlocks (processor, audio, 512);
        EXPECT_TRUE (allFinite (audio));
        // A loose ceiling, about 18 dB above full scale, that catches runaway output rather than
        // judging loudness.
        EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 8.0f);
    }
}

// Every value is as designed in its own units: on the parameter's steps
// counted from its start in those units, exactly (-6 dB is -6, 1 Hz is 1),
// never where a trip through 0..1 lands.
TEST (FactoryPresets, HoldTheirValuesAsDesignedInTheirOwnUnits)
{
    const auto files = factoryPresets();
    EXPECT_EQ (files.size(), 13);
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        for (const auto& info : parameterTable)
        {
            const auto* param = xml->getChildByAttribute ("id", info.id);
            ASSERT_NE (param, nullptr) << info.id;
            const auto written = param->getStringAttribute ("value");
            const auto value = written.getDoubleValue();

            // The step as the table writes it, in decimal.
            const auto interval = juce::String (info.interval).getDoubleValue();
            // With a start of -60 and a step of 0.1, for example, -6 is 540 steps and comes back
            // as -6, while -5.97 also rounds to 540 steps and so fails.
            const auto steps = std::round ((value - info.start) / interval);
            const auto onStep = (float) (info.start + steps * interval);
            EXPECT_EQ ((float) value, onStep) << info.id << " = " << written << " is off its steps";
        }
    }

    const auto dazar = juce::parseXML (juce::File (QUILLMOOR_PRESETS_DIR).getChildFile ("Dazar_Avo.qmp"));
    ASSERT_NE (dazar, nullptr);
    // Compared as text, so the way the number is written counts too: "-6" would fail.
    EXPECT_EQ (dazar->getChildByAttribute ("id", "Amplitude")->getStringAttribute ("value"), "-6.0");
    EXPECT_EQ (dazar->getChildByAttribute ("id", "LFO_2_Rate")->getStringAttribute ("value"), "1.0");
    EXPECT_EQ (dazar->getChildByAttribute ("id", "Cutoff")->getStringAttribute ("value"), "4200.0");
}
