// The editor in a real window (under Xvfb in CI), driven by real pointer
// events that xdotool injects into the X server.

#include <gtest/gtest.h>

#include <algorithm>

#include "GuiTestHelpers.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "hosting/RealTimeAudio.h"
#include "support/ProcessorHelpers.h"
#include "support/RealPointer.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
struct EditorWindow
{
    explicit EditorWindow (QuillmoorAudioProcessor& processor)
        : editor (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditor()))
    {
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        pump (200);
    }

    ~EditorWindow() { editor = nullptr; pump (50); }

    static void pump (int milliseconds) { pumpMessages (milliseconds); }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
    }

    juce::Point<int> onScreen (juce::Point<float> position) const
    {
        return editor->localPointToGlobal (position).roundToInt();
    }

    void click (juce::Point<float> position) const { RealPointer::click (onScreen (position)); }
    void rightClick (juce::Point<float> position) const { RealPointer::click (onScreen (position), 3); }
    void drag (juce::Point<float> from, juce::Point<float> to) const { RealPointer::drag (onScreen (from), onScreen (to)); }

    std::unique_ptr<QuillmoorAudioProcessorEditor> editor;
};

float value (QuillmoorAudioProcessor& processor, const char* id)
{
    return processor.apvts.getParameter (id)->getValue();
}
}

TEST (EditorWindow, PatchingWithTheMouse)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    auto& panel = window.editor->getMainComponent();
    ASSERT_NE (window.editor->getPeer(), nullptr);

    const auto lfo2 = window.centreOf (*panel.getOutputPoints()[1]);
    const auto res = window.centreOf (panel.filterSection.res.inputPoint);

    // A cable from LFO 2 to RES.
    window.drag (lfo2, res);
    EXPECT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);
    EXPECT_EQ (value (processor, "Resonance_Mod_Depth"), 0.0f);

    // A click that starts and ends on the jack leaves the cable in.
    window.drag (res, res);
    EXPECT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);

    // Pressing on the jack and letting go elsewhere pulls it out.
    window.drag (res, res + juce::Point<float> (60.0f, 40.0f));
    EXPECT_EQ (value (processor, "Resonance_Mod_Source"), 0.0f);

    // A drag released away from any jack changes nothing.
    window.drag (lfo2, { 320.0f, 200.0f });
    EXPECT_EQ (value (processor, "Resonance_Mod_Source"), 0.0f);

    // A right-click opens the list of sources and leaves the cable in;
    // choosing "Off" from it pulls the cable out.
    window.drag (lfo2, res);
    ASSERT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);
    window.rightClick (res);
    EditorWindow::pump (300);
    EXPECT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);

    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr) << "no menu opened";
    const auto menuTop = menu->getScreenBounds().getTopLeft();
    // The first item, "Off", a few pixels inside the menu's top.
    RealPointer::click (menuTop + juce::Point<int> (20, 10));
    EditorWindow::pump (300);
    EXPECT_EQ (value (processor, "Resonance_Mod_Source"), 0.0f);

    savePng (window.editor->createComponentSnapshot (window.editor->getLocalBounds()), "editor-after-patching");
}

namespace
{
/** Keys as the X server sends them to the window that has the keyboard. */
void pressKeys (std::initializer_list<const char*> keys)
{
    for (const auto* k : keys)
    {
        RealPointer::xdotool ({ "key", "--delay", "30", k });
        pumpMessages (60);
    }
}
}

