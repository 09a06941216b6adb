#include "plugin/ParameterLayout.h"
#include "params/ValueText.h"

namespace quillmoor
{

namespace
{
    /** A table row as a float parameter: the value and its range stay plain
        floats (so stored states stay as they are), the texts come from
        ValueText, and switches tell hosts their step count. */
    class TableParameter final : public juce::AudioParameterFloat
    {
    public:
        explicit TableParameter (Param p)
            : AudioParameterFloat (juce::ParameterID { infoOf (p).id, 1 },
                                   infoOf (p).name,
                                   infoOf (p).range(),
                                   infoOf (p).defaultValue,
                                   juce::AudioParameterFloatAttributes()
                                       .withStringFromValueFunction ([p] (float plainValue, int maximumLength)
                                       {
                                           const auto text = valueToText (p, plainValue);
                                           return maximumLength > 0 ? text.substring (0, maximumLength) : text;
                                       })
                                       .withAutomatable (infoOf (p).automatable)
                                       .withCategory (juce::AudioProcessorParameter::genericParameter)),
              parameter (p)
        {
        }

        // The VST3 wrapper reports a step count only for discrete parameters.
        bool isDiscrete() const override
        {
            return infoOf (parameter).isSwitch();
        }

        int getNumSteps() const override
        {
            const auto& info = infoOf (parameter);
            return info.isSwitch() ? info.choices.count : juce::AudioProcessor::getDefaultNumParameterSteps();
        }

        // Overridden rather than given as a text-to-value function, which
        // could not see the current value: text that reads as nothing leaves
        // the parameter where it is (the VST3 wrapper has no way to refuse it).
        float getValueForText (const juce::String& text) const override
        {
            if (const auto typed = textToValue (parameter, text))
                return convertTo0to1 (*typed);

            return convertTo0to1 (get());
        }

    private:
        const Param parameter;
    };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < numParameters; ++i)
        layout.add (std::make_unique<TableParameter> ((Param) i));

    return layout;
}

} // namespace quillmoor
