// Knobs with a cable show where modulation takes them and what the engine
// plays; the LFO meters show the LFOs' outputs. Without a cable nothing of it
// is drawn and nothing repaints.

#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "plugin/PluginProcessor.h"
#include "gui/LookAndFeel.h"
#include "gui/TswkKnob.h"
#include "gui/ValuePopup.h"
#include "panel/MainComponent.h"
#include "support/ProcessorHelpers.h"

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
constexpr int blockSize = 256;

struct ModulationDisplay : ::testing::Test
{
    /** Settings in place before the engine starts, so nothing glides. */
    void start (ParameterValues values)
    {
        // From the defaults, without the start-up preset's cable.
        PresetState::initialiseParameters (processor.apvts, PresetState::Gestures::none);
        setParameters (processor, values);
        processor.prepareToPlay (48000.0, blockSize);
    }

    /** Some audio through the processor, as a host would run it. */
    void play (int samples)
    {
        auto audio = noise (samples);
        processInBlocks (processor, audio, blockSize);
    }

    const ModulationReadout& readout() { return *processor.editorContext().modulation; }

    QuillmoorAudioProcessor processor;
};

float stepped (const TswkKnob& knob, double proportion)
{
    return std::round ((float) proportion * knob.modulationSteps()) / knob.modulationSteps();
}

/** Whether any pixel within `radius` of `at` is the modulation colour. */
bool modulationColourNear (const juce::Image& image, juce::Point<float> at, int radius)
{
    for (int y = (int) at.y - radius; y <= (int) at.y + radius; ++y)
        for (int x = (int) at.x - radius; x <= (int) at.x + radius; ++x)
            if (near (image.getPixelAt (x, y), tswk::gui::modulationColour, 12))
                return true;
    return false;
}
} // namespace

TEST_F (ModulationDisplay, TheArcAndMarkerFollowThePublishedValue)
{
    start ({ { "Cutoff", 1000.0f }, { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.5f },
                                { "LFO_1_Rate", 3.0f } });
    MainComponent panel (processor.editorContext());
    auto& knob = *panel.filterSection.cut.knob;

    panel.refresh(); // the cable is seen
    EXPECT_TRUE (panel.modulationView.isAnimating());
    play (blockSize);
    panel.modulationView.update();
    EXPECT_TRUE (panel.lfoMeters[0].isVisible());
    EXPECT_FALSE (panel.lfoMeters[1].isVisible()) << "LFO 2 feeds no cable";
    EXPECT_FALSE (panel.lfoMeters[2].isVisible()) << "the mix feeds no cable";

    // Reach: from 1000 Hz half way up to 18 kHz, whatever the LFO does.
    const auto reach = stepped (knob, knob.valueToProportionOfLength (1000.0 + 0.5 * (18000.0 - 1000.0)));

    std::vector<float> markers;
    for (int step = 0; step < 6; ++step)
    {
        play (2400); // 50 ms
        panel.modulationView.update();

        const float live = readout().target (ModTarget::cutoff);
        ASSERT_GE (live, 1000.0f);
        ASSERT_LE (live, 9500.0f);

        const auto arc = knob.getModulationArc();
        ASSERT_TRUE (arc.has_value());
        EXPECT_EQ (arc->reach, reach);
        EXPECT_EQ (arc->live, stepped (knob, knob.valueToProportionOfLength (live)));
        markers.push_back (arc->live);

        // The marker is drawn where the arc says: on the thin arc's radius, at the live angle.
        const auto image = snapshot (knob, 2.0f);
        const auto params = knob.getRotaryParameters();
        const float angle = params.startAngleRadians + arc->live * (params.endAngleRadians - params.startAngleRadians);
        const float radius = 2.0f * (20.0f - 2.0f - 2.75f);
        const auto at = juce::Point<float> (40.0f, 40.0f).getPointOnCircumference (radius, angle);
        EXPECT_TRUE (modulationColourNear (image, at, 2)) << "no marker at " << at.toString();
    }

    // The LFO moved the marker.
    EXPECT_NE (*std::min_element (markers.begin(), markers.end()), *std::max_element (markers.begin(), markers.end()));

    // The pop-up tells the set value and the live one.
    const auto popup = knob.getPopupText();
    EXPECT_TRUE (popup.startsWith ("CUT 1.00 kHz " + ValuePopup::arrow + " ")) << popup;

    // The cable out: the arc goes at the next tick, and so does the animation.
    processor.apvts.getParameter ("Cutoff_Mod_Source")->setValueNotifyingHost (0.0f);
    panel.refresh();
    EXPECT_FALSE (knob.getModulationArc().has_value());
    EXPECT_FALSE (panel.modulationView.isAnimating());
    EXPECT_FALSE (panel.lfoMeters[0].isVisible());
    EXPECT_EQ (knob.getPopupText(), "CUT 1.00 kHz");
}

