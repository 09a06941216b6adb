/*
 * Turns parameter values into display text and typed text back into values, each direction
 * switching on the form in the parameter's table row. Going out, valueToText snaps the value to
 * its range and then formats it. Coming in, textToValue has readValue parse a number and unit, or
 * match a choice name, and only then clamps and snaps the result. Both switches must agree on each
 * form's offsets and scales, or a shown text would read back as something else.
 */
#include "params/ValueText.h"

#include "params/DiscreteValues.h"

#include <cmath>
#include <initializer_list>

namespace quillmoor
{

namespace
{
    /** `value` with exactly `decimals` places; a value that rounds to zero loses its sign. */
    juce::String fixed (double value, int decimals)
    {
        const double scale = std::pow (10.0, decimals);
        double rounded = std::round (value * scale) / scale;

        // Negative zero compares equal to zero: -0.04 at one place rounds to -0.0, and this
        // assignment makes it print as "0.0".
        if (rounded == 0.0)
            rounded = 0.0;

        // JUCE treats zero decimal places as no fixed format, so whole numbers go through an
        // integer.
        return decimals == 0 ? juce::String ((juce::int64) rounded) : juce::String (rounded, decimals);
    }

    /** Tenths shown only where there are any: "35 %", "35.5 %". */
    juce::String percentText (double percent)
    {
        // The test uses rounded tenths, not the raw value: 35.04 gives 350 and prints as "35 %",
        // while 35.46 gives 355 and prints as "35.5 %".
        const double tenths = std::round (percent * 10.0);
        return fixed (percent, std::fmod (tenths, 10.0) == 0.0 ? 0 : 1) + " %";
    }

    juce::String hertzText (double hertz, float interval)
    {
        if (hertz >= 1000.0)
        {
            // Three significant figures: "1.20 kHz", "12.5 kHz".
            const double kilohertz = hertz / 1000.0;
            // The rounded value picks the places: 9.996 kHz makes 1000 hundredths and so reads
            // "10.0 kHz", not "10.00 kHz".
            return fixed (kilohertz, std::round (kilohertz * 100.0) < 1000.0 ? 2 : 1) + " kHz";
        }

        // Places follow the interval: 0.01 needs 2. The small subtraction keeps a logarithm just
        // above 2 from being raised to 3.
        return fixed (hertz, interval >= 1.0f ? 0 : (int) std::ceil (-std::log10 (interval) - 1.0e-6)) + " Hz";
    }

    juce::String decibelText (double decibels)
    {
        const auto text = fixed (decibels, 1);
        // The sign is judged on the rounded text, so 0.04 gets no plus and reads "0.0 dB".
        return (text.getDoubleValue() > 0.0 ? "+" : "") + text + " dB";
    }

    juce::String plural (int count, const char* one, const char* many)
    {
        return juce::String (count) + " " + (count == 1 ? one : many);
    }

    //==============================================================================
    /** A leading number and what follows it, lower case: "1.2 kHz" is 1.2 and "khz". */
    struct Reading
    {
        double number;
        juce::String unit;
    };

    std::optional<Reading> readNumber (const juce::String& typed)
    {
        // Hosts' and word processors' minus sign, and a decimal comma, read as the plain ones.
        const auto text = typed.trim().replaceCharacter ((juce::juce_wchar) 0x2212, '-');
        const int length = text.length();
        int i = 0;
        int digits = 0;
        juce::String number;

        if (i < length && (text[i] == '-' || text[i] == '+'))
            number << text[i++];

        for (; i < length && juce::CharacterFunctions::isDigit (text[i]); ++i, ++digits)
            number << text[i];

        // Only one separator is taken. In "1.2.3" the number ends at 1.2 and ".3" becomes the
        // unit, which no caller accepts.
        if (i < length && (text[i] == '.' || text[i] == ','))
        {
            number << '.';
            for (++i; i < length && juce::CharacterFunctions::isDigit (text[i]); ++i, ++digits)
                number << text[i];
        }

        if (digits == 0)
            return std::nullopt;

        const double value = number.getDoubleValue();
        if (! std::isfinite (value))
            return std::nullopt;

        return Reading { value, text.substring (i).trim().toLowerCase() };
    }

    bool isOneOf (const juce::String& unit, std::initializer_list<const char*> accepted)
    {
        for (auto* word : accepted)
            if (unit == word)
                return true;
        return false;
    }

    /** A name reduced to what a user surely means by it: "Low-pass", "low pass" and "LOWPASS" are alike. */
    juce::String nameKey (const juce::String& name)
    {
        return name.toLowerCase().removeCharacters (" -_\t");
    }

