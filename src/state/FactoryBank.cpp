/*
 * Holds the presets compiled into the module and reads parameter values straight from their
 * embedded XML, without touching any live parameter. A name leads to an index through
 * factoryIndexOf, and factoryPresetValues turns an index into one value per entry of
 * parameterTable. Both count by position in bank, so reordering it changes the numbers callers
 * see.
 */
#include "state/FactoryBank.h"

#include "state/ExternalXml.h"

#include "QuillmoorFactoryPresetData.h"

namespace quillmoor
{

namespace
{
    // One token gives both the name and the data symbols, so Warm_Lowpass is looked up with its
    // underscore and reads Warm_Lowpass_qmp.
    #define QUILLMOOR_FACTORY_PRESET(name) FactoryPreset { #name, QuillmoorFactoryPresetData::name##_qmp, QuillmoorFactoryPresetData::name##_qmpSize }

    // The README's order: the start-up preset first, tame to extreme.
    const std::array<FactoryPreset, numFactoryPresets> bank {{
        QUILLMOOR_FACTORY_PRESET (Dazar_Avo),
        QUILLMOOR_FACTORY_PRESET (Warm_Lowpass),
        QUILLMOOR_FACTORY_PRESET (Telephone_Band),
        QUILLMOOR_FACTORY_PRESET (Notch_Phaser),
        QUILLMOOR_FACTORY_PRESET (Smooth_Drift),
        QUILLMOOR_FACTORY_PRESET (Resonant_Sweep),
        QUILLMOOR_FACTORY_PRESET (Downsampled_Dust),
        QUILLMOOR_FACTORY_PRESET (Sync_Gate_8ths),
        QUILLMOOR_FACTORY_PRESET (Random_Steps_SH),
        QUILLMOOR_FACTORY_PRESET (Crushed_Drums),
        QUILLMOOR_FACTORY_PRESET (Resonant_Folder),
        QUILLMOOR_FACTORY_PRESET (Product_Ring),
        QUILLMOOR_FACTORY_PRESET (Total_Meltdown),
    }};

    #undef QUILLMOOR_FACTORY_PRESET
}

bool FactoryPreset::isSameAs (const juce::File& file) const
{
    // Cheap first: most user files differ in size.
    if (file.getSize() != (juce::int64) size)
        return false;

    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes) && bytes == juce::MemoryBlock (data, (size_t) size);
}

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    return bank;
}

int factoryIndexOf (const juce::String& name)
{
    for (size_t i = 0; i < bank.size(); ++i)
        if (name == bank[i].name)
            return (int) i;

    return -1;
}

std::optional<std::array<float, numParameters>> factoryPresetValues (int index)
{
    // The -1 that factoryIndexOf gives for an unknown name ends here as nothing.
    if (! juce::isPositiveAndBelow (index, numFactoryPresets))
        return std::nullopt;

    const auto& preset = bank[(size_t) index];
    const auto xml = readExternalXml (preset.data, (size_t) preset.size);
    if (! xml)
        return std::nullopt;

    std::array<float, numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Parameters are matched by id, so their order in the file does not matter; one the file
        // lacks, or whose entry has no value, takes the table's default.
        const auto* param = xml.root->getChildByAttribute ("id", parameterTable[i].id);
        values[i] = param != nullptr ? (float) param->getDoubleAttribute ("value", parameterTable[i].defaultValue)
                                     : parameterTable[i].defaultValue;
    }
    return values;
}

} // namespace quillmoor
