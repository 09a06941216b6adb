// quillmoor-render: runs a WAV file (or a built-in demo) through the built
// Quillmoor.vst3, loaded the way a DAW loads it, and writes the result.

#include "render/CommandLine.h"
#include "render/DemoSignal.h"
#include "render/HostedSettings.h"
#include "render/InputAudio.h"
#include "render/OfflineRenderer.h"
#include "render/PluginLoader.h"
#include "render/ProgressBar.h"
#include "render/RenderOptions.h"
#include "render/WavOutput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <optional>

namespace
{
using namespace quillmoor::render;

// Short renders finish before a bar would be any use.
constexpr double secondsBeforeProgressBar = 5.0;

// Messages go to stderr, so stdout carries only the help text or the output path.
int reportFailure (const juce::Result& result)
{
    std::cerr << "quillmoor-render: " << result.getErrorMessage() << std::endl;
    return 1;
}

juce::Result readInput (const RenderOptions& options, InputAudio& input)
{
    if (! options.usesDemoSignal())
        return readInputWav (options.input, input);

    // The demo brings its own rate, which then sets the plug-in's and the output file's, just as a
    // WAV's rate does.
    input.samples = DemoSignal::make();
    input.sampleRate = DemoSignal::sampleRate;
    return juce::Result::ok();
}

// The input comes first because its sample rate configures both the plug-in and the output. The
// output is opened only once the preset and settings have been accepted, so a refused one creates
// no folder or temporary file.
juce::Result render (const RenderOptions& options)
{
    InputAudio input;

    if (auto result = readInput (options, input); result.failed())
        return result;

    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (auto result = loadPlugin (options.plugin, input.sampleRate, options.blockSize, instance); result.failed())
        return result;

    if (options.hasPreset())
        if (auto result = applyPreset (*instance, options.preset); result.failed())
            return result;

    // Applied after the preset, so a single setting overrides the preset's value for that
    // parameter.
    if (auto result = applyParameterSettings (*instance, options.settings); result.failed())
        return result;

    WavOutput output;

    if (auto result = output.open (options.output, input.sampleRate); result.failed())
        return result;

    std::optional<ProgressBar> progress;

    // At 48 kHz the bar appears above 240000 samples; an input of exactly five seconds gets none.
    if (input.samples.getNumSamples() > secondsBeforeProgressBar * input.sampleRate)
        progress.emplace (stderr);

    RenderRequest request;
    // The request borrows the input by pointer, and its callbacks capture output and progress by
    // reference, so all three must outlive renderOffline.
    request.input = &input.samples;
    request.sampleRate = input.sampleRate;
    request.blockSize = options.blockSize;
    request.bpm = options.bpm;
    // A failed write comes back as the callback's result, which is how a full disk reaches the
    // renderer.
    request.consumeBlock = [&output] (const juce::AudioBuffer<float>& block, int numSamples)
    {
        return output.write (block, numSamples);
    };

    if (progress.has_value())
        request.reportProgress = [&progress] (double fraction) { progress->update (fraction); };

    const auto rendered = renderOffline (*instance, request);

    // The bar's line must end before anything else is printed.
    progress.reset();

    // Leaving without commit discards the temporary file and keeps any earlier target.
    if (rendered.failed())
        return rendered;

    return output.commit();
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = commandLineArguments (argc, argv);

    const auto parsed = parseRenderOptions (args);

    if (! parsed.ok())
        return reportFailure (parsed.result);

    // Help is answered before JUCE's GUI side starts, so it needs no message manager.
    if (parsed.options.showHelp)
    {
        std::cout << renderUsage();
        return 0;
    }

    // VST3 hosting needs a message manager on this thread; no window is ever opened.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The plug-in instance lives and dies inside render, while the message manager still exists.
    if (const auto result = render (parsed.options); result.failed())
        return reportFailure (result);

    std::cout << parsed.options.output.getFullPathName() << std::endl;
    return 0;
}
