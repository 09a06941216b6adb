#pragma once

#include "gui/TswkKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmoor
{

/** The bubble that tells a knob's or slider's value: shown while one is
    dragged or wheeled, or once the pointer has rested on it for a moment.
    It lives in the editor, unscaled, so its text stays readable at every
    editor size, sits above the control (below where there is no room) and
    never leaves its parent. Drawn by the look-and-feel's drawBubble. */
class ValuePopup : public juce::BubbleComponent, private juce::Timer
{
public:
    ValuePopup();
    ~ValuePopup() override;

    /** Follows the pointer over every knob inside `area`, which must outlive this. */
    void watch (juce::Component& area);

    void showFor (TswkKnob&);
    void hide();

    /** Places the bubble again, e.g. after the parent has been resized. */
    void updatePosition();

    const juce::String& getText() const noexcept { return text; }
    const TswkKnob* getTarget() const noexcept { return target.getComponent(); }

    void paint (juce::Graphics&) override;

    /** Stands between a modulation source and its target; drawn, not typed,
        since the panel's typeface has no arrow. */
    static const juce::String arrow;

    static constexpr int hoverDelayMs = 500;
    static constexpr float baseFontHeight = 12.0f;
    static constexpr float maximumFontHeight = 22.0f;
    static constexpr int margin = 2;

private:
    struct Tracker : juce::MouseListener
    {
        explicit Tracker (ValuePopup& p) : popup (p) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        ValuePopup& popup;
    };

    static TswkKnob* knobOf (const juce::MouseEvent&);
    void refresh();
    void timerCallback() override;
    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics&, int, int) override {}

    juce::Font font() const;
    float textWidth (const juce::Font&) const;

    Tracker tracker { *this };
    juce::Component::SafePointer<juce::Component> watched;
    juce::Component::SafePointer<TswkKnob> target, hovered;
    juce::String text;
    float fontHeight = baseFontHeight;
};

} // namespace quillmoor
