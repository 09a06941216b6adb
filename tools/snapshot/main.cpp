// quillmoor-snapshot: renders the editor of a fresh processor to a PNG, and
// can measure what an idle open editor costs: paints and CPU.

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "hosting/MessagePump.h"
#include "hosting/RealTimeAudio.h"
#include "render/PresetBlob.h"
#include "x11/BareXServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <sys/resource.h>
#include <thread>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "quillmoor-snapshot: " << message << std::endl;
    return 1;
}

// User plus system time used so far, for the whole process or the calling thread depending on who.
// Only the difference between two calls measures anything, and the thread figure needs both calls
// on the same thread.
double cpuSeconds (int who)
{
    rusage usage {};
    getrusage (who, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
         + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
}

const char* usage =
    "usage: quillmoor-snapshot [--width W] [--preset FILE.qmp] [--popup NAME] [--idle-seconds S [--play]] OUTPUT.png\n"
    "  --width W          editor width in pixels (height is W / 1.6; default 640)\n"
    "  --preset FILE.qmp  apply a preset first\n"
    "  --popup NAME       show the value pop-up of the knob or slider whose parameter\n"
    "                     has this ID or name (e.g. Cutoff, Cutoff_Mod_Depth)\n"
    "  --idle-seconds S   also keep the editor open in a window for S seconds, with\n"
    "                     the message loop blocking in its wait for events as in a\n"
    "                     host, and print its paints and CPU (needs a display)\n"
    "  --play             run the processor on an audio thread of its own from the\n"
    "                     start, as a playing host does (512-sample blocks of silence\n"
    "                     at 48 kHz in real time), so patched modulation moves in the\n"
    "                     picture and while idle\n";

/** The window's top-level component: every paint of the window paints it. */
struct PaintCounter : juce::Component
{
    // The content is added as a child but not owned; the caller still deletes it.
    explicit PaintCounter (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    // JUCE can skip paint() where opaque children cover the dirty area, but it still calls this
    // one, so such repaints are counted too.
    void paintOverChildren (juce::Graphics&) override { ++paints; }

    int paints = 0;
};

/** Ends the message loop after a while. */
struct LoopStopper : juce::Timer
{
    // JUCE timers repeat, so the callback stops the timer to fire just once. The callback runs on
    // the message thread, inside the very loop it ends.
    explicit LoopStopper (int milliseconds) { startTimer (milliseconds); }
    void timerCallback() override
    {
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
};

// Searches depth first and returns the first visible knob whose parameter ID or name matches,
// ignoring case, or null when there is none. A knob that does not match is still searched for
// children.
quillmoor::TswkKnob* findKnob (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* knob = dynamic_cast<quillmoor::TswkKnob*> (child); knob != nullptr && knob->isVisible())
            if (const auto* parameter = knob->getParameter())
                if (parameter->getParameterID().equalsIgnoreCase (name) || parameter->getName (256).equalsIgnoreCase (name))
                    return knob;

        if (auto* found = findKnob (*child, name))
            return found;
    }
    return nullptr;
}
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    int width = 640;
    double idleSeconds = 0.0;
    bool play = false;
    juce::File preset, output;
    juce::String popup;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        // An option that lacks its value fails its own test and falls through to the last branch,
        // so a trailing --width is refused. So is a second output name, as output is already set
        // by then. Each args[++i] steps past the value, so it is not read again as an argument.
        if (arg == "--help") { std::cout << usage; return 0; }
        else if (arg == "--width" && hasValue) width = args[++i].getIntValue();
        else if (arg == "--preset" && hasValue) preset = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (arg == "--idle-seconds" && hasValue) idleSeconds = args[++i].getDoubleValue();
        else if (arg == "--popup" && hasValue) popup = args[++i];
        else if (arg == "--play") play = true;
        else if (! arg.startsWith ("--") && output == juce::File()) output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        else return fail ("unexpected argument '" + arg + "'\n" + usage);
    }

    if (output == juce::File())
        return fail (juce::String ("no output file given\n") + usage);
    // This also catches text that is not a number: getIntValue turns "abc" into 0.
    if (width < 160 || width > 8192)
        return fail ("width must be between 160 and 8192");

    // A scratch HOME, so the picture shows a fresh instance, not the user's start-up preset.
    const juce::TemporaryFile scratchHome;
    // TemporaryFile only picks an unused name, so the folder has to be made here.
    scratchHome.getFile().createDirectory();
    setenv ("HOME", scratchHome.getFile().getFullPathName().toRawUTF8(), 1);
    // XDG_CONFIG_HOME takes precedence over HOME's .config, so changing HOME alone could still
    // lead to the user's settings.
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        // Declared first so that the atoms exist before JUCE opens any window, and released last.
        // The processor goes before JUCE shuts down, and all of them are gone before the scratch
        // folder is deleted.
        const quillmoor::BareXServerAtoms windowsWork;
        juce::ScopedJuceInitialiser_GUI juce;
        quillmoor::QuillmoorAudioProcessor processor;

        if (preset != juce::File())
        {
            juce::MemoryBlock blob;
            if (auto loaded = quillmoor::render::readPresetAsPluginState (preset, blob); loaded.failed())
                return fail (loaded.getErrorMessage());
            // The processor is used directly, not through a VST3 host, so the blob goes in without
            // the XML wrapping a hosted instance needs.
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        std::unique_ptr<quillmoor::QuillmoorAudioProcessorEditor> editor (
            static_cast<quillmoor::QuillmoorAudioProcessorEditor*> (processor.createEditor()));
        // A width of 640 gives a height of 400.
        editor->setSize (width, juce::roundToInt (width / 1.6));

        std::unique_ptr<quillmoor::RealTimeAudio> audio;
        if (play)
            audio = std::make_unique<quillmoor::RealTimeAudio> (processor);

        // Let the panel's timer bring every polled control up to date.
        quillmoor::runMessageLoopFor (play ? 700 : 200);

        // The lookup follows the message loop run, so it sees the visibility the controls have
        // after their first updates.
        if (popup.isNotEmpty())
        {
            auto* knob = findKnob (*editor, popup);
            if (knob == nullptr)
                return fail ("no knob or slider for a parameter called '" + popup + "'");
            editor->getValuePopup().showFor (*knob);
        }

        // Draws the editor straight into an image; it gets a desktop window only for the idle
        // measurement below.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        // FileOutputStream appends to an existing file, so without this the new PNG would land
        // behind the old one's bytes.
        output.deleteFile();
        juce::FileOutputStream stream (output);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return fail ("cannot write " + output.getFullPathName());
        // Puts the whole picture on disk before its path is printed, as the idle run may keep the
        // process going long after.
        stream.flush();
        std::cout << output.getFullPathName() << std::endl;

        if (idleSeconds > 0.0)
        {
            // Hidden so that the figures are for the plain editor, with or without --popup.
            editor->getValuePopup().hide();
            PaintCounter window (*editor);
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window.setVisible (true);
            // Settling: the first paints of the new window.
            quillmoor::runMessageLoopFor (1000);

            // runDispatchLoopUntil polls, sleeping 1 ms between polls; a host's
            // loop blocks until an event or a timer is due, and so does this one.
            window.paints = 0;
            // The process figure includes the audio thread when --play is given; the thread figure
            // covers just this one, which runs the message loop.
            const double processBefore = cpuSeconds (RUSAGE_SELF), threadBefore = cpuSeconds (RUSAGE_THREAD);
            {
                // The timer must be running before the loop is entered, since runDispatchLoop
                // returns only after a stop request. For 2.5 seconds it is set to 2500 ms.
                const LoopStopper stopper ((int) (idleSeconds * 1000.0));
                juce::MessageManager::getInstance()->runDispatchLoop();
            }
            const double process = cpuSeconds (RUSAGE_SELF) - processBefore, thread = cpuSeconds (RUSAGE_THREAD) - threadBefore;

            // Rates are taken over the requested time: in 10 s, 30 paints print as 3.00 per
            // second, and 0.05 s of CPU as 0.500 %.
            std::cout << (play ? "playing editor over " : "idle editor over ") << idleSeconds << " s: " << window.paints << " paints ("
                      << juce::String (window.paints / idleSeconds, 2) << " per second); CPU "
                      << juce::String (process / idleSeconds * 100.0, 3) << " % of one core (message thread "
                      << juce::String (thread / idleSeconds * 100.0, 3) << " %)" << std::endl;

            // The editor belongs to the unique_ptr and outlives this window, so it is detached
            // before the window goes.
            window.removeChildComponent (editor.get());
        }

        // The audio side goes first, then the editor, while the processor both were made from is
        // still alive; JUCE requires an editor to be deleted before its processor.
        audio = nullptr;
        editor = nullptr;
    }

    // Recursive because the folder may have been filled meanwhile, and TemporaryFile's own
    // clean-up cannot remove a folder with contents.
    scratchHome.getFile().deleteRecursively();
    return result;
}
