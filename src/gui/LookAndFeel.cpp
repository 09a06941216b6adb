/*
 * Draws sliders, buttons, combo boxes, bubbles, tooltips and the focus ring in the plug-in's
 * palette. The constructor fills the colour table; the drawing methods look most colours up
 * through the component, so one set on a single control wins. A slider's bipolar mark travels as a
 * property on the slider itself. Rotary knobs are painted in layers from back to front, and a knob
 * that is also a ModulatedControl is asked for its arc last. Fonts pass through withOwnTypeface on
 * their way to JUCE.
 */
#include "gui/LookAndFeel.h"

namespace tswk::gui
{

namespace
{
    const juce::Identifier bipolarProperty { "bipolar" };
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // A wedge reaching right to the centre, its angles in radians clockwise from the top. The knob
    // body painted later leaves just its rim in sight.
    juce::Path pieSegment (juce::Rectangle<float> bounds, float fromAngle, float toAngle)
    {
        juce::Path path;
        path.addPieSegment (bounds, fromAngle, toAngle, 0.0f);
        return path;
    }
}

TWLookAndFeel::TWLookAndFeel()
{
    // These replace the values LookAndFeel_V4's constructor has already set. The slider thumb and
    // combo box arrow colours used below are not among them, so they stay V4's unless a control
    // sets its own.
    setColour (juce::Slider::rotarySliderFillColourId, accentColour);
    setColour (juce::Slider::textBoxTextColourId, accentColour);
    setColour (juce::TextButton::textColourOnId, accentColour);
    setColour (juce::ResizableWindow::backgroundColourId, backgroundColour);
    setColour (juce::Slider::backgroundColourId, outlineColour);
    setColour (juce::BubbleComponent::backgroundColourId, shadowColour);
    setColour (juce::BubbleComponent::outlineColourId, outlineColour);
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffffffff));
    setColour (juce::TooltipWindow::backgroundColourId, shadowColour);
    setColour (juce::TooltipWindow::outlineColourId, outlineColour);
    setColour (juce::Slider::textBoxBackgroundColourId, shadowColour);
    setColour (juce::Slider::textBoxOutlineColourId, outlineColour);
    setColour (juce::ComboBox::backgroundColourId, backgroundColour.brighter (0.1f));
    setColour (juce::PopupMenu::backgroundColourId, backgroundColour.darker (0.4f));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, outlineColour);
    setColour (juce::TextButton::buttonColourId, backgroundColour.brighter (0.1f));
    setColour (juce::TextButton::buttonOnColourId, shadowColour);
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
}

void TWLookAndFeel::setBipolar (juce::Slider& slider)
{
    // Setting the property does not repaint the slider; the mark shows from its next paint on.
    slider.getProperties().set (bipolarProperty, 1);
}

bool TWLookAndFeel::isBipolar (const juce::Slider& slider)
{
    // A slider never marked has no such property; the empty value converts to 0 and so reads as
    // not bipolar.
    return (int) slider.getProperties()[bipolarProperty] == 1;
}

void TWLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // An area of 40 x 40 gives a radius of 18, so the dial is 36 pixels across, centred in the
    // area.
    const float radius = knobRadius ((float) width, (float) height);
    const float centreX = (float) x + (float) width * 0.5f;
    const float centreY = (float) y + (float) height * 0.5f;
    const juce::Rectangle<float> bounds (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);
    // sliderPos is a proportion here. With a travel from 1.2 pi to 2.8 pi, 0.5 gives 2 pi, which
    // is straight up.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (slider.isEnabled() ? 1.0f : 0.5f);

    g.setColour (background.brighter (0.1f));
    g.fillPath (pieSegment (bounds, rotaryStartAngle, rotaryEndAngle));

    // The top of the dial (2 pi) is the middle of a bipolar knob's travel.
    g.setColour (fill.withMultipliedAlpha (0.8f));
    // The two bipolar cases keep the smaller angle first. On a travel from 1.2 pi to 2.8 pi, a
    // quarter of the way is 1.6 pi, so the fill runs from 1.6 pi to 2 pi; three quarters fills
    // from 2 pi to 2.4 pi. This relies on the travel being symmetrical about 2 pi.
    if (! isBipolar (slider))
        g.fillPath (pieSegment (bounds, rotaryStartAngle, angle));
    else if (slider.valueToProportionOfLength (slider.getValue()) < 0.5)
        g.fillPath (pieSegment (bounds, angle, twoPi));
    else
        g.fillPath (pieSegment (bounds, twoPi, angle));

    // The body covers all but a 2-pixel ring of the arcs.
    g.setColour (background.darker (0.3f));
    g.fillEllipse (bounds.reduced (2.0f));

    // At a radius of 18 the cap's shadow has a radius of 14.4 and the body one of 16. The ring
    // left between them is where the modulation arc goes.
    const auto cap = bounds.reduced (0.2f * radius);
    g.setColour (shadowColour);
    g.fillEllipse (cap.translated (0.0f, 1.0f));
    g.setColour (background.darker (0.1f));
    g.fillEllipse (cap.reduced (1.0f));

    juce::Path pointer;
    // The pointer is built upright about the origin, so it must be rotated before it is moved to
    // the centre; the other order would swing it around the component's corner. At a radius of 18
    // it runs from 5.4 to 11.5 pixels out.
    pointer.addLineSegment ({ 0.0f, -0.3f * radius, 0.0f, -0.64f * radius }, 0.04f * 2.0f * radius);
    g.setColour (fill);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));

    // An ordinary slider fails the cast and a control with no modulation returns nothing; both
    // keep the plain knob.
    if (const auto* modulated = dynamic_cast<const ModulatedControl*> (&slider))
        if (const auto arc = modulated->getModulationArc())
            drawModulationArc (g, { centreX, centreY }, radius, angle, rotaryStartAngle, rotaryEndAngle, *arc, slider.isEnabled());
}

