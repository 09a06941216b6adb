/*
 * Draws the bottom bar and turns its clicks and menu choices into changes to the plug-in's
 * parameters and presets. The bar holds no sound of its own: it works on what the editor context
 * reaches, where the history, comparison, seeds and preferences may be null and are checked first.
 * Loads, A/B actions, initialising and randomising run through asOneStep, which then refreshes the
 * undo, redo and A/B buttons. Load and save results go to reportResult, which only stores them
 * until updatePresetName next runs. Menus and the save dialog answer later, so callbacks that need
 * the footer hold a SafePointer to it.
 */
#include "panel/Footer.h"

#include "params/Parameters.h"
#include "resources/Resources.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

namespace
{
    const juce::Colour footerBackground { 0xff191919 };
    // The same value as PanelColours::highlight, but written out separately, so changing one
    // leaves the other as it was.
    const juce::Colour currentPresetColour { 0xff0fd3e5 };

    constexpr int buttonHeight = 20;
    constexpr int iconButtonWidth = 20;
    constexpr int gap = 4;
    constexpr int productLogoHeight = 16;
    constexpr int makerLogoHeight = 22;

    // Fits the logo, centred, into the space the buttons leave over. That width can be negative:
    // in a footer 100 pixels wide, undoButton starts at x = -18, which jmax turns into an empty
    // box. A null logo draws nothing.
    void drawLogo (juce::Graphics& g, const juce::Drawable* logo, int x, int y, int width, int height)
    {
        if (logo != nullptr)
            logo->drawWithin (g, juce::Rectangle<int> (x, y, juce::jmax (0, width), height).toFloat(),
                              juce::RectanglePlacement::centred, 1.0f);
    }
}

// Wires up the controls and matches them to the context before setSize, whose call to resized()
// gives the children their first bounds.
Footer::Footer (EditorContext editorContext)
    : context (editorContext),
      presetButton (juce::String()),
      previousButton (resources::previousIcon.createDrawable(), resources::previousIcon.createDrawable()),
      nextButton (resources::nextIcon.createDrawable(), resources::nextIcon.createDrawable()),
      randomButton (resources::randomIcon.createDrawable(), resources::randomIcon.createDrawable()),
      menuButton (resources::menuIcon.createDrawable(), resources::menuIcon.createDrawable()),
      undoButton (resources::undoIcon.createDrawable(), resources::undoIcon.createDrawable()),
      redoButton (resources::redoIcon.createDrawable(), resources::redoIcon.createDrawable())
{
    addAndMakeVisible (presetButton);
    presetButton.onClick = [this] { showPresetMenu(); };

    makerLogo = resources::makerLogoSvg.createDrawable();
    productLogo = resources::productLogoSvg.createDrawable();

    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (randomButton);
    addAndMakeVisible (menuButton);

    // A bare `this` is enough in the button handlers, since the buttons are members and cannot
    // outlive the footer. Menu and dialog callbacks can, so they hold a SafePointer instead.
    previousButton.onClick = [this] { selectPreviousPreset(); };
    nextButton.onClick = [this] { selectNextPreset(); };
    randomButton.onClick = [this] { randomiseParameters(); };
    menuButton.onClick = [this] { showSettingsMenu(); };

    randomButton.setTooltip ("RANDOMISE PARAMETERS");
    previousButton.setTooltip ("PREVIOUS PRESET");
    nextButton.setTooltip ("NEXT PRESET");
    menuButton.setTooltip ("SETTINGS");

    // What screen readers call them; their tooltips are their help.
    randomButton.setTitle ("Randomise");
    previousButton.setTitle ("Previous preset");
    nextButton.setTitle ("Next preset");
    menuButton.setTitle ("Settings");
    undoButton.setTitle ("Undo");
    redoButton.setTitle ("Redo");
    presetButton.setTitle ("Preset");

    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    // Worked out on each call rather than stored, so the text names the step that undo would take
    // back at that moment. && binds tighter than ?:, so a null history also ends in "Nothing to
    // undo".
    undoButton.tooltipText = [this] { return context.history != nullptr && context.history->canUndo() ? "Undo " + context.history->undoDescription() : juce::String ("Nothing to undo"); };
    redoButton.tooltipText = [this] { return context.history != nullptr && context.history->canRedo() ? "Redo " + context.history->redoDescription() : juce::String ("Nothing to redo"); };

    // A click plays the other sound; a right-click offers the copies.
    addAndMakeVisible (comparisonButton);
    comparisonButton.onClick = [this]
    {
        // One handler serves both kinds of click. isPopupMenu() follows the platform's convention,
        // so a control-click on macOS counts as a right-click.
        if (juce::ModifierKeys::currentModifiers.isPopupMenu())
            showComparisonMenu();
        else
            switchSound();
    };
    comparisonButton.setTooltip ("A/B: CLICK TO SWITCH, RIGHT-CLICK TO COPY");

    // Lets history changes that did not start at these buttons refresh them too, through
    // changeListenerCallback.
    if (context.history != nullptr)
        context.history->changes().addChangeListener (this);

    updateEditButtons();
    setSize (640, 115);
}

