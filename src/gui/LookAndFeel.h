#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tswk::gui
{

// The plug-in's palette.
inline const juce::Colour backgroundColour { 0xff191919 };
inline const juce::Colour accentColour { 0xff2660a4 };
inline const juce::Colour shadowColour { 0xff000000 };
inline const juce::Colour outlineColour { 0xff343434 };
inline const juce::Colour moduleBackgroundColour { 0xff191919 };
inline const juce::Colour valueTextColour { 0xffffffff };

/** The editor's one look-and-feel: dark grey and blue, flat faces over
    one-pixel drop shadows. What it does not draw, LookAndFeel_V4 draws. */
class TWLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TWLookAndFeel();

    /** A button that draws nothing but still takes clicks. */
    class TransparentButton : public juce::TextButton
    {
    public:
        TransparentButton() : juce::TextButton (juce::String()) {}
        void paint (juce::Graphics&) override {}
    };

    /** Marks a slider to be drawn from its middle outwards. */
    static void setBipolar (juce::Slider&);
    static bool isBipolar (const juce::Slider&);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& positionOfTip,
                     const juce::Rectangle<float>& body) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // JUCE looks up the typeface of a font by its default name through the
    // process-wide default look-and-feel, which this one never becomes (a
    // host may show several editors, each with its own look). So every font
    // this look draws with takes its own sans-serif typeface here.
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    /** `font` in this look's sans-serif typeface, where it names the default
        sans-serif and such a typeface is set; otherwise `font` as it is. */
    juce::Font withOwnTypeface (const juce::Font& font);
};

} // namespace tswk::gui