TEST (EditorWindow, TheKeyboardAloneReachesEveryControlChangesValuesAndPatchesACable)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    auto& panel = window.editor->getMainComponent();

    // The pointer off the editor: a menu opening under a resting pointer
    // highlights the item beneath it, and the arrow keys would start from there.
    RealPointer::moveTo ({ 1270, 1010 });

    // The window gets the keyboard as a window manager would give it; from
    // there on only keys.
    RealPointer::xdotool ({ "windowfocus", "--sync", juce::String ((juce::pointer_sized_int) window.editor->getWindowHandle()) });
    EditorWindow::pump (200);

    const auto controls = panel.controlsInFocusOrder();
    ASSERT_GT (controls.size(), 30u);

    // Tab reaches every control in turn, with the ring round it, and wraps round.
    for (auto* control : controls)
    {
        pressKeys ({ "Tab" });
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), control) << control->getTitle();
        EXPECT_TRUE (panel.getFocusRingArea().contains (panel.getLocalArea (control, control->getLocalBounds()))) << control->getTitle();
    }
    pressKeys ({ "Tab" });
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls.front());

    // Cutoff, the first: up two steps, back one, then Ctrl+Z takes the last press back.
    const auto cutoff = value (processor, "Cutoff");
    pressKeys ({ "Up", "Up", "Down" });
    EXPECT_NEAR (value (processor, "Cutoff"), cutoff + 0.01f, 1.0e-4f);
    pressKeys ({ "ctrl+z" });
    EXPECT_NEAR (value (processor, "Cutoff"), cutoff + 0.02f, 1.0e-4f);

    // On to Resonance's jack, and a cable from LFO 2 through its menu.
    pressKeys ({ "Tab", "Tab", "Tab", "Tab", "Tab" });
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &panel.filterSection.res.inputPoint);
    pressKeys ({ "Return" });
    EditorWindow::pump (200);
    pressKeys ({ "Down", "Down", "Down", "Return" });
    EditorWindow::pump (200);
    EXPECT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f) << "LFO 2 patched to RES";

    // A switch with Space, and Escape closing a menu left open.
    pressKeys ({ "Tab", "Tab", "Tab" });
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &panel.filterTypeToggle);
    pressKeys ({ "space" });
    EXPECT_FLOAT_EQ (value (processor, "Filter_Type"), 1.0f / 3.0f);

    pressKeys ({ "shift+Tab", "shift+Tab", "shift+Tab", "Return" });
    EditorWindow::pump (200);
    EXPECT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << "the jack's menu open";
    pressKeys ({ "Escape" });
    EditorWindow::pump (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "closed by Escape";
    EXPECT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);

    // A footer button with Enter: the settings menu, closed again by Escape.
    const auto settings = std::find_if (controls.begin(), controls.end(), [] (auto* c) { return c->getTitle() == "Settings"; });
    ASSERT_NE (settings, controls.end());
    for (size_t i = 0; i < controls.size() && juce::Component::getCurrentlyFocusedComponent() != *settings; ++i)
        pressKeys ({ "Tab" });
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), *settings);
    pressKeys ({ "Return" });
    EditorWindow::pump (200);
    EXPECT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << "the settings menu open";
    pressKeys ({ "Escape" });
    EditorWindow::pump (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (EditorWindow, ScaledWindowMapsTheMouseIntoThePanel)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    window.editor->setSize (1280, 800);
    EditorWindow::pump (100);

    auto& panel = window.editor->getMainComponent();
    window.drag (window.centreOf (*panel.getOutputPoints()[2]), window.centreOf (panel.dryWet.inputPoint));
    EXPECT_FLOAT_EQ (value (processor, "Dry_Wet_Mix_Mod_Source"), 1.0f);

    // The wave selector of LFO 1 takes a click on its third icon.
    auto& waves = panel.lfoModules[0]->waveformSelector;
    window.click (window.editor->getLocalPoint (&waves, waves.getIconBounds (2).getCentre().toFloat()));
    EditorWindow::pump (50);
    EXPECT_FLOAT_EQ (value (processor, "LFO_1_Wave"), 2.0f / 6.0f);
}

namespace
{
/** Counts one parameter's change gestures, as a host sees them. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

/** Lies over the whole editor and counts how often any part of it is painted. */
struct PaintProbe : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

/** Pumps until the window has painted once and then stayed unpainted for
    six of the panel's timer ticks in a row, so that a late expose on a busy
    machine restarts the wait instead of being counted. A window that keeps
    painting (a cable's animation) is taken as settled after a second. */
void waitUntilSettled (const PaintProbe& probe)
{
    for (int i = 0; i < 200 && probe.paints == 0; ++i)
        EditorWindow::pump (50);

    for (int step = 0, quietSteps = 0; step < 20 && quietSteps < 6; ++step)
    {
        const int before = probe.paints;
        EditorWindow::pump (50);
        quietSteps = probe.paints == before ? quietSteps + 1 : 0;
    }
}

void doubleClick (const EditorWindow& window, juce::Point<float> position)
{
    RealPointer::moveTo (window.onScreen (position));
    RealPointer::xdotool ({ "click", "--repeat", "2", "--delay", "60", "1" });
}

void turnWheel (const EditorWindow& window, juce::Point<float> position, bool up)
{
    RealPointer::moveTo (window.onScreen (position));
    RealPointer::xdotool ({ "click", up ? "4" : "5" });
    EditorWindow::pump (50);
}
}

