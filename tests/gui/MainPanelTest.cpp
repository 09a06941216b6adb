/*
 * Builds the plug-in's panel and editor around a real processor and checks layout, modulation
 * cables, host gestures, repainting, remembered size and menu look. Parameters are set with
 * normalised values from 0 to 1, and the panel is then read back through its public members. Where
 * a test needs a timer tick it calls refresh() itself, so the result doesn't depend on timing. The
 * processor belongs to the fixture and outlives the panels and editors that tests create as
 * locals. Preferences reach the disk, so the fixture deletes the maker directory around each test.
 */
#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "hosting/MessagePump.h"
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "state/Preferences.h"
#include "state/PresetLibrary.h"
#include "resources/Resources.h"

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** Counts the change gestures a processor reports to its host. */
struct GestureCounter : juce::AudioProcessorListener
{
    // The listener interface declares these two pure virtual, so they need bodies even though only
    // gestures are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Begins and ends are counted apart, so a gesture left open shows up as unequal numbers.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int begins = 0, ends = 0;
};

// Gives each test its own processor and an emptied maker directory. The processor is a member, so
// it is constructed before SetUp and destroyed after TearDown; both deletions run while it is
// alive.
struct MainPanel : ::testing::Test
{
    void SetUp() override { makerDirectory().deleteRecursively(); }
    void TearDown() override { makerDirectory().deleteRecursively(); }

    // The normalised value, not the plain one: a choice with four entries reads as index / 3, so
    // entry 2 is 2/3.
    float value (const juce::String& id) { return processor.apvts.getParameter (id)->getValue(); }

    QuillmoorAudioProcessor processor;
};

// Makes up a single click that hasn't been dragged, with press and current position both at (8,
// 8), the middle of a 16 x 16 jack. The component is both the event's target and its originator.
juce::MouseEvent mouseEventFor (juce::Component& component, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> centre (8.0f, 8.0f);
    return { source, centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
             juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false };
}
}

