// quillmoor-snapshot: renders the editor of a fresh processor to a PNG, and
// can measure what an idle open editor costs in CPU.

#include "engine/PluginProcessor.h"
#include "hosting/MessagePump.h"
#include "render/PresetBlob.h"
#include "x11/BareXServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <sys/resource.h>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "quillmoor-snapshot: " << message << std::endl;
    return 1;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
         + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

const char* usage =
    "usage: quillmoor-snapshot [--width W] [--preset FILE.qmp] [--idle-seconds S] OUTPUT.png\n"
    "  --width W          editor width in pixels (height is W / 1.6; default 640)\n"
    "  --preset FILE.qmp  apply a preset first\n"
    "  --idle-seconds S   also keep the editor open in a window for S seconds and\n"
    "                     print the CPU it used (needs a display)\n";
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    int width = 640;
    double idleSeconds = 0.0;
    juce::File preset, output;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        if (arg == "--help") { std::cout << usage; return 0; }
        else if (arg == "--width" && hasValue) width = args[++i].getIntValue();
        else if (arg == "--preset" && hasValue) preset = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (arg == "--idle-seconds" && hasValue) idleSeconds = args[++i].getDoubleValue();
        else if (! arg.startsWith ("--") && output == juce::File()) output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else return fail ("unexpected argument '" + arg + "'\n" + usage);
    }

    if (output == juce::File())
        return fail (juce::String ("no output file given\n") + usage);
    if (width < 160 || width > 8192)
        return fail ("width must be between 160 and 8192");

    // A scratch HOME, so the picture shows a fresh instance, not the user's start-up preset.
    const juce::TemporaryFile scratchHome;
    scratchHome.getFile().createDirectory();
    setenv ("HOME", scratchHome.getFile().getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        const quillmoor::BareXServerAtoms windowsWork;
        juce::ScopedJuceInitialiser_GUI juce;
        quillmoor::QuillmoorAudioProcessor processor;

        if (preset != juce::File())
        {
            juce::MemoryBlock blob;
            if (auto loaded = quillmoor::render::readPresetAsPluginState (preset, blob); loaded.failed())
                return fail (loaded.getErrorMessage());
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setSize (width, juce::roundToInt (width / 1.6));

        // Let the panel's timer bring every polled control up to date.
        quillmoor::runMessageLoopFor (200);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        output.deleteFile();
        juce::FileOutputStream stream (output);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return fail ("cannot write " + output.getFullPathName());
        stream.flush();
        std::cout << output.getFullPathName() << std::endl;

        if (idleSeconds > 0.0)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            quillmoor::runMessageLoopFor (500);

            const double before = cpuSeconds();
            quillmoor::runMessageLoopFor ((int) (idleSeconds * 1000.0));
            const double used = cpuSeconds() - before;
            std::cout << "idle editor: " << juce::String (used / idleSeconds * 100.0, 2) << " % of one core over "
                      << idleSeconds << " s" << std::endl;
        }

        editor = nullptr;
    }

    scratchHome.getFile().deleteRecursively();
    return result;
}
