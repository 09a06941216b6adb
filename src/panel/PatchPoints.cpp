/*
 * Draws the jacks and turns mouse gestures on them into changes of a modulation source parameter.
 * An output jack starts a drag carrying its source number; the input jack it lands on checks that
 * number, normalises it and writes it through setSource(). The input keeps no copy of the source,
 * so currentSource() reads it back from the parameter and also follows changes made elsewhere.
 */
#include "panel/PatchPoints.h"
#include "resources/Resources.h"

namespace quillmoor
{

namespace
{
    const juce::Colour white { 0xffffffff };
    const juce::Colour outputJackColour { 0xff2660a4 };
    const juce::Colour neutral { 0xff8f8f8f };

    std::unique_ptr<juce::Drawable> jackIn (juce::Colour colour)
    {
        auto jack = resources::jackIcon.createDrawable();
        jack->replaceColour (white, colour);
        return jack;
    }


}

//==============================================================================
OutputPatchPoint::OutputPatchPoint (int source)
    : sourceIndex (source),
      dragImage (juce::Image::RGB, 1, 1, true),
      jackDrawable (jackIn (outputJackColour))
{
    setTooltip ("Drag to a parameter's input to modulate it");
    setSize (200, 200);
}

OutputPatchPoint::~OutputPatchPoint() = default;

void OutputPatchPoint::mouseDrag (const juce::MouseEvent&)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    // The source travels as an int, which itemDropped() checks for. Given an empty image, JUCE
    // makes a snapshot of the jack, so the one-pixel image can only replace it after the drag has
    // started.
    container->startDragging (juce::var (sourceIndex), this, juce::ScaledImage(), false);
    // Only the cable should follow the mouse, not a picture of the jack.
    container->setCurrentDragImage (juce::ScaledImage (dragImage, 1.0));
}

void OutputPatchPoint::paint (juce::Graphics& g)
{
    jackDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
InputPatchPoint::InputPatchPoint (ModTarget modTarget, juce::AudioProcessorValueTreeState& state)
    : sourceParameter (state.getParameter (idOf (infoOf (modTarget).source))),
      sourceRange (sourceParameter != nullptr ? sourceParameter->getNormalisableRange() : juce::NormalisableRange<float>()),
      target (modTarget),
      jackDrawable (jackIn (neutral))
{
    // The parameter must exist in the state, since currentSource() and setSource() use the pointer
    // directly.
    jassert (sourceParameter != nullptr);
    setSize (200, 200);
}

InputPatchPoint::~InputPatchPoint() = default;

int InputPatchPoint::currentSource() const
{
    // Rounding absorbs float error: on a range of 0 to 3, a stored 0.6667 converts to 2.0001 and
    // gives source 2.
    return juce::roundToInt (sourceRange.convertFrom0to1 (juce::jmin (1.0f, sourceParameter->getValue())));
}

juce::String InputPatchPoint::getTooltip()
{
    const int source = currentSource();
    const juce::String caption (infoOf (target).jackCaption);
    if (source < 1 || source >= (int) modSourceNames.size())
        return caption + " input: no cable. Drag one here from an LFO's output jack.";
    return caption + " input: fed by " + modSourceNames[(size_t) source] + ", right-click to disconnect.";
}

void InputPatchPoint::setSource (float normalisedValue)
{
    // Takes a 0..1 value, not a source number. The gesture pair lets the host record the change as
    // one complete edit.
    sourceParameter->beginChangeGesture();
    sourceParameter->setValueNotifyingHost (normalisedValue);
    sourceParameter->endChangeGesture();
}

void InputPatchPoint::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        setSource (0.0f);
        return;
    }

    // A press on the jack released somewhere else pulls the cable out.
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    // The far edges count as outside: on a jack 20 pixels wide, x = 19.5 keeps the cable and x =
    // 20 clears it.
    if (! (mouse.x >= 0 && mouse.y >= 0 && mouse.x < (float) getWidth() && mouse.y < (float) getHeight()))
        setSource (0.0f);
}

void InputPatchPoint::paint (juce::Graphics& g)
{
    jackDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);

    if (dragHover)
    {
        g.setColour (neutral);
        // The stroke is centred on the ellipse, so its outer edge stays 2 pixels inside the jack;
        // jmax stops the size going negative below 8 pixels.
        g.drawEllipse (4.0f, 4.0f, (float) juce::jmax (0, getWidth() - 8), (float) juce::jmax (0, getHeight() - 8), 4.0f);
    }
}

// Every drag is accepted and highlighted; itemDropped() does the filtering.
bool InputPatchPoint::isInterestedInDragSource (const SourceDetails&) { return true; }

void InputPatchPoint::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void InputPatchPoint::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void InputPatchPoint::itemDropped (const SourceDetails& details)
{
    const auto& description = details.description;

    if (description.isInt() || description.isInt64())
    {
        const int source = (int) description;
        // Source 0 is accepted too and disconnects; other numbers leave the parameter as it was.
        if (source >= 0 && source <= 3)
            setSource (sourceRange.convertTo0to1 ((float) source));
    }

    // The drop ends the hover even when its description was ignored.
    dragHover = false;
    repaint();
}

} // namespace quillmoor
