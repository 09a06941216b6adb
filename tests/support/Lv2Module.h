#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

struct _LV2_Descriptor;

namespace quillmoor::test
{

/** The built Quillmoor.lv2's module driven through the LV2 C interface
    alone, with the few features DPF's wrapper requires (URID map, options,
    worker), so a test can watch the thread inside run(). Port indices are
    the manifest's: audio 0 to 3, events 4 and 5, latency 6, then the
    parameter table's rows from 7, then the enabled port (the host's
    bypass, 1 for enabled). Every control starts at its lv2:default. */
class Lv2Module
{
public:
    static constexpr int firstControlPort = 7;

    /** An instantiated, activated instance; null with the reason in `error`. */
    static std::unique_ptr<Lv2Module> load (const std::string& bundlePath, double sampleRate, int blockSize,
                                            std::string& error);
    ~Lv2Module();

    /** The value the host holds in a control input port, sent to the UI
        when open; the table's row count is the enabled port. */
    void setControl (int parameterIndex, float value);
    float control (int parameterIndex) const { return controls[(size_t) parameterIndex]; }

    /** Every control input port's lv2:default in the bundle's Turtle, by port index. */
    static std::map<int, float> manifestDefaults (const std::string& bundlePath);
    float latency() const noexcept { return latencyPort; }
    /** Chooses a program through the LV2 programs interface, by its
        number; false when the plug-in offers none. */
    bool selectProgram (int index);
    /** Deactivates and activates again, as a host does before playing a
        session it has just restored. */
    void reactivate();

    /** The plug-in's state property, as an LV2 host saves it with a session
        (through the state interface); empty when the plug-in stores none. */
    std::string saveState();
    /** Hands a saved state property back as a host reopening a session does
        (the ports are the caller's, through setControl); false when refused. */
    bool restoreState (const std::string& stateText);

    /** Runs stereo audio in place in blocks of blockSize; `around`, when
        given, makes each run() call, as ClapPlugin::process does. */
    void process (juce::AudioBuffer<float>&, int blockSize,
                  const std::function<void (const std::function<void()>&)>& around = {});

    /** The module's UI (its lv2ui_descriptor) embedded in the X11 window
        `parent`, with instance and data access, the touch feature and every
        control port's value sent to it, as hosts do. False when it fails. */
    bool openEditor (unsigned long parentWindow);
    /** The UI's idle interface, once: the host's event loop. */
    void idleEditor();
    void closeEditor();

    /** What the UI sent the host: touches and control port values, in order. */
    struct UiEvent
    {
        enum Kind { touchBegin, portValue, touchEnd } kind;
        int parameterIndex;
        float value;
    };
    std::vector<UiEvent> uiEvents;
    /** The widget the UI gave the host: its X11 window, which hosts embed. */
    unsigned long uiWidget = 0;

    struct Host;

private:
    Lv2Module() = default;

    std::unique_ptr<Host> host;
    void* library = nullptr;
    const _LV2_Descriptor* descriptor = nullptr;
    void* handle = nullptr;
    const void* uiDescriptor = nullptr;
    void* uiHandle = nullptr;
    juce::AudioBuffer<float> input, output;
    std::vector<float> controls;
    float latencyPort = 0.0f;
    int maxBlockSize = 0;
};

} // namespace quillmoor::test