TEST_F (MainPanel, EveryChildSitsWhereTheLayoutSays)
{
    // Laid out at its design size, to which all the numbers in the table belong.
    MainComponent panel (processor.editorContext());
    panel.setBounds (0, 0, 640, 400);

    using R = juce::Rectangle<int>;
    auto& f = panel.filterSection;
    auto& l = panel.loFiSection;
    auto& lfo1 = *panel.lfoModules[0];
    auto& lfo2 = *panel.lfoModules[1];

    // All bounds are in whole-panel coordinates, including the LFO controls: lfo1's rate control
    // is at (12, 258), over a background that starts at (2, 223). Knobs are centred in their
    // column with halves rounded down. The cut knob is at 2 + (158 - 40) / 2 = 61, and the res
    // knob at 160 + (159 - 40) / 2 = 219.5, so 219. Output points 0, 1 and 2 are the jacks of LFO
    // 1, LFO 2 and the mix.
    const std::pair<juce::Component*, R> expected[] {
        { &panel.filterBackground, { 2, 2, 317, 219 } },        { &panel.loFiBackground, { 321, 2, 157, 219 } },
        { f.cut.knob.get(), { 61, 40, 40, 40 } },               { l.rate.knob.get(), { 379, 40, 40, 40 } },
        { &f.cut.caption, { 2, 80, 158, 14 } },                 { &l.rate.caption, { 321, 80, 157, 14 } },
        { f.cut.depthSlider.get(), { 41, 102, 80, 12 } },       { l.rate.depthSlider.get(), { 359, 102, 80, 12 } },
        { &f.cut.inputPoint, { 126, 100, 16, 16 } },            { &l.rate.inputPoint, { 444, 100, 16, 16 } },
        { f.res.knob.get(), { 219, 40, 40, 40 } },              { l.bits.knob.get(), { 379, 136, 40, 40 } },
        { &f.res.caption, { 160, 80, 159, 14 } },               { &l.bits.caption, { 321, 176, 157, 14 } },
        { f.res.depthSlider.get(), { 200, 102, 80, 12 } },      { l.bits.depthSlider.get(), { 359, 198, 80, 12 } },
        { &f.res.inputPoint, { 285, 100, 16, 16 } },            { &l.bits.inputPoint, { 444, 196, 16, 16 } },
        { f.drive.knob.get(), { 61, 145, 40, 40 } },            { &l.loFiRoutingToggle, { 444, 52, 16, 16 } },
        { &f.drive.caption, { 2, 185, 158, 14 } },              { &panel.outputBackground, { 480, 2, 158, 219 } },
        { &panel.filterTypeToggle, { 229, 162, 20, 20 } },      { panel.amp.knob.get(), { 539, 49, 40, 40 } },
        { &panel.modeLabel, { 160, 185, 158, 14 } },            { &panel.amp.caption, { 480, 89, 158, 14 } },
        { &panel.distortionRoutingToggle, { 148, 153, 24, 24 } }, { panel.dryWet.knob.get(), { 539, 136, 40, 40 } },
        { &panel.lfo1Background, { 2, 223, 211, 103 } },        { &panel.dryWet.caption, { 480, 176, 158, 14 } },
        { &lfo1.rateControl, { 12, 258, 60, 20 } },             { panel.dryWet.depthSlider.get(), { 519, 198, 80, 12 } },
        { &lfo1.syncButton, { 92, 258, 20, 20 } },              { &panel.dryWet.inputPoint, { 604, 196, 16, 16 } },
        { &lfo1.waveformSelector, { 12, 297, 191, 19 } },       { &panel.lfo2Background, { 427, 223, 211, 103 } },
        { panel.getOutputPoints()[0], { 190, 228, 16, 16 } },  { &lfo2.rateControl, { 437, 258, 60, 20 } },
        { &panel.lfoMixBackground, { 215, 223, 210, 103 } },    { &lfo2.syncButton, { 517, 258, 20, 20 } },
        { panel.lfoMixSlider.get(), { 230, 277, 180, 20 } },    { &lfo2.waveformSelector, { 437, 297, 191, 19 } },
        { panel.getOutputPoints()[2], { 402, 228, 16, 16 } },  { panel.getOutputPoints()[1], { 615, 228, 16, 16 } },
        { &panel.footer, { 2, 328, 636, 70 } },
    };

    for (const auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds) << child->getBounds().toString() << " expected " << bounds.toString();

    // The connector drawable fits the 14 x 20 gap between rate control and sync button.
    const auto connector = lfo1.connectorDrawable->getBoundsInParent();
    // The rate control ends at x = 72 and the sync button starts at 92, so the middle is 82;
    // vertically it is 258 + 20 / 2 = 268. The tolerance of 1 allows for bounds rounded to whole
    // pixels.
    EXPECT_NEAR (connector.getCentreX(), 82, 1) << connector.toString();
    EXPECT_NEAR (connector.getCentreY(), 268, 1) << connector.toString();
    EXPECT_LE (connector.getWidth(), 16);

    EXPECT_TRUE (tswk::gui::TWLookAndFeel::isBipolar (*panel.dryWet.knob));
    EXPECT_TRUE (tswk::gui::TWLookAndFeel::isBipolar (*panel.lfoMixSlider));
    EXPECT_FALSE (tswk::gui::TWLookAndFeel::isBipolar (*panel.amp.knob));

    // Every icon button lights up in the panel's highlight colour.
    const juce::Colour highlight { 0xff0fd3e5 };
    EXPECT_EQ (lfo1.syncButton.getActiveColour(), highlight);
    EXPECT_EQ (panel.footer.getRandomButton().getActiveColour(), highlight);
    EXPECT_EQ (panel.footer.getMenuButton().getActiveColour(), highlight);
}

TEST_F (MainPanel, CablesRunFromSourceJackToTargetJack)
{
    // From the defaults, without the start-up preset's cable.
    PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none);
    // No size is set here, so the positions below rest on the layout the constructor leaves
    // behind.
    MainComponent panel (processor.editorContext());
    // A target without a source has no ends at all, rather than a cable of zero length.
    EXPECT_FALSE (panel.cableEnds (ModTarget::cutoff).has_value());

    // The source choice runs Off, LFO 1, LFO 2, LFO MIX, normalised as index / 3, so 1/3 plugs in
    // LFO 1.
    processor.apvts.getParameter ("Cutoff_Mod_Source")->setValueNotifyingHost (1.0f / 3.0f);
    const auto ends = panel.cableEnds (ModTarget::cutoff);
    ASSERT_TRUE (ends.has_value());
    // Cable ends are jack centres: the LFO 1 output at (190, 228) plus 8 each way gives (198,
    // 236), and the cutoff input at (126, 100) gives (134, 108).
    EXPECT_EQ (ends->first, juce::Point<int> (198, 236));
    EXPECT_EQ (ends->second, juce::Point<int> (134, 108));
    // The control point's x is halfway, (198 + 134) / 2 = 166. Its y of 220 is below the halfway
    // height of 172, which makes the cable sag.
    EXPECT_EQ (MainComponent::cableControlPoint (ends->first, ends->second), juce::Point<int> (166, 220));

    processor.apvts.getParameter ("Bits_Mod_Source")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (panel.cableEnds (ModTarget::bits)->first, juce::Point<int> (410, 236)); // LFO MIX jack
}