TEST (EditorWindow, DoubleClickReturnsToTheDefaultAsOneGesture)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    auto& panel = window.editor->getMainComponent();

    const std::pair<TswkKnob*, const char*> controls[] { { panel.filterSection.cut.knob.get(), "Cutoff" },
                                                         { panel.dryWet.depthSlider.get(), "Dry_Wet_Mix_Mod_Depth" } };
    for (const auto& [control, id] : controls)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (0.3f);
        EditorWindow::pump (50);

        const GestureCounter gestures (*parameter);
        doubleClick (window, window.centreOf (*control));
        EditorWindow::pump (100);

        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
        EXPECT_EQ (gestures.begins, 1) << id;
        EXPECT_EQ (gestures.ends, 1) << id;
    }
}

TEST (EditorWindow, FineDragMovesATenthAsFarAndShowsTheValue)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    window.editor->setSize (640, 400); // one screen pixel, one panel pixel
    EditorWindow::pump (100);
    auto& panel = window.editor->getMainComponent();
    auto& knob = *panel.filterSection.cut.knob;
    auto* cutoff = processor.apvts.getParameter ("Cutoff");

    auto travelOfDrag = [&] (const char* modifier)
    {
        cutoff->setValueNotifyingHost (0.2f);
        EditorWindow::pump (50);
        const double before = knob.valueToProportionOfLength (knob.getValue());
        const auto from = window.centreOf (knob);
        if (modifier != nullptr)
            RealPointer::xdotool ({ "keydown", modifier });
        window.drag (from, from - juce::Point<float> (0.0f, 100.0f));
        if (modifier != nullptr)
            RealPointer::xdotool ({ "keyup", modifier });
        return knob.valueToProportionOfLength (knob.getValue()) - before;
    };

    const double plain = travelOfDrag (nullptr);
    EXPECT_NEAR (plain, 100.0 / TswkKnob::pixelsForFullRange, 0.01);
    EXPECT_NEAR (travelOfDrag ("ctrl"), plain * TswkKnob::fineDragFactor, 0.002);
    EXPECT_NEAR (travelOfDrag ("shift"), plain * TswkKnob::fineDragFactor, 0.002);

    // While dragging, the pop-up shows the knob's value; let go away from the knob, it goes.
    const auto& popup = window.editor->getValuePopup();
    const auto centre = window.centreOf (knob);
    RealPointer::moveTo (window.onScreen (centre));
    RealPointer::xdotool ({ "mousedown", "1" });
    RealPointer::moveTo (window.onScreen (centre - juce::Point<float> (0.0f, 60.0f)));
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getTarget(), &knob);
    EXPECT_EQ (popup.getText(), "CUT " + cutoff->getCurrentValueAsText());
    RealPointer::xdotool ({ "mouseup", "1" });
    EXPECT_FALSE (popup.isVisible());

    // Resting on a knob brings it back after a moment.
    RealPointer::moveTo (window.onScreen (centre));
    for (int i = 0; i < 60 && ! popup.isVisible(); ++i)
        EditorWindow::pump (50);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.getTarget(), &knob);
}

TEST (EditorWindow, WheelStepsASwitchByOneChoice)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    auto& panel = window.editor->getMainComponent();
    const auto filterType = window.centreOf (panel.filterTypeToggle);

    turnWheel (window, filterType, true);
    EXPECT_FLOAT_EQ (value (processor, "Filter_Type"), 1.0f / 3.0f);
    turnWheel (window, filterType, true);
    EXPECT_FLOAT_EQ (value (processor, "Filter_Type"), 2.0f / 3.0f);
    turnWheel (window, filterType, false);
    EXPECT_FLOAT_EQ (value (processor, "Filter_Type"), 1.0f / 3.0f);

    auto& lfo1 = *panel.lfoModules[0];
    turnWheel (window, window.centreOf (lfo1.waveformSelector), false); // already the first wave
    EXPECT_EQ (value (processor, "LFO_1_Wave"), 0.0f);
    turnWheel (window, window.centreOf (lfo1.waveformSelector), true);
    EXPECT_FLOAT_EQ (value (processor, "LFO_1_Wave"), 1.0f / 6.0f);

    turnWheel (window, window.centreOf (lfo1.syncButton), true);
    EXPECT_EQ (value (processor, "LFO_1_Sync"), 1.0f);

    // Synced, the rate steps through the note values.
    panel.refresh();
    turnWheel (window, window.centreOf (lfo1.rateControl), true);
    EXPECT_FLOAT_EQ (value (processor, "LFO_1_Synced_Rate"), 4.0f / 17.0f);
}

