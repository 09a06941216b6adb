#include "render/WavOutput.h"

namespace quillmoor::render
{

namespace
{
    constexpr int numOutputChannels = 2;
    constexpr int bitsPerSample = 32; // the WAV writer stores 32 bits as IEEE float
}

juce::Result WavOutput::failure (const juce::String& reason) const
{
    return juce::Result::fail ("cannot write output " + target.getFullPathName() + ": " + reason);
}

juce::Result WavOutput::open (const juce::File& targetFile, double sampleRate)
{
    target = targetFile;

    if (target.isDirectory())
        return failure ("it is a folder");

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();

        if (created.failed())
            return failure ("cannot create folder " + folder.getFullPathName() + " (" + created.getErrorMessage() + ")");
    }

    temporary = std::make_unique<juce::TemporaryFile> (target);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());

    if (! stream->openedOk())
        return failure (stream->getStatus().getErrorMessage());

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, juce::AudioChannelSet::stereo(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return failure ("the WAV writer refused a rate of " + juce::String (sampleRate) + " Hz");

    // The writer owns the stream from here on; on failure it stays ours to delete.
    stream.release();

    return juce::Result::ok();
}

juce::Result WavOutput::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    jassert (writer != nullptr && block.getNumChannels() >= numOutputChannels);

    // Exactly two channels, whatever the block holds; the list ends with a null.
    const float* channels[] { block.getReadPointer (0), block.getReadPointer (1), nullptr };

    if (! writer->writeFromFloatArrays (channels, numOutputChannels, numSamples))
        return failure ("writing the samples failed (disk full?)");

    return juce::Result::ok();
}

juce::Result WavOutput::commit()
{
    // The writer completes the header and flushes when it goes.
    writer.reset();

    if (! temporary->overwriteTargetFileWithTemporary())
        return failure ("cannot replace the file");

    return juce::Result::ok();
}

} // namespace quillmoor::render
