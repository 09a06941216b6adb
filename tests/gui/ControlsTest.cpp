/*
 * Drives single controls without an editor and checks that they and their parameters stay in step
 * both ways. Values go in through setParameter, after which the test calls updateFromParameter or
 * setSynced so that the control shows them; clicks go the other way and are read back with
 * parameterValue. The click helper acts at once, while triggerClick posts a message and needs
 * deliverMessages before its result can be checked. Tests that use parameters build their own
 * processor, so no value carries over.
 */
#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "hosting/MessagePump.h"
#include "plugin/PluginProcessor.h"
#include "gui/IconButtonControl.h"
#include "gui/LFORateControl.h"
#include "gui/LookAndFeel.h"
#include "gui/MultiIconToggleControl.h"
#include "gui/WaveformSelector.h"
#include "resources/Resources.h"

using namespace quillmoor;
using namespace quillmoor::test;
using tswk::gui::TWLookAndFeel;

namespace
{
const juce::Colour highlight { 0xff0fd3e5 };

// Takes the value in the parameter's own units and converts it to the host's 0 to 1 scale:
// Filter_Type 2 of 0 to 3 is sent as 2/3. The ID must exist, as the pointer is not checked.
void setParameter (QuillmoorAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the value in the parameter's own units, so a choice comes back as its index, such as 3.0,
// and not as a fraction.
float parameterValue (QuillmoorAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Icons are added in the order of the parameter's choices, so index and value agree. The toggle
// must not outlive the processor.
std::unique_ptr<tswk::gui::MultiIconToggleControl> filterTypeToggle (QuillmoorAudioProcessor& processor)
{
    auto toggle = std::make_unique<tswk::gui::MultiIconToggleControl> ("Filter_Type", processor.apvts);
    for (const auto& icon : { resources::lowPassIcon, resources::highPassIcon, resources::bandPassIcon, resources::notchIcon })
        toggle->addIcon (icon.data, (size_t) icon.size);
    toggle->setIconColour (highlight);
    toggle->setBounds (0, 0, 24, 24);
    return toggle;
}

// Calls the first child's handler directly, so the effect is there on return and no message loop
// is needed. A failed ASSERT leaves only this helper, not the calling test.
void click (juce::Component& control)
{
    auto* button = dynamic_cast<juce::Button*> (control.getChildComponent (0));
    ASSERT_NE (button, nullptr);
    button->onClick();
}

/** Lets posted messages (button clicks) be delivered. */
void deliverMessages()
{
    runMessageLoopFor (20);
}
}

TEST (MultiIconToggle, StepsWrapsAndFollowsTheHost)
{
    QuillmoorAudioProcessor processor;
    // Set before the toggle exists, to check that it starts from the parameter's present value.
    setParameter (processor, "Filter_Type", 3.0f);

    auto toggle = filterTypeToggle (processor);
    EXPECT_EQ (toggle->getNumIcons(), 4);
    EXPECT_EQ (toggle->getCurrentIndex(), 3);

    // From the last of four icons, one click wraps from 3 to 0.
    click (*toggle);
    EXPECT_EQ (toggle->getCurrentIndex(), 0);
    EXPECT_EQ (parameterValue (processor, "Filter_Type"), 0.0f);

    click (*toggle);
    click (*toggle);
    EXPECT_EQ (toggle->getCurrentIndex(), 2);
    EXPECT_EQ (parameterValue (processor, "Filter_Type"), 2.0f);

    setParameter (processor, "Filter_Type", 1.0f); // host automation
    toggle->updateFromParameter();
    EXPECT_EQ (toggle->getCurrentIndex(), 1);
}

TEST (IconButton, ActiveIconFollowsTheLookAndFeelsOnColour)
{
    TWLookAndFeel lnf;
    lnf.setColour (juce::TextButton::textColourOnId, highlight);

    // Built while the panel's look-and-feel is the default, as in the editor.
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    juce::Component parent;
    parent.setLookAndFeel (&lnf);
    tswk::gui::IconButtonControl button (resources::syncLinkIcon.createDrawable(), resources::syncLinkIcon.createDrawable());
    parent.addAndMakeVisible (button);
    // With the default gone, the button can find the highlight colour only through its parent.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    EXPECT_EQ (button.getActiveColour(), highlight);

    TWLookAndFeel other;
    other.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff8800));
    // The button must take up the new colour without being rebuilt.
    parent.setLookAndFeel (&other);
    EXPECT_EQ (button.getActiveColour(), juce::Colour (0xffff8800));