// The history's broadcaster keeps a plain pointer to this listener, so it has to be removed before
// the footer goes. dismissAllActiveMenus closes every open JUCE menu, not just the footer's, which
// is why menusShowing is checked first. Menu callbacks that arrive afterwards find their
// SafePointer null.
Footer::~Footer()
{
    if (context.history != nullptr)
        context.history->changes().removeChangeListener (this);

    // JUCE notices a menu's target has gone only when the mouse next moves;
    // a menu of a closed editor should not wait for that.
    if (menusShowing > 0)
        juce::PopupMenu::dismissAllActiveMenus();
}

void Footer::paint (juce::Graphics& g)
{
    g.fillAll (footerBackground);

    const int height = getHeight();
    // The logos take the space outside the buttons, read from the bounds resized() has set: at 640
    // pixels wide, the left one gets x = 0 to 144 and the right one 472 to 640.
    drawLogo (g, productLogo.get(), 0, (height - productLogoHeight) / 2, undoButton.getX(), productLogoHeight);

    const int makerLeft = comparisonButton.getRight();
    drawLogo (g, makerLogo.get(), makerLeft, (height - makerLogoHeight) / 2, getWidth() - makerLeft, makerLogoHeight);
}

void Footer::resized()
{
    // The central row takes about two fifths of the width, the rest being split between the two
    // sides. At 640 x 115 that is 256 pixels from x = 192, at y = 47. Fixed-size icons are cut
    // from both ends first, and the preset button gets what remains, here 160 pixels.
    const int width = (getWidth() / 5) * 2;
    juce::Rectangle<int> area ((getWidth() - width) / 2, (getHeight() - buttonHeight) / 2, width, buttonHeight);

    // Rectangle's remove functions clamp, so a narrow footer shrinks the later pieces to 0.
    randomButton.setBounds (area.removeFromLeft (iconButtonWidth));
    area.removeFromLeft (gap);
    previousButton.setBounds (area.removeFromLeft (iconButtonWidth));
    area.removeFromLeft (gap);

    menuButton.setBounds (area.removeFromRight (iconButtonWidth));
    area.removeFromRight (gap);
    nextButton.setBounds (area.removeFromRight (iconButtonWidth));
    area.removeFromRight (gap);

    presetButton.setBounds (area);

    // Undo and redo before the row, A/B after it, where the logos give way.
    const auto beside = [this] (int x) { return juce::Rectangle<int> (x, randomButton.getY(), iconButtonWidth, buttonHeight); };
    // Placed outwards from the row, so the order matters: undo is positioned from redo's new
    // bounds. At 640 wide, redo lands at x = 168, undo at 144 and A/B at 452.
    redoButton.setBounds (beside (randomButton.getX() - gap - iconButtonWidth));
    undoButton.setBounds (beside (redoButton.getX() - gap - iconButtonWidth));
    comparisonButton.setBounds (beside (menuButton.getRight() + gap));
}

