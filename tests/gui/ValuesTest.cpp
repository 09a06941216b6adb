// Reading values: the value pop-up over knobs and sliders, and the tooltips
// of jacks, switches and the sync button.

#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

using namespace quillmoor;

namespace
{
// Member order matters here: the processor is built before the editor made from it, and destroyed
// after it.
struct Values : ::testing::Test
{
    // createEditor() hands over a new editor as a base-class pointer; the unique_ptr takes
    // ownership of it.
    Values() : editor (static_cast<QuillmoorAudioProcessorEditor*> (processor.createEditor())) {}

    // Takes 0 to 1, not the parameter's own units, so a choice is given as index / (choices - 1).
    // It notifies as a host's change would.
    void set (const char* id, float normalised) { processor.apvts.getParameter (id)->setValueNotifyingHost (normalised); }
    juce::String textOf (const char* id) { return processor.apvts.getParameter (id)->getCurrentValueAsText(); }

    MainComponent& panel() { return editor->getMainComponent(); }
    ValuePopup& popup() { return editor->getValuePopup(); }

    // Walks the tree depth first and appends to the list without clearing it. It goes on into a
    // knob's own children too, and hidden components count, since getChildren() doesn't filter by
    // visibility.
    static void collectKnobs (juce::Component& parent, std::vector<TswkKnob*>& knobs)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* knob = dynamic_cast<TswkKnob*> (child))
                knobs.push_back (knob);
            collectKnobs (*child, knobs);
        }
    }

    QuillmoorAudioProcessor processor;
    std::unique_ptr<QuillmoorAudioProcessorEditor> editor;
};
}

TEST_F (Values, PopupNamesTheControlThenTheParametersOwnText)
{
    // From the defaults, without the start-up preset's cable.
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none);
    set ("Cutoff", 0.3f);
    popup().showFor (*panel().filterSection.cut.knob);
    EXPECT_TRUE (popup().isVisible());
    EXPECT_EQ (popup().getText(), "CUT " + textOf ("Cutoff"));

    popup().showFor (*panel().amp.knob);
    EXPECT_EQ (popup().getText(), "AMP " + textOf ("Amplitude"));

    // A depth slider: source, arrow, target's caption, depth.
    set ("Cutoff_Mod_Depth", 0.4f);
    popup().showFor (*panel().filterSection.cut.depthSlider);
    EXPECT_EQ (popup().getText(), "CUT DEPTH " + textOf ("Cutoff_Mod_Depth"));
    // Four sources, 0 to 3, so 1/3 picks index 1, LFO 1. The pop-up is shown again after the
    // change, so the check doesn't rest on an open pop-up updating itself.
    set ("Cutoff_Mod_Source", 1.0f / 3.0f);
    popup().showFor (*panel().filterSection.cut.depthSlider);
    // The arrow is spelt as its UTF-8 bytes, which need fromUTF8: a plain literal is taken as
    // ASCII.
    EXPECT_EQ (popup().getText(), juce::String::fromUTF8 ("LFO 1 \xe2\x86\x92 CUT ") + textOf ("Cutoff_Mod_Depth"));

    popup().hide();
    EXPECT_FALSE (popup().isVisible());
}

TEST_F (Values, PopupStaysInsideTheEditorAtEverySize)
{
    std::vector<TswkKnob*> knobs;
    collectKnobs (panel(), knobs);
    // Fatal on purpose: the size checks below only mean something if the walk found the knobs.
    ASSERT_EQ (knobs.size(), 17u); // 7 knobs, 5 depth sliders, the mix slider, 2 x 2 rate knobs

    // The longest texts there are.
    set ("Dry_Wet_Mix_Mod_Source", 1.0f);
    set ("Amplitude", 0.0f);

    for (const int width : { QuillmoorAudioProcessorEditor::minimumWidth, 640, 1280, 2560 })
    {
        // The height follows from the width, so 640 gives 400.
        editor->setSize (width, juce::roundToInt (width / QuillmoorAudioProcessorEditor::aspectRatio));
        for (auto* knob : knobs)
        {
            popup().showFor (*knob);
            // In the editor's coordinates, with any transform on the pop-up applied, so it can be
            // compared with the editor's local bounds.
            const auto bounds = popup().getBoundsInParent();
            EXPECT_TRUE (editor->getLocalBounds().contains (bounds)) << width << ": " << popup().getText() << " at " << bounds.toString();
            // Readable: never smaller than the panel's own 12-point text once the editor is full size.
            if (width >= 640)
            {
                EXPECT_GE (bounds.getHeight(), 18) << width << ": " << popup().getText();
            }
        }
    }

    // Resizing while shown moves it along.
    popup().showFor (*panel().dryWet.depthSlider);
    // The loop left the editor 2560 wide. showFor isn't called again after this shrink, so the
    // resize alone has to bring the pop-up back inside.
    editor->setSize (QuillmoorAudioProcessorEditor::minimumWidth, 100);
    EXPECT_TRUE (editor->getLocalBounds().contains (popup().getBoundsInParent()));
}

