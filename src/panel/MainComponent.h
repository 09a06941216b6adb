#pragma once

#include "panel/Footer.h"
#include "gui/LookAndFeel.h"
#include "gui/ModuleBackground.h"
#include "panel/ControlGroups.h"
#include "panel/ModulationView.h"

#include "plugin/EditorContext.h"
#include "params/ModTargets.h"

#include <array>
#include <optional>
#include <vector>

namespace quillmoor
{

/** The editor's whole content, laid out on a fixed 640 x 400 area: six
    modules, every control, the footer, and the patch cables between the LFO
    jacks and the parameters' jacks. Cables are drawn from the parameters. */
class MainComponent : public juce::Component, private juce::Timer, public juce::DragAndDropContainer, private juce::FocusChangeListener
{
public:
    explicit MainComponent (EditorContext);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo (Cmd on macOS), from
        wherever the keyboard focus is inside the panel. Tab and Shift+Tab
        go round the controls in controlsInFocusOrder, wrapping. */
    bool keyPressed (const juce::KeyPress&) override;
    /** A click on the panel itself gives it the keyboard, for the keys above. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Every control in the order Tab takes them: module by module in
        reading order, then the footer's buttons. */
    std::vector<juce::Component*> controlsInFocusOrder();

    /** The panel's area of the ring round the control with the keyboard
        (empty when none of the panel's has it). */
    juce::Rectangle<int> getFocusRingArea() const noexcept { return focusRingArea; }

    /** The refresh the timer runs every 50 ms; public so tests can step it. */
    void refresh();

    /** How many times the refresh asked for the whole panel to be repainted. */
    int getFullRepaintCount() const noexcept { return fullRepaintCount; }

    /** Start and end of the cable drawn for a target, if it has a source. */
    std::optional<std::pair<juce::Point<int>, juce::Point<int>>> cableEnds (ModTarget) const;

    /** Control point of a cable: 48 pixels below the middle of the straight line. */
    static juce::Point<int> cableControlPoint (juce::Point<int> start, juce::Point<int> end);

    /** A box that holds every pixel a cable's stroke touches. */
    static juce::Rectangle<int> cableBounds (juce::Point<int> start, juce::Point<int> end, float thickness);

    static constexpr int width = 640;
    static constexpr int height = 400;

private:
    void timerCallback() override;
    void globalFocusChanged (juce::Component*) override;
    juce::Rectangle<int> focusRingAreaFor (juce::Component*) const;
    void addModulatedKnob (ModulatedKnob&);
    void addLabelledKnob (LabelledKnob&);
    void drawCable (juce::Graphics&, juce::Point<int> start, juce::Point<int> end, juce::Colour, float thickness) const;

    EditorContext context;
    tswk::gui::TWLookAndFeel lookAndFeel;
    PanelColours palette;
    std::array<InputPatchPoint*, numModTargets> inputPoints {};
    juce::OwnedArray<OutputPatchPoint> outputPoints;
    std::array<float, numModTargets> lastSourceValues {};

public:
    // Children, public so tests can check their places and drive them.
    tswk::gui::ModuleBackground filterBackground { "Filter" }, loFiBackground { "LoFi" }, outputBackground { "Output" },
                                lfo1Background { "LFO 1" }, lfo2Background { "LFO 2" }, lfoMixBackground { "LFO MIX" };
    FilterSection filterSection;
    tswk::gui::MultiIconToggleControl filterTypeToggle;
    juce::Label modeLabel;
    tswk::gui::MultiIconToggleControl distortionRoutingToggle;
    LoFiSection loFiSection;
    ModulatedKnob dryWet;
    LabelledKnob amp;
    juce::OwnedArray<LFOModule> lfoModules;
    std::unique_ptr<TswkKnob> lfoMixSlider;
    std::unique_ptr<SliderAttachment> lfoMixAttachment;
    Footer footer;
    /** The outputs of LFO 1, LFO 2 (beside their sync buttons) and the LFO
        mix (above its slider); each shown while its LFO feeds a cable (the
        mix's cable brings both LFOs'). */
    std::array<LfoMeter, numLfoLanes> lfoMeters;
    /** Arcs on the patched knobs and the LFO meters; declared last so it
        stops before what it draws on goes. */
    ModulationView modulationView;

    const juce::OwnedArray<OutputPatchPoint>& getOutputPoints() const noexcept { return outputPoints; }

private:
    bool wasDragging = false;
    juce::Rectangle<int> focusRingArea;
    int fullRepaintCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};

} // namespace quillmoor
