/*
 * Draws controls, buttons and backgrounds into off-screen images and compares single pixels with
 * the colours the look-and-feel should give. The artwork and font tests come first and check that
 * the embedded resources load, recolour and install. Fixed component sizes tie each test to its
 * pixel coordinates, so a change of size means new coordinates as well. Look-and-feel objects are
 * locals passed to components by pointer, and the render helpers detach them before they return
 * the image. Tolerances absorb rounding and smoothed edges; a tolerance of 0 marks a flat fill.
 */
#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "gui/LookAndFeel.h"
#include "gui/ModuleBackground.h"
#include "gui/TswkKnob.h"
#include "resources/Resources.h"

using namespace quillmoor;
using namespace quillmoor::test;
using tswk::gui::TWLookAndFeel;

namespace
{
// Both are opaque, so a blend of them is the finished pixel. Red at 80 % over the track gives
// about (218, 14, 14): 70 + 0.8 * 185 = 218 and 70 * 0.2 = 14. At 40 % it is about (144, 42, 42).
const juce::Colour red { 0xffff0000 };
const juce::Colour track { 0xff464646 };

/** A 100 x 100 knob filled red, drawn by the look-and-feel. */
juce::Image knobImage (TWLookAndFeel& lnf, double value, bool enabled, bool bipolar)
{
    auto knob = createKnob (red);
    knob->setLookAndFeel (&lnf);
    knob->setBounds (0, 0, 100, 100);
    knob->setValue (value);
    knob->setEnabled (enabled);
    if (bipolar)
        TWLookAndFeel::setBipolar (*knob);

    auto image = snapshot (*knob);
    // Detached before the knob goes away: JUCE asserts when a look-and-feel is destroyed while a
    // component still refers to it.
    knob->setLookAndFeel (nullptr);
    return image;
}
}

TEST (Artwork, EverySvgParsesIntoADrawing)
{
    // Adding or removing a drawing means changing this count too.
    ASSERT_EQ (std::size (resources::allSvgs), 27u);

    for (const auto& svg : resources::allSvgs)
    {
        ASSERT_GT (svg.size, 0);
        auto drawable = svg.createDrawable();
        ASSERT_NE (drawable, nullptr);
        // Markup that parses but holds no shapes gives empty bounds, which the null check alone
        // would let through.
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
    }

    EXPECT_GT (resources::orbitronFont.size, 10000);
}

TEST (Artwork, RecolouringTheDieChangesOutlineAndPipsTogether)
{
    auto die = resources::randomIcon.createDrawable();
    // True when at least one fill or stroke was pure white. A drawing stored in another colour
    // would stop the test here.
    ASSERT_TRUE (die->replaceColour (juce::Colours::white, red));

    // Drawn in its own 24-unit coordinates, four times larger.
    const auto image = drawInto (96, 96, juce::Colours::black, [&] (juce::Graphics& g)
    {
        die->draw (g, 1.0f, juce::AffineTransform::scale (4.0f));
    });

    // The thresholds count strong colours and skip the dark mixtures at smoothed edges. A part of
    // the die that missed the recolouring would show up as white pixels.
    int redPixels = 0, whitePixels = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            redPixels += c.getRed() > 200 && c.getGreen() < 60;
            whitePixels += c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200;
        }

    EXPECT_EQ (whitePixels, 0);
    EXPECT_GT (redPixels, 200);
    // A pip near the top-left corner and the left edge of the outline.
    EXPECT_GT (image.getPixelAt (33, 33).getRed(), 150);
    // Divided by the scale of 4, this pixel is (2.75, 12) in the drawing, halfway down the left
    // side. The limit of 150 allows for an edge pixel that is partly covered.
    EXPECT_GT (image.getPixelAt (11, 48).getRed(), 150);
}

TEST (LookAndFeel, DefaultFontIsOrbitronOnceInstalled)
{
    // Measured before the new default goes in, because a plain juce::Font finds its typeface
    // through the default look-and-feel.
    const float systemWidth = juce::Font (10.0f).getStringWidthFloat ("QUILLMOOR 1/16d");

    TWLookAndFeel lnf;
    const auto orbitron = resources::createOrbitronTypeface();
    ASSERT_NE (orbitron, nullptr);
    EXPECT_EQ (orbitron->getName(), "Orbitron");
    lnf.setDefaultSansSerifTypeface (orbitron);
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    const juce::Font font (10.0f);
    EXPECT_EQ (font.getTypefacePtr()->getName(), "Orbitron");
    const float orbitronWidth = juce::Font (orbitron).withHeight (10.0f).getStringWidthFloat ("QUILLMOOR 1/16d");
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("QUILLMOOR 1/16d"), orbitronWidth);
    EXPECT_NE (orbitronWidth, systemWidth);

    // Null brings back JUCE's own default before lnf goes out of scope, so later tests start from
    // the stock look. The checks since the installation are EXPECTs, which carry on after a
    // failure, so this line is still reached.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (LookAndFeel, ColourScheme)
{
    TWLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff2d2d2d));
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff111111));
    EXPECT_EQ (lnf.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2d2d2d));
    EXPECT_EQ (lnf.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff000000));
    EXPECT_EQ (lnf.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff2660a4));
    EXPECT_EQ (lnf.findColour (juce::Slider::backgroundColourId), juce::Colour (0xff343434));
}

