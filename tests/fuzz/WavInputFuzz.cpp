// The renderer's input WAV file.

#include "fuzz/FuzzSupport.h"
#include "render/InputAudio.h"

using namespace quillmoor;

// Just the support code is started; readInputWav needs no processor.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The reader takes a file, so the bytes go to disk first.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("input.wav");
    fuzz::writeFile (file, data, size);

    render::InputAudio audio;
    const auto result = render::readInputWav (file, audio);

    // Both outcomes carry a promise: accepted audio has two channels and a positive rate, and a
    // refusal explains itself.
    if (result.wasOk())
    {
        fuzz::check (audio.samples.getNumChannels() == 2, "accepted input is not stereo");
        fuzz::check (audio.sampleRate > 0.0, "accepted input has no sample rate");
    }
    else
    {
        fuzz::check (result.getErrorMessage().isNotEmpty(), "rejected input without a message");
    }
    return 0;
}