void TWLookAndFeel::drawModulationArc (juce::Graphics& g, juce::Point<float> centre, float radius, float angle,
                                       float rotaryStartAngle, float rotaryEndAngle, const ModulationArc& arc, bool enabled)
{
    // In the body's visible ring between the value ring and the cap, so the
    // knob keeps its size and its set value stays on the outer ring.
    const float arcRadius = modulationArcRadius (radius);
    // A radius of 18 puts the arc at 15.25 with a thickness of 1.53, so it spans about 14.5 to 16
    // and fits the ring.
    const float thickness = juce::jmax (0.5f, 0.085f * radius);
    // Proportions outside 0 to 1 stop at the ends of the travel, so a reach of 1.3 is drawn as 1.
    const auto angleOf = [&] (float proportion)
    {
        return rotaryStartAngle + juce::jlimit (0.0f, 1.0f, proportion) * (rotaryEndAngle - rotaryStartAngle);
    };

    const float reachAngle = angleOf (arc.reach);
    const auto colour = modulationColour.withAlpha (enabled ? 1.0f : 0.5f);

    // With equal angles there is no length to stroke. A reach below the set value also works, as
    // the arc may run in either direction.
    if (reachAngle != angle)
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, angle, reachAngle, true);
        g.setColour (colour.withMultipliedAlpha (0.75f));
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }

    // NaN is unequal to itself, so this leaves out the marker until there is a live value, while
    // the reach arc above is still drawn.
    if (arc.live == arc.live)
    {
        const auto marker = liveMarker (centre, radius, rotaryStartAngle, rotaryEndAngle, arc.live);
        g.setColour (shadowColour);
        g.fillEllipse (marker.withShadow());
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (marker.diameter, marker.diameter).withCentre (marker.centre));
    }
}

// Uses the same angle mapping and arc radius as drawModulationArc, so the marker sits on the arc's
// line; change them together. Limiting does not replace a NaN proportion, so callers check for it
// first. A radius of 18 gives a dot 3.6 pixels wide, and small knobs keep at least 1.5.
TWLookAndFeel::LiveMarker TWLookAndFeel::liveMarker (juce::Point<float> knobCentre, float radius, float rotaryStartAngle,
                                                     float rotaryEndAngle, float proportion) noexcept
{
    const float angle = rotaryStartAngle + juce::jlimit (0.0f, 1.0f, proportion) * (rotaryEndAngle - rotaryStartAngle);
    return { knobCentre.getPointOnCircumference (modulationArcRadius (radius), angle), juce::jmax (1.5f, 0.2f * radius) };
}

void TWLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    if (! horizontal)
        return;

    // Centres the 4-pixel track: a height of 20 puts it 8 pixels below y.
    const int trackY = y + (height - 4) / 2;
    g.setColour (shadowColour);
    g.fillRect (x, trackY, width, 4);

    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    // Bipolar sliders get a small mark at the middle of the track, not a fill. It is drawn before
    // the thumb, which covers it when centred.
    if (isBipolar (slider))
    {
        g.setColour (thumb.withAlpha (0.6f));
        g.fillRect (x + (width - 4) / 2, trackY + 1, 4, 2);
    }

    g.setColour (shadowColour.withAlpha (0.8f));
    // Here sliderPos is already a pixel position, unlike the proportion drawRotarySlider gets, so
    // x is not added.
    g.fillRect (juce::Rectangle<float> (sliderPos - 2.0f, (float) y, 4.0f, (float) height));
    g.setColour (thumb);
    g.fillRect (juce::Rectangle<float> (sliderPos - 2.0f, (float) y + 0.5f, 4.0f, (float) height - 2.0f));
}

juce::Button* TWLookAndFeel::createSliderButton (juce::Slider&, bool)
{
    // The slider takes ownership of the returned button.
    return new TransparentButton();
}

juce::Label* TWLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    // This font names the default sans-serif, so getLabelFont later swaps in this look's typeface
    // and keeps the height of 12.
    label->setFont (juce::Font (12.0f));
    return label;
}

