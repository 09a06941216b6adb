/*
 * Captures the playing sound as one value and puts it back later. Both directions walk the
 * parameters by table index and pass over those that are not part of a sound.
 */
#include "state/Sound.h"

namespace quillmoor
{

bool isPartOfASound (size_t tableIndex) noexcept
{
    return tableIndex < parameterTable.size() && parameterTable[tableIndex].automatable;
}

Sound currentSound (const juce::AudioProcessorValueTreeState& apvts, const PresetState& presets, const LfoSeedStore& seeds)
{
    Sound sound;
    const auto& parameters = apvts.processor.getParameters();

    // Skipped entries stay 0, so two sounds compare equal whatever the instance's own settings
    // are.
    for (size_t i = 0; i < sound.values.size() && (int) i < parameters.size(); ++i)
        if (isPartOfASound (i))
            sound.values[i] = parameters[(int) i]->getValue();

    sound.seeds = seeds.lfoSeeds();
    sound.origin = presets.origin();
    return sound;
}

void playSound (const Sound& sound, juce::AudioProcessorValueTreeState& apvts, PresetState& presets, LfoSeedStore& seeds)
{
    const auto& parameters = apvts.processor.getParameters();

    for (size_t i = 0; i < sound.values.size() && (int) i < parameters.size(); ++i)
    {
        auto* parameter = parameters[(int) i];

        if (! isPartOfASound (i) || parameter->getValue() == sound.values[i])
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (sound.values[i]);
        parameter->endChangeGesture();
    }

    if (seeds.lfoSeeds() != sound.seeds)
        seeds.setLfoSeeds (sound.seeds);

    // Brings back the origin's reference values, not the ones just played: with a reference of 0.5
    // and a played 0.7, the preset shows as edited again.
    presets.restoreOrigin (sound.origin);
}

} // namespace quillmoor
