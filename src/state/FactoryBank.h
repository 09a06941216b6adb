#pragma once

#include <juce_core/juce_core.h>

#include <array>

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

} // namespace quillmoor
