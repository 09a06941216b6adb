#include "render/InputAudio.h"
#include "render/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <limits>

namespace quillmoor::render
{

juce::Result readInputWav (const juce::File& file, InputAudio& result)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("cannot read input " + path + ": it is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read input " + path + ": no such file");

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return juce::Result::fail ("cannot read input " + path + ": " + stream->getStatus().getErrorMessage());

    if (const auto chunks = checkRiffChunks (*stream); chunks.failed())
        return juce::Result::fail ("input " + path + " is not a WAV file this program can read: " + chunks.getErrorMessage());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return juce::Result::fail ("input " + path + " is not a WAV file this program can read");

    if (reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return juce::Result::fail ("input " + path + " has no channels or no sample rate");

    if (reader->lengthInSamples < 0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("input " + path + " is too long");

    // A header may claim more than the file holds: gigabytes of buffer for a
    // few bytes of input. Every frame takes at least a byte per channel.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * juce::jmax (1, (int) reader->bitsPerSample / 8);
    if (reader->lengthInSamples > file.getSize() / bytesPerFrame)
        return juce::Result::fail ("input " + path + " is shorter than its header says");

    const auto numSamples = (int) reader->lengthInSamples;
    result.sampleRate = reader->sampleRate;
    result.samples.setSize (2, numSamples);
    result.samples.clear();

    // With a two-channel target the reader copies mono to both channels and
    // takes the first two of a wider file.
    if (! reader->read (&result.samples, 0, numSamples, 0, true, true))
        return juce::Result::fail ("cannot read the samples of input " + path);

    return juce::Result::ok();
}

} // namespace quillmoor::render
