// The panel as a screen reader and a keyboard meet it: every parameter one
// named control whose value reads as the host's text and can be typed or
// stepped; every control reached by Tab, module by module; the keys of a
// knob, a switch and a jack, each press one gesture and one undo step.

#include <gtest/gtest.h>

#include "panel/MainComponent.h"
#include "plugin/PluginProcessor.h"

#include <map>

using namespace quillmoor;

namespace
{
/** The panel in a window of its own, so JUCE gives it accessibility handlers and focus. */
struct PanelOnDesktop : ::testing::Test
{
    PanelOnDesktop()
    {
        panel.addToDesktop (0);
        panel.setVisible (true);
        panel.refresh();
    }

    ~PanelOnDesktop() override { panel.removeFromDesktop(); }

    float value (const char* id) { return processor.apvts.getParameter (id)->getValue(); }

    QuillmoorAudioProcessor processor;
    MainComponent panel { processor.editorContext() };
};

void forEachComponent (juce::Component& root, const std::function<void (juce::Component&)>& visit)
{
    visit (root);
    for (auto* child : root.getChildren())
        forEachComponent (*child, visit);
}

const ParameterInfo* parameterNamed (const juce::String& name)
{
    for (const auto& info : parameterTable)
        if (name == info.name)
            return &info;
    return nullptr;
}

juce::KeyPress key (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); }
}

TEST_F (PanelOnDesktop, EveryParameterIsOneNamedControlThatReadsAndSetsAsAHostDoes)
{
    // Both LFOs' synced rates are shown only while synced; they count too.
    std::map<juce::String, int> controlsOf;
    int unnamed = 0;

    forEachComponent (panel, [&] (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        if (handler == nullptr || handler->getRole() == juce::AccessibilityRole::ignored)
            return;

        const bool interactive = c.getWantsKeyboardFocus() || handler->getValueInterface() != nullptr
                                 || handler->getActions().contains (juce::AccessibilityActionType::press);
        if (interactive && handler->getTitle().isEmpty())
        {
            ++unnamed;
            ADD_FAILURE() << "an unnamed control at " << c.getBounds().toString();
        }

        auto* valueInterface = handler->getValueInterface();
        const auto* info = parameterNamed (handler->getTitle());
        if (valueInterface == nullptr || info == nullptr)
            return;

        ++controlsOf[info->name];
        auto* parameter = processor.apvts.getParameter (info->id);
        EXPECT_EQ (valueInterface->getCurrentValueAsString(), parameter->getCurrentValueAsText()) << info->name;
        EXPECT_FALSE (valueInterface->isReadOnly()) << info->name;
    });

    EXPECT_EQ (unnamed, 0);

    for (const auto& info : parameterTable)
    {
        // Oversampling is the instance's setting, in the settings menu.
        if (info.automatable)
        {
            EXPECT_EQ (controlsOf[info.name], 1) << info.name << " has " << controlsOf[info.name] << " controls";
        }
    }
}

TEST_F (PanelOnDesktop, AScreenReaderTypesValuesAsAHostTakesThemEachOneUndoStep)
{
    struct Case { juce::Component* control; const char* id; const char* typed; float expectedPlain; };
    const Case cases[] = {
        { panel.filterSection.cut.knob.get(), "Cutoff", "1.2k", 1200.0f },
        { panel.amp.knob.get(), "Amplitude", "-12", -12.0f },
        { &panel.filterTypeToggle, "Filter_Type", "Band-pass", 2.0f },
        { &panel.lfoModules[0]->waveformSelector, "LFO_1_Wave", "Triangle", 4.0f },
        { &panel.filterSection.cut.inputPoint, "Cutoff_Mod_Source", "LFO 2", 2.0f },
        { &panel.lfoModules[1]->syncButton, "LFO_2_Sync", "On", 1.0f },
    };

    for (const auto& c : cases)
    {
        auto* handler = c.control->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.id;
        ASSERT_NE (handler->getValueInterface(), nullptr) << c.id;
        const int steps = processor.editHistory.numSteps();

        handler->getValueInterface()->setValueAsString (c.typed);
        auto* parameter = processor.apvts.getParameter (c.id);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.expectedPlain, 1.0e-3f) << c.id;
        EXPECT_EQ (processor.editHistory.numSteps(), steps + 1) << c.id;
    }

    // A jack says what is patched.
    auto& jack = panel.filterSection.cut.inputPoint;
    EXPECT_TRUE (jack.getAccessibilityHandler()->getHelp().startsWith ("Cutoff modulation: LFO 2"));
}

