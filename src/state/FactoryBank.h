#pragma once

#include <juce_core/juce_core.h>

#include "params/Parameters.h"

#include <array>
#include <optional>

namespace quillmoor
{

/** One preset of the factory bank: its name and the bytes of its .qmp file,
    compiled into the plug-in, so every format and platform has the same bank. */
struct FactoryPreset
{
    const char* name;
    const char* data;
    int size;

    /** True when `file` holds exactly these bytes (the copy an earlier install left). */
    bool isSameAs (const juce::File& file) const;
};

constexpr int numFactoryPresets = 13;

/** The factory bank, in the order the README's table lists it. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();

/** The bank's index of the preset called `name` (exact), or -1. */
int factoryIndexOf (const juce::String& name);

/** The values the bank's preset at `index` was designed with, in each
    parameter's own units, as its file holds them (loading it into the
    parameters rounds some through 0..1); nothing for a bad index. */
std::optional<std::array<float, numParameters>> factoryPresetValues (int index);

} // namespace quillmoor
