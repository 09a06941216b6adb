// Our editor in the CLAP (our own wrapper) and the DPF-built LV2, embedded in
// a host's X11 window as real hosts do it (CLAP's gui extension with the host's timers; the
// LV2's UI descriptor with instance access and its idle interface): a cable
// patched in it with the real pointer reaches the host as a parameter change
// inside a gesture, and the host's changes show in it. The module runs its own JUCE, whose
// messages only the host's idle calls dispatch; this process's JUCE never
// touches its windows.

#include "support/ClapHost.h"
#include "support/Lv2Module.h"

#include "params/Parameters.h"
#include "state/Preferences.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

using quillmoor::test::ClapPlugin;
using quillmoor::test::Lv2Module;

namespace
{
constexpr int resonanceModSource = 21;

/** A top-level X11 window a host would embed the editor in, at a known
    place on the screen (Xvfb has no window manager to move it). */
struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;
    static constexpr int x = 40, y = 40;

    HostWindow()
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, 640, 400, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    /** The mapped (viewable) child windows the plug-in put in ours. */
    std::vector<Window> visibleChildWindows() const
    {
        std::vector<Window> result;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XSync (display, False);
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return result;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                result.push_back (children[i]);
        }
        if (children != nullptr)
            XFree (children);
        return result;
    }

    /** Their sizes. */
    std::vector<std::pair<int, int>> visibleChildren() const
    {
        std::vector<std::pair<int, int>> result;
        for (const auto child : visibleChildWindows())
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, child, &attributes);
            result.emplace_back (attributes.width, attributes.height);
        }
        return result;
    }

    /** The pixels of the window as the plug-in's editor painted them. */
    std::vector<char> pixels() const
    {
        XSync (display, False);
        std::vector<char> result;
        if (auto* image = XGetImage (display, window, 0, 0, 640, 400, AllPlanes, ZPixmap))
        {
            result.assign (image->data, image->data + image->bytes_per_line * image->height);
            XDestroyImage (image);
        }
        return result;
    }
};

/** Gives the host's event loop `milliseconds`: idle calls every 10 ms. */
void idleFor (const std::function<void()>& idle, int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

/** How many pixels of two window images differ. */
int differingPixels (const std::vector<char>& a, const std::vector<char>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<int>::max();
    int count = 0;
    for (size_t i = 0; i + 4 <= a.size(); i += 4)
        count += std::memcmp (&a[i], &b[i], 4) != 0 ? 1 : 0;
    return count;
}

void xdotool (const juce::StringArray& arguments, const std::function<void()>& idle)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (command)) << "xdotool is needed for the window tests";
    process.waitForProcessToFinish (5000);
    idleFor (idle, 30);
}

/** LFO 2's output jack dragged onto RES's input, with the button held, as
    HostedEditorTest does in the VST3's editor at the same places. */
void patchLfo2ToResonance (const std::function<void()>& idle)
{
    const int fromX = HostWindow::x + 623, fromY = HostWindow::y + 236;
    const int toX = HostWindow::x + 293, toY = HostWindow::y + 108;
    const auto moveTo = [&] (int x, int y) { xdotool (juce::StringArray { "mousemove", juce::String (x), juce::String (y) }, idle); };
    moveTo (fromX, fromY);
    xdotool (juce::StringArray { "mousedown", "1" }, idle);
    for (int step = 1; step <= 8; ++step)
        moveTo (fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    xdotool (juce::StringArray { "mouseup", "1" }, idle);
    idleFor (idle, 150);
}

/** Index of the first event of this kind for the parameter, or -1. */
template <typename Event, typename Kind>
int find (const std::vector<Event>& events, Kind kind, int parameter)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == kind && (int) events[i].parameterOrId() == parameter)
            return (int) i;
    return -1;
}
}

// The two hosts' event records under one name for find().
namespace
{
struct ClapEvent : ClapPlugin::OutEvent
{
    uint32_t parameterOrId() const { return id; }
};
struct Lv2Event : Lv2Module::UiEvent
{
    int parameterOrId() const { return parameterIndex; }
};

template <typename Event, typename Source>
std::vector<Event> asEvents (const std::vector<Source>& source)
{
    std::vector<Event> result;
    for (const auto& e : source)
        result.push_back (Event { e });
    return result;
}

const float resonanceFromLfo2 = quillmoor::parameterTable[resonanceModSource].start + 2.0f;
}

