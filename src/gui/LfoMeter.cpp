#include "gui/LfoMeter.h"
#include "gui/LookAndFeel.h"

#include <cmath>

namespace quillmoor
{

LfoMeter::LfoMeter()
{
    setInterceptsMouseClicks (false, false);
}

float LfoMeter::steps() const
{
    return juce::jmax (16.0f, std::round (2.0f * (float) getWidth() * Component::getApproximateScaleFactorForComponent (this)));
}

bool LfoMeter::setValue (float newValue)
{
    if (newValue == newValue)
    {
        const float n = steps();
        newValue = std::round (juce::jlimit (0.0f, 1.0f, newValue) * n) / n;
    }

    const bool same = newValue == value || (newValue != newValue && value != value);
    if (same)
        return false;

    value = newValue;
    repaint();
    return true;
}

void LfoMeter::paint (juce::Graphics& g)
{
    // A thin black track, a faint fill up to the output and a round marker,
    // unlike the square thumbs of the sliders, since it takes no drags.
    const auto bounds = getLocalBounds().toFloat();
    const float dot = bounds.getHeight() * 0.7f;
    const auto track = bounds.withSizeKeepingCentre (juce::jmax (0.0f, bounds.getWidth() - dot), bounds.getHeight() * 0.25f);

    g.setColour (tswk::gui::shadowColour);
    g.fillRect (track);

    if (value != value)
        return;

    const float x = track.getX() + value * track.getWidth();
    g.setColour (tswk::gui::modulationColour.withAlpha (0.35f));
    g.fillRect (track.withRight (x));
    g.setColour (tswk::gui::modulationColour);
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre ({ x, bounds.getCentreY() }));
}

} // namespace quillmoor
