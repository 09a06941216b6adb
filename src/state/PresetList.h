#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillmoor
{

/** One entry of the preset menu: a preset of the factory bank, or a file of
    the user's preset folder. */
struct PresetEntry
{
    juce::String name;
    /** The bank's index, or -1 for the user's file of that name. */
    int factoryIndex = -1;

    bool isFactory() const noexcept { return factoryIndex >= 0; }
    bool operator== (const PresetEntry& other) const { return name == other.name && factoryIndex == other.factoryIndex; }
    bool operator!= (const PresetEntry& other) const { return ! operator== (other); }
};

using PresetList = std::vector<PresetEntry>;

/** What the menu lists and previous/next step through: the factory bank in
    its own order, then the user's files in natural order. A user file with
    the same name and the same bytes as a factory preset (the copy earlier
    installs left in the folder) is listed once, as the bank's; one with the
    same name and other content is the user's and listed among the user's. */
PresetList getPresetList();

/** The entry the current preset is: the one with its name and source, else
    the first with its name, else -1. */
int indexOfPreset (const PresetList&, const juce::String& name, int factoryIndex);

} // namespace quillmoor
