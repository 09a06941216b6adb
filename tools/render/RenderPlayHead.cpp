/*
 * Works out seconds, quarter notes and bar from the single sample counter that setTimeInSamples
 * moves, so the positions reported for a block agree with one another.
 */
#include "render/RenderPlayHead.h"

#include <cmath>

namespace quillmoor::render
{

RenderPlayHead::RenderPlayHead (double rate, double tempo)
    : sampleRate (rate), bpm (tempo)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const auto seconds = (double) timeInSamples / sampleRate;
    const auto quarterNotes = seconds * bpm / 60.0;
    // Bars count from 0: at 120 bpm and 48 kHz, sample 120000 is 2.5 s or 5 quarter notes, so bar
    // 1, which started at 4.
    const auto bars = std::floor (quarterNotes / beatsPerBar);

    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { beatsPerBar, 4 });
    info.setIsPlaying (true);
    info.setIsRecording (false);
    info.setIsLooping (false);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (bars * beatsPerBar);
    info.setBarCount ((juce::int64) bars);
    return info;
}

} // namespace quillmoor::render
