/*
 * Shows a knob's text in a bubble, driven by a mouse listener on the watched area and by one timer
 * with two uses. While the bubble is hidden, the timer counts down the hover delay for the hovered
 * knob; while it is visible, the timer refreshes the text and position for the target. Showing
 * goes through showFor() and hiding through hide(), which keep target, visibility and timer in
 * step. Both knob pointers are SafePointers, so a deleted knob reads as null.
 */
#include "gui/ValuePopup.h"
#include "gui/LookAndFeel.h"

namespace quillmoor
{

const juce::String ValuePopup::arrow = juce::String::fromUTF8 ("\xe2\x86\x92");

namespace
{
    constexpr float padding = 6.0f;
    constexpr int gap = 4;
    constexpr int refreshMs = 100;
}

ValuePopup::ValuePopup()
{
    setAlwaysOnTop (true);
    setVisible (false);
}

ValuePopup::~ValuePopup()
{
    // The tracker is a member of this object, so leaving it registered would give the area a
    // dangling listener.
    if (watched != nullptr)
        watched->removeMouseListener (&tracker);
}

void ValuePopup::watch (juce::Component& area)
{
    if (watched != nullptr)
        watched->removeMouseListener (&tracker);
    watched = &area;
    // With true the tracker also hears events from nested children; knobOf() then picks the knobs
    // out by the component the event happened on.
    area.addMouseListener (&tracker, true);
}

TswkKnob* ValuePopup::knobOf (const juce::MouseEvent& event)
{
    auto* knob = dynamic_cast<TswkKnob*> (event.eventComponent);
    return knob != nullptr && knob->popupText ? knob : nullptr;
}

void ValuePopup::showFor (TswkKnob& knob)
{
    // Set before refresh(), which does nothing without a target. Refreshing before setVisible()
    // makes the bubble appear with its text and place already right, and startTimer() replaces any
    // hover delay still running.
    target = &knob;
    refresh();
    setVisible (true);
    startTimer (refreshMs);
}

void ValuePopup::hide()
{
    // Also cancels a hover delay that hasn't run out yet.
    stopTimer();
    target = nullptr;
    setVisible (false);
}

void ValuePopup::refresh()
{
    if (target == nullptr)
        return;

    const auto newText = target->getPopupText();
    if (newText != text)
    {
        text = newText;
        repaint();
    }
    // Done even when the text is the same, since the control may have moved or been rescaled.
    updatePosition();
}

void ValuePopup::timerCallback()
{
    // After the hover delay, or while shown: the value may move without the pointer (automation).
    if (! isVisible())
    {
        stopTimer();
        if (hovered != nullptr && hovered->isShowing())
            showFor (*hovered);
        return;
    }

    // A knob can be deleted or hidden without a mouseExit(), so this check takes the bubble away.
    if (target == nullptr || ! target->isShowing())
        hide();
    else
        refresh();
}

juce::Font ValuePopup::font() const
{
    juce::Font f (fontHeight);
    if (auto* look = dynamic_cast<tswk::gui::TWLookAndFeel*> (&getLookAndFeel()))
        return look->withOwnTypeface (f);
    return f;
}

// The arrow counts as one font height wide, the same distance paint() moves on for it; the two
// must agree or the text won't fit its bubble.
float ValuePopup::textWidth (const juce::Font& f) const
{
    const int at = text.indexOf (arrow);
    if (at < 0)
        return f.getStringWidthFloat (text);
    return f.getStringWidthFloat (text.substring (0, at)) + f.getHeight()
         + f.getStringWidthFloat (text.substring (at + arrow.length()));
}

void ValuePopup::getContentSize (int& width, int& height)
{
    width = (int) std::ceil (textWidth (font()) + 2.0f * padding);
    height = (int) std::ceil (fontHeight * 1.5f);
}

void ValuePopup::updatePosition()
{
    auto* parent = getParentComponent();
    if (target == nullptr || parent == nullptr)
        return;

    const auto area = parent->getLocalBounds().reduced (margin);
    const auto control = parent->getLocalArea (target, target->getLocalBounds().toFloat());
    // The control's height in the parent over its own height is the scale it is shown at: 40
    // pixels shown as 60 give 1.5, and so a font height of 18.
    const float scale = target->getHeight() > 0 ? control.getHeight() / (float) target->getHeight() : 1.0f;

    // Grows with the editor, but shrinks to fit a small one.
    fontHeight = juce::jlimit (baseFontHeight, maximumFontHeight, baseFontHeight * scale);
    int w = 0, h = 0;
    getContentSize (w, h);
    if (w > area.getWidth() && w > 0)
    {
        // If 125 pixels are needed and 100 are there, a font height of 20 becomes 20 * 99 / 125 =
        // 15.84. The padding doesn't shrink with the font, so the result can still be slightly too
        // wide, and the limits below remain necessary.
        fontHeight = juce::jmax (1.0f, fontHeight * (float) (area.getWidth() - 1) / (float) w);
        getContentSize (w, h);
    }
    w = juce::jmin (w, area.getWidth());
    h = juce::jmin (h, area.getHeight());

    const auto controlBounds = control.getSmallestIntegerContainer();
    int y = controlBounds.getY() - gap - h;
    if (y < area.getY())
        y = controlBounds.getBottom() + gap;
    // Staying inside the parent comes first, even if the bubble then covers part of the control.
    y = juce::jlimit (area.getY(), area.getBottom() - h, y);
    const int x = juce::jlimit (area.getX(), area.getRight() - w, controlBounds.getCentreX() - w / 2);

    setBounds (x, y, w, h);
}

void ValuePopup::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    getLookAndFeel().drawBubble (g, *this, bounds.getCentre(), bounds);

