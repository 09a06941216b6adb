#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace quillmoor::render
{

/** A stereo 32-bit float WAV file written block by block. The samples go to a
    temporary file beside the target, which replaces the target only on commit,
    so a failed run leaves an existing file as it was. */
class WavOutput
{
public:
    /** Creates missing parent folders and opens the temporary file. */
    juce::Result open (const juce::File& target, double sampleRate);

    /** Appends the first numSamples of the first two channels. */
    juce::Result write (const juce::AudioBuffer<float>& block, int numSamples);

    /** Finishes the file and moves it onto the target. */
    juce::Result commit();

private:
    juce::Result failure (const juce::String& reason) const;

    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

} // namespace quillmoor::render
