#pragma once

#include "gui/IconButtonControl.h"
#include "gui/LFORateControl.h"
#include "gui/MultiIconToggleControl.h"
#include "gui/TswkKnob.h"
#include "gui/WaveformSelector.h"
#include "plugin/EditorContext.h"
#include "params/ModTargets.h"
#include "engine/ModulationReadout.h"
#include "panel/PatchPoints.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillmoor
{

/** The panel's colours. */
struct PanelColours
{
    juce::Colour filter { 0xff2660a4 };
    juce::Colour loFi { 0xff2660a4 };
    juce::Colour output { 0xff2660a4 };
    juce::Colour lfo { 0xff2660a4 };
    juce::Colour neutral { 0xff8f8f8f };
    juce::Colour highlight { 0xff0fd3e5 };
};

using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

/** A knob with its caption: the layout's rule for the caption under a knob. */
struct LabelledKnob
{
    LabelledKnob (const juce::String& text, juce::Colour colour, juce::AudioProcessorValueTreeState&, Param);

    /** Puts the knob at `knobBounds` and the caption under it, as wide as `cellWidth`. */
    void placeKnob (juce::Rectangle<int> knobBounds, int cellWidth);

    std::unique_ptr<TswkKnob> knob;
    juce::Label caption;
    std::unique_ptr<SliderAttachment> knobAttachment;
};

/** A modulatable parameter: knob, caption, depth slider and input jack. */
struct ModulatedKnob
{
    ModulatedKnob (ModTarget, juce::Colour colour, juce::AudioProcessorValueTreeState&);

    /** Knob in the top two thirds of the cell, depth slider and jack below. */
    void layOut (juce::Rectangle<int> cell);

    /** True while an LFO's cable is plugged into the jack. */
    bool hasCable() const;

    /** The pop-up's text: the caption and the set value, and with a cable in
        what the engine plays now ("CUT 450 Hz → 2.31 kHz"). */
    juce::String popupText() const;

    std::unique_ptr<TswkKnob> knob;
    std::unique_ptr<TswkKnob> depthSlider;
    InputPatchPoint inputPoint;
    juce::Label caption;
    ModTarget target;
    std::unique_ptr<SliderAttachment> knobAttachment;
    std::unique_ptr<SliderAttachment> depthAttachment;
    /** What the engine plays; null where no engine runs behind the editor. */
    const ModulationReadout* readout = nullptr;
};

/** One LFO's controls. */
struct LFOModule
{
    LFOModule (juce::AudioProcessorValueTreeState&, int lfoIndex, const PanelColours&);

    void layOut (juce::Rectangle<int> content);

    WaveformSelector waveformSelector;
    tswk::gui::IconButtonControl syncButton;
    LFORateControl rateControl;
    std::unique_ptr<juce::Drawable> connectorDrawable;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> syncAttachment;
};

struct FilterSection
{
    FilterSection (juce::AudioProcessorValueTreeState&, juce::Colour);

    ModulatedKnob cut;
    ModulatedKnob res;
    LabelledKnob drive;
};

struct LoFiSection
{
    LoFiSection (juce::AudioProcessorValueTreeState&, juce::Colour knobColour, juce::Colour toggleColour);

    ModulatedKnob rate;
    ModulatedKnob bits;
    tswk::gui::MultiIconToggleControl loFiRoutingToggle;
};

/** Caption text style shared by every knob. */
void styleCaption (juce::Label&, const juce::String& text);

/** The knob's parameter's value as the parameter writes it. */
juce::String parameterValueText (const TswkKnob&);

/** A depth slider's pop-up: "LFO 1 → CUT 40 %", or "CUT DEPTH 40 %" with no cable in. */
juce::String depthPopupText (ModTarget, int source, const juce::String& depthText);

} // namespace quillmoor
