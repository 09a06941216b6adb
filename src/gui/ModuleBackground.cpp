/*
 * Builds a titled panel out of two flat fills and a child label. The constructor sets up the
 * label, and resized() pins it to the top strip. paint() then reads the label's bounds to place
 * the darker strip, so text and strip stay aligned at any width.
 */
#include "gui/ModuleBackground.h"
#include "gui/LookAndFeel.h"

namespace tswk::gui
{

ModuleBackground::ModuleBackground (const juce::String& title)
    : titleLabel (std::make_unique<juce::Label>())
{
    addAndMakeVisible (*titleLabel);
    titleLabel->setFont (juce::Font (12.0f));
    titleLabel->setJustificationType (juce::Justification::centredLeft);
    titleLabel->setEditable (false, false);
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    titleLabel->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    titleLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    titleLabel->setText (title.toUpperCase(), juce::dontSendNotification);
    // Calls resized() straight away, which uses titleLabel, so the label has to exist by now.
    setSize (600, 400);
}

void ModuleBackground::resized()
{
    titleLabel->setBounds (0, 0, getWidth(), titleHeight);
}

void ModuleBackground::paint (juce::Graphics& g)
{
    g.fillAll (moduleBackgroundColour);
    g.setColour (moduleBackgroundColour.withMultipliedBrightness (0.7f));
    g.fillRect (titleLabel->getBounds());
}

} // namespace tswk::gui
