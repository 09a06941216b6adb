#include "state/PresetLibrary.h"
#include "state/ExternalXml.h"
#include "params/Parameters.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace quillmoor
{

const juce::String defaultPresetName { "User_Default" };
const juce::String presetExtension { "qmp" };
const juce::Identifier lfoSeedsTag { "LFO_Seeds" };

juce::File makerDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tessaly_Works");
}

juce::File presetsDirectory()
{
    return makerDirectory().getChildFile ("Presets").getChildFile ("Quillmoor");
}

juce::File presetFileIn (const juce::File& folder, const juce::String& name)
{
    // Not withFileExtension: a dot inside the name is part of the name.
    return folder.getChildFile (name + "." + presetExtension);
}

juce::File presetFileFor (const juce::String& name)
{
    return presetFileIn (presetsDirectory(), name);
}

juce::String presetNameOf (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const auto suffix = "." + presetExtension;

    return fileName.endsWithIgnoreCase (suffix) ? fileName.dropLastCharacters (suffix.length()) : fileName;
}

juce::File getDefaultPresetFile()
{
    return presetFileFor (defaultPresetName);
}

namespace
{
    /** True when the exponent has more than four digits after its sign and
        leading zeros. No double needs more than three, and files have always
        been read so: such a text is no number, even where it would be zero. */
    bool hasOverlongExponent (std::string_view number)
    {
        const auto e = number.find_first_of ("eE");

        if (e == std::string_view::npos)
            return false;

        auto digits = number.substr (e + 1);
        if (! digits.empty() && (digits[0] == '+' || digits[0] == '-'))
            digits.remove_prefix (1);

        const auto firstSignificant = digits.find_first_not_of ('0');
        return firstSignificant != std::string_view::npos && digits.size() - firstSignificant > 4;
    }

    const juce::Identifier valueTag { "value" };

    /** The tree JUCE's value-tree state reads, with each value attribute
        already a number, so nothing reads it as text again. */
    juce::ValueTree parameterTreeFrom (const juce::XmlElement& xml)
    {
        juce::ValueTree tree (xml.getTagName());

        for (int i = 0; i < xml.getNumAttributes(); ++i)
        {
            const juce::Identifier name (xml.getAttributeName (i));
            const auto& text = xml.getAttributeValue (i);
            const auto number = name == valueTag ? finiteNumberIn (text) : std::nullopt;
            tree.setProperty (name, number ? juce::var (*number) : juce::var (text), nullptr);
        }

        for (auto* child : xml.getChildIterator())
            tree.appendChild (parameterTreeFrom (*child), nullptr);

        return tree;
    }
}