TEST_F (MainPanel, DropsAndDisconnectsAreOneGestureEach)
{
    MainComponent panel (processor.editorContext());
    auto& res = panel.filterSection.res.inputPoint;
    // An odd value that no reset would produce, so the check after the drop shows that patching a
    // source leaves the depth alone.
    processor.apvts.getParameter ("Resonance_Mod_Depth")->setValueNotifyingHost (0.37f);

    GestureCounter gestures;
    processor.addListener (&gestures);

    // The drag's description carries the source number, here 2 for LFO 2. There is no source
    // component, and the position is left at the origin.
    res.itemDragEnter ({ juce::var (2), nullptr, {} });
    EXPECT_TRUE (res.isDragHovering());
    res.itemDropped ({ juce::var (2), nullptr, {} });
    EXPECT_FALSE (res.isDragHovering());
    EXPECT_FLOAT_EQ (value ("Resonance_Mod_Source"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (value ("Resonance_Mod_Depth"), 0.37f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // Anything but a source number 0..3 is ignored.
    res.itemDropped ({ juce::var ("LFO"), nullptr, {} });
    // 7 has the right type but is out of range; the text before it has the wrong type.
    res.itemDropped ({ juce::var (7), nullptr, {} });
    EXPECT_FLOAT_EQ (value ("Resonance_Mod_Source"), 2.0f / 3.0f);

    // A right-click (which opens the sources in a window) leaves the cable in;
    // the menu lists them with the patched one ticked.
    res.mouseUp (mouseEventFor (res, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ (value ("Resonance_Mod_Source"), 2.0f / 3.0f);

    juce::StringArray items;
    // Holds a copy of the item, because its action is run after the iterator has gone.
    juce::PopupMenu::Item off;
    const auto menu = res.buildSourceMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.text + (item.isTicked ? " (ticked)" : ""));
        if (item.text == "Off")
            off = item;
    }
    EXPECT_EQ (items.joinIntoString (", "), "Off, LFO 1, LFO 2 (ticked), LFO MIX");

    // "Off" pulls the cable out, as one gesture.
    ASSERT_NE (off.action, nullptr);
    // Runs the entry's callback directly, as choosing it would, without opening a menu window.
    off.action();
    EXPECT_EQ (value ("Resonance_Mod_Source"), 0.0f);
    // One gesture for the drop and one for "Off". The rejected drops and the right-click added
    // none.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    // The counter is a local and the processor outlives it, so it has to be unregistered before
    // the test ends.
    processor.removeListener (&gestures);
}

TEST_F (MainPanel, TimerRepaintsOnlyWhenCablesCanHaveChanged)
{
    MainComponent panel (processor.editorContext());
    // The first refresh takes up the start-up state and may repaint, so the baseline is read after
    // it.
    panel.refresh();
    const int settled = panel.getFullRepaintCount();

    panel.refresh();
    EXPECT_EQ (panel.getFullRepaintCount(), settled); // nothing changed

    // A preset that changes only depths and other values: no panel repaint.
    processor.apvts.getParameter ("Cutoff_Mod_Depth")->setValueNotifyingHost (0.8f);
    processor.apvts.getParameter ("Drive")->setValueNotifyingHost (0.5f);
    panel.refresh();
    EXPECT_EQ (panel.getFullRepaintCount(), settled);

    // A changed source redraws the cables within one tick.
    processor.apvts.getParameter ("Rate_Mod_Source")->setValueNotifyingHost (1.0f);
    panel.refresh();
    // Exactly one more: a source change costs a single full repaint, where the depth and drive
    // changes above cost none.
    EXPECT_EQ (panel.getFullRepaintCount(), settled + 1);

    // Mode toggles, LFO controls and the preset name follow within one tick.
    processor.apvts.getParameter ("Filter_Type")->setValueNotifyingHost (1.0f);
    // Seven waveforms normalise as index / 6, so 4/6 selects index 4.
    processor.apvts.getParameter ("LFO_2_Wave")->setValueNotifyingHost (4.0f / 6.0f);
    processor.apvts.getParameter ("LFO_2_Sync")->setValueNotifyingHost (1.0f);
    processor.presetState.setName ("Restored");
    // Comes after the parameter changes, so that they count as part of the restored state and the
    // button shows the plain name.
    processor.presetState.markUnmodified (processor.apvts); // as a host's restore does
    panel.refresh();
    // Filter_Type at 1.0 is the last choice, which is index 3 on the toggle.
    EXPECT_EQ (panel.filterTypeToggle.getCurrentIndex(), 3);
    EXPECT_EQ (panel.lfoModules[1]->waveformSelector.getCurrentIndex(), 4);
    // With sync on, the rate control shows a note length in place of a frequency.
    EXPECT_EQ (panel.lfoModules[1]->rateControl.getText(), "1 BAR");
    EXPECT_EQ (panel.footer.getPresetButton().getButtonText(), "Restored");
}

TEST_F (MainPanel, EditorScalesAndRemembersItsSize)
{
    {
        // The inner scope destroys this editor before the stored size is read back and a second
        // one is opened.
        QuillmoorAudioProcessorEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), 640);
        EXPECT_EQ (editor.getHeight(), 400);
        EXPECT_EQ (editor.getMainComponent().getBounds(), juce::Rectangle<int> (0, 0, 640, 400));
        // Opening the editor is enough to store its width; no resize is needed.
        EXPECT_EQ (processor.propertiesFile->getIntValue (PreferenceKeys::editorWidth), 640);

        editor.setSize (1280, 800);
        // The panel keeps its 640 x 400 layout and is scaled by a transform: 1280 / 640 = 2 on
        // both axes.
        EXPECT_FLOAT_EQ (editor.getMainComponent().getTransform().mat00, 2.0f);
        EXPECT_FLOAT_EQ (editor.getMainComponent().getTransform().mat11, 2.0f);

        // The resize corner stops at 160 x 100, keeping the ratio.
        auto bounds = juce::Rectangle<int> (0, 0, 50, 20);
        // The last four flags name the edges being dragged: top, left, bottom, right. Bottom and
        // right together are the resize corner. A request for 50 x 20 ends at 160 x 100, the same
        // 1.6 ratio as 640 x 400.
        editor.getConstrainer()->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), 160);
        EXPECT_EQ (bounds.getHeight(), 100);

        editor.setSize (960, 600);
    }

    // A newly opened preferences object reads the file, so this shows that 960 was written to disk
    // and not merely held in the processor's own object, which is still alive.
    EXPECT_EQ (createPreferencesFile()->getIntValue (PreferenceKeys::editorWidth), 960);

    QuillmoorAudioProcessor another;
    QuillmoorAudioProcessorEditor reopened (another);
    EXPECT_EQ (reopened.getWidth(), 960);
    // Follows from the width at the fixed ratio: 960 * 400 / 640 = 600.
    EXPECT_EQ (reopened.getHeight(), 600);
    EXPECT_FLOAT_EQ (reopened.getMainComponent().getTransform().mat00, 1.5f);
}

