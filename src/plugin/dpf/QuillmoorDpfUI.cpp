// Our JUCE editor as DPF's external UI: a child window of the host's, on the
// processor the plug-in side wraps (direct access), with JUCE's message loop
// run from the host's idle calls. Compiled once per format, beside
// DistrhoUIMain.cpp with the same format define.

#include "DistrhoUI.hpp"

#include "QuillmoorDpfPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <memory>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// JUCE's own Linux plug-in clients drive their message loop through this
// (juce_linux_Messaging.cpp); it is not in JUCE's public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

START_NAMESPACE_DISTRHO

/** Editor and host stay in step both ways. A change made in the editor
    reaches the host as a value between a begin and an end gesture (changes
    outside the editor's own gestures, as a preset load's, get one each). A
    value the host sets is given to the processor's parameter, which the
    editor follows, and is not sent back; nor are the changes of a state
    the host saves or restores, which the host already knows. */
class QuillmoorDpfUI final : public UI,
                             private juce::AudioProcessorListener
{
public:
    // The host's UI thread, as every member here unless said otherwise.
    QuillmoorDpfUI()
        : UI (defaultWidth, defaultHeight),
          plugin (*static_cast<QuillmoorDpfPlugin*> (getPluginInstancePointer())),
          processor (plugin.editedProcessor())
    {
        takeMessageThread();

        editor.reset (processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        processor.addListener (this);

        const auto parent = getParentWindowHandle();
        // An opaque editor gets a window of the host's depth, never an ARGB
        // one, which an embedding host's window may not show.
        editor->setOpaque (true);
        if (parent != 0)
        {
            editor->addToDesktop (0, reinterpret_cast<void*> (parent));
            editor->setVisible (true);
        }
        else
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton
                                  | juce::ComponentPeer::windowHasMinimiseButton);
        }

        setSize ((uint) editor->getWidth(), (uint) editor->getHeight());
        dispatchMessages();
    }

    ~QuillmoorDpfUI() override
    {
        takeMessageThread();
        processor.removeListener (this);
        editor = nullptr;
        dispatchMessages();
        hide(); // DPF expects its external windows hidden when they go
    }

    /** The editor's own window, which hosts embed (an LV2 host gets it as
        the UI's widget). */
    uintptr_t getNativeWindowHandle() const noexcept override
    {
        if (editor == nullptr)
            return 0;
        auto* peer = editor->getPeer();
        return peer != nullptr ? reinterpret_cast<uintptr_t> (peer->getNativeHandle()) : 0;
    }

protected:
    void parameterChanged (uint32_t index, float value) override
    {
        if (index >= (uint32_t) quillmoor::numParameters)
            return;

        auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) index]);
        const auto normalised = parameter->convertTo0to1 (value);
        if (parameter->getValue() == normalised)
            return;

        const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
        parameter->setValueNotifyingHost (normalised);
    }

    void stateChanged (const char*, const char*) override {}

    // The program was loaded into the processor this editor shows: its
    // values, name and cables are already here.
    void programLoaded (uint32_t) override {}

    void uiIdle() override
    {
        takeMessageThread();
        dispatchMessages();
    }

    // A window of our own only when the host gives no parent to embed in.
    void visibilityChanged (bool visible) override
    {
        if (editor != nullptr && getParentWindowHandle() == 0)
            editor->setVisible (visible);
    }

    void sizeChanged (uint width, uint height) override
    {
        UI::sizeChanged (width, height);
        if (editor != nullptr && (editor->getWidth() != (int) width || editor->getHeight() != (int) height))
            editor->setSize ((int) width, (int) height);
    }

private:
    static constexpr uint defaultWidth = DISTRHO_UI_DEFAULT_WIDTH, defaultHeight = DISTRHO_UI_DEFAULT_HEIGHT;

    /** The host's UI thread becomes JUCE's message thread (the plug-in's
        JUCE was started on the host's main thread, in most hosts the same). */
    static void takeMessageThread()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    /** JUCE's pending messages, window events and timers, up to a bound so
        a busy editor never holds the host's idle call. */
    static void dispatchMessages()
    {
       #if JUCE_LINUX || JUCE_BSD
        for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
       #endif
    }

    bool isEditorThread() const
    {
        return juce::MessageManager::existsAndIsCurrentThread();
    }

    float plainValue (int index) const
    {
        auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** Whether the host already holds what the parameter plays (a value the
        processor stores may differ from the host's by its snapping). */
    bool hostHolds (int index) const
    {
        const auto& info = quillmoor::parameterTable[(size_t) index];
        const auto tolerance = 1.0e-6f * (info.end - info.start);
        return std::abs (plainValue (index) - plugin.hostValue ((uint32_t) index)) <= tolerance;
    }

    // Any thread: the processor calls these wherever a parameter changes.
    // Only the editor's changes are on the editor's thread and not the
    // plug-in's own syncing (a host may save or restore on any thread).
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (index < 0 || index >= quillmoor::numParameters || applyingHostValue || ! isEditorThread()
            || plugin.isSyncingProcessor() || hostHolds (index))
            return;

        const bool inGesture = gestures[(size_t) index];
        if (! inGesture)
            editParameter ((uint32_t) index, true);
        setParameterValue ((uint32_t) index, plainValue (index));
        if (! inGesture)
            editParameter ((uint32_t) index, false);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index < 0 || index >= quillmoor::numParameters || ! isEditorThread() || gestures[(size_t) index])
            return;
        gestures[(size_t) index] = true;
        editParameter ((uint32_t) index, true);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index < 0 || index >= quillmoor::numParameters || ! isEditorThread() || ! gestures[(size_t) index])
            return;
        gestures[(size_t) index] = false;
        editParameter ((uint32_t) index, false);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    QuillmoorDpfPlugin& plugin;
    quillmoor::QuillmoorAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::array<bool, quillmoor::numParameters> gestures {};
    bool applyingHostValue = false;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoorDpfUI)
};

UI* createUI()
{
    return new QuillmoorDpfUI();
}

END_NAMESPACE_DISTRHO