TEST (LookAndFeel, KnobArcFollowsEnablementAndBipolarity)
{
    TWLookAndFeel lnf;
    // The knob's centre is (50, 50), so each probe lies 47 pixels out. The 3 o'clock probe used
    // below, (97, 50), is at the same distance.
    const int topX = 50, topY = 3;    // on the outer ring at 12 o'clock
    const int leftX = 3, leftY = 50;  // on the ring at 9 o'clock

    // Full knob: the value arc covers the ring, red at 80 % (enabled) or 40 % (disabled) over the track.
    EXPECT_TRUE (pixelIs (knobImage (lnf, 1.0, true, false), topX, topY, track.interpolatedWith (red, 0.8f), 4));
    const auto disabled = knobImage (lnf, 1.0, false, false);
    EXPECT_TRUE (pixelIs (disabled, topX, topY, track.interpolatedWith (red, 0.4f), 4));

    // Bipolar at the middle: no value segment, only the track.
    const auto middle = knobImage (lnf, 0.5, true, true);
    // A unipolar arc at 0.5 would already have passed 9 o'clock, so bare track here shows that the
    // bipolar flag took effect.
    EXPECT_TRUE (pixelIs (middle, leftX, leftY, track, 4));
    EXPECT_TRUE (pixelIs (middle, 97, 50, track, 4));

    // Bipolar below the middle fills from the pointer up to 12 o'clock.
    const auto low = knobImage (lnf, 0.1, true, true);
    // 9 o'clock lies between the pointer at 0.1 and 12 o'clock, so it is filled, while 3 o'clock
    // keeps the bare track.
    EXPECT_TRUE (pixelIs (low, leftX, leftY, track.interpolatedWith (red, 0.8f), 4));
    EXPECT_TRUE (pixelIs (low, 97, 50, track, 4));

    // A property other than 1 draws unipolar.
    auto knob = createKnob (red);
    knob->getProperties().set ("bipolar", "two");
    EXPECT_FALSE (TWLookAndFeel::isBipolar (*knob));
}

TEST (LookAndFeel, LinearSliderCentreMarkOnlyWhenBipolar)
{
    TWLookAndFeel lnf;
    const juce::Colour thumb { 0xff00ff00 };

    auto render = [&] (bool bipolar, juce::Slider::SliderStyle style)
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lnf);
        slider.setColour (juce::Slider::thumbColourId, thumb);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        // The lowest value keeps the thumb at the left end, away from the centre mark at x = 100.
        slider.setValue (0.0);
        if (bipolar)
            TWLookAndFeel::setBipolar (slider);
        // The white backdrop makes unpainted areas visible, which the vertical case below depends
        // on.
        auto image = drawInto (200, 20, juce::Colours::white, [&] (juce::Graphics& g) { slider.paintEntireComponent (g, true); });
        slider.setLookAndFeel (nullptr);
        return image;
    };

    const auto bipolar = render (true, juce::Slider::LinearHorizontal);
    // A band 4 pixels high centred in 20 starts at row 8, so the mark is probed at row 9 and the
    // black row above it at 8.
    const int markY = (20 - 4) / 2 + 1;
    EXPECT_TRUE (pixelIs (bipolar, 100, markY, juce::Colour (0xff009900), 3));
    EXPECT_TRUE (pixelIs (bipolar, 100, markY - 1, juce::Colours::black));

    EXPECT_TRUE (pixelIs (render (false, juce::Slider::LinearHorizontal), 100, markY, juce::Colours::black));

    // A vertical slider paints nothing.
    const auto vertical = render (true, juce::Slider::LinearVertical);
    EXPECT_TRUE (pixelIs (vertical, 100, 10, juce::Colours::white));
}

TEST (LookAndFeel, ButtonDrawnDownIsFortyPercentDarker)
{
    TWLookAndFeel lnf;
    juce::TextButton button;
    button.setBounds (0, 0, 80, 30);
    // The same value as buttonColourId in the ColourScheme test. It is passed in by hand because
    // the drawing method takes the face colour as an argument.
    const juce::Colour face { 0xff2d2d2d };

    auto render = [&] (bool down, bool highlighted)
    {
        return drawInto (80, 30, juce::Colours::white, [&] (juce::Graphics& g)
        {
            // Called directly, so the hover and pressed states are plain arguments and no mouse is
            // needed.
            lnf.drawButtonBackground (g, button, face, highlighted, down);
        });
    };

    EXPECT_TRUE (pixelIs (render (false, false), 40, 14, face, 1));
    EXPECT_TRUE (pixelIs (render (false, true), 40, 14, face, 1)); // hovering changes nothing
    // darker (0.4f) divides each channel by 1.4, so 45 (0x2d) becomes 32.
    EXPECT_TRUE (pixelIs (render (true, false), 40, 14, face.darker (0.4f), 1));
    // The one-pixel drop shadow shows below the face (half-covering the last row).
    EXPECT_TRUE (pixelIs (render (false, false), 40, 29, juce::Colour (0xff7f7f7f), 2));
}

TEST (ModuleBackground, TitleStripOverPanel)
{
    tswk::gui::ModuleBackground module ("LoFi");
    module.setBounds (0, 0, 200, 120);
    // The module was given "LoFi"; the label holds it in capitals.
    EXPECT_EQ (module.getTitleLabel().getText(), "LOFI");

    const auto image = snapshot (module);
    EXPECT_TRUE (pixelIs (image, 190, 5, juce::Colour (0xff121212), 0));
    // Rows 23 and 24 straddle the border: the strip covers rows 0 to 23, and one pixel more or
    // less would fail one of the two checks.
    EXPECT_TRUE (pixelIs (image, 190, 23, juce::Colour (0xff121212), 0));
    EXPECT_TRUE (pixelIs (image, 190, 24, juce::Colour (0xff191919), 0));
    EXPECT_TRUE (pixelIs (image, 100, 100, juce::Colour (0xff191919), 0));
}