std::optional<double> finiteNumberIn (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto* first = trimmed.toRawUTF8();
    const auto* last = first + trimmed.getNumBytesAsUTF8();

    if (hasOverlongExponent ({ first, (std::size_t) (last - first) }))
        return std::nullopt;

    // from_chars takes '-' but not '+'; "+-1" stays refused.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::general);

    if (error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

juce::String lfoSeedsToText (const LfoSeeds& seeds)
{
    juce::StringArray words;
    for (auto seed : seeds)
        words.add (juce::String ((juce::uint64) seed));
    return words.joinIntoString (" ");
}

std::optional<LfoSeeds> lfoSeedsFromText (const juce::String& text)
{
    const auto words = juce::StringArray::fromTokens (text, " ", "");
    if (words.size() != numLfos)
        return std::nullopt;

    LfoSeeds seeds;
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        const auto& word = words[(int) i];
        // Ten digits hold every 32-bit value; more could wrap when read.
        if (word.isEmpty() || word.length() > 10 || ! word.containsOnly ("0123456789"))
            return std::nullopt;

        const auto value = word.getLargeIntValue();
        if (value > (juce::int64) std::numeric_limits<uint32_t>::max())
            return std::nullopt;

        seeds[i] = (uint32_t) value;
    }
    return seeds;
}

std::optional<LfoSeeds> takeLfoSeeds (juce::XmlElement& root)
{
    if (! root.hasAttribute (lfoSeedsTag.toString()))
        return std::nullopt;

    auto seeds = lfoSeedsFromText (root.getStringAttribute (lfoSeedsTag));
    root.removeAttribute (lfoSeedsTag);
    return seeds;
}

void keepCurrentValuesWhereMissing (juce::XmlElement& tree, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (withId == nullptr)
            continue;

        const auto& id = withId->paramID;
        juce::XmlElement* param = nullptr;

        for (auto* child : tree.getChildIterator())
        {
            if (child->hasTagName ("PARAM") && child->getStringAttribute ("id") == id)
            {
                param = child;
                break;
            }
        }

        if (param == nullptr)
            param = tree.createNewChildElement ("PARAM");

        // The first PARAM element for a parameter is the one checked here.
        // The value tree finds a parameter's element by its id alone, whatever
        // its tag, so any other element naming it could still reach the
        // parameter unchecked: it goes.
        for (auto* other = tree.getFirstChildElement(); other != nullptr;)
        {
            auto* next = other->getNextElement();
            if (other != param && other->getStringAttribute ("id") == id)
                tree.removeChildElement (other, true);
            other = next;
        }

        if (! param->hasAttribute ("id"))
            param->setAttribute ("id", id);

        if (! finiteNumberIn (param->getStringAttribute (valueTag)))
            param->setAttribute ("value", withId->convertFrom0to1 (withId->getValue()));
    }
}

void replaceParameterTree (juce::AudioProcessorValueTreeState& apvts, juce::XmlElement& tree)
{
    keepCurrentValuesWhereMissing (tree, apvts);

    // replaceState assigns under the lock that copyState reads under, so a
    // host saving on another thread never sees a half-replaced tree.
    apvts.replaceState (parameterTreeFrom (tree));
}

juce::Result loadPresetData (const void* data, size_t size, juce::AudioProcessorValueTreeState& apvts, LfoSeedStore* seedStore)
{
    auto parsed = readExternalXml (data, size);

    if (! parsed)
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    auto& xml = parsed.root;

    // Oversampling is the instance's quality setting, not part of a sound: its
    // element, where it stands (the tree's order is what a save writes), takes
    // the current value.
    if (auto* oversampling = dynamic_cast<juce::RangedAudioParameter*> (apvts.getParameter (idOf (Param::oversampling))))
        if (auto* element = xml->getChildByAttribute ("id", oversampling->paramID))
            element->setAttribute ("value", oversampling->convertFrom0to1 (oversampling->getValue()));

    const auto seeds = takeLfoSeeds (*xml);
    replaceParameterTree (apvts, *xml);

    if (seeds.has_value() && seedStore != nullptr)
        seedStore->setLfoSeeds (*seeds);

    return juce::Result::ok();
}

juce::Result loadPresetFile (const juce::File& file, juce::AudioProcessorValueTreeState& apvts, LfoSeedStore* seedStore)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    return loadPresetData (bytes.getData(), bytes.getSize(), apvts, seedStore);
}

juce::Result savePresetFile (const juce::ValueTree& state, const juce::File& file, const LfoSeedStore* seeds)
{
    const auto xml = state.createXml();

    if (xml == nullptr)
        return juce::Result::fail ("Invalid preset data supplied, failed to save preset.");

    if (seeds != nullptr)
        xml->setAttribute (lfoSeedsTag, lfoSeedsToText (seeds->lfoSeeds()));

    // The preset folder is made on first use, not when an instance is built.
    file.getParentDirectory().createDirectory();

    if (! xml->writeTo (file))
        return juce::Result::fail ("Could not write preset to file.");

    return juce::Result::ok();
}

juce::StringArray getPresetNames()
{
    juce::StringArray names;
    const auto folder = presetsDirectory();

    if (! folder.isDirectory())
        return names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*." + presetExtension, juce::File::findFiles))
        names.add (presetNameOf (entry.getFile()));

    names.sortNatural();
    return names;
}

} // namespace quillmoor
