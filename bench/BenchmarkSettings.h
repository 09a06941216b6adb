#pragma once

#include <initializer_list>
#include <utility>

namespace quillmoor::bench
{

using Settings = std::initializer_list<std::pair<const char*, float>>;

/** Every modulation target on an LFO, resonant, driven and crushed. */
inline const Settings heavySettings {
    { "Resonance", 80.0f }, { "Drive", 50.0f }, { "Rate", 4.0f }, { "Bits", 8.0f },
    { "LFO_1_Wave", 0.0f }, { "LFO_1_Rate", 5.0f }, { "LFO_2_Wave", 4.0f }, { "LFO_2_Rate", 3.0f }, { "LFOs_Mix", 50.0f },
    { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.5f },
    { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f },
    { "Rate_Mod_Source", 3.0f }, { "Rate_Mod_Depth", 0.5f },
    { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 0.5f },
    { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 0.5f },
};

} // namespace quillmoor::bench
