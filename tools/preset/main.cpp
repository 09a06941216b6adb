// quillmoor-preset: writes a preset file from parameter values, in exactly the
// format the plug-in's own preset library writes. Used to build the factory
// presets from a readable script.

#include "plugin/PluginProcessor.h"
#include "render/ParameterSetting.h"
#include "state/PresetLibrary.h"

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "quillmoor-preset: " << message << std::endl;
    return 1;
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args.contains ("--help"))
    {
        std::cout << "usage: quillmoor-preset [--lfo-seeds \"SEED1 SEED2\"] [--set ID=value ...] OUTPUT.qmp\n"
                     "Starts from every parameter at its default. --lfo-seeds fixes the LFOs' random\n"
                     "waves (one whole number per LFO); without it they are drawn fresh.\n";
        return args.isEmpty() ? 1 : 0;
    }

    // A scratch HOME keeps the processor from reading the user's start-up presets.
    const juce::TemporaryFile scratchHome;
    scratchHome.getFile().createDirectory();
    setenv ("HOME", scratchHome.getFile().getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    quillmoor::QuillmoorAudioProcessor processor;
    // A new instance starts at the bank's start-up preset; presets start from the defaults.
    quillmoor::PresetState::initialiseParameters (processor.apvts, quillmoor::PresetState::Gestures::none);

    for (int i = 0; i < args.size() - 1; ++i)
    {
        if (args[i] == "--lfo-seeds" && i + 1 < args.size() - 1)
        {
            const auto seeds = quillmoor::lfoSeedsFromText (args[++i]);
            if (! seeds.has_value())
                return fail ("--lfo-seeds needs one whole number per LFO, separated by a space: '" + args[i] + "'");

            processor.setLfoSeeds (*seeds);
            continue;
        }

        if (args[i] != "--set" || i + 1 >= args.size() - 1)
            return fail ("unexpected argument '" + args[i] + "'");

        quillmoor::render::ParameterSetting setting;
        if (auto result = quillmoor::render::parseParameterSetting (args[++i], setting); result.failed())
            return fail (result.getErrorMessage());

        auto* parameter = processor.apvts.getParameter (setting.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]));
    if (auto result = quillmoor::savePresetFile (processor.apvts.copyState(), output, &processor); result.failed())
        return fail (result.getErrorMessage() + " (" + output.getFullPathName() + ")");

    scratchHome.getFile().deleteRecursively();
    std::cout << output.getFullPathName() << std::endl;
    return 0;
}