// Reads everything afresh from the context, so it can be called at any time and repeating it does
// no harm. Without a comparison the button is disabled and shows "A".
void Footer::updateEditButtons()
{
    const auto* history = context.history;
    undoButton.setEnabled (history != nullptr && history->canUndo());
    redoButton.setEnabled (history != nullptr && history->canRedo());

    comparisonButton.setEnabled (context.comparison != nullptr);
    const auto playing = context.comparison != nullptr ? SoundComparison::nameOf (context.comparison->playing()) : juce::String ("A");
    comparisonButton.setButtonText (playing);
    comparisonButton.setTitle ("A/B comparison, " + playing + " playing");
}

// The change runs with or without a history; only the grouping under `what` depends on one.
// Callers pass lambdas that borrow their arguments by reference, so `change` has to finish before
// this returns.
void Footer::asOneStep (const juce::String& what, const std::function<void()>& change)
{
    if (context.history != nullptr)
        context.history->asOneStep (what, change);
    else
        change();

    updateEditButtons();
}

// Calls the history directly rather than through asOneStep, because taking a step back must not
// itself be recorded as a new one.
void Footer::undo()
{
    if (context.history != nullptr)
        context.history->undo();
    updateEditButtons();
}

void Footer::redo()
{
    if (context.history != nullptr)
        context.history->redo();
    updateEditButtons();
}

void Footer::switchSound()
{
    // Both are needed: the seeds are dereferenced in the call to switchTo below.
    if (context.comparison == nullptr || context.presets.seeds == nullptr)
        return;

    // Fixed before the switch, because playing() is what the switch changes. The step's name, the
    // switch and the announcement then all refer to the same sound.
    const auto next = SoundComparison::otherThan (context.comparison->playing());
    asOneStep ("Switch to " + SoundComparison::nameOf (next), [this, next]
    {
        context.comparison->switchTo (next, context.parameters, context.presets, *context.presets.seeds);
    });
    updateEditButtons();
    juce::AccessibilityHandler::postAnnouncement (SoundComparison::nameOf (next) + " playing",
                                                  juce::AccessibilityHandler::AnnouncementPriority::medium);
}

void Footer::copySound (SoundComparison::Slot from)
{
    if (context.comparison == nullptr || context.presets.seeds == nullptr)
        return;

    // Needed only for the step's name; the comparison is told just the source. Copying from A
    // gives "Copy A to B".
    const auto to = SoundComparison::otherThan (from);
    asOneStep ("Copy " + SoundComparison::nameOf (from) + " to " + SoundComparison::nameOf (to), [this, from]
    {
        context.comparison->copy (from, context.parameters, context.presets, *context.presets.seeds);
    });
    updateEditButtons();
}

juce::PopupMenu Footer::buildComparisonMenu()
{
    const juce::Component::SafePointer<Footer> safe (this);
    juce::PopupMenu menu;
    // A pop-up menu is not a child of the footer and does not inherit its look, so each menu is
    // given it explicitly.
    menu.setLookAndFeel (&getLookAndFeel());

    for (const auto from : { SoundComparison::Slot::a, SoundComparison::Slot::b })
    {
        const auto to = SoundComparison::otherThan (from);
        menu.addItem ("Copy " + SoundComparison::nameOf (from) + " to " + SoundComparison::nameOf (to), context.comparison != nullptr,
                      false, [safe, from]
                      {
                          if (safe != nullptr)
                              safe->copySound (from);
                      });
    }

    return menu;
}

void Footer::showComparisonMenu()
{
    buildComparisonMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (comparisonButton).withMinimumWidth (40),
                                         [safe = juce::Component::SafePointer<Footer> (this)] (int)
                                         {
                                             if (safe != nullptr)
                                                 --safe->menusShowing;
                                         });
    // Counting after the call is in time, since the menu's callback comes later from the message
    // loop. The callback also runs when the menu is dismissed without a choice, so each count is
    // taken off again.
    ++menusShowing;
}

