// quillmoor-preset: writes a preset file from parameter values, in exactly the
// format the plug-in's own preset library writes. Used to build the factory
// presets from a readable script.

#include "plugin/PluginProcessor.h"
#include "render/ParameterSetting.h"
#include "state/PresetLibrary.h"

#include <cmath>
#include <iostream>
#include <map>

namespace
{
/** A value as designed, in its own units: in range, and on the parameter's
    steps counted in those units from its start (so -6 dB stays -6, never
    the value a trip through 0..1 lands on). */
float designedValue (const quillmoor::ParameterInfo& info, float value)
{
    // The step as the table writes it (0.001, not the float nearest it,
    // whose error 54000 steps would add up).
    const auto interval = juce::String (info.interval).getDoubleValue();
    const auto clamped = juce::jlimit (info.start, info.end, value);
    const double steps = std::round (((double) clamped - info.start) / interval);
    return (float) ((double) info.start + steps * interval);
}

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

    std::map<juce::String, float> designed;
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
        designed[setting.id] = setting.value;
    }

    // The file holds the values as designed, each in its own units (the
    // table's defaults for those not set), not as the parameters stored
    // them after the trip through 0..1: loading rounds them as any load does.
    auto state = processor.apvts.copyState();
    for (const auto& info : quillmoor::parameterTable)
    {
        const auto given = designed.find (info.id);
        const auto value = designedValue (info, given != designed.end() ? given->second : info.defaultValue);
        auto param = state.getChildWithProperty ("id", juce::String (info.id));
        if (! param.isValid())
            return fail (juce::String ("no parameter ") + info.id + " in the state");
        param.setProperty ("value", (double) value, nullptr);
    }

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]));
    if (auto result = quillmoor::savePresetFile (state, output, &processor); result.failed())
        return fail (result.getErrorMessage() + " (" + output.getFullPathName() + ")");

    scratchHome.getFile().deleteRecursively();
    std::cout << output.getFullPathName() << std::endl;
    return 0;
}