    const auto f = font();
    g.setFont (f);
    g.setColour (tswk::gui::valueTextColour);

    auto drawPart = [&] (const juce::String& part, float x)
    {
        const float w = f.getStringWidthFloat (part);
        // The spare pixel leaves room for fractional widths; it isn't part of the returned
        // position, so the next part doesn't shift.
        g.drawText (part, juce::Rectangle<float> (x, 0.0f, w + 1.0f, bounds.getHeight()), juce::Justification::centredLeft, false);
        return x + w;
    };

    const int at = text.indexOf (arrow);
    if (at < 0)
    {
        drawPart (text, padding);
        return;
    }

    float x = drawPart (text.substring (0, at), padding);
    const float size = f.getHeight(), middle = bounds.getCentreY();
    juce::Path line;
    line.addArrow ({ x + 0.1f * size, middle, x + 0.9f * size, middle }, 0.08f * size, 0.4f * size, 0.35f * size);
    g.fillPath (line);
    drawPart (text.substring (at + arrow.length()), x + size);
}

//==============================================================================
void ValuePopup::Tracker::mouseEnter (const juce::MouseEvent& event)
{
    if (auto* knob = knobOf (event))
    {
        popup.hovered = knob;
        // Once a bubble is up, moving to another knob switches it at once, without a new delay.
        if (popup.isVisible())
            popup.showFor (*knob);
        else
            popup.startTimer (hoverDelayMs);
    }
}

void ValuePopup::Tracker::mouseExit (const juce::MouseEvent& event)
{
    if (auto* knob = knobOf (event))
    {
        // Cleared only if it still names this knob, so a knob entered since then keeps its hover.
        if (popup.hovered == knob)
            popup.hovered = nullptr;
        // With a button held, hiding is left to mouseUp(), so the value stays readable when a drag
        // leaves the knob.
        if (! event.mods.isAnyMouseButtonDown())
            popup.hide();
    }
}

void ValuePopup::Tracker::mouseDown (const juce::MouseEvent& event)
{
    // A pop-up menu click is left out, as the knob opens the host's menu for it.
    if (auto* knob = knobOf (event); knob != nullptr && ! event.mods.isPopupMenu())
        popup.showFor (*knob);
}

void ValuePopup::Tracker::mouseDrag (const juce::MouseEvent& event)
{
    // The knob's own handler runs before its listeners, so the text already reflects this
    // movement.
    if (auto* knob = knobOf (event); knob != nullptr && popup.target == knob)
        popup.refresh();
}

void ValuePopup::Tracker::mouseUp (const juce::MouseEvent& event)
{
    if (auto* knob = knobOf (event))
    {
        if (knob->isMouseOver())
            popup.refresh();
        else
            popup.hide();
    }
}

void ValuePopup::Tracker::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails&)
{
    if (auto* knob = knobOf (event))
        popup.showFor (*knob);
}

} // namespace quillmoor
