// Our JUCE editor in a CLAP host's window (clap.gui): embedded in the
// window the host gives, on the instance's own processor, its JUCE messages
// run from the host's timer. Main thread only.
#pragma once

#include "EditorChanges.h"
#include "HostValues.h"

#include "plugin/PluginProcessor.h"

#include "clap/ext/gui.h"
#include "clap/ext/params.h"
#include "clap/ext/timer-support.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace quillmoor::clap
{

/** Editor and host stay in step both ways. A change made in the editor
    plays at once (its value goes to the host's values, which blocks run
    at) and reaches the host as a value between a begin and an end gesture
    (changes outside the editor's own gestures, as a preset load's, get one
    each). A value the host sets is given to the processor's parameter,
    which the editor follows, and is not sent back; nor are the changes of
    a state the host saves or restores, which it already knows. */
class ClapEditor final : private juce::AudioProcessorListener,
                         private juce::ComponentListener
{
public:
    struct HostSide
    {
        const clap_host_t& host;
        const clap_host_gui_t* gui;
        const clap_host_timer_support_t* timers;
        const clap_host_params_t* params;
        /** True while the plug-in itself brings the processor in line with a state. */
        const bool& syncing;
    };

    static bool isApiSupported (const char* api, bool isFloating) noexcept;
    static const char* preferredApi() noexcept;

    /** Null when the editor cannot run here: on Linux JUCE's messages need
        the host's timers. */
    static std::unique_ptr<ClapEditor> create (QuillmoorAudioProcessor&, HostValues&, EditorChanges&, HostSide);
    ~ClapEditor() override;

    bool setParent (const clap_window_t&);
    bool setVisible (bool);
    std::pair<uint32_t, uint32_t> size() const;
    bool canResize() const;
    bool resizeHints (clap_gui_resize_hints_t&) const;
    /** Sizes in the host's window's pixels. The nearest size the editor
        takes (its aspect and its limits). */
    void adjust (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);

    void onTimer (clap_id);

private:
    ClapEditor (QuillmoorAudioProcessor&, HostValues&, EditorChanges&, HostSide, juce::AudioProcessorEditor*);

    double pixelsPerUnit() const;
    uint32_t toPixels (int units) const;
    int toUnits (uint32_t pixels) const;
    /** The editor's bounds, in its units, nearest to the host's size in pixels. */
    juce::Rectangle<int> constrained (uint32_t width, uint32_t height) const;

    /** The host's values the editor does not show yet, given to the processor's parameters. */
    void followHost();

    /** Whether the host already holds what the parameter plays (a value the
        processor stores may differ from the host's by its snapping). */
    bool hostHolds (int index) const;
    float plainValue (int index) const;
    void send (EditorChange::Kind, int index, double value = 0.0);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    QuillmoorAudioProcessor& processor;
    HostValues& values;
    EditorChanges& changes;
    HostSide hostSide;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    clap_id timer = CLAP_INVALID_ID;
    std::array<bool, numParameters> gestures {};
    bool applyingHostValue = false, sizingFromHost = false;
};

} // namespace quillmoor::clap
