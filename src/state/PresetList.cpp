/*
 * Builds the preset menu from the factory bank and the user's folder, and finds an entry in it by
 * name and source.
 */
#include "state/PresetList.h"

#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

PresetList getPresetList()
{
    PresetList list;
    const auto& bank = factoryPresets();

    for (int i = 0; i < (int) bank.size(); ++i)
        list.push_back ({ bank[(size_t) i].name, i });

    for (const auto& name : getPresetNames())
    {
        const auto index = factoryIndexOf (name);

        // The sign test comes first, since a negative index must not reach the bank; a name the
        // bank lacks goes straight in as the user's.
        if (index < 0 || ! bank[(size_t) index].isSameAs (presetFileFor (name)))
            list.push_back ({ name, -1 });
    }

    return list;
}

int indexOfPreset (const PresetList& list, const juce::String& name, int factoryIndex)
{
    int sameName = -1;

    for (int i = 0; i < (int) list.size(); ++i)
    {
        if (list[(size_t) i].name != name) // exact, case-sensitive
            continue;

        if (list[(size_t) i].factoryIndex == factoryIndex)
            return i;

        if (sameName < 0)
            sameName = i;
    }

    return sameName;
}

} // namespace quillmoor
