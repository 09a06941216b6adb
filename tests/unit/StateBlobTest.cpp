/*
 * Checks the state blob that the processor gives a host and takes back. Each test builds its own
 * processor, so no state passes between tests, and goes through getStateInformation or
 * setStateInformation as a host would. The writing side is compared byte by byte and as text. The
 * reading side is checked by its effect on the parameters, the preset name and the state tree, for
 * good blobs as well as damaged ones.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using quillmoor::QuillmoorAudioProcessor;
using quillmoor::Param;

namespace
{
// Cuts the XML out of a blob: 8 header bytes in front and one zero byte behind are dropped, hence
// the 9. The blob must hold at least those 9 bytes.
juce::String blobText (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}
}

TEST (StateBlob, NewInstanceWritesDefaultsAndItsPresetName)
{
    QuillmoorAudioProcessor processor;
    juce::MemoryBlock blob;

    // A new instance starts at the start-up preset, from the bank when no file is there.
    processor.getStateInformation (blob);
    EXPECT_TRUE (blobText (blob).endsWith ("<Preset_Name Preset_Name=\"Dazar_Avo\"/></Quillmoor>")) << blobText (blob);

    // Back at the defaults, unnamed.
    quillmoor::PresetState::initialiseParameters (processor.apvts, quillmoor::PresetState::Gestures::none);
    processor.presetState.setName ("INIT");
    processor.getStateInformation (blob);

    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    EXPECT_EQ (bytes[0], 'V');
    EXPECT_EQ (bytes[1], 'C');
    EXPECT_EQ (bytes[2], '2');
    EXPECT_EQ (bytes[3], '!');
    // The count covers the text alone: a 109-byte blob carries 100 here.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = blobText (blob);
    // The seeds belong to this instance, so the expected text is built from the processor and not
    // from literals.
    const auto seeds = juce::String (processor.lfoSeeds()[0]) + " " + juce::String (processor.lfoSeeds()[1]);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmoor LFO_Seeds=\"" + seeds + "\">")) << text;
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.endsWith ("<Preset_Name Preset_Name=\"INIT\"/></Quillmoor>")) << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"Cutoff\" value=\"11000.0\"/>")) << text;
}

TEST (StateBlob, RoundTripRestoresParametersAndName)
{
    QuillmoorAudioProcessor source;
    source.apvts.getParameter ("Cutoff")->setValueNotifyingHost (0.25f);
    source.apvts.getParameter ("Bits_Mod_Source")->setValueNotifyingHost (1.0f);
    source.presetState.setName ("Warm Tape");

    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    QuillmoorAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (restored.presetState.name(), "Warm Tape");
    for (auto* parameter : source.getParameters())
    {
        // The cast is unchecked, so it holds only while every parameter derives from
        // AudioParameterFloat.
        auto* p = static_cast<juce::AudioParameterFloat*> (parameter);
        // Both sides are in the parameter's real units, not the normalised 0 to 1 that was set
        // above.
        EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue (p->getParameterID())->load(), p->get()) << p->getParameterID();
    }
    // The name travels as a child element but must not stay in the live tree after a restore.
    EXPECT_FALSE (restored.apvts.state.getChildWithName ("Preset_Name").isValid());
}

TEST (StateBlob, UndecodableBlobChangesNothing)
{
    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("Mine");
    processor.apvts.getParameter ("Drive")->setValueNotifyingHost (0.5f);
    const float drive = processor.currentSettings()[Param::drive];

    const char garbage[] = "not a state blob at all";
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    // Four bytes cannot even hold the 8-byte header.
    processor.setStateInformation (garbage, 4);

    // The framework's wrapper around whole XML that ends inside a
    // multi-byte character: not text, never parsed.
    const char cut[] = "<Quillmoor><PARAM id=\"Drive\" value=\"0\"/></Quillmoor>\xc3";
    // Assembled by hand because copyXmlToBinary starts from parsed XML and could not produce the
    // broken last character.
    juce::MemoryOutputStream wrapped;
    // Written low byte first, this number becomes the bytes 'V', 'C', '2', '!'.
    wrapped.writeInt (0x21324356);
    wrapped.writeInt ((int) sizeof (cut));
    wrapped.write (cut, sizeof (cut));
    processor.setStateInformation (wrapped.getData(), (int) wrapped.getDataSize());

    // The wrapped XML has no name element, so only the drive value can reveal that it was parsed:
    // it would have become 0.
    EXPECT_EQ (processor.presetState.name(), "Mine");
    EXPECT_FLOAT_EQ (processor.currentSettings()[Param::drive], drive);
}

TEST (StateBlob, RestoreRules)
{
    // The text must be well-formed, since the result of parseXML is dereferenced unchecked.
    auto blobOf = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), blob);
        return blob;
    };

    // One processor serves all the steps below, so their order matters: the cutoff of 500 from the
    // first restore is what the "nan" step expects to find.
    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("Before");

    // No name element: the name stays.
    auto noName = blobOf ("<Quillmoor><PARAM id=\"Cutoff\" value=\"500\"/></Quillmoor>");
    processor.setStateInformation (noName.getData(), (int) noName.getSize());
    EXPECT_EQ (processor.presetState.name(), "Before");
    EXPECT_EQ (processor.currentSettings()[Param::cutoff], 500.0f);

    // Two name elements: the first wins and only it is removed.
    auto twoNames = blobOf ("<Quillmoor><Preset_Name Preset_Name=\"One\"/><Preset_Name Preset_Name=\"Two\"/></Quillmoor>");
    processor.setStateInformation (twoNames.getData(), (int) twoNames.getSize());
    EXPECT_EQ (processor.presetState.name(), "One");
    EXPECT_EQ (processor.apvts.state.getChildWithName ("Preset_Name").getProperty ("Preset_Name").toString(), "Two");

    // A name element without its attribute empties the name; a non-finite value is ignored.
    auto hostile = blobOf ("<Quillmoor><PARAM id=\"Cutoff\" value=\"nan\"/><Preset_Name/></Quillmoor>");
    processor.setStateInformation (hostile.getData(), (int) hostile.getSize());
    EXPECT_EQ (processor.presetState.name(), "");
    EXPECT_EQ (processor.currentSettings()[Param::cutoff], 500.0f);

    // A count larger than the bytes present reads what is there.
    auto truncated = blobOf ("<Quillmoor><PARAM id=\"Bits\" value=\"4\"/></Quillmoor>");
    auto* bytes = static_cast<uint8_t*> (truncated.getData());
    // These are the two low bytes of the count. With the upper two still zero it now claims 65535
    // bytes of text, far more than the blob holds.
    bytes[4] = 0xff;
    bytes[5] = 0xff;
    processor.setStateInformation (truncated.getData(), (int) truncated.getSize());
    EXPECT_EQ (processor.currentSettings()[Param::bits], 4.0f);
}
