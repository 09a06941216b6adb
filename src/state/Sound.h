#pragma once

#include "params/LfoSeeds.h"
#include "state/PresetState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace quillmoor
{

/** One whole sound as undo and A/B keep it: the value of every parameter a
    preset holds (normalised, by table index; the instance's own settings,
    Oversampling, are no part of a sound), the LFO seeds, and the preset it
    came from with what was edited since. */
struct Sound
{
    std::array<float, numParameters> values {};
    LfoSeeds seeds {};
    PresetState::Origin origin;

    bool operator== (const Sound& other) const { return values == other.values && seeds == other.seeds && origin == other.origin; }
    bool operator!= (const Sound& other) const { return ! operator== (other); }
};

/** True for the parameters a sound holds. */
bool isPartOfASound (size_t tableIndex) noexcept;

/** The sound playing now. Message thread. */
Sound currentSound (const juce::AudioProcessorValueTreeState&, const PresetState&, const LfoSeedStore&);

/** Makes `sound` the one playing. Each parameter that differs moves inside a
    gesture of its own, so the host records the change as it would a drag,
    and through the engine's smoothing, so nothing clicks. Message thread. */
void playSound (const Sound&, juce::AudioProcessorValueTreeState&, PresetState&, LfoSeedStore&);

} // namespace quillmoor
