#pragma once

#include "plugin/EditorContext.h"
#include "gui/IconButtonControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoor
{

/** The bar along the bottom of the main panel: logos, undo and redo, the
    randomiser, previous/next, the preset list, the settings menu and A/B.
    Everything it shows or changes lives in the plug-in, reached through the
    editor context; all of it runs on the message thread. What a person does
    here is one step of the editor's history each. */
class Footer : public juce::Component, private juce::ChangeListener
{
public:
    explicit Footer (EditorContext);
    ~Footer() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called by the main panel's refresh timer with the preset name to show
        (PresetState::displayName). While a failed load or save is being
        reported, the button shows the failure instead. The button's tooltip
        is the current preset's file, when it is in the preset folder. */
    void updatePresetName (const juce::String& name);

    /** How long a failure stays on the preset button. */
    static inline int errorDisplayMilliseconds = 3000;

    /** What that time is read from: the system's millisecond counter, or a
        test's own clock. */
    using MillisecondClock = juce::uint32 (*)();
    static inline MillisecondClock clock = &juce::Time::getMillisecondCounter;

    // Menus, shown asynchronously in this footer's look; item actions run after the menu has closed.
    void showPresetMenu();
    void showSettingsMenu();

    /** "SAVE PRESET...", a separator, then the list's entries with ID index + 1:
        the factory bank under "FACTORY", the user's files under "USER". */
    juce::PopupMenu buildPresetMenu (const PresetList&);
    juce::PopupMenu buildSettingsMenu();
    /** "OFF", "2X", "4X", "8X", the current one ticked. */
    juce::PopupMenu buildOversamplingMenu();

    /** Sets Oversampling (0 = off, 1 to 3 = 2x to 8x) inside a change gesture. */
    void setOversampling (int choice);

    /** What a preset-menu result does: a positive ID loads list[ID - 1]. */
    void handlePresetMenuResult (const PresetList&, int result);

    // Preset operations.
    PresetList getPresetList() const;
    void loadPresetAt (const PresetList&, int index);
    void selectPreviousPreset();
    void selectNextPreset();
    /** Opens the save dialog at saveDialogStart(); the answer arrives
        later, through savePresetTo. */
    void savePresetAs();
    /** Where the save dialog opens: the user's file of a factory preset's
        name while one is loaded (the bank itself is read-only), else the
        preset folder. */
    juce::File saveDialogStart() const;
    /** Saves under the file the user chose in the save dialog. */
    void savePresetTo (const juce::File& chosen);
    /** The save dialog while it is open. */
    const juce::FileChooser* getSaveChooser() const noexcept { return saveChooser.get(); }
    void saveCurrentStateAsDefault();
    void initialiseParameters();

    /** Gives the randomised parameters random normalised values, one draw each, in their fixed order. */
    void randomiseParameters();

    // Undo, redo and A/B, each one step of the history (but undo and redo themselves).
    void undo();
    void redo();
    void switchSound();
    void copySound (SoundComparison::Slot from);
    /** "Copy A to B" and "Copy B to A". */
    juce::PopupMenu buildComparisonMenu();
    void showComparisonMenu();
    /** Greys undo and redo when there is nothing to take back or bring back,
        and shows which sound plays. */
    void updateEditButtons();

private:
    void drawRandomValues();

public:

    /** Makes the randomiser reproducible. */
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

    juce::String versionText() const;

    const juce::TextButton& getPresetButton() const noexcept { return presetButton; }
    const tswk::gui::IconButtonControl& getPreviousButton() const noexcept { return previousButton; }
    const tswk::gui::IconButtonControl& getNextButton() const noexcept { return nextButton; }
    const tswk::gui::IconButtonControl& getRandomButton() const noexcept { return randomButton; }
    const tswk::gui::IconButtonControl& getMenuButton() const noexcept { return menuButton; }
    const tswk::gui::IconButtonControl& getUndoButton() const noexcept { return undoButton; }
    const tswk::gui::IconButtonControl& getRedoButton() const noexcept { return redoButton; }
    const juce::TextButton& getComparisonButton() const noexcept { return comparisonButton; }

    static constexpr int versionItemId = -10;

private:
    void updatePresetTooltip();
    void changeListenerCallback (juce::ChangeBroadcaster*) override { updateEditButtons(); }
    /** Runs `change` as one step of the history, where there is one. */
    void asOneStep (const juce::String& what, const std::function<void()>& change);

    /** Keeps a failure to show on the preset button; a success clears it. */
    void reportResult (const juce::Result&);

    /** After a load: the host's program list follows the bank's preset. */
    void reportLoad (const juce::Result&);

    EditorContext context;
    juce::Random random;
    juce::TextButton presetButton;
    tswk::gui::IconButtonControl previousButton;
    tswk::gui::IconButtonControl nextButton;
    tswk::gui::IconButtonControl randomButton;
    tswk::gui::IconButtonControl menuButton;
    tswk::gui::IconButtonControl undoButton;
    tswk::gui::IconButtonControl redoButton;
    juce::TextButton comparisonButton;
    std::unique_ptr<juce::Drawable> makerLogo;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::FileChooser> saveChooser;

    std::optional<juce::String> tooltipPresetName;
    int menusShowing = 0;
    juce::String errorMessage;
    juce::uint32 errorDeadline = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footer)
};

} // namespace quillmoor
