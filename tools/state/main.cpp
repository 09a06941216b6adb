// quillmoor-state: the host's side of a saved project. Loads the built
// Quillmoor.vst3 as a DAW does, optionally restores a preset file or a host
// state saved earlier (by any build, on any system), and writes the state the
// host would save now. Lets a state cross from one build to another and back.

#include "render/CommandLine.h"
#include "render/HostedSettings.h"
#include "render/PluginLoader.h"
#include "render/RenderOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace quillmoor::render;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct StateOptions
{
    juce::File plugin = defaultPluginPath();
    juce::File preset, restore, output;
};

int fail (const juce::String& message)
{
    std::cerr << "quillmoor-state: " << message << std::endl;
    return 1;
}

juce::Result run (const StateOptions& options)
{
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (auto result = loadPlugin (options.plugin, sampleRate, blockSize, instance); result.failed())
        return result;

    if (options.preset != juce::File())
        if (auto result = applyPreset (*instance, options.preset); result.failed())
            return result;

    if (options.restore != juce::File())
    {
        juce::MemoryBlock saved;

        if (! options.restore.loadFileAsData (saved))
            return juce::Result::fail ("cannot read " + options.restore.getFullPathName());

        instance->setStateInformation (saved.getData(), (int) saved.getSize());
    }

    juce::MemoryBlock state;
    instance->getStateInformation (state);

    if (! options.output.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot write " + options.output.getFullPathName());

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = commandLineArguments (argc, argv);

    if (args.isEmpty() || args.contains ("--help"))
    {
        std::cout << "usage: quillmoor-state [--plugin PATH] [--preset FILE.qmp] [--restore STATE] OUTPUT\n"
                     "Loads the plug-in as a host would, restores the preset, then the host state\n"
                     "if given, and writes the host state it saves now to OUTPUT.\n";
        return args.isEmpty() ? 1 : 0;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    StateOptions options;

    for (int i = 0; i < args.size() - 1; ++i)
    {
        const auto& name = args[i];

        if ((name != "--plugin" && name != "--preset" && name != "--restore") || i + 1 >= args.size() - 1)
            return fail ("unexpected argument '" + name + "'");

        const auto path = here.getChildFile (args[++i]);
        (name == "--plugin" ? options.plugin : name == "--preset" ? options.preset : options.restore) = path;
    }

    options.output = here.getChildFile (args[args.size() - 1]);

    // VST3 hosting needs a message manager on this thread; no window is opened.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (const auto result = run (options); result.failed())
        return fail (result.getErrorMessage());

    std::cout << options.output.getFullPathName() << std::endl;
    return 0;
}
