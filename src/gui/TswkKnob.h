#pragma once

#include "gui/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoor
{

/** Every knob and slider of the editor; createKnob gives it its character.
    Drags are relative (a click alone changes nothing) and move the value a
    tenth as fast with Ctrl or Shift held; a double-click returns the
    parameter to its default; a right-click opens the host's menu for the
    parameter where the host has one. With the keyboard focus, the keys of
    tswk::gui::valueForKey move it, each press one gesture; screen readers
    meet it as its parameter. */
class TswkKnob : public juce::Slider, public tswk::gui::ModulatedControl
{
public:
    using juce::Slider::Slider;

    /** The parameter the knob's attachment drives. */
    void setParameter (juce::RangedAudioParameter*);
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** What the value pop-up says about this knob; empty for no pop-up. */
    std::function<juce::String()> popupText;
    juce::String getPopupText() const { return popupText ? popupText() : juce::String(); }

    /** Message thread. Shows where a cable takes the knob, or nothing; the
        proportions are kept to modulationSteps() steps, and the knob
        repaints only when a step changes. Returns whether it repainted. */
    bool setModulationArc (std::optional<tswk::gui::ModulationArc>);
    std::optional<tswk::gui::ModulationArc> getModulationArc() const override { return modulationArc; }

    /** About two steps per pixel of the modulation arc as the knob is shown
        now, so a slow LFO repaints only when its marker can visibly move. */
    float modulationSteps() const;

    /** What a live marker at `proportion` covers, in the knob's pixels;
        while only the marker moves, a frame repaints just its old and new
        areas. */
    juce::Rectangle<int> liveMarkerArea (float proportion);

    /** Pixels of pointer travel for the whole range of a rotary knob. */
    static constexpr double pixelsForFullRange = 250.0;
    static constexpr double fineDragFactor = 0.1;
    static bool isFineDrag (juce::ModifierKeys mods) noexcept { return mods.isCtrlDown() || mods.isShiftDown(); }

    /** Sets the parameter to its default as one gesture. */
    void returnToDefault();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    double pixelsForRange() const;
    void showHostMenu (const juce::MouseEvent&);

    juce::RangedAudioParameter* parameter = nullptr;
    std::optional<tswk::gui::ModulationArc> modulationArc;
    std::optional<juce::Point<float>> lastPointer;
    double proportionAtPress = 0.0, travel = 0.0;
    bool inGesture = false;
};

/** A rotary, vertically dragged knob without a text box, filled with fillColour.
    An attachment made afterwards replaces its 0..1 range with the parameter's. */
std::unique_ptr<TswkKnob> createKnob (const juce::Colour& fillColour);

/** The slider attachment of a knob, which also tells the knob its parameter. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachKnob (juce::AudioProcessorValueTreeState&,
                                                                                 const juce::String& parameterID, TswkKnob&);

} // namespace quillmoor
