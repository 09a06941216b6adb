/*
 * Builds the plugin's parameters by turning each row of parameterTable into a float parameter, so
 * stepped settings are floats too.
 */
#include "engine/ParameterLayout.h"

namespace quillmoor
{

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Parameters join the layout in row order, each with version hint 1.
    for (const auto& info : parameterTable)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { info.id, 1 },
            info.name,
            info.range(),
            info.defaultValue,
            juce::AudioParameterFloatAttributes()
                .withLabel (info.label)
                .withAutomatable (info.automatable)
                .withCategory (juce::AudioProcessorParameter::genericParameter)));

    return layout;
}

} // namespace quillmoor
