/*
 * Keeps the slot that plays and the sound waiting in the other, while the playing sound itself
 * lives in the processor's parameters. Switching and copying therefore move sounds between those
 * parameters and the stored copy. The stored pair is reached through slots() and restore(), which
 * each lock just long enough to copy it. toXml and restoreFromXml carry the pair through a host's
 * saved state, matching parameters by their index in parameterTable.
 */
#include "state/SoundComparison.h"
#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

const juce::Identifier comparisonTag { "Comparison" };

namespace
{
    // These strings are part of the saved format, so renaming one loses that data from existing
    // states. StateBlob.h declares another presetNameTag in the enclosing namespace; including it
    // here would make the name ambiguous.
    const juce::Identifier playingTag { "playing" }, soundTag { "Sound" }, parameterTag { "PARAM" }, idTag { "id" },
                           valueTag { "value" }, presetValueTag { "preset" }, presetNameTag { "Preset_Name" };
}

void SoundComparison::startFrom (const Sound& playingNow)
{
    restore ({ Slot::a, playingNow });
}

SoundComparison::Slots SoundComparison::slots() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return current;
}

void SoundComparison::restore (const Slots& slots)
{
    const std::lock_guard<std::mutex> guard (lock);
    current = slots;
}

SoundComparison::Slot SoundComparison::playing() const
{
    return slots().playing;
}

void SoundComparison::switchTo (Slot slot, juce::AudioProcessorValueTreeState& apvts, PresetState& presets, LfoSeedStore& seeds)
{
    // Works on a copy because restore() takes the same non-recursive mutex; holding it across this
    // method would deadlock.
    auto now = slots();

    if (now.playing == slot)
        return;

    // Must be read before playSound overwrites the parameters, the one place this sound exists.
    const auto leaving = currentSound (apvts, presets, seeds);
    playSound (now.waiting, apvts, presets, seeds);
    restore ({ slot, leaving });
}

void SoundComparison::copy (Slot from, juce::AudioProcessorValueTreeState& apvts, PresetState& presets, LfoSeedStore& seeds)
{
    auto now = slots();

    // With A playing, copying from A replaces the waiting B, while copying from B loads B into the
    // parameters and leaves A as the playing slot.
    if (from == now.playing)
        restore ({ now.playing, currentSound (apvts, presets, seeds) });
    else
        playSound (now.waiting, apvts, presets, seeds);
}

std::unique_ptr<juce::XmlElement> SoundComparison::toXml (const juce::AudioProcessorValueTreeState& apvts) const
{
    const auto now = slots();
    auto element = std::make_unique<juce::XmlElement> (comparisonTag);
    element->setAttribute (playingTag, nameOf (now.playing));

    auto* sound = element->createNewChildElement (soundTag);
    sound->setAttribute (lfoSeedsTag, lfoSeedsToText (now.waiting.seeds));
    sound->setAttribute (presetNameTag, now.waiting.origin.name);

    const auto& parameters = apvts.processor.getParameters();

    for (size_t i = 0; i < parameterTable.size() && (int) i < parameters.size(); ++i)
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameters[(int) i]);

        if (ranged == nullptr || ! isPartOfASound (i))
            continue;

        auto* param = sound->createNewChildElement (parameterTag);
        param->setAttribute (idTag, ranged->paramID);
        // Values are held normalised in memory and written in the parameter's own units.
        param->setAttribute (valueTag, ranged->convertFrom0to1 (now.waiting.values[i]));
        param->setAttribute (presetValueTag, ranged->convertFrom0to1 (now.waiting.origin.values[i]));
    }

    return element;
}

void SoundComparison::restoreFromXml (const juce::XmlElement* element, const juce::AudioProcessorValueTreeState& apvts,
                                      const Sound& playingNow)
{
    // Both slots begin as the playing sound, so whatever is skipped below keeps its value.
    Slots restored { Slot::a, playingNow };
    const auto* sound = element != nullptr && element->hasTagName (comparisonTag.toString())
                            ? element->getChildByName (soundTag.toString())
                            : nullptr;

    if (sound == nullptr)
        return restore (restored);

    // Anything but "B", a missing attribute included, leaves A playing.
    if (element->getStringAttribute (playingTag) == nameOf (Slot::b))
        restored.playing = Slot::b;

    auto& waiting = restored.waiting;

    if (const auto seeds = lfoSeedsFromText (sound->getStringAttribute (lfoSeedsTag)))
        waiting.seeds = *seeds;

    if (sound->hasAttribute (presetNameTag.toString()))
    {
        waiting.origin.name = sound->getStringAttribute (presetNameTag);
        waiting.origin.factoryIndex = factoryIndexOf (waiting.origin.name);
    }

    const auto& parameters = apvts.processor.getParameters();

    for (size_t i = 0; i < parameterTable.size() && (int) i < parameters.size(); ++i)
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameters[(int) i]);
        // Looked up by id, so the order of the saved elements does not matter.
        const auto* param = ranged != nullptr && isPartOfASound (i) ? sound->getChildByAttribute (idTag.toString(), ranged->paramID)
                                                                    : nullptr;

        if (param == nullptr)
            continue;

        // Through the parameter's own range, so a value outside it is clamped and a switch lands on a choice.
        const auto normalised = [ranged] (double plain)
        {
            // In a linear range of 0 to 3 with steps of 1, 7 becomes 3 and then 1.0.
            return ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue ((float) plain));
        };

        if (const auto value = finiteNumberIn (param->getStringAttribute (valueTag)))
            waiting.values[i] = normalised (*value);

        if (const auto presetValue = finiteNumberIn (param->getStringAttribute (presetValueTag)))
            waiting.origin.values[i] = normalised (*presetValue);
    }

    // Stored in one go, so another thread never sees a half-read pair.
    restore (restored);
}

} // namespace quillmoor
