/*
 * Builds and lays out the panel's groups of controls: captioned knobs, knobs with a modulation
 * input and depth slider, the LFO block, and the filter and lo-fi sections. Each group ties its
 * controls to parameters of the shared state when constructed, and from then on the attachments
 * carry the values. The pop-up texts are functions run on demand, so they show the parameter and
 * cable as they are at that moment. Layout uses fixed control sizes centred in the cell the caller
 * hands over.
 */
#include "panel/ControlGroups.h"
#include "gui/ValuePopup.h"
#include "resources/Resources.h"

namespace quillmoor
{

void styleCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    caption.setFont (juce::Font (10.0f));
}

juce::String parameterValueText (const TswkKnob& knob)
{
    const auto* parameter = knob.getParameter();
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}

// Source 0 and numbers beyond the name table count as no source, so the text falls back to the
// caption with the word DEPTH; this also keeps the lookup inside the table.
juce::String depthPopupText (ModTarget target, int source, const juce::String& depthText)
{
    const juce::String caption (infoOf (target).jackCaption);
    if (source < 1 || source >= (int) modSourceNames.size())
        return caption + " DEPTH " + depthText;
    return juce::String (modSourceNames[(size_t) source]) + " " + ValuePopup::arrow + " " + caption + " " + depthText;
}

//==============================================================================
LabelledKnob::LabelledKnob (const juce::String& text, juce::Colour colour, juce::AudioProcessorValueTreeState& state, Param parameter)
    : knob (createKnob (colour)),
      knobAttachment (attachKnob (state, idOf (parameter), *knob))
{
    styleCaption (caption, text);
    // The function keeps this object's address, so the group must stay where it was built for as
    // long as the knob may ask for its text.
    knob->popupText = [this, text] { return text + " " + parameterValueText (*knob); };
}

void LabelledKnob::placeKnob (juce::Rectangle<int> knobBounds, int cellWidth)
{
    knob->setBounds (knobBounds);
    // Centres a caption wider than the knob under it, taking the knob to be 40 wide: at x 30 with
    // a cell width of 80, the caption runs from 10 to 90, around the knob's centre at 50.
    caption.setBounds (knobBounds.getX() + (40 - cellWidth) / 2, knobBounds.getBottom(), cellWidth, 14);
}

//==============================================================================
ModulatedKnob::ModulatedKnob (ModTarget modTarget, juce::Colour colour, juce::AudioProcessorValueTreeState& state)
    : knob (createKnob (colour)),
      depthSlider (createKnob (colour)),
      inputPoint (modTarget, state),
      target (modTarget),
      knobAttachment (attachKnob (state, idOf (infoOf (modTarget).parameter), *knob)),
      depthAttachment (attachKnob (state, idOf (infoOf (modTarget).depth), *depthSlider))
{
    // createKnob makes a rotary knob; changing the style here also switches TswkKnob's dragging to
    // horizontal movement over the track's length.
    depthSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    depthSlider->setColour (juce::Slider::thumbColourId, colour);
    styleCaption (caption, infoOf (modTarget).jackCaption);

    knob->popupText = [this] { return popupText(); };
    depthSlider->popupText = [this] { return depthPopupText (target, inputPoint.currentSource(), parameterValueText (*depthSlider)); };
}

bool ModulatedKnob::hasCable() const
{
    // Asked afresh each time, since the source can change while the editor is open. Only sources
    // from the first LFO to the LFO mix count.
    const int source = inputPoint.currentSource();
    return source >= modSourceLfo1 && source <= modSourceLfoMix;
}

juce::String ModulatedKnob::popupText() const
{
    auto text = juce::String (infoOf (target).jackCaption) + " " + parameterValueText (*knob);
    const auto* parameter = knob->getParameter();
    if (readout == nullptr || parameter == nullptr || ! hasCable())
        return text;

    // NaN means the readout has no live value for this target, and the text then shows the set
    // value alone.
    const float live = readout->target (target);
    if (live != live)
        return text;

    // The live value is in the parameter's units but getText takes 0..1. It is clamped before the
    // conversion, so modulation beyond an end reads as that end.
    const auto& range = parameter->getNormalisableRange();
    return text + " " + ValuePopup::arrow + " "
         + parameter->getText (range.convertTo0to1 (juce::jlimit (range.start, range.end, live)), 0);
}

void ModulatedKnob::layOut (juce::Rectangle<int> cell)
{
    const int w = cell.getWidth();
    auto rest = cell;
    // The division comes first and drops the remainder: a cell 100 high gives the knob 66 and
    // leaves 34 in rest for the depth row.
    const auto knobArea = rest.removeFromTop (cell.getHeight() / 3 * 2);

    const auto knobBounds = knobArea.withSizeKeepingCentre (40, 40);
    knob->setBounds (knobBounds);
    caption.setBounds (knobBounds.getX() + (40 - w) / 2, knobBounds.getBottom(), w, 14);

    // The depth row is centred on the middle half of the cell. For a cell 200 wide at x 0, the
    // region is 50 to 150, the slider 60 to 140 and the input point 156 to 172.
    const juce::Rectangle<int> depthRegion (rest.getX() + (w - w / 2) / 2, rest.getY(), w / 2, rest.getHeight());
    depthSlider->setBounds (depthRegion.withSizeKeepingCentre (80, 12));
    inputPoint.setBounds (depthRegion.getRight() + 6, rest.getY() + (rest.getHeight() - 16) / 2, 16, 16);
}

