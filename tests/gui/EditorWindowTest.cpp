// The editor in a real window (under Xvfb in CI), driven by real pointer
// events that xdotool injects into the X server.

#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "support/RealPointer.h"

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

    // A right-click disconnects even with the pointer staying on the jack.
    window.drag (lfo2, res);
    ASSERT_FLOAT_EQ (value (processor, "Resonance_Mod_Source"), 2.0f / 3.0f);
    window.rightClick (res);
    EXPECT_EQ (value (processor, "Resonance_Mod_Source"), 0.0f);

    savePng (window.editor->createComponentSnapshot (window.editor->getLocalBounds()), "editor-after-patching");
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