TEST_F (Values, TooltipsSayWhatIsSetAndWhatAClickDoes)
{
    EXPECT_EQ (&editor->getTooltipWindow().getLookAndFeel(), &panel().getLookAndFeel());
    EXPECT_EQ (editor->getTooltipWindow().getParentComponent(), editor.get());

    EXPECT_EQ (panel().getOutputPoints()[0]->getTooltip(), "Drag to a parameter's input to modulate it");

    auto& res = panel().filterSection.res.inputPoint;
    EXPECT_EQ (res.getTooltip(), "RES input: no cable. Drag one here from an LFO's output jack, or right-click for the sources.");
    // 1.0 is the last of the four sources, the mix. The jack's tooltip is read at once, with no
    // refresh() between.
    set ("Resonance_Mod_Source", 1.0f);
    EXPECT_EQ (res.getTooltip(), "RES input: fed by LFO MIX, right-click for the sources.");

    EXPECT_EQ (panel().filterTypeToggle.getTooltip(), "Filter Type: Low-pass. Click for High-pass.");
    // Index 3 of 0 to 3, the last type, so the next click wraps round to the first, Low-pass.
    set ("Filter_Type", 1.0f);
    panel().refresh();
    EXPECT_EQ (panel().filterTypeToggle.getTooltip(), "Filter Type: Notch. Click for Low-pass.");
    EXPECT_EQ (panel().distortionRoutingToggle.getTooltip(), "Distortion Routing: Shaper before filter. Click for Shaper after filter.");
    EXPECT_EQ (panel().loFiSection.loFiRoutingToggle.getTooltip(), "LoFi Routing: Hold then crush. Click for Hold and crush mixed.");

    auto& sync = panel().lfoModules[0]->syncButton;
    EXPECT_EQ (sync.getTooltip(), "Free rate in Hz. Click to follow the host's tempo.");
    set ("LFO_1_Sync", 1.0f);
    EXPECT_EQ (sync.getTooltip(), "Rate follows the host's tempo. Click for a free rate in Hz.");
}

namespace
{
/** A host that offers a menu for each parameter and records what was asked of it. */
struct MenuOfferingHost : juce::AudioProcessorEditorHostContext
{
    // Keeps a reference to the host, through which the const showNativeMenu can still write
    // shownAt.
    struct Menu : juce::HostProvidedContextMenu
    {
        explicit Menu (MenuOfferingHost& h) : host (h) {}
        juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
        void showNativeMenu (juce::Point<int> position) const override { host.shownAt = position; }
        MenuOfferingHost& host;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        asked = p;
        // The method is const but Menu needs a writable host. The cast is valid as long as the
        // host object itself isn't const, as in the test below.
        return std::make_unique<Menu> (const_cast<MenuOfferingHost&> (*this));
    }

    // Mutable because the const getContextMenuForParameter sets it.
    mutable const juce::AudioProcessorParameter* asked = nullptr;
    // Empty until a menu is shown, which tells "never shown" from a menu at (0, 0).
    std::optional<juce::Point<int>> shownAt;
};

// A single click at the component's centre, in its own coordinates, without a drag: the press
// position and time equal the event's.
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods)
{
    const juce::Point<float> centre (component.getLocalBounds().getCentre().toFloat());
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, centre, now, 1, false };
}
}

TEST_F (Values, RightClickOnAKnobOpensTheHostsMenuForItsParameter)
{
    MenuOfferingHost host;
    editor->setHostContext (&host);
    auto& knob = *panel().filterSection.res.knob;

    knob.mouseDown (pressOn (knob, juce::ModifierKeys::rightButtonModifier));
    knob.mouseUp (pressOn (knob, juce::ModifierKeys()));

    // Compares pointers: the host must be handed the processor's own parameter object.
    EXPECT_EQ (host.asked, processor.apvts.getParameter ("Resonance"));
    ASSERT_TRUE (host.shownAt.has_value());
    // The menu's position is expected in the editor's coordinates, so the knob's centre is mapped
    // up through the parents as floats and rounded only at the end.
    EXPECT_EQ (*host.shownAt, editor->getLocalPoint (&knob, knob.getLocalBounds().getCentre().toFloat()).roundToInt());
    // The host is a local and goes before the fixture's editor does, so the editor must let go of
    // it first.
    editor->setHostContext (nullptr);
}