TEST_F (ModulationDisplay, AMixCableShowsAllThreeLfoMeters)
{
    start ({ { "Resonance_Mod_Source", 3.0f }, { "Resonance_Mod_Depth", 0.2f }, { "LFO_1_Rate", 2.0f },
                                { "LFO_2_Rate", 5.0f }, { "LFOs_Mix", 25.0f } });
    MainComponent panel (processor.editorContext());
    panel.setBounds (0, 0, MainComponent::width, MainComponent::height);
    panel.refresh();

    play (4000);
    panel.modulationView.update();
    for (int lane = 0; lane < numLfoLanes; ++lane)
    {
        auto& meter = panel.lfoMeters[(size_t) lane];
        EXPECT_TRUE (meter.isVisible());
        EXPECT_EQ (meter.getValue(), std::round (readout().lfoLane (lane) * meter.steps()) / meter.steps()) << "lane " << lane;
    }

    // Where they sit at 640 x 400: beside each sync button, above the mix slider.
    EXPECT_EQ (panel.lfoMeters[0].getBounds(), juce::Rectangle<int> (126, 263, 77, 10));
    EXPECT_EQ (panel.lfoMeters[1].getBounds(), juce::Rectangle<int> (551, 263, 77, 10));
    EXPECT_EQ (panel.lfoMeters[2].getBounds(), juce::Rectangle<int> (230, 258, 180, 10));
}

