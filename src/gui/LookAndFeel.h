#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tswk::gui
{

// The plug-in's palette.
inline const juce::Colour backgroundColour { 0xff191919 };
inline const juce::Colour accentColour { 0xff2660a4 };
inline const juce::Colour shadowColour { 0xff000000 };
inline const juce::Colour outlineColour { 0xff343434 };
inline const juce::Colour moduleBackgroundColour { 0xff191919 };
inline const juce::Colour valueTextColour { 0xffffffff };
/** What modulation moves: a modulated knob's arc, an LFO's output meter. */
inline const juce::Colour modulationColour { 0xff0fd3e5 };

/** Where modulation takes a control, in proportions (0..1) of its travel:
    `reach` is as far as the cable's depth can raise its set value, `live`
    what the engine plays now (NaN before anything has played). */
struct ModulationArc
{
    float reach = 0.0f;
    float live = 0.0f;

    bool operator== (const ModulationArc& other) const noexcept
    {
        return reach == other.reach && (live == other.live || (live != live && other.live != other.live));
    }
    bool operator!= (const ModulationArc& other) const noexcept { return ! operator== (other); }
};

/** A control that may show a modulation arc; the look asks it while drawing. */
class ModulatedControl
{
public:
    virtual ~ModulatedControl() = default;
    virtual std::optional<ModulationArc> getModulationArc() const = 0;
};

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

    /** The thinner arc inside a knob's ring from its set value (at `angle`)
        to its reach, with a dot where the engine plays now. */
    static float modulationArcRadius (float knobRadius) noexcept { return knobRadius - 2.75f; }

    /** A rotary knob's radius in an area of this size: a margin of two
        pixels inside the smaller side. */
    static float knobRadius (float width, float height) noexcept { return juce::jmin (width, height) * 0.5f - 2.0f; }

    /** The live marker of a knob of this radius: its centre, `proportion`
        of the way along the rotary travel, and its diameter (its shadow is
        a pixel wider). */
    struct LiveMarker
    {
        juce::Point<float> centre;
        float diameter;

        juce::Rectangle<float> withShadow() const noexcept { return juce::Rectangle<float> (diameter + 1.0f, diameter + 1.0f).withCentre (centre); }
    };
    static LiveMarker liveMarker (juce::Point<float> knobCentre, float radius, float rotaryStartAngle,
                                  float rotaryEndAngle, float proportion) noexcept;

    static void drawModulationArc (juce::Graphics&, juce::Point<float> centre, float radius, float angle,
                                   float rotaryStartAngle, float rotaryEndAngle, const ModulationArc&, bool enabled);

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

    /** The ring round the control that has the keyboard: `area` is the
        control's bounds, the ring drawn just outside them. */
    void drawKeyboardFocusRing (juce::Graphics&, juce::Rectangle<float> area);
    /** How far outside a control's bounds its ring reaches. */
    static constexpr float focusRingMargin = 3.0f;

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