TEST_F (PanelOnDesktop, TabGoesModuleByModuleAndRoundThePanel)
{
    juce::StringArray titles;
    for (auto* c : panel.controlsInFocusOrder())
        titles.add (c->getTitle());

    const juce::StringArray expected {
        "Cutoff", "Cutoff Mod Depth", "Cutoff Mod Source", "Resonance", "Resonance Mod Depth", "Resonance Mod Source",
        "Drive", "Distortion Routing", "Filter Type",
        "Rate", "Rate Mod Depth", "Rate Mod Source", "Bits", "Bits Mod Depth", "Bits Mod Source", "LoFi Routing",
        "Dry / Wet", "Dry/Wet Mod Depth", "Dry/Wet Mod Source", "Amp",
        "LFO 1 RATE", "LFO 1 SYNC", "LFO 1 WAVE", "LFOs Mix", "LFO 2 RATE", "LFO 2 SYNC", "LFO 2 WAVE",
        "Randomise", "Previous preset", "Preset Dazar_Avo", "Next preset", "Settings", "A/B comparison, A playing",
    };
    EXPECT_EQ (titles.joinIntoString (" | "), expected.joinIntoString (" | ")) << "undo and redo are greyed, with nothing to undo";

    // Once there is something to undo, Tab reaches undo too.
    panel.footer.randomiseParameters();
    EXPECT_EQ (panel.controlsInFocusOrder()[27]->getTitle(), "Undo");

    // Tab from the panel, then round: the last control wraps to the first; Shift+Tab goes back.
    panel.grabKeyboardFocus();
    const auto controls = panel.controlsInFocusOrder();
    for (auto* expectedFocus : controls)
    {
        EXPECT_TRUE (panel.keyPressed (key (juce::KeyPress::tabKey)));
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), expectedFocus) << expectedFocus->getTitle();
    }
    panel.keyPressed (key (juce::KeyPress::tabKey));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls.front());
    panel.keyPressed (key (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), controls.back());
}

TEST_F (PanelOnDesktop, KeysMoveAKnobASwitchAndAJackEachPressOneStep)
{
    auto& cutoff = *panel.filterSection.cut.knob;
    auto* parameter = processor.apvts.getParameter ("Cutoff");
    parameter->setValueNotifyingHost (0.5f);
    processor.editHistory.clear();

    struct Press { juce::KeyPress key; float expected; };
    const Press presses[] = {
        { key (juce::KeyPress::upKey), 0.51f },
        { key (juce::KeyPress::rightKey), 0.52f },
        { key (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier), 0.519f },
        { key (juce::KeyPress::pageUpKey), 0.619f },
        { key (juce::KeyPress::endKey), 1.0f },
        { key (juce::KeyPress::homeKey), 0.0f },
        { key (juce::KeyPress::deleteKey), parameter->getDefaultValue() },
    };

    int steps = 0;
    for (const auto& press : presses)
    {
        EXPECT_TRUE (cutoff.keyPressed (press.key)) << press.key.getTextDescription();
        EXPECT_NEAR (parameter->getValue(), press.expected, 1.0e-4f) << press.key.getTextDescription();
        EXPECT_EQ (processor.editHistory.numSteps(), ++steps) << press.key.getTextDescription();
    }
    EXPECT_FALSE (cutoff.keyPressed (key ('x')));

    // A switch steps one choice; Space takes the next as a click does.
    auto& filterType = panel.filterTypeToggle;
    EXPECT_TRUE (filterType.keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (value ("Filter_Type"), 1.0f / 3.0f);
    EXPECT_TRUE (filterType.keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_EQ (value ("Filter_Type"), 2.0f / 3.0f);

    // A stepped knob moves a whole step.
    EXPECT_TRUE (panel.loFiSection.bits.knob->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("Bits")->load(), 15.0f);

    // Delete on a jack pulls its cable out.
    processor.apvts.getParameter ("Bits_Mod_Source")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (panel.loFiSection.bits.inputPoint.keyPressed (key (juce::KeyPress::deleteKey)));
    EXPECT_EQ (value ("Bits_Mod_Source"), 0.0f);
}
