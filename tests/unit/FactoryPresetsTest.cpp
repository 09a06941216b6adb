/*
 * Holds each shipped preset file to the same standard: a complete set of in-range values, text
 * identical to what saving it again gives, and finite, bounded output. The XML is inspected first,
 * then the file goes through the real load and save path, and the loaded processor is played last.
 * The count test backs up the other one, whose loop would pass on an empty directory.
 */
#include "state/PresetLibrary.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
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
        // A fresh processor for each file, so nothing set by the previous preset can hide a gap in
        // this one.
        QuillmoorAudioProcessor processor;

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Quillmoor");
        EXPECT_EQ (xml->getNumChildElements(), processor.getParameters().size());
        const auto seeds = lfoSeedsFromText (xml->getStringAttribute (lfoSeedsTag));
        ASSERT_TRUE (seeds.has_value()) << "fixed LFO seeds, so the random waves sound the same every time";

        for (auto* child : xml->getChildIterator())
        {
            // An id the processor doesn't know gives null, which the cast passes on to the
            // assertion.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.apvts.getParameter (child->getStringAttribute ("id")));
            ASSERT_NE (parameter, nullptr) << child->getStringAttribute ("id");
            // Stored values are in the parameter's own units, not normalised to 0..1.
            const auto value = (float) child->getDoubleAttribute ("value");
            EXPECT_GE (value, parameter->getNormalisableRange().start) << parameter->paramID;
            EXPECT_LE (value, parameter->getNormalisableRange().end) << parameter->paramID;
        }

        ASSERT_TRUE (loadPresetFile (file, processor.apvts, &processor).wasOk());
        EXPECT_EQ (processor.lfoSeeds(), *seeds);

        // Byte for byte what the library itself writes.
        const juce::TemporaryFile rewritten (".qmp");
        ASSERT_TRUE (savePresetFile (processor.apvts.copyState(), rewritten.getFile(), &processor).wasOk());
        EXPECT_EQ (rewritten.getFile().loadFileAsString(), file.loadFileAsString());

        processor.prepareToPlay (48000.0, 512);
        auto audio = noise (48000, 0.7f);
        processInBlocks (processor, audio, 512);
        EXPECT_TRUE (allFinite (audio));
        // A loose ceiling on runaway levels, about 18 dB above full scale.
        EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 8.0f);
    }
}