    /** The choice a text names: the whole name, else the one name it begins,
        else the one name it is part of, else a plain index. An ambiguous text names nothing. */
    std::optional<int> choiceNamed (const ChoiceNames& choices, const juce::String& typed)
    {
        const auto key = nameKey (typed.trim());
        // Blank text or a lone hyphen leaves an empty key, which could otherwise pass the digits
        // test below and read as index 0.
        if (key.isEmpty())
            return std::nullopt;

        // Whole names go first because one can begin another: "1/8" is also the start of "1/8d".
        for (int i = 0; i < choices.count; ++i)
            if (nameKey (choices[i]) == key)
                return i;

        const auto uniqueMatch = [&] (auto matches) -> std::optional<int>
        {
            std::optional<int> found;
            for (int i = 0; i < choices.count; ++i)
            {
                if (matches (nameKey (choices[i])))
                {
                    if (found.has_value())
                        return std::nullopt;
                    found = i;
                }
            }
            return found;
        };

        // A name that starts with the key also contains it, so a text that is ambiguous here stays
        // ambiguous in the wider search: "1/1" begins four synced rates and names none.
        if (auto prefixed = uniqueMatch ([&] (const juce::String& name) { return name.startsWith (key); }))
            return prefixed;

        if (auto contained = uniqueMatch ([&] (const juce::String& name) { return name.contains (key); }))
            return contained;

        // A plain index, where no name has digits of its own to mistake it for.
        for (int i = 0; i < choices.count; ++i)
            if (juce::String (choices[i]).containsAnyOf ("0123456789"))
                return std::nullopt;

        // Three digits at most keep the conversion from overflowing, and digits alone rule out
        // negatives. For filter types "2" gives Band-pass and "4" gives nothing.
        if (key.length() <= 3 && key.containsOnly ("0123456789"))
            if (const int index = key.getIntValue(); index < choices.count)
                return index;

        return std::nullopt;
    }

    std::optional<double> numberIn (const juce::String& typed, std::initializer_list<const char*> units)
    {
        if (const auto reading = readNumber (typed); reading.has_value() && isOneOf (reading->unit, units))
            return reading->number;
        return std::nullopt;
    }

    // Gives the value in the parameter's own units but not yet limited to its range; textToValue
    // does that.
    std::optional<double> readValue (const ParameterInfo& info, const juce::String& typed)
    {
        const bool saysOff = typed.trim().equalsIgnoreCase ("off");

        switch (info.form)
        {
            case ValueForm::hertz:
                if (const auto reading = readNumber (typed))
                {
                    if (isOneOf (reading->unit, { "", "hz" }))
                        return reading->number;
                    if (isOneOf (reading->unit, { "k", "khz" }))
                        return reading->number * 1000.0;
                }
                return std::nullopt;

            case ValueForm::decibels:
                return numberIn (typed, { "", "db" });

            case ValueForm::percent:
                return numberIn (typed, { "", "%" });

            case ValueForm::fraction:
                // Typed numbers are percentages with or without the sign, so both "35" and "35 %"
                // give 0.35.
                if (const auto percent = numberIn (typed, { "", "%" }))
                    return *percent / 100.0;
                return std::nullopt;

            case ValueForm::hold:
                if (saysOff)
                    return 0.0;
                // The user gives samples per held value; the parameter is one less.
                if (const auto samples = numberIn (typed, { "", "sample", "samples" }))
                    return *samples - 1.0;
                return std::nullopt;

            case ValueForm::levels:
                if (saysOff)
                    return (double) quantiserOffLevels;
                return numberIn (typed, { "", "bit", "bits" });

            case ValueForm::named:
                if (const auto index = choiceNamed (info.choices, typed))
                    return (double) info.start + *index;
                return std::nullopt;
        }

        return std::nullopt;
    }
}

juce::String valueToText (Param parameter, float value)
{
    const auto& info = infoOf (parameter);
    // Snapping first makes the text describe a value the parameter can hold: a cutoff of 20000
    // becomes 18000 and reads "18.0 kHz".
    const double v = info.range().snapToLegalValue (value);

    switch (info.form)
    {
        case ValueForm::hertz:    return hertzText (v, info.interval);
        case ValueForm::decibels: return decibelText (v);
        case ValueForm::percent:  return percentText (v);
        case ValueForm::fraction: return percentText (v * 100.0);

        case ValueForm::hold:
        {
            // Each held value lasts the hold length plus one samples.
            const int holdLength = juce::roundToInt (v);
            return holdLength == 0 ? juce::String ("Off") : plural (holdLength + 1, "sample", "samples");
        }

        case ValueForm::levels:
        {
            const int levels = juce::roundToInt (v);
            return levels >= quantiserOffLevels ? juce::String ("Off") : plural (levels, "bit", "bits");
        }

        case ValueForm::named:
        {
            const int index = juce::jlimit (0, info.choices.count - 1, juce::roundToInt (v - info.start));
            return info.choices[index];
        }
    }

    return juce::String (v);
}

std::optional<float> textToValue (Param parameter, const juce::String& text)
{
    const auto& info = infoOf (parameter);

    // Out-of-range numbers are pulled in here: "0 samples" is read as -1 and ends up at 0, which
    // is Off. Text is rounded, so a round trip can move a value: 1234 Hz shows as "1.23 kHz" and
    // reads back as 1230.
    if (const auto value = readValue (info, text))
        return info.range().snapToLegalValue ((float) *value);

    return std::nullopt;
}

} // namespace quillmoor
