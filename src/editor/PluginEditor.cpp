/*
 * Builds the plug-in's window around one panel and keeps its size in the preferences. The
 * constructor restores the stored size through setSize, which runs resized() to scale the panel;
 * later resizes take the same path and also save. `opened` tells the two apart, and without
 * preferences the window opens at the panel's own size.
 */
#include "editor/PluginEditor.h"
#include "plugin/EditorFactory.h"
#include "plugin/PluginProcessor.h"
#include "state/Preferences.h"

namespace quillmoor
{

QuillmoorAudioProcessorEditor::QuillmoorAudioProcessorEditor (QuillmoorAudioProcessor& owner)
    : AudioProcessorEditor (owner),
      preferences (owner.propertiesFile.get()),
      widthKey (PreferenceKeys::editorWidth),
      heightKey (PreferenceKeys::editorHeight),
      mainComponent (owner.editorContext()),
      tooltipWindow (this)
{
    addAndMakeVisible (mainComponent);

    addChildComponent (valuePopup);
    valuePopup.setLookAndFeel (&mainComponent.getLookAndFeel());
    valuePopup.watch (mainComponent);
    tooltipWindow.setLookAndFeel (&mainComponent.getLookAndFeel());

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    getConstrainer()->setMinimumWidth (minimumWidth);

    int width = MainComponent::width, height = MainComponent::height;
    if (auto* prefs = preferences)
    {
        width = prefs->getIntValue (widthKey, width);
        height = prefs->getIntValue (heightKey, height);
    }

    // Opening at the stored size is nothing new to keep, so it writes no file:
    // hosts (and the LV2 build step) make editors they never show.
    const bool alreadyPending = preferences != nullptr && preferences->needsToBeSaved();
    setSize (width, height);
    // resized() has just set both keys, which can raise this flag; putting the earlier value back
    // keeps changes that were already waiting.
    if (preferences != nullptr)
        preferences->setNeedsToBeSaved (alreadyPending);
    opened = true;
}

QuillmoorAudioProcessorEditor::~QuillmoorAudioProcessorEditor()
{
    // Both borrow the panel's look, so they let go of it before any member is destroyed.
    tooltipWindow.setLookAndFeel (nullptr);
    valuePopup.setLookAndFeel (nullptr);
}

void QuillmoorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void QuillmoorAudioProcessorEditor::resized()
{
    // The panel always lays itself out at 640 x 400; only its scale follows the window.
    mainComponent.setBounds (0, 0, MainComponent::width, MainComponent::height);
    // Width alone sets the scale: 960 pixels give 960 / 640 = 1.5, filling 600 of height at the
    // fixed ratio.
    mainComponent.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) MainComponent::width));
    valuePopup.updatePosition();

    // An empty size is never stored, or the next window would open with it.
    if (auto* prefs = preferences; prefs != nullptr && ! getLocalBounds().isEmpty())
    {
        prefs->setValue (widthKey, getWidth());
        prefs->setValue (heightKey, getHeight());
        if (opened)
            prefs->saveIfNeeded();
    }
}

juce::AudioProcessorEditor* createEditorFor (QuillmoorAudioProcessor& processor)
{
    // The caller takes ownership.
    return new QuillmoorAudioProcessorEditor (processor);
}

} // namespace quillmoor