TEST_F (MainPanel, TwoEditorsKeepTheirOwnLookWhicheverClosesFirst)
{
    // A host may run two instances with both editors open. Each editor's menus
    // must keep the Quillmoor look when the other closes, so neither may lean
    // on the process-wide default look-and-feel.
    auto& desktop = juce::Desktop::getInstance();
    // Noted before any editor exists, as the reference for the check that opening and closing
    // editors leaves the default in place.
    auto* stockLook = &desktop.getDefaultLookAndFeel();

    // Opens the editor's settings menu, returns the look-and-feel its window uses, and closes it
    // again. If no window appeared the result is null, which fails the comparison with the panel's
    // look.
    auto openMenuLook = [&desktop] (QuillmoorAudioProcessorEditor& editor) -> juce::LookAndFeel*
    {
        auto& footer = editor.getMainComponent().footer;
        const int before = desktop.getNumComponents();
        footer.buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&footer));

        juce::LookAndFeel* look = nullptr;
        // The menu opens as a new desktop window, and the newest component is the last in the
        // desktop's list.
        if (desktop.getNumComponents() > before)
            look = &desktop.getComponent (desktop.getNumComponents() - 1)->getLookAndFeel();

        juce::PopupMenu::dismissAllActiveMenus();
        // Gives the dismissed window time to go, so that it isn't counted in `before` on the next
        // call.
        runMessageLoopFor (20);
        return look;
    };

    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "first editor closed first" : "second editor closed first");
        // Declared before the editors, so it is destroyed after them; an editor must not outlive
        // its processor.
        QuillmoorAudioProcessor other;
        auto first = std::make_unique<QuillmoorAudioProcessorEditor> (processor);
        auto second = std::make_unique<QuillmoorAudioProcessorEditor> (other);

        // References to the owning pointers, so the reset below destroys the chosen editor itself.
        auto& closing = firstClosesFirst ? first : second;
        auto& staying = firstClosesFirst ? second : first;
        const auto* panelLook = &staying->getMainComponent().getLookAndFeel();
        // Without this the later comparisons could pass with both sides being the stock look.
        ASSERT_NE (dynamic_cast<const tswk::gui::TWLookAndFeel*> (panelLook), nullptr);

        closing.reset();

        EXPECT_EQ (&desktop.getDefaultLookAndFeel(), stockLook);
        // Compares addresses: the remaining editor must still use the same object, not an equal
        // replacement.
        EXPECT_EQ (&staying->getMainComponent().getLookAndFeel(), panelLook);
        EXPECT_EQ (openMenuLook (*staying), panelLook);

        // Menu text keeps the embedded typeface, not the system's sans-serif.
        auto& look = staying->getMainComponent().getLookAndFeel();
        EXPECT_EQ (look.getPopupMenuFont().getTypefaceName(), resources::createOrbitronTypeface()->getName());
    }
}