TEST (DpfEditor, ClapEditorOpensInTheHostsWindowTwiceAndSendsAPatchedCableWithAGesture)
{
    quillmoor::preferencesFileLocation().deleteFile(); // no size left by an earlier window
    HostWindow window;
    ASSERT_NE (window.display, nullptr);

    std::string error;
    auto plugin = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    juce::AudioBuffer<float> audio (2, 256);
    const auto unpatched = plugin->saveState();
    ASSERT_TRUE (unpatched.has_value());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (plugin->openEditor (window.window));
        EXPECT_FALSE (plugin->timers.empty()); // JUCE's messages run on the host's timers
        const auto idle = [&] { plugin->runTimers(); };
        idleFor (idle, 300);

        EXPECT_EQ (plugin->editorSize(), std::make_pair (640u, 400u));
        EXPECT_EQ (window.visibleChildren(), (std::vector<std::pair<int, int>> { { 640, 400 } }));

        if (round == 0)
        {
            patchLfo2ToResonance (idle);
            audio.clear();
            plugin->process (audio, 256); // the host hears of UI changes with its next block

            const auto events = asEvents<ClapEvent> (plugin->outEvents);
            const int begin = find (events, ClapPlugin::OutEvent::gestureBegin, resonanceModSource);
            const int value = find (events, ClapPlugin::OutEvent::parameterValue, resonanceModSource);
            const int end = find (events, ClapPlugin::OutEvent::gestureEnd, resonanceModSource);
            ASSERT_GE (begin, 0);
            ASSERT_GT (value, begin);
            ASSERT_GT (end, value);
            EXPECT_EQ (events[(size_t) value].value, resonanceFromLfo2);
            EXPECT_EQ (plugin->value (resonanceModSource), resonanceFromLfo2);
        }
        else
        {
            // Reopened, it shows the cable the host holds; the host's changes
            // take it away and bring it back, and the editor sends none back.
            const auto patched = window.pixels();
            plugin->outEvents.clear();
            const auto hostSets = [&] (float v)
            {
                plugin->setValue (resonanceModSource, v);
                plugin->flush();
                idleFor (idle, 300);
            };
            // The cable is hundreds of pixels. Once the editor has played
            // audio, a meter hidden and shown again by its own repaint
            // leaves a few pixels at its edges as a whole-window paint
            // does not (seen here only, up to 5): the cable must be back,
            // not every edge pixel.
            hostSets (quillmoor::parameterTable[resonanceModSource].start);
            EXPECT_GT (differingPixels (window.pixels(), patched), 200);
            hostSets (resonanceFromLfo2);
            EXPECT_LE (differingPixels (window.pixels(), patched), 16);

            // A state the host restores shows too, and is not sent back either.
            ASSERT_TRUE (plugin->loadState (*unpatched));
            idleFor (idle, 300);
            EXPECT_NE (window.pixels(), patched);
            audio.clear();
            plugin->process (audio, 256);
            EXPECT_TRUE (plugin->outEvents.empty());
        }

        plugin->closeEditor();
        EXPECT_TRUE (plugin->timers.empty());
        EXPECT_TRUE (window.visibleChildren().empty());
    }
}

TEST (DpfEditor, Lv2UiOpensInTheHostsWindowTwiceAndSendsAPatchedCableWithATouch)
{
    quillmoor::preferencesFileLocation().deleteFile();
    HostWindow window;
    ASSERT_NE (window.display, nullptr);

    std::string error;
    auto plugin = Lv2Module::load (QUILLMOOR_LV2_PATH, 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (plugin->openEditor (window.window));
        const auto idle = [&] { plugin->idleEditor(); };
        idleFor (idle, 300);

        EXPECT_EQ (window.visibleChildren(), (std::vector<std::pair<int, int>> { { 640, 400 } }));
        // Hosts embed the widget the UI returns (suil's X11 wrappers do): the editor's window.
        EXPECT_EQ (window.visibleChildWindows(), (std::vector<Window> { plugin->uiWidget }));

        if (round == 0)
        {
            // Opening sends the host nothing: the editor shows the ports' values.
            EXPECT_TRUE (plugin->uiEvents.empty());
            patchLfo2ToResonance (idle);

            const auto events = asEvents<Lv2Event> (plugin->uiEvents);
            const int begin = find (events, Lv2Module::UiEvent::touchBegin, resonanceModSource);
            const int value = find (events, Lv2Module::UiEvent::portValue, resonanceModSource);
            const int end = find (events, Lv2Module::UiEvent::touchEnd, resonanceModSource);
            ASSERT_GE (begin, 0);
            ASSERT_GT (value, begin);
            ASSERT_GT (end, value);
            EXPECT_EQ (events[(size_t) value].value, resonanceFromLfo2);
        }
        else
        {
            const auto patched = window.pixels();
            plugin->uiEvents.clear();
            plugin->setControl (resonanceModSource, quillmoor::parameterTable[resonanceModSource].start);
            idleFor (idle, 300);
            EXPECT_NE (window.pixels(), patched);
            plugin->setControl (resonanceModSource, resonanceFromLfo2);
            idleFor (idle, 300);
            EXPECT_EQ (window.pixels(), patched);
            EXPECT_TRUE (plugin->uiEvents.empty());
        }

        plugin->closeEditor();
        EXPECT_TRUE (window.visibleChildren().empty());
    }
}
