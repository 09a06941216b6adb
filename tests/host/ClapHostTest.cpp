// Our small CLAP host, first against a third-party CLAP from Debian
// (zam-plugins, also DPF-built), then against the built Quillmoor.clap.

#include "plugin/PluginProcessor.h"
#include "params/Parameters.h"
#include "state/Preferences.h"
#include "support/ClapHost.h"
#include "support/ProcessorHelpers.h"
#include "clap/ext/params.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#if JUCE_LINUX
#include <X11/Xlib.h>
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
const std::string zamComp = "/usr/lib/clap/ZamComp.clap";

std::unique_ptr<ClapPlugin> loadOrFail (const std::string& path, ClapPlugin::Offer offer = {})
{
    std::string error;
    auto plugin = ClapPlugin::load (path, "", 48000.0, 512, error, offer);
    EXPECT_NE (plugin, nullptr) << path << ": " << error;
    return plugin;
}

/** The host's one bypass parameter, or nothing. */
std::optional<ClapPlugin::ParameterInfo> bypassOf (const ClapPlugin& plugin)
{
    std::optional<ClapPlugin::ParameterInfo> found;
    for (const auto& p : plugin.parameters())
        if ((p.flags & CLAP_PARAM_IS_BYPASS) != 0)
        {
            EXPECT_FALSE (found.has_value()) << "two bypass parameters";
            found = p;
        }
    return found;
}

