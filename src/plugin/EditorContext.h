#pragma once

#include "engine/ModulationReadout.h"
#include "state/EditHistory.h"
#include "state/PresetState.h"
#include "state/SoundComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** What the editor's panel, footer and controls may reach of the plug-in:
    the parameters, the preset state and its actions, the preferences, the
    version and what the engine plays. The engine and the processor's
    workings stay out of sight. */
struct EditorContext
{
    juce::AudioProcessorValueTreeState& parameters;
    PresetState& presets;
    /** May be null when the preferences file could not be opened. */
    juce::PropertiesFile* preferences;
    juce::String version;
    /** What the engine plays, for the modulated knobs and the LFOs; null
        where no engine runs behind the editor. */
    const ModulationReadout* modulation = nullptr;
    /** Undo and redo, and A/B; null where nothing keeps them. */
    EditHistory* history = nullptr;
    SoundComparison* comparison = nullptr;
};

} // namespace quillmoor
