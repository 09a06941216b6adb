#include "state/PresetState.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

void PresetState::initialise (juce::AudioProcessorValueTreeState& apvts, const juce::String& startupPresetName)
{
    if (const auto defaultFile = getDefaultPresetFile(); defaultFile.existsAsFile())
    {
        load (defaultFile, apvts);
        presetName = defaultPresetName;
        return;
    }

    if (startupPresetName.isNotEmpty())
    {
        if (const auto startupFile = presetFileFor (startupPresetName); startupFile.existsAsFile())
        {
            load (startupFile, apvts);
            presetName = startupPresetName;
        }
    }
}

juce::Result PresetState::loadPresetAt (juce::AudioProcessorValueTreeState& apvts, const juce::StringArray& names, int index)
{
    if (! juce::isPositiveAndBelow (index, names.size()))
        return juce::Result::fail ("Invalid preset file supplied, could not load preset.");

    const auto& name = names[index];
    auto result = load (presetFileFor (name), apvts);
    presetName = name;
    return result;
}

juce::Result PresetState::step (juce::AudioProcessorValueTreeState& apvts, int direction)
{
    const auto names = getPresetNames();
    const int current = names.indexOf (presetName); // exact, case-sensitive

    if (current < 0)
        return juce::Result::ok();

    const int target = (current + direction + names.size()) % names.size();
    return loadPresetAt (apvts, names, target);
}

juce::Result PresetState::selectPreviousPreset (juce::AudioProcessorValueTreeState& apvts) { return step (apvts, -1); }
juce::Result PresetState::selectNextPreset (juce::AudioProcessorValueTreeState& apvts)     { return step (apvts, +1); }

juce::Result PresetState::savePresetAs (juce::AudioProcessorValueTreeState& apvts, juce::File chosen)
{
    if (! chosen.hasFileExtension (presetExtension))
        chosen = chosen.withFileExtension (presetExtension);

    auto result = save (apvts, chosen);
    presetName = chosen.getFileNameWithoutExtension();
    return result;
}

juce::Result PresetState::saveAsDefault (juce::AudioProcessorValueTreeState& apvts)
{
    return save (apvts, getDefaultPresetFile());
}

juce::Result PresetState::load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts)
{
    return loadPresetFile (file, apvts, seeds);
}

juce::Result PresetState::save (juce::AudioProcessorValueTreeState& apvts, const juce::File& file)
{
    return savePresetFile (apvts.copyState(), file,
                           seeds != nullptr ? std::optional<LfoSeeds> (seeds->lfoSeeds()) : std::nullopt);
}

void PresetState::initialiseParameters (juce::AudioProcessorValueTreeState& apvts, bool hostIsAbletonLive)
{
    for (auto* parameter : apvts.processor.getParameters())
    {
        if (! hostIsAbletonLive)
            parameter->beginChangeGesture();

        parameter->setValueNotifyingHost (parameter->getDefaultValue());

        if (! hostIsAbletonLive)
            parameter->endChangeGesture();
    }
}

} // namespace quillmoor
