#include "ClapEditor.h"

#include <cmath>
#include <cstring>
#include <limits>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// JUCE's own Linux plug-in clients drive their message loop through this
// (juce_linux_Messaging.cpp); it is not in JUCE's public headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

namespace quillmoor::clap
{

namespace
{
#if JUCE_WINDOWS
    const char* const windowApi = CLAP_WINDOW_API_WIN32;
#else
    const char* const windowApi = CLAP_WINDOW_API_X11;
#endif

    // About a screen refresh: what the editor's own timers need.
    constexpr uint32_t timerMilliseconds = 15;

    /** The host's main thread is JUCE's message thread (the instance's JUCE
        was started on it; a host may still call from another main thread). */
    void takeMessageThread()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    /** JUCE's pending messages, window events and timers, up to a bound so a
        busy editor never holds the host's timer call. On Windows the host's
        own message loop runs them. */
    void dispatchMessages()
    {
       #if JUCE_LINUX || JUCE_BSD
        for (int i = 0; i < 256 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
       #endif
    }
}

bool ClapEditor::isApiSupported (const char* api, bool isFloating) noexcept
{
    return api != nullptr && ! isFloating && std::strcmp (api, windowApi) == 0;
}

const char* ClapEditor::preferredApi() noexcept { return windowApi; }

std::unique_ptr<ClapEditor> ClapEditor::create (QuillmoorAudioProcessor& processor, HostValues& values,
                                                EditorChanges& changes, HostSide hostSide)
{
    const bool hasTimers = hostSide.timers != nullptr && hostSide.timers->register_timer != nullptr
                           && hostSide.timers->unregister_timer != nullptr;
   #if JUCE_LINUX || JUCE_BSD
    if (! hasTimers)
        return nullptr;
   #endif

    takeMessageThread();
    auto* editor = processor.createEditorIfNeeded();
    if (editor == nullptr)
        return nullptr;

    std::unique_ptr<ClapEditor> result (new ClapEditor (processor, values, changes, hostSide, editor));
    if (hasTimers && ! hostSide.timers->register_timer (&hostSide.host, timerMilliseconds, &result->timer))
        result->timer = CLAP_INVALID_ID;
   #if JUCE_LINUX || JUCE_BSD
    if (result->timer == CLAP_INVALID_ID)
        return nullptr;
   #endif
    return result;
}

ClapEditor::ClapEditor (QuillmoorAudioProcessor& p, HostValues& v, EditorChanges& c, HostSide h,
                        juce::AudioProcessorEditor* e)
    : processor (p), values (v), changes (c), hostSide (h), editor (e)
{
    // The editor opens on what plays, which only the host's values know.
    followHost();
    processor.addListener (this);
    // An opaque editor gets a window of the host's depth, never an ARGB one,
    // which an embedding host's window may not show.
    editor->setOpaque (true);
    editor->addComponentListener (this);
}

ClapEditor::~ClapEditor()
{
    takeMessageThread();
    if (timer != CLAP_INVALID_ID)
        hostSide.timers->unregister_timer (&hostSide.host, timer);

    // Gestures the editor left open are closed for the host.
    for (int i = 0; i < numParameters; ++i)
        if (gestures[(size_t) i])
            send (EditorChange::gestureEnd, i);

    processor.removeListener (this);
    editor->removeComponentListener (this);
    editor = nullptr;
    dispatchMessages();
}

bool ClapEditor::setParent (const clap_window_t& window)
{
    takeMessageThread();
   #if JUCE_WINDOWS
    void* const parent = window.win32;
   #else
    void* const parent = reinterpret_cast<void*> (window.x11);
   #endif
    if (parent == nullptr)
        return false;

    editor->addToDesktop (0, parent);
    editor->setTopLeftPosition (0, 0);
    dispatchMessages();
    return editor->isOnDesktop();
}

bool ClapEditor::setVisible (bool visible)
{
    takeMessageThread();
    editor->setVisible (visible);
    dispatchMessages();
    return true;
}

// The host counts its window's pixels; JUCE counts the editor's in units of
// its scale (the desktop's, the display's): between them the scale.
double ClapEditor::pixelsPerUnit() const
{
    return (double) juce::Component::getApproximateScaleFactorForComponent (editor.get());
}

uint32_t ClapEditor::toPixels (int units) const { return (uint32_t) std::lround (units * pixelsPerUnit()); }

int ClapEditor::toUnits (uint32_t pixels) const
{
    constexpr auto largest = (double) (std::numeric_limits<int>::max() / 4);
    return (int) std::lround (std::min ((double) pixels / pixelsPerUnit(), largest));
}

std::pair<uint32_t, uint32_t> ClapEditor::size() const
{
    return { toPixels (editor->getWidth()), toPixels (editor->getHeight()) };
}

bool ClapEditor::canResize() const { return editor->isResizable(); }

bool ClapEditor::resizeHints (clap_gui_resize_hints_t& hints) const
{
    const auto* constrainer = editor->getConstrainer();
    hints = {};
    hints.can_resize_horizontally = hints.can_resize_vertically = editor->isResizable();
    if (constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
    {
        // The aspect as the design's own sides, which the ratio is made from.
        hints.preserve_aspect_ratio = true;
        hints.aspect_ratio_width = (uint32_t) std::lround (constrainer->getFixedAspectRatio() * 1000.0);
        hints.aspect_ratio_height = 1000;
    }
    return true;
}

juce::Rectangle<int> ClapEditor::constrained (uint32_t width, uint32_t height) const
{
    juce::Rectangle<int> bounds (0, 0, toUnits (width), toUnits (height));
    if (auto* constrainer = editor->getConstrainer())
        constrainer->checkBounds (bounds, editor->getLocalBounds(), {}, false, false, true, true);
    return bounds;
}

void ClapEditor::adjust (uint32_t& width, uint32_t& height) const
{
    const auto bounds = constrained (width, height);
    width = toPixels (bounds.getWidth());
    height = toPixels (bounds.getHeight());
}

bool ClapEditor::setSize (uint32_t width, uint32_t height)
{
    takeMessageThread();
    const auto bounds = constrained (width, height);
    const juce::ScopedValueSetter<bool> fromHost (sizingFromHost, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    dispatchMessages();
    return true;
}

void ClapEditor::onTimer (clap_id id)
{
    if (id != timer)
        return;
    takeMessageThread();
    followHost();
    dispatchMessages();
}

void ClapEditor::followHost()
{
    const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
    for (int i = 0; i < numParameters; ++i)
    {
        if (gestures[(size_t) i] || hostHolds (i))
            continue;
        auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (values.get ((Param) i)));
    }
}

float ClapEditor::plainValue (int index) const
{
    auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    return parameter->convertFrom0to1 (parameter->getValue());
}

bool ClapEditor::hostHolds (int index) const
{
    const auto& info = parameterTable[(size_t) index];
    auto* parameter = static_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    const auto host = parameter->convertFrom0to1 (parameter->convertTo0to1 (values.get ((Param) index)));
    const auto tolerance = 1.0e-6f * (info.end - info.start);
    return std::abs (plainValue (index) - host) <= tolerance;
}

void ClapEditor::send (EditorChange::Kind kind, int index, double value)
{
    changes.push ({ kind, (uint32_t) index, value });
    // Heard at the next block while processing; else the host flushes.
    if (hostSide.params != nullptr && hostSide.params->request_flush != nullptr)
        hostSide.params->request_flush (&hostSide.host);
}

// Any thread: the processor calls these wherever a parameter changes. Only
// the editor's changes are on the message thread and not the plug-in's own
// syncing (a host may save or restore on any thread).
void ClapEditor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (index < 0 || index >= numParameters || applyingHostValue || hostSide.syncing
        || ! juce::MessageManager::existsAndIsCurrentThread() || hostHolds (index))
        return;

    const auto plain = plainValue (index);
    values.set ((Param) index, plain);

    const bool inGesture = gestures[(size_t) index];
    if (! inGesture)
        send (EditorChange::gestureBegin, index);
    send (EditorChange::newValue, index, plain);
    if (! inGesture)
        send (EditorChange::gestureEnd, index);
}

void ClapEditor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (index < 0 || index >= numParameters || ! juce::MessageManager::existsAndIsCurrentThread()
        || gestures[(size_t) index])
        return;
    gestures[(size_t) index] = true;
    send (EditorChange::gestureBegin, index);
}

void ClapEditor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (index < 0 || index >= numParameters || ! juce::MessageManager::existsAndIsCurrentThread()
        || ! gestures[(size_t) index])
        return;
    gestures[(size_t) index] = false;
    send (EditorChange::gestureEnd, index);
}

// The editor's own corner resizes it: the host's window follows.
void ClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized || sizingFromHost || hostSide.gui == nullptr || hostSide.gui->request_resize == nullptr)
        return;
    const auto [width, height] = size();
    hostSide.gui->request_resize (&hostSide.host, width, height);
}

} // namespace quillmoor::clap