/** Index of the first sample that differs in bits, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    for (int i = from; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (std::memcmp (a.getReadPointer (ch, i), b.getReadPointer (ch, i), sizeof (float)) != 0)
                return i;
    return -1;
}

juce::AudioBuffer<float> part (const juce::AudioBuffer<float>& audio, int start, int length)
{
    juce::AudioBuffer<float> result (2, length);
    for (int ch = 0; ch < 2; ++ch)
        result.copyFrom (ch, 0, audio, ch, start, length);
    return result;
}
}

TEST (ClapHost, DrivesAThirdPartyClap)
{
   #if JUCE_WINDOWS
    GTEST_SKIP() << "zam-plugins' CLAPs are Linux ones";
   #endif
    if (! juce::File (zamComp).existsAsFile())
        GTEST_SKIP() << "zam-plugins is not installed";

    auto plugin = loadOrFail (zamComp);
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->id().empty());
    EXPECT_FALSE (plugin->name().empty());

    // Its parameters, and their texts both ways.
    const auto parameters = plugin->parameters();
    ASSERT_FALSE (parameters.empty());
    for (const auto& p : parameters)
    {
        SCOPED_TRACE (p.name);
        EXPECT_LE (p.min, p.defaultValue);
        EXPECT_GE (p.max, p.defaultValue);
        const auto text = plugin->text (p.id, p.defaultValue);
        ASSERT_TRUE (text.has_value());
        const auto back = plugin->valueForText (p.id, *text);
        ASSERT_TRUE (back.has_value());
        EXPECT_NEAR (*back, p.defaultValue, 1.0e-3 * (p.max - p.min) + 1.0e-6);
    }

    // A value sent with a block is the value the plug-in reports.
    const auto& first = parameters.front();
    plugin->setValue (first.id, first.max);
    auto audio = noise (4096);
    plugin->process (audio, 512);
    EXPECT_DOUBLE_EQ (plugin->value (first.id), first.max);
    EXPECT_GT (audio.getMagnitude (0, 4096), 0.0f);

    // DPF offers clap.state only to plug-ins built with state: ZamComp has none.
    EXPECT_FALSE (plugin->hasState());
}

TEST (ClapHost, LoadsQuillmoorByItsIdWithItsFeatures)
{
    std::string error;
    auto plugin = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "com.tessaly-works.quillmoor", 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->name(), "Quillmoor");
    EXPECT_EQ (plugin->vendor(), "Tessaly_Works");
    EXPECT_EQ (plugin->version(), QUILLMOOR_PROJECT_VERSION);
    EXPECT_EQ (plugin->url(), "https://tessaly-works.com/plugins/quillmoor");
    EXPECT_EQ (plugin->features(), (std::vector<std::string> { "audio-effect", "stereo", "filter", "distortion" }));
    EXPECT_TRUE (plugin->hasState());
}

TEST (ClapHost, QuillmoorTextsBothWays)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);

    // Switches read as their names and take them back.
    const auto filterType = (uint32_t) Param::filterType;
    EXPECT_EQ (plugin->text (filterType, 2.0), "Band-pass");
    EXPECT_EQ (plugin->valueForText (filterType, "Notch"), 3.0);
    EXPECT_EQ (plugin->text ((uint32_t) Param::lfo1SyncedRate, 9.0), "1/8");
    EXPECT_EQ (plugin->text ((uint32_t) Param::oversampling, 2.0), "4x");

    // Continuous ones read as the editor and the VST3 show them, with their
    // units, and take the forms typed there.
    const auto cutoff = (uint32_t) Param::cutoff;
    EXPECT_EQ (plugin->text (cutoff, 11000.0), "11.0 kHz");
    EXPECT_EQ (plugin->text (cutoff, 1200.0), "1.20 kHz");
    EXPECT_EQ (plugin->valueForText (cutoff, "1.2k"), 1200.0);
    EXPECT_EQ (plugin->valueForText (cutoff, "800"), 800.0);
    EXPECT_EQ (plugin->text ((uint32_t) Param::amplitude, 0.0), "0.0 dB");
    EXPECT_NEAR (plugin->valueForText ((uint32_t) Param::amplitude, "-6").value_or (0.0), -6.0, 1.0e-5);
    EXPECT_EQ (plugin->text ((uint32_t) Param::cutoffModDepth, 0.0), "0 %");
    EXPECT_EQ (plugin->valueForText (filterType, "band"), 2.0);
    EXPECT_FALSE (plugin->valueForText (cutoff, "loud").has_value());
}

// Every parameter's text both ways, as the processor's own parameters (the
// VST3's) give them, at its ends, its default and across its range.
TEST (ClapHost, QuillmoorTextsAreTheProcessorsForEveryParameter)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);
    QuillmoorAudioProcessor processor;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& info = parameterTable[(size_t) i];
        SCOPED_TRACE (info.id);
        auto& parameter = *static_cast<juce::RangedAudioParameter*> (processor.getParameters()[i]);

        std::vector<float> values { info.start, info.end, info.defaultValue };
        for (int k = 1; k < 8; ++k)
            values.push_back (parameter.convertFrom0to1 ((float) k / 8.0f));

        for (const auto value : values)
        {
            const auto expected = parameter.getText (parameter.convertTo0to1 (value), 1024);
            const auto text = plugin->text ((uint32_t) i, value);
            ASSERT_TRUE (text.has_value());
            EXPECT_EQ (juce::String (*text), expected) << value;

            const auto back = plugin->valueForText ((uint32_t) i, *text);
            ASSERT_TRUE (back.has_value()) << *text;
            EXPECT_NEAR (*back, parameter.convertFrom0to1 (parameter.getValueForText (expected)),
                         1.0e-5 * (info.end - info.start)) << *text;
        }
    }
}

TEST (ClapHost, QuillmoorLatencyFollowsOversampling)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);
    auto audio = noise (2048);
    plugin->process (audio, 512);
    const auto off = plugin->latency();

    plugin->setValue ((uint32_t) Param::oversampling, 2.0);
    plugin->process (audio, 512);
    EXPECT_GT (plugin->latency(), off);
    EXPECT_GE (plugin->restartRequests, 1) << "a latency change while active asks the host for a restart";

    // Restarted, the host is told of the new latency.
    EXPECT_TRUE (plugin->reactivate());
    EXPECT_GE (plugin->latencyChanges, 1);
}

// A host offering no extension at all (no clap.latency, no clap.params)
// runs it, changes its latency while it plays, restarts it and saves it.
TEST (ClapHost, QuillmoorRunsInAHostOfferingNoExtensions)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH, ClapPlugin::Offer::none());
    ASSERT_NE (plugin, nullptr);
    plugin->setValue ((uint32_t) Param::filterType, 2.0);
    auto audio = noise (2048);
    plugin->process (audio, 512);
    EXPECT_EQ (plugin->value ((uint32_t) Param::filterType), 2.0);
    EXPECT_GT (audio.getMagnitude (0, 2048), 0.0f);

    plugin->setValue ((uint32_t) Param::oversampling, 3.0);
    plugin->process (audio, 512);
    EXPECT_EQ (plugin->restartRequests, 1);
    EXPECT_TRUE (plugin->reactivate());
    const auto saved = plugin->saveState();
    ASSERT_TRUE (saved.has_value());
    EXPECT_TRUE (plugin->loadState (*saved));
    plugin->deactivate();
    plugin->setValue ((uint32_t) Param::oversampling, 0.0);
    plugin->flush();
    EXPECT_TRUE (plugin->activate());
    plugin->process (audio, 512);
    plugin.reset();
}

// An automation point inside a block takes effect at its own sample: the
// block sounds exactly as the same block cut there, the value set between.
TEST (ClapHost, QuillmoorEventInsideABlockEqualsABlockSplitThere)
{
    const auto input = noise (512);
    const std::pair<Param, double> changes[] { { Param::cutoff, 400.0 }, { Param::filterType, 2.0 }, { Param::drive, 60.0 } };

    for (const auto& [p, value] : changes)
    {
        SCOPED_TRACE (infoOf (p).id);
        auto withEvent = loadOrFail (QUILLMOOR_CLAP_PATH);
        auto split = loadOrFail (QUILLMOOR_CLAP_PATH);
        auto unchanged = loadOrFail (QUILLMOOR_CLAP_PATH);
        ASSERT_TRUE (withEvent != nullptr && split != nullptr && unchanged != nullptr);

        auto a = input;
        withEvent->setValue ((uint32_t) p, value, 100);
        withEvent->process (a, 512);

        auto first = part (input, 0, 100), second = part (input, 100, 412);
        split->process (first, 100);
        split->setValue ((uint32_t) p, value);
        split->process (second, 412);
        juce::AudioBuffer<float> b (2, 512);
        for (int ch = 0; ch < 2; ++ch)
        {
            b.copyFrom (ch, 0, first, ch, 0, 100);
            b.copyFrom (ch, 100, second, ch, 0, 412);
        }

        auto c = input;
        unchanged->process (c, 512);

        EXPECT_EQ (firstDifference (a, b), -1);
        const auto changedFrom = firstDifference (a, c);
        EXPECT_GE (changedFrom, 100) << "the value took effect before its sample";
        EXPECT_NE (changedFrom, -1) << "the value changed nothing";
        EXPECT_LT (changedFrom, 512);
        EXPECT_EQ (withEvent->value ((uint32_t) p), value);
    }
}

// A block longer than the host promised at activate (outside the contract)
// is played in pieces the engine was prepared for, as the same audio in
// promised blocks would be.
TEST (ClapHost, QuillmoorCutsABlockLongerThanPromised)
{
    std::string error;
    auto longer = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "", 48000.0, 256, error);
    auto promised = ClapPlugin::load (QUILLMOOR_CLAP_PATH, "", 48000.0, 256, error);
    ASSERT_TRUE (longer != nullptr && promised != nullptr) << error;
    auto a = noise (4096), b = noise (4096);
    longer->process (a, 1024);
    promised->process (b, 256);
    EXPECT_EQ (firstDifference (a, b), -1);
}

// While the host does not run it, values come through params.flush, and a
// new latency is told to the host at once (no restart is needed).
TEST (ClapHost, QuillmoorFlushWhileInactive)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    auto reference = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_TRUE (plugin != nullptr && reference != nullptr);
    const auto before = plugin->latency();

    plugin->deactivate();
    plugin->setValue ((uint32_t) Param::filterType, 3.0);
    plugin->setValue ((uint32_t) Param::cutoff, 900.0);
    plugin->setValue ((uint32_t) Param::oversampling, 3.0);
    plugin->flush();
    EXPECT_EQ (plugin->value ((uint32_t) Param::filterType), 3.0);
    EXPECT_EQ (plugin->value ((uint32_t) Param::cutoff), 900.0);
    EXPECT_EQ (plugin->value ((uint32_t) Param::oversampling), 3.0);
    EXPECT_EQ (plugin->latencyChanges, 1);
    EXPECT_EQ (plugin->restartRequests, 0);
    ASSERT_TRUE (plugin->activate());
    EXPECT_GT (plugin->latency(), before);

    // It plays as an instance whose host set the same values while running and then restarted it.
    reference->setValue ((uint32_t) Param::filterType, 3.0);
    reference->setValue ((uint32_t) Param::cutoff, 900.0);
    reference->setValue ((uint32_t) Param::oversampling, 3.0);
    reference->flush();
    ASSERT_TRUE (reference->reactivate());
    auto a = noise (4096), b = noise (4096);
    plugin->process (a, 512);
    reference->process (b, 512);
    EXPECT_EQ (firstDifference (a, b), -1);
}

// The host's bypass: the processor's bypassed blocks, the input as it came
// (what the VST3's bypass plays), and back to the effect when turned off.
TEST (ClapHost, QuillmoorBypass)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);
    const auto bypass = bypassOf (*plugin);
    ASSERT_TRUE (bypass.has_value());
    EXPECT_EQ (bypass->name, "Bypass");
    EXPECT_NE (bypass->flags & CLAP_PARAM_IS_STEPPED, 0u);
    EXPECT_NE (bypass->flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
    EXPECT_EQ (bypass->defaultValue, 0.0);
    EXPECT_EQ (plugin->text (bypass->id, 1.0), "On");
    EXPECT_EQ (plugin->valueForText (bypass->id, "off"), 0.0);

    const auto input = noise (2048);
    auto audio = input;
    plugin->setValue (bypass->id, 1.0);
    plugin->process (audio, 512);
    EXPECT_EQ (plugin->value (bypass->id), 1.0);
    EXPECT_EQ (firstDifference (audio, input), -1);

    audio = input;
    plugin->setValue (bypass->id, 0.0, 300);
    plugin->process (audio, 512);
    EXPECT_EQ (firstDifference (audio, input), 300) << "the effect is back at the event's sample";
}

// The state a host saves is the processor's own blob, byte for byte; a
// session saved with the DPF-built CLAP (its container around the same blob)
// restores its values.
TEST (ClapHost, QuillmoorStateIsTheBlobAndOldSessionsRestore)
{
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_NE (plugin, nullptr);
    plugin->setValue ((uint32_t) Param::resonance, 42.0);
    plugin->flush();
    const auto saved = plugin->saveState();
    ASSERT_TRUE (saved.has_value());
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved->data(), (int) saved->size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", "Resonance")->getDoubleAttribute ("value"), 42.0);

    QuillmoorAudioProcessor processor;
    processor.setStateInformation (saved->data(), (int) saved->size());
    juce::MemoryBlock again;
    processor.getStateInformation (again);
    EXPECT_EQ (juce::MemoryBlock (saved->data(), saved->size()), again);

    // Saved by version 1.4.0's DPF-built CLAP, after its host set these values.
    const auto old = juce::File (QUILLMOOR_OLD_FILES_DIR).getChildFile ("clap/dpf-built-1.4.0.clapstate");
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (old.loadFileAsData (oldBytes));
    const auto* data = static_cast<const char*> (oldBytes.getData());
    ASSERT_TRUE (plugin->loadState (std::vector<char> (data, data + oldBytes.getSize())));
    const std::pair<Param, double> expected[] {
        { Param::cutoff, 1500.0 }, { Param::resonance, 85.0 }, { Param::filterType, 3.0 }, { Param::amplitude, -6.0 },
        { Param::lfo1Wave, 5.0 }, { Param::cutoffModSource, 3.0 }, { Param::cutoffModDepth, 0.8 }, { Param::oversampling, 2.0 },
    };
    for (const auto& [p, value] : expected)
        EXPECT_NEAR (plugin->value ((uint32_t) p), value, 1.0e-5) << infoOf (p).id;
    EXPECT_EQ (plugin->restartRequests, 1) << "the restored Oversampling changed the latency";

    EXPECT_FALSE (plugin->loadState ({}));
}

#if JUCE_LINUX || JUCE_WINDOWS
namespace
{
#if JUCE_LINUX
/** A host's top-level X11 window to embed an editor in, mapped off the
    screen: these tests read no pixels, and the window tests running beside
    them on the same display read theirs off the screen. */
struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window window = 0;

    HostWindow()
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), -4000, -4000, 1200, 800, 0, 0, 0);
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

    bool exists() const { return display != nullptr; }
    uintptr_t handle() const { return window; }

    /** The sizes of the mapped windows the plug-in put in ours. */
    std::vector<std::pair<int, int>> visibleChildren() const
    {
        std::vector<std::pair<int, int>> result;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XSync (display, False);
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return result;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                result.emplace_back (attributes.width, attributes.height);
        }
        if (children != nullptr)
            XFree (children);
        return result;
    }
};

void runHostEvents() {}
#else
/** A host's top-level Win32 window to embed an editor in. */
struct HostWindow
{
    HWND window = CreateWindowExW (0, L"STATIC", L"Quillmoor test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                   0, 0, 1200, 800, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);

    ~HostWindow()
    {
        if (window != nullptr)
            DestroyWindow (window);
    }

    bool exists() const { return window != nullptr; }
    uintptr_t handle() const { return reinterpret_cast<uintptr_t> (window); }

    /** The sizes of the visible windows the plug-in put in ours. */
    std::vector<std::pair<int, int>> visibleChildren() const
    {
        std::vector<std::pair<int, int>> result;
        for (auto child = GetWindow (window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
        {
            RECT r {};
            if (IsWindowVisible (child) && GetWindowRect (child, &r))
                result.emplace_back ((int) (r.right - r.left), (int) (r.bottom - r.top));
        }
        return result;
    }
};

/** The host's own message loop, which runs JUCE's messages on Windows. */
void runHostEvents()
{
    MSG message;
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}
#endif

/** The host's event loop for a while: its messages, and its timers every 10 ms. */
void runTimersFor (std::initializer_list<ClapPlugin*> plugins, int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        runHostEvents();
        for (auto* plugin : plugins)
            plugin->runTimers();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

std::vector<std::pair<int, int>> one (std::pair<uint32_t, uint32_t> size)
{
    return { { (int) size.first, (int) size.second } };
}
}

// The editor in the host's window (X11; Win32 on Windows), twice over on one instance, with a
// second instance's open beside it: created, embedded, shown, resized by
// the host within its aspect, hidden, shown, destroyed; its JUCE messages
// run on the timer it registers with the host, and it leaves none behind.
TEST (ClapHost, QuillmoorEditorOpensResizesHidesAndClosesTwice)
{
    quillmoor::preferencesFileLocation().deleteFile(); // no size left by an earlier window
    HostWindow window, otherWindow;
    if (! window.exists())
        GTEST_SKIP() << "no window to embed in";

    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH);
    auto other = loadOrFail (QUILLMOOR_CLAP_PATH);
    ASSERT_TRUE (plugin != nullptr && other != nullptr);
    std::pair<uint32_t, uint32_t> lastSize { 640, 400 };

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (plugin->openEditor (window.handle()));
        ASSERT_EQ (plugin->timers.size(), 1u);
        runTimersFor ({ plugin.get() }, 200);

        // It opens at the size it had last (the editor keeps it in its preferences).
        EXPECT_EQ (plugin->editorSize(), lastSize);
        EXPECT_EQ (window.visibleChildren(), one (lastSize));
        EXPECT_TRUE (plugin->editorKeepsAspect());

        // A second instance's editor at the same time, in its own window.
        if (round == 1)
        {
            ASSERT_TRUE (other->openEditor (otherWindow.handle()));
            runTimersFor ({ plugin.get(), other.get() }, 200);
            EXPECT_EQ (otherWindow.visibleChildren().size(), 1u);
        }

        // The host's resize keeps the editor's aspect and is not asked back.
        const auto asked = round == 0 ? std::make_pair (960u, 700u) : std::make_pair (500u, 300u);
        const auto resized = plugin->resizeEditor (asked.first, asked.second);
        ASSERT_NE (resized.first, 0u);
        EXPECT_NEAR ((double) resized.first / resized.second, 1.6, 0.01);
        runTimersFor ({ plugin.get() }, 100);
        EXPECT_EQ (plugin->editorSize(), resized);
        EXPECT_EQ (window.visibleChildren(), one (resized));
        EXPECT_EQ (plugin->resizeRequests, 0);
        lastSize = resized;

        ASSERT_TRUE (plugin->showEditor (false));
        runTimersFor ({ plugin.get() }, 50);
        EXPECT_TRUE (window.visibleChildren().empty());
        ASSERT_TRUE (plugin->showEditor (true));
        runTimersFor ({ plugin.get() }, 50);
        EXPECT_EQ (window.visibleChildren(), one (resized));

        // Audio runs while the editor is open.
        auto audio = noise (1024);
        plugin->process (audio, 512);

        plugin->closeEditor();
        EXPECT_TRUE (plugin->timers.empty());
        EXPECT_TRUE (window.visibleChildren().empty());
    }

    other->closeEditor();
    EXPECT_TRUE (other->timers.empty());
    EXPECT_TRUE (otherWindow.visibleChildren().empty());
}

#if JUCE_LINUX
// Without the host's timers JUCE's messages would never run on Linux: no editor then.
TEST (ClapHost, QuillmoorOffersNoEditorToAHostWithoutTimers)
{
    auto offer = ClapPlugin::Offer {};
    offer.timerSupport = false;
    auto plugin = loadOrFail (QUILLMOOR_CLAP_PATH, offer);
    ASSERT_NE (plugin, nullptr);
    HostWindow window;
    if (! window.exists())
        GTEST_SKIP() << "no X display";
    EXPECT_FALSE (plugin->openEditor (window.handle()));
}
#endif
#endif
