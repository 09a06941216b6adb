#include "render/HostedSettings.h"

#include "render/PresetBlob.h"
#include "render/Vst3HostState.h"

#include "params/Parameters.h"

namespace quillmoor::render
{

juce::Result applyPreset (juce::AudioPluginInstance& instance, const juce::File& presetFile)
{
    juce::MemoryBlock pluginState;
    const auto read = readPresetAsPluginState (presetFile, pluginState);

    if (read.failed())
        return read;

    // Oversampling is the instance's quality setting, not part of a sound:
    // loading a preset keeps it, as the plug-in's own preset menu does.
    const auto oversamplingIndex = (int) Param::oversampling;
    auto* oversampling = instance.getParameters()[oversamplingIndex];
    if (oversampling != nullptr && oversampling->getName (128) != infoOf (Param::oversampling).name)
        oversampling = nullptr;
    const auto keptOversampling = oversampling != nullptr ? oversampling->getValue() : 0.0f;

    const auto hostState = wrapAsVst3HostState (pluginState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());

    if (oversampling != nullptr && oversampling->getValue() != keptOversampling)
    {
        oversampling->beginChangeGesture();
        oversampling->setValueNotifyingHost (keptOversampling);
        oversampling->endChangeGesture();
    }
    return juce::Result::ok();
}

juce::Result applyParameterSettings (juce::AudioPluginInstance& instance, const std::vector<ParameterSetting>& settings)
{
    const auto& parameters = instance.getParameters();

    for (const auto& setting : settings)
    {
        auto* parameter = parameters[setting.index];

        // The index comes from our own table; a module built from other
        // sources could list something else there, and silently setting the
        // wrong parameter would be worse than stopping.
        if (parameter == nullptr || parameter->getName (128) != setting.name)
            return juce::Result::fail ("the loaded plug-in does not list " + setting.id + " at position "
                                       + juce::String (setting.index + 1) + "; is it a different Quillmoor build?");

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (setting.normalisedValue);
        parameter->endChangeGesture();
    }

    return juce::Result::ok();
}

} // namespace quillmoor::render