    parent.removeChildComponent (&button);
    // other is destroyed before parent, so parent has to drop it first.
    parent.setLookAndFeel (nullptr);
}

TEST (WaveformSelector, GeometryClicksAndPolling)
{
    QuillmoorAudioProcessor processor;
    auto* wave = processor.apvts.getParameter ("LFO_1_Wave");
    WaveformSelector selector (wave, wave->getNormalisableRange());
    selector.setBounds (0, 0, 600, 60);
    // Components start out hidden, and getComponentAt finds nothing in a hidden one.
    selector.setVisible (true);

    // Icons are half the selector's height and centred: 30 of 60 pixels, with 15 above and below.
    EXPECT_EQ (selector.getIconBounds (0), juce::Rectangle<int> (12, 15, 60, 30));
    // The last icon ends at x 582, before the final 2 %, which starts at 588; the probe at x 595
    // below therefore meets only the selector.
    EXPECT_EQ (selector.getIconBounds (6), juce::Rectangle<int> (522, 15, 60, 30));

    // The fourth icon selects wave 3 at once.
    auto* fourth = dynamic_cast<juce::Button*> (selector.getComponentAt (selector.getIconBounds (3).getCentre()));
    ASSERT_NE (fourth, nullptr);
    // Only posts the click; it takes effect in deliverMessages.
    fourth->triggerClick();
    deliverMessages();
    EXPECT_EQ (selector.getCurrentIndex(), 3);
    EXPECT_EQ (parameterValue (processor, "LFO_1_Wave"), 3.0f);

    // The right 2 % takes no clicks.
    EXPECT_EQ (selector.getComponentAt (595, 30), &selector);

    setParameter (processor, "LFO_1_Wave", 6.0f);
    selector.updateFromParameter();
    EXPECT_EQ (selector.getCurrentIndex(), 6);

    // The selected icon is white, the others dimmed.
    const auto image = snapshot (selector);
    // Finds the brightest pixel, from 0 to 255, since an average would be pulled down by the
    // background around the icon. Areas in component coordinates are used as pixels, so the image
    // must be at scale 1.
    auto brightest = [&] (juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                best = std::max (best, (int) (image.getPixelAt (x, y).getBrightness() * 255.0f));
        return best;
    };
    EXPECT_GT (brightest (selector.getIconBounds (6)), 240);
    EXPECT_LT (brightest (selector.getIconBounds (0)), 60);
}

TEST (LFORateControl, ShowsTheRateInUseAndSwapsKnobs)
{
    QuillmoorAudioProcessor processor;
    LFORateControl control (processor.apvts, "LFO_1_Rate", "LFO_1_Synced_Rate", highlight);
    control.setBounds (0, 0, 80, 20);

    struct Case { bool synced; const char* id; float value; const char* text; };
    // Covers the first and last note values, 0 and 17, and free rates with two decimals.
    // Neighbouring cases share a mode, so the text must also follow a new value when the mode
    // stays the same.
    const Case cases[] {
        { true, "LFO_1_Synced_Rate", 3.0f, "1 BAR" },
        { true, "LFO_1_Synced_Rate", 17.0f, "1/128" },
        { true, "LFO_1_Synced_Rate", 0.0f, "8 BARS" },
        { false, "LFO_1_Rate", 0.05f, "0.05 Hz" },
        { false, "LFO_1_Rate", 1.0f, "1.00 Hz" },
        { false, "LFO_1_Rate", 12.0f, "12.00 Hz" },
    };

    for (const auto& c : cases)
    {
        setParameter (processor, c.id, c.value);
        control.setSynced (c.synced);
        EXPECT_EQ (control.getText(), c.text);
        EXPECT_EQ (control.getSyncedRateKnob().isVisible(), c.synced);
        EXPECT_EQ (control.getFreeRateKnob().isVisible(), ! c.synced);
    }

    // 18 is one past the last note value and gives empty text.
    EXPECT_EQ (LFORateControl::syncedRateText (18), "");
    EXPECT_EQ (LFORateControl::freeRateText (0.5f), "0.50 Hz");
}
