#pragma once

#include "state/Sound.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>

namespace quillmoor
{

/** A/B: two whole sounds, one playing, the other waiting to be compared with
    it. The playing one is the instance's parameters themselves; the waiting
    one is kept here. Changes run on the message thread; a host may save its
    state from any other. */
class SoundComparison
{
public:
    enum class Slot { a, b };
    static juce::String nameOf (Slot slot) { return slot == Slot::a ? "A" : "B"; }
    static Slot otherThan (Slot slot) noexcept { return slot == Slot::a ? Slot::b : Slot::a; }

    /** Which slot plays, and the sound waiting in the other. */
    struct Slots
    {
        Slot playing = Slot::a;
        Sound waiting;

        bool operator== (const Slots& other) const { return playing == other.playing && waiting == other.waiting; }
        bool operator!= (const Slots& other) const { return ! operator== (other); }
    };

    /** A playing, and B the same sound: a new instance, or a state saved
        before there was A/B. */
    void startFrom (const Sound& playingNow);

    Slots slots() const;
    void restore (const Slots&);
    Slot playing() const;

    /** Plays `slot`; the sound playing until now waits in the other. */
    void switchTo (Slot, juce::AudioProcessorValueTreeState&, PresetState&, LfoSeedStore&);

    /** "Copy A to B" and back: the sound of `from` goes into the other slot,
        which plays it at once when it is the one playing. */
    void copy (Slot from, juce::AudioProcessorValueTreeState&, PresetState&, LfoSeedStore&);

    /** The element a host's state keeps A/B in: which slot plays, and the
        waiting sound's values in their own units, its seeds and preset. */
    std::unique_ptr<juce::XmlElement> toXml (const juce::AudioProcessorValueTreeState&) const;

    /** Reads what toXml wrote, after the playing sound was restored. What
        the element leaves out or gives no finite number for is the playing
        sound's; an element of another kind starts from the playing sound. */
    void restoreFromXml (const juce::XmlElement*, const juce::AudioProcessorValueTreeState&, const Sound& playingNow);

private:
    mutable std::mutex lock; // held only for copies
    Slots current;
};

/** Name of the host state's element that holds A/B. */
extern const juce::Identifier comparisonTag;

} // namespace quillmoor