// The tooltip is refreshed first, so it keeps up even while an error holds the button. An expired
// error is cleared here, on the first call after its time is up; no separate timer is involved.
void Footer::updatePresetName (const juce::String& name)
{
    updatePresetTooltip();

    if (errorMessage.isNotEmpty())
    {
        // Signed difference survives the millisecond counter wrapping round.
        const auto remaining = (juce::int32) (errorDeadline - clock());

        // With a deadline set at 4294967290 for 3000 ms, the sum wraps to 2994. The difference is
        // still 3000 at that moment and reaches 0 when the clock reads 2994, which ends the
        // message.
        if (remaining > 0)
        {
            presetButton.setButtonText (errorMessage);
            return;
        }

        errorMessage.clear();
    }

    presetButton.setButtonText (name);

    // The title is for screen readers and keeps the preset's name while the visible text shows an
    // error, since that path returns earlier.
    if (const auto title = "Preset " + name; presetButton.getTitle() != title)
        presetButton.setTitle (title);
}

void Footer::updatePresetTooltip()
{
    // Only when the name changes: finding the file asks the file system.
    const auto name = context.presets.name();
    // An unset optional equals no name, not even an empty one, so the first call and the first one
    // after reportResult always go on to the lookup.
    if (tooltipPresetName == name)
        return;

    tooltipPresetName = name;

    if (context.presets.factoryIndex() >= 0)
    {
        presetButton.setTooltip ("FACTORY PRESET");
        return;
    }

    // A name without a file in the preset folder gets an empty tooltip, which clears the previous
    // preset's path.
    const auto file = presetFileFor (name);
    presetButton.setTooltip (file.existsAsFile() ? file.getFullPathName() : juce::String());
}

// Leaves the button itself alone. A second failure replaces the first and restarts its display
// time.
void Footer::reportResult (const juce::Result& result)
{
    // A load or save may have made or replaced the file under the same name.
    tooltipPresetName.reset();

    if (result.wasOk())
    {
        // A newer success must not leave an older failure on screen.
        errorMessage.clear();
        return;
    }

    errorMessage = result.getErrorMessage();
    // A negative display time counts as 0, so the message would already have expired at the next
    // updatePresetName.
    errorDeadline = clock() + (juce::uint32) juce::jmax (0, errorDisplayMilliseconds);
}

//==============================================================================
juce::PopupMenu Footer::buildPresetMenu (const PresetList& list)
{
    const auto current = context.presets.indexIn (list);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    // The action runs asynchronously after the menu closes, possibly after the editor has gone.
    menu.addItem ("SAVE PRESET...", [safe = juce::Component::SafePointer<Footer> (this)]
    {
        if (safe != nullptr)
            safe->savePresetAs();
    });
    menu.addSeparator();

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& entry = list[(size_t) i];

        // A header goes in wherever the kind differs from the entry before, so the list has to
        // keep factory and user presets in two unbroken runs. Two factory entries and one user
        // entry give headers at i = 0 and i = 2; a mixed list would repeat them.
        if (i == 0 || entry.isFactory() != list[(size_t) i - 1].isFactory())
            menu.addSectionHeader (entry.isFactory() ? "FACTORY" : "USER");

        // IDs start at 1 because a menu result of 0 means nothing was picked. The current preset
        // is marked by colour, not by a tick.
        if (i == current)
            menu.addColouredItem (i + 1, entry.name, currentPresetColour, true, false);
        else
            menu.addItem (i + 1, entry.name, true, false);
    }

    return menu;
}

// Undoes the offset used in buildPresetMenu: result 3 loads list[2]. A dismissed menu returns 0
// and changes nothing.
void Footer::handlePresetMenuResult (const PresetList& list, int result)
{
    if (result > 0)
        loadPresetAt (list, result - 1);
}

