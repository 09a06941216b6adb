#include "render/PresetBlob.h"

#include "state/ExternalXml.h"
#include "state/PresetLibrary.h"
#include "state/StateBlob.h"

namespace quillmoor::render
{

namespace
{
    // The identifier of the plug-in's parameter tree, and so of every preset's root.
    const juce::Identifier parameterTreeTag { "Quillmoor" };
}

juce::Result readPresetAsPluginState (const juce::File& presetFile, juce::MemoryBlock& pluginState)
{
    const auto path = presetFile.getFullPathName();

    if (! presetFile.existsAsFile())
        return juce::Result::fail ("cannot read preset " + path
                                   + (presetFile.isDirectory() ? ": it is a folder" : ": no such file"));

    juce::MemoryBlock bytes;

    if (! presetFile.loadFileAsData (bytes))
        return juce::Result::fail ("cannot read preset " + path);

    auto parsed = readExternalXml (bytes.getData(), bytes.getSize());

    if (! parsed)
        return juce::Result::fail ("preset " + path + " is not an XML file (" + parsed.error + ")");

    auto& xml = parsed.root;

    if (! xml->hasTagName (parameterTreeTag.toString()))
        return juce::Result::fail ("preset " + path + " is not a Quillmoor preset (root element <"
                                   + xml->getTagName() + ">)");

    // The plug-in reads the name from the first such element; the file's own
    // name must be the one that wins.
    while (auto* stale = xml->getChildByName (presetNameTag.toString()))
        xml->removeChildElement (stale, true);

    xml->createNewChildElement (presetNameTag.toString())
        ->setAttribute (presetNameTag, presetNameOf (presetFile));

    pluginState.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, pluginState);
    return juce::Result::ok();
}

} // namespace quillmoor::render
