/*
 * Presents the plug-in's parameters to a CLAP host: their ids, names, groups, ranges and flags,
 * and their values as text both ways. Table rows use their own index as id, and the bypass, which
 * has no row, is listed one place after the last of them. Each text conversion first asks whether
 * the id is a row, then whether it is the bypass, and refuses what is neither. No state is kept
 * between calls.
 */
#include "ClapParameters.h"

#include "params/ValueText.h"

#include <cstring>

namespace quillmoor::clap
{

namespace
{
    /** Hosts show whole-number parameters as steps: the switches, Rate and
        Bits; Cutoff moves in whole hertz but reads as a continuous knob. */
    bool isStepped (const ParameterInfo& info) noexcept
    {
        // With an interval of 1, a switch is stepped whatever its form, while a non-switch in
        // hertz is not.
        return info.interval == 1.0f && (info.isSwitch() || info.form != ValueForm::hertz);
    }

    void copyName (char* destination, const char* source, size_t size) noexcept
    {
        std::strncpy (destination, source, size - 1);
        // strncpy writes no terminator when the source fills the space it is given, so the last
        // byte is set here; a longer name is cut to size - 1 bytes.
        destination[size - 1] = '\0';
    }

    const std::array<const char*, 2> bypassNames { "Off", "On" };
}

std::optional<Param> rowOf (clap_id id) noexcept
{
    if (id < (clap_id) numParameters)
        return (Param) id;
    return std::nullopt;
}

bool isKnownId (clap_id id) noexcept { return rowOf (id).has_value() || id == bypassId; }

const char* moduleOf (Param p) noexcept
{
    switch (p)
    {
        case Param::cutoff: case Param::resonance: case Param::filterType:
        case Param::drive: case Param::distortionRouting:
            return "Filter";
        case Param::rate: case Param::bits: case Param::loFiRouting:
            return "Lo-fi";
        case Param::amplitude: case Param::dryWetMix: case Param::oversampling:
            return "Output";
        case Param::lfo1Rate: case Param::lfo1SyncedRate: case Param::lfo1Sync: case Param::lfo1Wave:
            return "LFO 1";
        case Param::lfo2Rate: case Param::lfo2SyncedRate: case Param::lfo2Sync: case Param::lfo2Wave:
            return "LFO 2";
        case Param::lfosMix:
        case Param::cutoffModSource: case Param::cutoffModDepth:
        case Param::resonanceModSource: case Param::resonanceModDepth:
        case Param::rateModSource: case Param::rateModDepth:
        case Param::bitsModSource: case Param::bitsModDepth:
        case Param::dryWetMixModSource: case Param::dryWetMixModDepth:
        case Param::count:
            break;
    }
    // Reached by the break above, so the LFO mix and the modulation sources and depths share this
    // group.
    return "Modulation";
}

bool describe (uint32_t index, clap_param_info_t& info) noexcept
{
    info = {};
    if (index == (uint32_t) numParameters)
    {
        // What the VST3's bypass is: the processor's bypassed blocks.
        info.id = bypassId;
        info.flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_AUTOMATABLE;
        copyName (info.name, "Bypass", sizeof (info.name));
        info.min_value = 0.0;
        info.max_value = 1.0;
        info.default_value = 0.0;
        return true;
    }
    if (index >= (uint32_t) numParameters)
        return false;

    const auto p = (Param) index;
    const auto& row = infoOf (p);
    // The id must stay equal to the index, because rowOf casts it straight back to a Param.
    info.id = index;
    info.flags = (row.automatable ? (uint32_t) CLAP_PARAM_IS_AUTOMATABLE : 0u) | (isStepped (row) ? (uint32_t) CLAP_PARAM_IS_STEPPED : 0u);
    copyName (info.name, row.name, sizeof (info.name));
    copyName (info.module, moduleOf (p), sizeof (info.module));
    info.min_value = row.start;
    info.max_value = row.end;
    info.default_value = row.defaultValue;
    return true;
}

float snapped (Param p, double value) noexcept
{
    const auto range = infoOf (p).range();
    const auto onRange = range.snapToLegalValue ((float) value);
    // The trip through 0..1 is the one a parameter's value makes in the processor. Float rounding
    // there can land just beside a step, so the result is snapped again.
    return range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (onRange)));
}

bool writeText (clap_id id, double value, char* display, uint32_t size)
{
    if (display == nullptr || size == 0)
        return false;

    juce::String text;
    if (const auto p = rowOf (id))
        text = valueToText (*p, snapped (*p, value));
    else if (id == bypassId)
        text = bypassNames[value >= 0.5 ? 1 : 0];
    else
        return false;

    // The size counts the terminator, so text too long for the host's buffer is cut and still ends
    // properly.
    text.copyToUTF8 (display, size);
    return true;
}

std::optional<double> readText (clap_id id, const char* display)
{
    if (display == nullptr)
        return std::nullopt;

    const auto text = juce::String::fromUTF8 (display).trim();
    if (const auto p = rowOf (id))
    {
        if (const auto value = textToValue (*p, text))
            return (double) *value;
        return std::nullopt;
    }
    if (id != bypassId)
        return std::nullopt;

    for (size_t i = 0; i < bypassNames.size(); ++i)
        if (text.equalsIgnoreCase (bypassNames[i]))
            return (double) i;
    // Plain numbers work too: "0.7" gives 1.0 and "0.3" gives 0.0, while "-1" is refused for its
    // sign. The second test is needed because containsOnly is true for empty text.
    if (text.containsOnly ("0123456789.") && text.isNotEmpty())
        return text.getDoubleValue() >= 0.5 ? 1.0 : 0.0;
    return std::nullopt;
}

} // namespace quillmoor::clap
