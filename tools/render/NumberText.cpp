#include "render/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace quillmoor::render
{

std::optional<double> parseNumber (const juce::String& text)
{
    // strtod alone would also take hex, "inf", "nan" and leading blanks.
    if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
        return std::nullopt;

    const std::string utf8 = text.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);

    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<int> parseCount (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return std::nullopt;

    const auto digits = text.trimCharactersAtStart ("0");

    // More than nine significant digits might not fit an int.
    if (digits.length() > 9)
        return std::nullopt;

    return digits.getIntValue();
}

juce::String formatNumber (double value)
{
    auto text = juce::String (value, 6, false);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

} // namespace quillmoor::render
