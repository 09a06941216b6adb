/*
 * Turns one "ID=value" text into a setting that holds the parameter's table position and both its
 * plain and its normalised value. The separator, ID, number and range are checked in that order,
 * and the result is written only once they have passed, so a failed call leaves the caller's
 * struct as it was.
 */
#include "render/ParameterSetting.h"

#include "render/NumberText.h"

#include "params/Parameters.h"

namespace quillmoor::render
{

juce::Result parseParameterSetting (const juce::String& text, ParameterSetting& result)
{
    const int equals = text.indexOfChar ('=');

    // Position 0 is refused along with -1: "=5" has a value but no ID.
    if (equals <= 0)
        return juce::Result::fail ("--set expects ID=value, got '" + text + "'");

    const auto id = text.substring (0, equals);
    const auto valueText = text.substring (equals + 1);

    if (const auto parameter = parameterWithId (id))
    {
        const auto& spec = infoOf (*parameter);

        const auto value = parseNumber (valueText);

        if (! value.has_value())
            return juce::Result::fail ("value '" + valueText + "' for " + id + " is not a number");

        const auto range = spec.range();

        if (*value < (double) range.start || *value > (double) range.end)
            return juce::Result::fail ("value " + valueText + " for " + id + " is outside its range "
                                       + formatNumber (range.start) + " to " + formatNumber (range.end));

        // Snapping first makes the normalised value land exactly on a step,
        // so a discrete setting cannot round to its neighbour in the plug-in.
        const auto snapped = range.snapToLegalValue ((float) *value);

        result.id = id;
        // The enum value serves as the position in the host's list; applyParameterSettings
        // compares the name stored below before it relies on it.
        result.index = (int) *parameter;
        result.name = spec.name;
        result.value = snapped;
        result.normalisedValue = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (snapped));
        return juce::Result::ok();
    }

    return juce::Result::fail ("unknown parameter ID '" + id + "'");
}

} // namespace quillmoor::render
