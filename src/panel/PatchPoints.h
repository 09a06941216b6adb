#pragma once

#include "params/ModTargets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillmoor
{

/** An LFO's output jack: dragging from it starts a cable whose description is
    the source number (1 LFO 1, 2 LFO 2, 3 LFO mix). */
class OutputPatchPoint : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit OutputPatchPoint (int sourceIndex);
    ~OutputPatchPoint() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int getSourceIndex() const noexcept { return sourceIndex; }

private:
    int sourceIndex;
    juce::Image dragImage;
    std::unique_ptr<juce::Drawable> jackDrawable;
};

/** A parameter's input jack: a cable dropped here sets the parameter's
    modulation source, and a press released elsewhere pulls it out. A
    right-click, or Enter or Space with the keyboard focus, opens a menu of
    the sources (Off, LFO 1, LFO 2, LFO MIX); Delete pulls the cable out.
    Screen readers meet it as its source parameter, saying what is patched. */
class InputPatchPoint : public juce::Component, public juce::DragAndDropTarget, public juce::TooltipClient
{
public:
    InputPatchPoint (ModTarget, juce::AudioProcessorValueTreeState&);
    ~InputPatchPoint() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The sources, the patched one ticked; choosing one patches it as one gesture. */
    juce::PopupMenu buildSourceMenu();
    void showSourceMenu();

    /** "Cutoff modulation: LFO 1", or ": Off". */
    juce::String patchedText() const;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    ModTarget getTarget() const noexcept { return target; }
    bool isDragHovering() const noexcept { return dragHover; }

    /** The source currently patched in (0 for none), from the parameter. */
    int currentSource() const;

    /** What feeds the jack, and how to pull the cable out. */
    juce::String getTooltip() override;
    /** What screen readers give as its help: what is patched, and how to change it. */
    juce::String accessibleHelp() const;

    juce::RangedAudioParameter* const sourceParameter;
    const juce::NormalisableRange<float> sourceRange;

private:
    void setSource (float normalisedValue);

    ModTarget target;
    bool dragHover = false;
    std::unique_ptr<juce::Drawable> jackDrawable;
};

} // namespace quillmoor