void Footer::showPresetMenu()
{
    // The callback keeps its own copy of this list, so the chosen ID is looked up in the list the
    // menu was built from, even if preset files come or go while it is open.
    const auto names = getPresetList();

    // Asynchronous: a host's message loop keeps running while the menu is open.
    buildPresetMenu (names).showMenuAsync (juce::PopupMenu::Options()
                                               .withTargetComponent (presetButton)
                                               .withItemThatMustBeVisible (1)
                                               .withMinimumWidth (40)
                                               .withMaximumNumColumns (4),
                                           [safe = juce::Component::SafePointer<Footer> (this), names] (int result)
                                           {
                                               if (safe != nullptr)
                                               {
                                                   --safe->menusShowing;
                                                   safe->handlePresetMenuResult (names, result);
                                               }
                                           });
    ++menusShowing;
}

juce::String Footer::versionText() const
{
    return (juce::String ("Quillmoor") + " " + "v " + context.version).toUpperCase();
}

juce::PopupMenu Footer::buildSettingsMenu()
{
    const juce::Component::SafePointer<Footer> safe (this);
    // Wraps a member function as a menu action that does nothing once the footer is gone.
    // getComponent() is needed because SafePointer offers -> but not ->*.
    const auto whileAlive = [safe] (void (Footer::*operation)())
    {
        return [safe, operation]
        {
            if (safe != nullptr)
                (safe.getComponent()->*operation)();
        };
    };

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem ("INITIALIZE PARAMETERS", whileAlive (&Footer::initialiseParameters));
    menu.addItem ("SAVE CURRENT STATE AS DEFAULT", whileAlive (&Footer::saveCurrentStateAsDefault));
    // Uses no member, so it needs no SafePointer. The folder is created first so that there is
    // something to reveal.
    menu.addItem ("OPEN PRESETS DIRECTORY", []
    {
        presetsDirectory().createDirectory();
        presetsDirectory().revealToUser();
    });
    menu.addItem ("SHOW PREFERENCES FILE", [safe]
    {
        if (safe != nullptr && safe->context.preferences != nullptr)
            safe->context.preferences->getFile().revealToUser();
    });
    menu.addSubMenu ("OVERSAMPLING", buildOversamplingMenu());
    // Disabled, so it only displays the version and cannot be chosen.
    menu.addItem (versionItemId, versionText(), false, false);
    return menu;
}

juce::PopupMenu Footer::buildOversamplingMenu()
{
    const auto& info = infoOf (Param::oversampling);
    auto* parameter = context.parameters.getParameter (info.id);
    jassert (parameter != nullptr);

    // Turns the normalised value back into a choice index: over a range of 0 to 3, 2/3 becomes 2,
    // the third entry. Rounding absorbs float error, since a plain cast would turn 1.9999 into 1.
    // The tick shows the value at the time the menu is built.
    const int current = parameter != nullptr ? juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())) : 0;
    const juce::Component::SafePointer<Footer> safe (this);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (int choice = 0; choice < info.choices.count; ++choice)
    {
        menu.addItem (juce::String (info.choices[choice]).toUpperCase(), true, choice == current, [safe, choice]
        {
            if (safe != nullptr)
                safe->setOversampling (choice);
        });
    }

    return menu;
}

void Footer::setOversampling (int choice)
{
    auto* parameter = context.parameters.getParameter (infoOf (Param::oversampling).id);
    if (parameter == nullptr)
        return;

    // The gesture lets the host treat the change as one complete edit. setValueNotifyingHost
    // expects 0 to 1, so the index is converted first: choice 2 of 0 to 3 becomes 2/3.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) choice));
    parameter->endChangeGesture();
}

void Footer::showSettingsMenu()
{
    // The result is unused: each entry's action runs once the menu has closed.
    buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options()
                                           .withTargetComponent (menuButton)
                                           .withItemThatMustBeVisible (1)
                                           .withMinimumWidth (40),
                                       [safe = juce::Component::SafePointer<Footer> (this)] (int)
                                       {
                                           if (safe != nullptr)
                                               --safe->menusShowing;
                                       });
    ++menusShowing;
}

