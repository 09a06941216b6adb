#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quillmoor::render
{

/** The whole text as a finite decimal number ("440", "-6.5", "1e3"), or nothing.
    Stricter than juce::String::getDoubleValue, which reads "12abc" as 12. */
std::optional<double> parseNumber (const juce::String& text);

/** The whole text as a non-negative decimal integer, or nothing. */
std::optional<int> parseCount (const juce::String& text);

/** A number written without trailing zeros, for messages ("18000", "0.01"). */
juce::String formatNumber (double value);

} // namespace quillmoor::render