juce::Slider::SliderLayout TWLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Inc/dec sliders are a text box covered by two invisible halves.
    if (slider.getSliderStyle() == juce::Slider::IncDecButtons)
    {
        juce::Slider::SliderLayout layout;
        // Both rectangles take the whole slider, so the buttons lie over the text instead of
        // beside it.
        layout.sliderBounds = slider.getLocalBounds();
        layout.textBoxBounds = slider.getLocalBounds();
        return layout;
    }

    return LookAndFeel_V2::getSliderLayout (slider);
}

void TWLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                          bool, bool shouldDrawButtonAsDown)
{
    constexpr float corner = 4.0f;
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (shadowColour);
    // The shadow loses a pixel at the top and the face one at the bottom, so a dark line shows
    // under the button.
    g.fillRoundedRectangle (bounds.withTrimmedTop (1.0f), corner);

    // A disabled face is half transparent, so the black shadow beneath darkens it.
    auto face = colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (shouldDrawButtonAsDown)
        face = face.darker (0.4f);
    g.setColour (face);

    const auto faceBounds = bounds.withTrimmedBottom (1.0f);

    if (! (button.isConnectedOnLeft() || button.isConnectedOnRight() || button.isConnectedOnTop() || button.isConnectedOnBottom()))
    {
        g.fillRoundedRectangle (faceBounds, corner);
        return;
    }

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path path;
    // A corner stays round only if neither edge meeting there is connected. A button joined on its
    // right alone keeps both left corners round and gets square right ones.
    path.addRoundedRectangle (faceBounds.getX(), faceBounds.getY(), faceBounds.getWidth(), faceBounds.getHeight(),
                              corner, corner,
                              ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    g.fillPath (path);
}

void TWLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Boxes inside a property panel's choice row get square corners.
    const float corner = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const auto w = (float) width, h = (float) height;

    g.setColour (shadowColour);
    g.fillRoundedRectangle (0.0f, 1.0f, w, h - 1.0f, corner);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h - 1.0f, corner);

    const int middle = height / 2;
    juce::Path arrow;
    // The arrow is placed from the right edge: in a box of 100 x 24 it runs from x 83 down to the
    // tip at 87, 15, and back up to 91.
    arrow.startNewSubPath ((float) (width - 17), (float) (middle - 2));
    arrow.lineTo ((float) (width - 13), (float) (middle + 3));
    arrow.lineTo ((float) (width - 9), (float) (middle - 2));

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (1.0f));
}

void TWLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                const juce::Rectangle<float>& body)
{
    // The outline is a filled shape with the background laid over it one pixel smaller. The tip
    // position is ignored, so the bubble has no pointer.
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (body.reduced (1.0f), 2.0f);
}

void TWLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The half-pixel inset keeps the whole one-pixel stroke inside the tooltip's bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);

    juce::AttributedString string;
    string.setJustification (juce::Justification::centredLeft);
    // This font is made here and passes through none of the font getters, so it needs its typeface
    // applied directly.
    string.append (text, withOwnTypeface (juce::Font (12.0f)), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // Lines wrap at 400 pixels at most and are evened out in length, so the last one is not left
    // with a lone word.
    layout.createLayoutWithBalancedLineLengths (string, 400.0f);
    layout.draw (g, { 10.0f, 0.0f, w - 10.0f, h });
}

juce::Font TWLookAndFeel::withOwnTypeface (const juce::Font& font)
{
    // A font that names a typeface of its own was chosen on purpose and is kept.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;

    // Asks this look directly, not the process-wide default one.
    auto typeface = getTypefaceForFont (font);
    if (typeface == nullptr)
        return font;

    // A font made from a typeface starts with default metrics, so size, scale, kerning and
    // underline must be copied over; without this a 12-pixel font would lose its height.
    juce::Font own (typeface);
    own.setHeight (font.getHeight());
    own.setHorizontalScale (font.getHorizontalScale());
    own.setExtraKerningFactor (font.getExtraKerningFactor());
    own.setUnderline (font.isUnderlined());
    return own;
}

// In this and the getters below, V4 picks the font and its size, and just the typeface may change.
juce::Font TWLookAndFeel::getLabelFont (juce::Label& label) { return withOwnTypeface (LookAndFeel_V4::getLabelFont (label)); }

juce::Font TWLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return withOwnTypeface (LookAndFeel_V4::getTextButtonFont (button, buttonHeight));
}

juce::Font TWLookAndFeel::getPopupMenuFont() { return withOwnTypeface (LookAndFeel_V4::getPopupMenuFont()); }
juce::Font TWLookAndFeel::getComboBoxFont (juce::ComboBox& box) { return withOwnTypeface (LookAndFeel_V4::getComboBoxFont (box)); }
juce::Font TWLookAndFeel::getSliderPopupFont (juce::Slider& slider) { return withOwnTypeface (LookAndFeel_V4::getSliderPopupFont (slider)); }

void TWLookAndFeel::drawKeyboardFocusRing (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (findColour (juce::TextButton::textColourOnId));
    // Expanding by 2 and stroking 1.5 wide puts the outer edge 2.75 pixels outside the control,
    // within focusRingMargin. A thicker line or wider offset needs a larger margin.
    g.drawRoundedRectangle (area.expanded (focusRingMargin - 1.0f), 3.0f, 1.5f);
}

} // namespace tswk::gui