TEST_F (ModulationDisplay, WithoutACableNothingIsDrawnOrRepainted)
{
    start ({ { "Cutoff_Mod_Depth", 0.7f }, { "LFO_1_Rate", 9.0f } });
    MainComponent panel (processor.editorContext());
    panel.setBounds (0, 0, MainComponent::width, MainComponent::height);
    panel.refresh();
    const auto before = snapshot (panel);

    for (int tick = 0; tick < 5; ++tick)
    {
        play (2400);
        panel.refresh();
        panel.modulationView.update();
    }

    EXPECT_FALSE (panel.modulationView.isAnimating());
    EXPECT_EQ (panel.modulationView.getRepaintCount(), 0);
    for (auto* group : { &panel.filterSection.cut, &panel.filterSection.res, &panel.loFiSection.rate, &panel.loFiSection.bits, &panel.dryWet })
        EXPECT_FALSE (group->knob->getModulationArc().has_value());
    for (auto& meter : panel.lfoMeters)
        EXPECT_FALSE (meter.isVisible());

    // Pixel for pixel as before the audio ran.
    const auto after = snapshot (panel);
    int differing = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            differing += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (ModulatedKnob, AMovingMarkerChangesNothingOutsideItsOldAndNewAreas)
{
    // A frame that only moves the marker repaints its two areas; anything
    // drawn outside them would stay on the screen as it was.
    tswk::gui::TWLookAndFeel look;
    auto knob = createKnob (juce::Colours::orange);
    knob->setLookAndFeel (&look);
    for (const int size : { 36, 40, 57 })
    {
        SCOPED_TRACE (size);
        knob->setSize (size, size);
        knob->setValue (0.3);
        const float reach = 0.9f;
        knob->setModulationArc (tswk::gui::ModulationArc { reach, 0.35f });

        for (const float to : { 0.36f, 0.5f, 0.9f, 0.3f, 0.0f, 1.0f })
        {
            const float from = knob->getModulationArc()->live;
            const auto before = snapshot (*knob, 1.0f);
            knob->setModulationArc (tswk::gui::ModulationArc { reach, to });
            const auto after = snapshot (*knob, 1.0f);
            const auto oldArea = knob->liveMarkerArea (from), newArea = knob->liveMarkerArea (to);
            EXPECT_LT (oldArea.getWidth() * 3, size) << "a marker's area is a small part of the knob";

            int changed = 0, outside = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    {
                        ++changed;
                        outside += oldArea.contains (x, y) || newArea.contains (x, y) ? 0 : 1;
                    }
            EXPECT_GT (changed, 0) << from << " to " << to;
            EXPECT_EQ (outside, 0) << from << " to " << to;
        }
    }
    knob->setLookAndFeel (nullptr);
}

TEST_F (ModulationDisplay, AFrameRepaintsOnlyWhatMoved)
{
    // A random-steps LFO holds its level for a whole cycle: nothing moves, nothing repaints.
    start ({ { "Bits", 4.0f }, { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 1.0f },
                                { "LFO_1_Wave", 5.0f }, { "LFO_1_Rate", 0.01f }, { "LFO_2_Wave", 5.0f }, { "LFO_2_Rate", 0.01f } });
    MainComponent panel (processor.editorContext());
    play (blockSize);
    panel.refresh();
    panel.modulationView.update();
    const int settled = panel.modulationView.getRepaintCount();
    EXPECT_GT (settled, 0); // the arc and meters appeared

    for (int tick = 0; tick < 5; ++tick)
    {
        play (2400);
        panel.modulationView.update();
    }
    EXPECT_EQ (panel.modulationView.getRepaintCount(), settled);

    // Steps of about half a pixel on screen, at every editor size.
    auto& knob = *panel.loFiSection.bits.knob;
    const float small = knob.modulationSteps(), meterSmall = panel.lfoMeters[0].steps();
    panel.setTransform (juce::AffineTransform::scale (3.0f));
    EXPECT_NEAR (knob.modulationSteps(), 3.0f * small, 2.0f);
    EXPECT_NEAR (panel.lfoMeters[0].steps(), 3.0f * meterSmall, 2.0f);
    EXPECT_NEAR (small, 2.0f * 1.6f * juce::MathConstants<float>::pi * (18.0f - 2.75f), 1.0f);

    // The frame interval keeps the rate at or under 30 frames a second.
    EXPECT_GE (ModulationView::frameIntervalMs * 30, 1000);
}

TEST (CableBounds, HoldEveryStrokedCable)
{
    // A frame repaints small areas and skips the cables whose box misses
    // them, so the box must hold the whole stroke, wherever the ends are.
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
    {
        const juce::Point<int> start (random.nextInt (640), random.nextInt (400)), end (random.nextInt (640), random.nextInt (400));
        const auto control = MainComponent::cableControlPoint (start, end);
        juce::Path cable;
        cable.startNewSubPath (start.toFloat());
        cable.quadraticTo (control.toFloat(), end.toFloat());

        for (const float thickness : { 2.0f, 3.0f })
        {
            juce::Path stroke;
            juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (stroke, cable);
            const auto box = MainComponent::cableBounds (start, end, thickness).toFloat();
            ASSERT_TRUE (box.contains (stroke.getBounds().expanded (1.0f)))
                << start.toString() << " to " << end.toString() << ": " << stroke.getBounds().toString() << " not in " << box.toString();
        }
    }
}