TEST (EditorWindow, RightClickOnAKnobWithoutAHostMenuDoesNothing)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    ASSERT_EQ (window.editor->getHostContext(), nullptr);
    auto& knob = *window.editor->getMainComponent().filterSection.res.knob;
    auto* resonance = processor.apvts.getParameter ("Resonance");
    resonance->setValueNotifyingHost (0.5f);
    const float before = resonance->getValue();

    const GestureCounter gestures (*resonance);
    const auto centre = window.centreOf (knob);
    window.rightClick (centre);
    RealPointer::moveTo (window.onScreen (centre));
    RealPointer::xdotool ({ "mousedown", "3" });
    RealPointer::moveTo (window.onScreen (centre - juce::Point<float> (0.0f, 60.0f)));
    RealPointer::xdotool ({ "mouseup", "3" });

    EXPECT_EQ (resonance->getValue(), before);
    EXPECT_EQ (gestures.begins, 0);
}

TEST (EditorWindow, AnIdleEditorPaintsNothing)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    RealPointer::moveTo ({ 1270, 1010 }); // off the editor: no hover pop-up, no tooltip

    PaintProbe probe;
    window.editor->addAndMakeVisible (probe);
    probe.setBounds (window.editor->getLocalBounds());
    probe.repaint();

    waitUntilSettled (probe);
    ASSERT_GT (probe.paints, 0);

    probe.paints = 0;
    EditorWindow::pump (1000); // 20 ticks of the panel's timer
    EXPECT_EQ (probe.paints, 0);

    window.editor->removeChildComponent (&probe);
}

namespace
{
/** Paints of the whole window over `milliseconds`, after it has settled. */
int paintsOver (EditorWindow& window, int milliseconds)
{
    RealPointer::moveTo ({ 1270, 1010 }); // off the editor: no hover pop-up, no tooltip
    PaintProbe probe;
    window.editor->addAndMakeVisible (probe);
    probe.setBounds (window.editor->getLocalBounds());
    probe.repaint();
    waitUntilSettled (probe);

    probe.paints = 0;
    EditorWindow::pump (milliseconds);
    const int paints = probe.paints;
    window.editor->removeChildComponent (&probe);
    return paints;
}
}

TEST (EditorWindow, WithAudioRunningButNoCableNothingPaints)
{
    QuillmoorAudioProcessor processor;
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none); // no start-up cable
    setParameters (processor, { { "Cutoff_Mod_Depth", 0.8f }, { "LFO_1_Rate", 9.0f } });
    EditorWindow window (processor);
    const RealTimeAudio audio (processor);

    EXPECT_EQ (paintsOver (window, 1000), 0);
    EXPECT_FALSE (window.editor->getMainComponent().modulationView.isAnimating());
}

TEST (EditorWindow, OneCableRepaintsAtMostThirtyTimesASecond)
{
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.8f }, { "LFO_1_Rate", 9.0f } });
    EditorWindow window (processor);
    const RealTimeAudio audio (processor);

    const int paints = paintsOver (window, 2000);
    std::printf ("[ painted  ] %d paints in 2 s with one cable\n", paints);
    EXPECT_GT (paints, 0) << "the knob and the meters move";
    EXPECT_LE (paints, 2 * 30 + 3); // 30 frames a second, with a little room for timer jitter
}

TEST (EditorWindow, RestingOnAJackShowsItsTooltip)
{
    QuillmoorAudioProcessor processor;
    EditorWindow window (processor);
    auto& tooltip = window.editor->getTooltipWindow();
    auto& jack = *window.editor->getMainComponent().getOutputPoints()[0];

    // Tooltips show only in the application with the focus.
    window.editor->getPeer()->grabFocus();
    EditorWindow::pump (100);

    RealPointer::moveTo (window.onScreen (window.centreOf (jack)));
    for (int i = 0; i < 60 && ! tooltip.isVisible(); ++i)
        EditorWindow::pump (50);

    ASSERT_TRUE (tooltip.isVisible());
    EXPECT_EQ (tooltip.getTipFor (jack), "Drag to a parameter's input to modulate it");
    EXPECT_TRUE (window.editor->getLocalBounds().contains (tooltip.getBoundsInParent()));
    savePng (window.editor->createComponentSnapshot (window.editor->getLocalBounds()), "editor-jack-tooltip");
    RealPointer::moveTo ({ 1270, 1010 });
}