//==============================================================================
PresetList Footer::getPresetList() const
{
    return quillmoor::getPresetList();
}

void Footer::loadPresetAt (const PresetList& list, int index)
{
    // The result is reported inside the step, and `list` and `index` are captured by reference,
    // valid only until this function returns.
    asOneStep ("Preset load", [&] { reportLoad (context.presets.loadPresetAt (context.parameters, list, index)); });
}

void Footer::selectPreviousPreset()
{
    asOneStep ("Preset load", [this] { reportLoad (context.presets.selectPreviousPreset (context.parameters)); });
}

void Footer::selectNextPreset()
{
    asOneStep ("Preset load", [this] { reportLoad (context.presets.selectNextPreset (context.parameters)); });
}

// Runs after the load, so the name it announces is the one now in place. A failure is announced
// with its error text, in addition to appearing on the preset button.
void Footer::reportLoad (const juce::Result& result)
{
    reportResult (result);
    juce::AccessibilityHandler::postAnnouncement (result.wasOk() ? "Preset " + context.presets.name() + " loaded" : result.getErrorMessage(),
                                                  juce::AccessibilityHandler::AnnouncementPriority::medium);
    context.parameters.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

juce::File Footer::saveDialogStart() const
{
    return context.presets.factoryIndex() >= 0 ? presetFileFor (context.presets.name()) : presetsDirectory();
}

void Footer::savePresetAs()
{
    // Creates the folder before the dialog opens, so that a first save has somewhere to start.
    presetsDirectory().createDirectory();
    const auto start = saveDialogStart();
    // Owned here, so closing the editor closes the dialog and its answer goes nowhere.
    saveChooser = std::make_unique<juce::FileChooser> ("Save Preset", start, "*." + presetExtension, true);

    constexpr auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                | juce::FileBrowserComponent::warnAboutOverwriting;

    saveChooser->launchAsync (chooserFlags, [safe = juce::Component::SafePointer<Footer> (this)] (const juce::FileChooser& chooser)
    {
        if (safe == nullptr)
            return;

        // Cancelling the dialog gives an empty File, so nothing is saved and any message already
        // showing stays.
        const auto chosen = chooser.getResult();
        if (chosen != juce::File())
            safe->savePresetTo (chosen);
    });
}

void Footer::savePresetTo (const juce::File& chosen)
{
    reportResult (context.presets.savePresetAs (context.parameters, chosen));
}

// Writes the current parameters without changing them, so it does not go through asOneStep.
void Footer::saveCurrentStateAsDefault()
{
    reportResult (context.presets.saveAsDefault (context.parameters));
}

void Footer::initialiseParameters()
{
    // The whole reset is one history step, whichever gesture mode is chosen. The host decides that
    // mode: none in Ableton Live, one around each parameter change elsewhere.
    asOneStep ("Initialize", [this]
    {
        PresetState::initialiseParameters (context.parameters, juce::PluginHostType().isAbletonLive()
                                                                   ? PresetState::Gestures::none
                                                                   : PresetState::Gestures::aroundEachChange);
    });
}

void Footer::randomiseParameters()
{
    asOneStep ("Randomise", [this] { drawRandomValues(); });
}

void Footer::drawRandomValues()
{
    // Fixed order: each parameter takes the next draw, so the sequence matters.
    for (const auto id : randomisedParameters())
    {
        const auto& info = infoOf (id);
        const bool twoState = info.choices.count == 2;
        // Drawn before the null check below, so a missing parameter still uses up its number and
        // the later ones keep their values for a given seed.
        const auto u = random.nextFloat();
        // Parameters with two choices go to one end or the other: 0.73 gives 1, while exactly 0.5
        // gives 0. The others take the draw itself as their normalised value.
        const auto value = twoState ? (u > 0.5f ? 1.0f : 0.0f) : u;

        auto* parameter = context.parameters.getParameter (info.id);
        jassert (parameter != nullptr);

        if (parameter == nullptr)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

} // namespace quillmoor
