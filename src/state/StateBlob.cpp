#include "state/StateBlob.h"
#include "state/PresetLibrary.h"
#include "state/ExternalXml.h"

namespace quillmoor
{

const juce::Identifier presetNameTag { "Preset_Name" };

void writeStateBlob (juce::AudioProcessorValueTreeState& apvts, const juce::String& presetName, const LfoSeedStore& seeds,
                     juce::MemoryBlock& destination, const SoundComparison* comparison)
{
    // copyState flushes the latest parameter values into the tree under the
    // value-tree state's lock, so a value set just before saving is not lost.
    auto xml = apvts.copyState().createXml();

    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (apvts.state.getType());

    xml->setAttribute (lfoSeedsTag, lfoSeedsToText (seeds.lfoSeeds()));

    // Before the name, which stays the last child as it always was.
    if (comparison != nullptr)
        xml->addChildElement (comparison->toXml (apvts).release());

    auto* nameElement = xml->createNewChildElement (presetNameTag.toString());
    nameElement->setAttribute (presetNameTag, presetName);

    destination.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

std::unique_ptr<juce::XmlElement> unwrapStateXml (const void* data, int sizeInBytes)
{
    // The wrapper's layout, as juce::AudioProcessor::copyXmlToBinary writes it.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    return readExternalXml (juce::addBytesToPointer (data, 8), (size_t) juce::jmin (sizeInBytes - 8, length)).root;
}

bool readStateBlob (juce::AudioProcessorValueTreeState& apvts, juce::String& presetName, LfoSeedStore& seedStore,
                    const void* data, int sizeInBytes, std::unique_ptr<juce::XmlElement>* comparison)
{
    auto xml = unwrapStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return false;

    if (auto* nameElement = xml->getChildByName (presetNameTag.toString()))
    {
        presetName = nameElement->getStringAttribute (presetNameTag);
        xml->removeChildElement (nameElement, true);
    }

    // A/B never reaches the parameter tree; a second such element is dropped with it.
    std::unique_ptr<juce::XmlElement> comparisonElement;
    while (auto* element = xml->getChildByName (comparisonTag.toString()))
    {
        xml->removeChildElement (element, false);
        if (comparisonElement == nullptr)
            comparisonElement.reset (element);
        else
            delete element;
    }

    const auto seeds = takeLfoSeeds (*xml);
    replaceParameterTree (apvts, *xml);

    if (seeds.has_value())
        seedStore.setLfoSeeds (*seeds);

    if (comparison != nullptr)
        *comparison = std::move (comparisonElement);

    return true;
}

} // namespace quillmoor