//==============================================================================
namespace
{
    juce::RangedAudioParameter* waveParameter (juce::AudioProcessorValueTreeState& state, int lfo)
    {
        return state.getParameter (idOf (lfoParameter (lfo, Param::lfo1Wave)));
    }

    // getParameter gives null for an unknown ID; the default range of 0 to 1 then lets the
    // selector's constructor argument be formed without reading through it.
    juce::NormalisableRange<float> rangeOf (juce::RangedAudioParameter* parameter)
    {
        return parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();
    }
}

LFOModule::LFOModule (juce::AudioProcessorValueTreeState& state, int lfo, const PanelColours& palette)
    : waveformSelector (waveParameter (state, lfo), rangeOf (waveParameter (state, lfo))),
      syncButton (resources::syncLinkIcon.createDrawable(), resources::syncLinkIcon.createDrawable()),
      rateControl (state, idOf (lfoParameter (lfo, Param::lfo1Rate)), idOf (lfoParameter (lfo, Param::lfo1SyncedRate)), palette.lfo),
      connectorDrawable (resources::connectorIcon.createDrawable())
{
    // A click has to flip the button's state itself, because the attachment made below passes that
    // state to the parameter.
    syncButton.setClickingTogglesState (true);
    syncButton.tooltipText = [this]
    {
        return syncButton.getToggleState() ? "Rate follows the host's tempo. Click for a free rate in Hz."
                                           : "Free rate in Hz. Click to follow the host's tempo.";
    };
    connectorDrawable->setAlpha (0.2f);
    // Drawables paint unclipped, and with its alpha this one would then
    // composite a layer as large as every repaint of the panel, wherever it is.
    connectorDrawable->setPaintingIsUnclipped (false);
    // Creating the attachment also sets the button from the parameter's current value. The
    // setSynced call below reads the button, so it must come after this, or a saved synced rate
    // would start out shown as free.
    syncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        state, idOf (lfoParameter (lfo, Param::lfo1Sync)), syncButton);
    syncButton.setParameter (state.getParameter (idOf (lfoParameter (lfo, Param::lfo1Sync))));
    // The rate in use shown from the start, for the keyboard and screen readers too.
    rateControl.setSynced (syncButton.getToggleState());
}

void LFOModule::layOut (juce::Rectangle<int> content)
{
    auto bottom = content;
    const auto top = bottom.removeFromTop (content.getHeight() / 2);

    // With content at x 0, the rate control spans 10 to 70 and the sync button 90 to 110, both 20
    // high and centred in the upper half.
    rateControl.setBounds (content.getX() + 10, top.getY() + (top.getHeight() - 20) / 2, 60, 20);
    const auto rate = rateControl.getBounds();
    syncButton.setBounds (rate.getRight() + 20, rate.getY(), 20, rate.getHeight());

    // The space between the two less 3 pixels on each side, 73 to 87 in that example, which the
    // connector drawing is scaled to fit.
    const juce::Rectangle<int> gap (rate.getRight() + 3, rate.getY(), syncButton.getX() - 3 - (rate.getRight() + 3), rate.getHeight());
    if (! gap.isEmpty())
        connectorDrawable->setTransformToFit (gap.toFloat(), juce::RectanglePlacement::centred);

    waveformSelector.setBounds (bottom.reduced (10));
}

//==============================================================================
FilterSection::FilterSection (juce::AudioProcessorValueTreeState& state, juce::Colour colour)
    : cut (ModTarget::cutoff, colour, state),
      res (ModTarget::resonance, colour, state),
      drive ("DRIVE", colour, state, Param::drive)
{
}

LoFiSection::LoFiSection (juce::AudioProcessorValueTreeState& state, juce::Colour knobColour, juce::Colour toggleColour)
    : rate (ModTarget::rate, knobColour, state),
      bits (ModTarget::bits, knobColour, state),
      loFiRoutingToggle (idOf (Param::loFiRouting), state)
{
    // The order is the meaning: the toggle matches icons to the routing parameter's choices by
    // position, so a new choice needs its icon at the same place.
    for (const auto& icon : { resources::loFiSerialIcon, resources::loFiParallelIcon, resources::loFiMultiplyIcon })
        loFiRoutingToggle.addIcon (icon.data, (size_t) icon.size);
    // Follows the loop because it recolours the icons already added and picks up the parameter's
    // current choice.
    loFiRoutingToggle.setIconColour (toggleColour);
}

} // namespace quillmoor
