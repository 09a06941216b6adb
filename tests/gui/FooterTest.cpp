/*
 * Checks the footer bar of a plugin editor through the widgets, menus and messages it exposes, and
 * confirms each action by reading parameter values and the preset name back from a real processor.
 * A test builds a processor, then a footer (or the whole panel) on its editor context, so the
 * processor must outlive both. Menus are not opened: they are built, flattened into plain records,
 * and their actions or result numbers are fed back by hand. Preset files go through a real folder
 * on disk, which the fixture empties around its tests, so tests sharing that folder must not run
 * at the same time.
 */
#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "panel/Footer.h"
#include "panel/MainComponent.h"
#include "plugin/PluginProcessor.h"
#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"

#include <thread>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// The shade the layout test expects wherever nothing is drawn; the pixel scan below treats other
// shades as ink.
const juce::Colour footerBackground { 0xff191919 };
// The text colour expected on the menu entry whose preset is loaded. Other entries are expected to
// keep a default-constructed colour.
const juce::Colour currentPresetColour { 0xff0fd3e5 };

/** Each test starts from an empty preset folder in the temporary HOME. */
struct FooterTest : ::testing::Test
{
    // The folder is deleted and made again, so that files left by an aborted run cannot show up in
    // a preset list.
    void SetUp() override
    {
        presetsDirectory().deleteRecursively();
        presetsDirectory().createDirectory();
    }

    // deleteRecursively also removes a plain file, which matters after the test that puts a file
    // in the folder's place.
    void TearDown() override
    {
        presetsDirectory().deleteRecursively();
    }

    /** Writes a preset whose cutoff is `cutoff`. */
    static void writePreset (const juce::String& name, float cutoff)
    {
        // A second processor produces the file, so the one under test is untouched. Its other
        // parameters keep the values a new instance starts with.
        QuillmoorAudioProcessor source;
        auto* parameter = source.apvts.getParameter ("Cutoff");
        // The setter takes a normalised 0 to 1 value, so the cutoff is converted first. The range
        // may snap it, which is why the tests write round values such as 1000 and compare them
        // exactly.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (cutoff));
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE (savePresetFile (source.apvts.copyState(), presetFileFor (name)).wasOk());
    }

    // Reads the parameter in its own units, not normalised: a cutoff written as 1000 comes back as
    // 1000. The id must exist, because the pointer is used unchecked.
    static float value (QuillmoorAudioProcessor& processor, const char* id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }
};

// A copy of what the tests compare in a menu item, which stays usable once the iterator has moved
// on or the menu is gone. entriesOf fills it by position, so the member order here must match the
// order there.
struct MenuEntry
{
    juce::String text;
    int id;
    bool separator, enabled, ticked, hasAction;
    juce::Colour colour;
    bool header = false;
};

/** The names of the list's user files, in its order. */
juce::StringArray userNamesOf (const PresetList& list)
{
    // Factory entries are skipped, so a test can state its own files without repeating the bank.
    juce::StringArray names;
    for (const auto& entry : list)
        if (! entry.isFactory())
            names.add (entry.name);
    return names;
}

/** The list's index of the user's file `name`. */
int userIndexOf (const PresetList& list, const juce::String& name)
{
    // Factory entries are passed over even when the name matches, so a preset of the bank cannot
    // be mistaken for a file. The match is case sensitive and -1 means not found; the result is an
    // index into the full list, bank included.
    for (size_t i = 0; i < list.size(); ++i)
        if (! list[i].isFactory() && list[i].name == name)
            return (int) i;
    return -1;
}

// The iterator does not descend into submenus, so a submenu counts as one entry. Separators and
// section headings are entries too, which the expected counts in the tests include.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    // Entries keep the menu's order, so an index into this vector is a position in the menu.
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isSeparator, item.isEnabled, item.isTicked,
                             item.action != nullptr, item.colour, item.isSectionHeader });
    }
    return entries;
}

/** Records the change gestures the host would see. */
struct GestureCounter : juce::AudioProcessorListener
{
    // Registers on construction and unregisters on destruction. It must therefore be declared
    // after the processor it watches, so that it is destroyed first.
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    // The listener interface demands these two; value changes are of no interest here, so they
    // stay empty.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // The host's index is a position in the processor's parameter list. The cast reaches the
        // string id, and a parameter without one is recorded as an empty string, so the number of
        // gestures still comes out right.
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        begun.add (parameter != nullptr ? parameter->paramID : juce::String());
    }

    // Ends are counted without their ids. A total that matches the number of begins shows that
    // gestures were closed, not which one closed when.
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }

    juce::AudioProcessor& processor;
    // Parameter ids in the order their gestures began, so a test can check sequence as well as
    // number.
    juce::StringArray begun;
    int ended = 0;
};

/** True when some pixel of the area differs from the footer background. */
bool somethingDrawnIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // getBottom and getRight lie one past the area, hence the strict comparisons. The area must
    // lie inside the image for the pixels to mean anything, and an empty area gives false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! near (image.getPixelAt (x, y), footerBackground))
                return true;
    return false;
}

// The exact text the preset button is expected to show after a preset file could not be read.
const juce::String loadFailure { "Invalid preset file supplied, could not load preset." };
}

TEST_F (FooterTest, LaysOutTheButtonRowAndLogos)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    // The size the footer gives itself on construction, before a parent lays it out.
    EXPECT_EQ (footer.getBounds(), juce::Rectangle<int> (0, 0, 640, 115));

    footer.setBounds (0, 0, 636, 70);
    // The pieces are 20 high, centred in 70, so y is (70 - 20) / 2 = 25. Each starts 4 after the
    // one before: 191 + 20 + 4 = 215, then 239, and 239 + 158 + 4 = 401. These five span 254
    // pixels, centred in 636.
    EXPECT_EQ (footer.getRandomButton().getBounds(), juce::Rectangle<int> (191, 25, 20, 20));
    EXPECT_EQ (footer.getPreviousButton().getBounds(), juce::Rectangle<int> (215, 25, 20, 20));
    EXPECT_EQ (footer.getPresetButton().getBounds(), juce::Rectangle<int> (239, 25, 158, 20));
    EXPECT_EQ (footer.getNextButton().getBounds(), juce::Rectangle<int> (401, 25, 20, 20));
    EXPECT_EQ (footer.getMenuButton().getBounds(), juce::Rectangle<int> (425, 25, 20, 20));
    // Undo and redo before the row, A/B after it.
    EXPECT_EQ (footer.getUndoButton().getBounds(), juce::Rectangle<int> (143, 25, 20, 20));
    // Redo ends at 187, 4 pixels before the randomise button at 191. The comparison button ends at
    // 469, where the maker logo's area begins.
    EXPECT_EQ (footer.getRedoButton().getBounds(), juce::Rectangle<int> (167, 25, 20, 20));
    EXPECT_EQ (footer.getComparisonButton().getBounds(), juce::Rectangle<int> (449, 25, 20, 20));

    const auto image = snapshot (footer);
    // Two opposite corners show that the background reaches the edges of the component.
    EXPECT_TRUE (pixelIs (image, 0, 0, footerBackground));
    EXPECT_TRUE (pixelIs (image, 635, 69, footerBackground));

    // Product logo within (0, 27, 143, 16), maker logo within (469, 24, 167, 22).
    EXPECT_TRUE (somethingDrawnIn (image, { 0, 27, 143, 16 }));
    // The strips above and below must stay blank, which pins the logo's height and vertical place.
    // The single rows next to its area, 26 and 43, are left unchecked.
    EXPECT_FALSE (somethingDrawnIn (image, { 0, 0, 143, 26 }));
    EXPECT_FALSE (somethingDrawnIn (image, { 0, 44, 143, 26 }));
    EXPECT_TRUE (somethingDrawnIn (image, { 469, 24, 167, 22 }));
    // These strips start at 470, one pixel right of the logo's own left edge, and again leave out
    // the row next to the area on either side.
    EXPECT_FALSE (somethingDrawnIn (image, { 470, 0, 166, 23 }));
    EXPECT_FALSE (somethingDrawnIn (image, { 470, 47, 166, 23 }));
}

TEST_F (FooterTest, NarrowFooterShrinksTheLaterPieces)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    // 30 pixels are kept free on either side, so 100 - 60 = 40 remain for the row.
    footer.setBounds (0, 0, 100, 30); // row 40 wide at x 30

    EXPECT_EQ (footer.getRandomButton().getBounds(), juce::Rectangle<int> (30, 5, 20, 20));
    // The first button takes 20 of the 40 and the gap 4, so this one gets the last 16 and ends at
    // 70. What follows is left with no width rather than running past the row.
    EXPECT_EQ (footer.getPreviousButton().getBounds(), juce::Rectangle<int> (54, 5, 16, 20));
    EXPECT_EQ (footer.getMenuButton().getWidth(), 0);
    EXPECT_EQ (footer.getNextButton().getWidth(), 0);
    EXPECT_EQ (footer.getPresetButton().getWidth(), 0);
}

TEST_F (FooterTest, PresetMenuListsSortedNamesAndColoursTheCurrentOne)
{
    // Written in an order that differs from the expected one, so the list cannot pass by keeping
    // creation order.
    writePreset ("b10", 1000.0f);
    writePreset ("B2", 2000.0f);
    writePreset ("a1", 3000.0f);

    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    const auto list = footer.getPresetList();
    // The order ignores case and reads digits as numbers: B2 comes before b10 because 2 is less
    // than 10, where a plain character comparison would put b10 first.
    ASSERT_EQ (userNamesOf (list), juce::StringArray ({ "a1", "B2", "b10" }));
    ASSERT_EQ (list.size(), (size_t) numFactoryPresets + 3);

    // The save entry, then the bank under FACTORY, then the user's files under USER.
    juce::StringArray texts { "SAVE PRESET...", "", "FACTORY" };
    // The empty text above stands for the separator. The bank's names come from the bank itself,
    // so a change to it needs no change here.
    for (const auto& preset : factoryPresets())
        texts.add (preset.name);
    texts.addArray ({ "USER", "a1", "B2", "b10" });

    // Rebuilds the menu and walks it beside the list, expecting the given name to be the coloured
    // one. An ASSERT inside ends this call, not the whole test.
    const auto check = [&] (const juce::String& coloured)
    {
        const auto entries = entriesOf (footer.buildPresetMenu (list));
        ASSERT_EQ ((int) entries.size(), texts.size());
        EXPECT_TRUE (entries[0].hasAction);
        EXPECT_LE (entries[0].id, 0); // its result loads nothing
        EXPECT_TRUE (entries[1].separator);

        // Counts presets and skips headings, so it lags behind the menu position. The first preset
        // sits at menu position 3 but has list index 0 and id 1.
        int listIndex = 0;
        for (size_t i = 2; i < entries.size(); ++i)
        {
            const auto& entry = entries[i];
            SCOPED_TRACE (entry.text);
            EXPECT_EQ (entry.text, texts[(int) i]);
            if (entry.header)
                continue;

            // Ids are the list index plus one, because a popup menu reports 0 when it is
            // dismissed. handlePresetMenuResult relies on the same offset.
            EXPECT_EQ (entry.id, listIndex + 1);
            EXPECT_EQ (entry.text, list[(size_t) listIndex].name);
            EXPECT_TRUE (entry.enabled);
            EXPECT_FALSE (entry.ticked);
            EXPECT_EQ (entry.colour, entry.text == coloured ? currentPresetColour : juce::Colour());
            ++listIndex;
        }
        // Confirms that the walk met as many presets as the list holds, so no entry of the list is
        // absent from the menu.
        EXPECT_EQ (listIndex, (int) list.size());
    };

    // A new instance starts at the bank's start-up preset.
    check ("Dazar_Avo");

    // While the name is "INIT", no entry is coloured.
    processor.presetState.setName ("INIT");
    check ({});

    // No file is loaded here; setting the name is enough to move the colour.
    processor.presetState.setName ("B2");
    check ("B2");
}

TEST (FooterFirstUse, TheFolderAppearsWithTheFirstSave)
{
    // A plain TEST is used because the fixture would create the preset folder beforehand, and its
    // absence is the starting point here.
    makerDirectory().deleteRecursively();
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    // Listing presets and building the menu must cope with a missing folder, and must not create
    // it as a side effect.
    EXPECT_TRUE (footer.buildPresetMenu (footer.getPresetList()).containsAnyActiveItems());
    EXPECT_FALSE (makerDirectory().exists());

    footer.saveCurrentStateAsDefault();
    EXPECT_TRUE (getDefaultPresetFile().existsAsFile());
    // Removes what the save created, so that the saved default does not shape processors built by
    // later tests.
    makerDirectory().deleteRecursively();
}

TEST_F (FooterTest, EmptyFolderGivesTheSaveEntryAndTheFactoryBank)
{
    QuillmoorAudioProcessor processor;
    // Here the folder is removed outright, after the processor is built. A missing folder must
    // behave like one without presets.
    presetsDirectory().deleteRecursively();
    Footer footer (processor.editorContext());

    const auto entries = entriesOf (footer.buildPresetMenu (footer.getPresetList()));
    // The three extra entries are the save entry, the separator and the FACTORY heading. That
    // leaves no room for a USER heading, which is left out when there are no user files.
    ASSERT_EQ (entries.size(), 3u + numFactoryPresets);
    EXPECT_EQ (entries[0].text, "SAVE PRESET...");
    EXPECT_TRUE (entries[1].separator);
    EXPECT_TRUE (entries[2].header);
    EXPECT_EQ (entries[2].text, "FACTORY");
    for (size_t i = 0; i < numFactoryPresets; ++i)
        EXPECT_EQ (entries[3 + i].text, factoryPresets()[i].name);
}

TEST_F (FooterTest, SavingWhileAFactoryPresetIsLoadedOffersTheUsersFileOfThatName)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    // Looked up by name, so the test does not depend on the preset's place in the bank.
    const int warm = factoryIndexOf ("Warm_Lowpass");
    ASSERT_TRUE (processor.presetState.loadFactoryPreset (processor.apvts, warm).wasOk());
    // The factory preset has no file of its own, so the dialog is offered a path in the user's
    // folder under the same name. Nothing has been written there yet.
    EXPECT_EQ (footer.saveDialogStart(), presetFileFor ("Warm_Lowpass"));
    EXPECT_TRUE (footer.saveDialogStart().isAChildOf (presetsDirectory()));

    // Saved there, it is the user's own: the dialog then opens on the folder.
    footer.savePresetTo (footer.saveDialogStart());
    // An index of -1 marks a preset that is not from the bank, though the name may still be the
    // same as one there.
    EXPECT_EQ (processor.presetState.factoryIndex(), -1);
    EXPECT_EQ (footer.saveDialogStart(), presetsDirectory());
}

TEST_F (FooterTest, ChoosingTheThirdEntryLoadsTheThirdName)
{
    writePreset ("b10", 1000.0f);
    writePreset ("B2", 2000.0f);
    writePreset ("a1", 3000.0f);

    QuillmoorAudioProcessor processor;
    // A name that matches no entry, so a load triggered by mistake would be seen as a changed
    // name.
    processor.presetState.setName ("INIT");
    Footer footer (processor.editorContext());
    const auto list = footer.getPresetList();

    footer.handlePresetMenuResult (list, 0); // dismissed
    EXPECT_EQ (processor.presetState.name(), "INIT");
    footer.handlePresetMenuResult (list, -1); // "SAVE PRESET..."
    EXPECT_EQ (processor.presetState.name(), "INIT");

    // The third entry is the bank's third preset.
    footer.handlePresetMenuResult (list, 3);
    // Result 3 maps to list index 2, since ids start at 1.
    EXPECT_EQ (processor.presetState.name(), factoryPresets()[2].name);
    EXPECT_EQ (processor.presetState.factoryIndex(), 2);

    // The third of the user's files.
    footer.handlePresetMenuResult (list, numFactoryPresets + 3);
    // User files follow the bank, so this result maps to index numFactoryPresets + 2, the third of
    // a1, B2, b10. The cutoff of 1000 proves that the file was read, not just its name taken over.
    EXPECT_EQ (processor.presetState.name(), "b10");
    EXPECT_EQ (value (processor, "Cutoff"), 1000.0f);

    // The test passes the name on itself; the button's text is checked only after that call.
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), "b10");
}

TEST_F (FooterTest, PreviousAndNextWrapAndDoNothingWhileInit)
{
    writePreset ("b10", 1000.0f);
    writePreset ("B2", 2000.0f);
    writePreset ("a1", 3000.0f);

    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("INIT");
    Footer footer (processor.editorContext());

    // Calling onClick directly runs the handler at once, without mouse events or a message loop.
    footer.getNextButton().onClick();
    footer.getPreviousButton().onClick();
    // INIT has no place in the list, so there is nothing to step from, in either direction.
    EXPECT_EQ (processor.presetState.name(), "INIT");

    // One list: the bank, then the user's files, round and round.
    processor.presetState.setName ("b10");
    footer.getNextButton().onClick();
    // With N presets in the bank, b10 stands at N + 2, the last place, so the next one is index 0.
    // Only the name was set beforehand, so the step starts from where that name stands.
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");
    EXPECT_EQ (processor.presetState.factoryIndex(), 0);

    footer.getPreviousButton().onClick();
    // Back from index 0 wraps to N + 2, and the following step back gives N + 1, which is B2.
    EXPECT_EQ (processor.presetState.name(), "b10");
    EXPECT_EQ (value (processor, "Cutoff"), 1000.0f);

    footer.getPreviousButton().onClick();
    EXPECT_EQ (processor.presetState.name(), "B2");
    EXPECT_EQ (value (processor, "Cutoff"), 2000.0f);

    // Starts at the last preset of the bank, N - 1, so that the step to N crosses into the user's
    // files.
    processor.presetState.loadFactoryPreset (processor.apvts, numFactoryPresets - 1);
    footer.getNextButton().onClick();
    EXPECT_EQ (processor.presetState.name(), "a1");
    EXPECT_EQ (value (processor, "Cutoff"), 3000.0f);
}

TEST_F (FooterTest, SettingsMenuHasSixEntriesEndingWithTheVersion)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    const auto entries = entriesOf (footer.buildSettingsMenu());
    ASSERT_EQ (entries.size(), 6u);

    // The order matters beyond the texts: another test calls the first two actions by their
    // position. The version is joined on by the preprocessor and compiler, so it follows the
    // build.
    const char* texts[] { "INITIALIZE PARAMETERS", "SAVE CURRENT STATE AS DEFAULT", "OPEN PRESETS DIRECTORY",
                          "SHOW PREFERENCES FILE", "OVERSAMPLING", "QUILLMOOR V " QUILLMOOR_PROJECT_VERSION };

    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].text, texts[i]);
        EXPECT_FALSE (entries[i].separator);
        EXPECT_FALSE (entries[i].ticked);
    }

    // These four act directly when chosen.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (entries[i].enabled);
        EXPECT_TRUE (entries[i].hasAction);
    }

    // The oversampling entry is left out of the action check because it opens a submenu. The
    // version line below it is information only: greyed and without an action.
    EXPECT_TRUE (entries[4].enabled);
    EXPECT_EQ (entries[5].id, -10);
    EXPECT_FALSE (entries[5].enabled);
    EXPECT_FALSE (entries[5].hasAction);
}

TEST_F (FooterTest, OversamplingSubmenuTicksTheCurrentFactorAndSetsIt)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    // Kept in a local because the iterator and the submenu pointer both refer into this menu, and
    // the submenu is owned by its item.
    const auto settingsMenu = footer.buildSettingsMenu();
    juce::PopupMenu::MenuItemIterator settings (settingsMenu);
    const juce::PopupMenu* submenu = nullptr;
    // getItem is valid only after next has returned true.
    while (settings.next())
        if (settings.getItem().text == "OVERSAMPLING")
            submenu = settings.getItem().subMenu.get();
    ASSERT_NE (submenu, nullptr);

    const char* texts[] { "OFF", "2X", "4X", "8X" };
    // The order makes each choice differ from the one before it, so from the second round on each
    // action has to change the value.
    for (int choice : { 2, 0, 3, 1 })
    {
        SCOPED_TRACE (choice);
        // The menu is built anew each round because ticks are fixed when it is built.
        std::vector<std::function<void()>> actions;
        const auto menu = footer.buildOversamplingMenu();
        const auto entries = entriesOf (menu);
        ASSERT_EQ (entries.size(), 4u);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            actions.push_back (it.getItem().action);

        // Read before the action runs, so the tick is compared with the previous choice. After
        // choice 2, for instance, the next round must find 4X ticked, at index 2.
        const int current = (int) value (processor, "Oversampling");
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ (entries[i].text, texts[i]);
            EXPECT_EQ (entries[i].ticked, (int) i == current);
            EXPECT_TRUE (entries[i].hasAction);
        }

        // A fresh counter per round starts at zero, so one begin and one end show that choosing a
        // factor is a single complete gesture for the host.
        GestureCounter gestures (processor);
        actions[(size_t) choice]();
        EXPECT_EQ (value (processor, "Oversampling"), (float) choice);
        EXPECT_EQ (gestures.begun, juce::StringArray ("Oversampling"));
        EXPECT_EQ (gestures.ended, 1);
    }
}

TEST_F (FooterTest, SettingsActionsResetAndSaveTheDefault)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    processor.presetState.setName ("Mine");

    auto* cutoff = processor.apvts.getParameter ("Cutoff");
    // A value away from the initial one, so that saving and resetting can be told apart below.
    cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (800.0f));

    std::vector<std::function<void()>> actions;
    const auto menu = footer.buildSettingsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        actions.push_back (it.getItem().action);

    // Saving must come before the reset, while the cutoff is still 800. It writes a file without
    // renaming the loaded preset.
    actions[1](); // save as default
    ASSERT_TRUE (getDefaultPresetFile().existsAsFile());
    EXPECT_EQ (processor.presetState.name(), "Mine");

    actions[0](); // initialise
    // The reset ignores the default just saved: the cutoff returns to 11000, not to 800. The two
    // actions are independent.
    EXPECT_EQ (value (processor, "Cutoff"), 11000.0f);
    EXPECT_EQ (processor.presetState.name(), "Mine");

    // The saved default is read when a processor is constructed, so a new instance is needed to
    // see it.
    QuillmoorAudioProcessor next; // starts from the saved default
    EXPECT_EQ (value (next, "Cutoff"), 800.0f);
}

TEST_F (FooterTest, RandomiserSetsTwentyFourParametersInOrder)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    processor.presetState.setName ("Kept");

    const char* untouched[] { "Drive", "Amplitude", "Dry_Wet_Mix", "Dry_Wet_Mix_Mod_Depth", "Dry_Wet_Mix_Mod_Source", "Oversampling" };
    // Moved off their starting values first, so that a randomiser which reset them would be caught
    // as well as one which drew for them.
    for (auto* id : untouched)
        processor.apvts.getParameter (id)->setValueNotifyingHost (0.3f);

    // Read back rather than assumed to be 0.3, because a stepped parameter may snap to its nearest
    // step.
    std::vector<float> before;
    for (auto* id : untouched)
        before.push_back (processor.apvts.getParameter (id)->getValue());

    // One parameter the randomiser draws for, and whether its draw is turned into plain off or on.
    struct Expected
    {
        const char* id;
        bool twoState;
    };

    // The sequence is part of the contract: with a fixed seed, moving, adding or dropping an entry
    // gives the ones after it different draws.
    const Expected order[] {
        { "Cutoff", false }, { "Cutoff_Mod_Depth", false }, { "Cutoff_Mod_Source", false },
        { "Resonance", false }, { "Resonance_Mod_Depth", false }, { "Resonance_Mod_Source", false },
        { "Distortion_Routing", true }, { "Filter_Type", false },
        { "Rate", false }, { "Rate_Mod_Depth", false }, { "Rate_Mod_Source", false },
        { "Bits", false }, { "Bits_Mod_Depth", false }, { "Bits_Mod_Source", false },
        { "LoFi_Routing", false },
        { "LFO_1_Rate", false }, { "LFO_1_Synced_Rate", false }, { "LFO_1_Sync", true }, { "LFO_1_Wave", false },
        { "LFO_2_Rate", false }, { "LFO_2_Synced_Rate", false }, { "LFO_2_Sync", true }, { "LFO_2_Wave", false },
        { "LFOs_Mix", false },
    };

    constexpr juce::int64 seed = 20240611;
    // A fixed seed makes the draws repeatable, so the test can work out each expected value
    // itself.
    footer.setRandomSeed (seed);

    GestureCounter gestures (processor);
    footer.getRandomButton().onClick();

    juce::StringArray expectedOrder;
    for (const auto& entry : order)
        expectedOrder.add (entry.id);
    // Compares ids and order together, so a missing, repeated or swapped parameter fails here with
    // a readable message.
    EXPECT_EQ (gestures.begun, expectedOrder);
    EXPECT_EQ (gestures.ended, 24);

    // One draw per parameter, in table order.
    juce::Random draws (seed);
    for (const auto& entry : order)
    {
        // Drawn before the branch, so a two-state entry uses up one number like the rest and the
        // replay stays in step.
        const auto u = draws.nextFloat();
        auto* parameter = processor.apvts.getParameter (entry.id);

        if (entry.twoState)
        {
            const auto v = parameter->getValue();
            EXPECT_TRUE (v == 0.0f || v == 1.0f) << entry.id;
            // The threshold is strict: a draw of 0.7 gives 1, while exactly 0.5 gives 0.
            EXPECT_EQ (v, u > 0.5f ? 1.0f : 0.0f) << entry.id;
        }
        else
        {
            // Going to real units and back snaps the draw to a value the parameter can hold. If
            // its steps lay at 0, 0.5 and 1, a draw of 0.6 would be stored as 0.5. The tolerance
            // absorbs float rounding.
            EXPECT_NEAR (parameter->getValue(), parameter->convertTo0to1 (parameter->convertFrom0to1 (u)), 1.0e-6f)
                << entry.id;
        }
    }

    // Exact equality is right here, since nothing should have written to these.
    for (size_t i = 0; i < std::size (untouched); ++i)
        EXPECT_EQ (processor.apvts.getParameter (untouched[i])->getValue(), before[i]) << untouched[i];

    EXPECT_EQ (processor.presetState.name(), "Kept");
}

TEST_F (FooterTest, RandomiserChangesTheContinuousParameters)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    // Fine-grained ones only: a coarse step could land back on its old value.
    const char* continuous[] { "Cutoff", "Resonance", "LFO_1_Rate", "LFO_2_Rate", "LFOs_Mix",
                               "Cutoff_Mod_Depth", "Rate_Mod_Depth" };
    std::vector<float> before;
    for (auto* id : continuous)
        before.push_back (processor.apvts.getParameter (id)->getValue());

    // The draws differ from run to run, so the checks below hold for practically any outcome
    // instead of naming values.
    footer.randomiseParameters(); // seeded from the system

    int changed = 0;
    for (size_t i = 0; i < std::size (continuous); ++i)
        changed += processor.apvts.getParameter (continuous[i])->getValue() != before[i] ? 1 : 0;
    // Six of seven leaves room for one draw to land on its old value by chance.
    EXPECT_GE (changed, 6);

    // Whatever the seed, these switches must end up fully off or on, not at the raw draw between
    // the two.
    for (auto* id : { "Distortion_Routing", "LFO_1_Sync", "LFO_2_Sync" })
    {
        const auto v = processor.apvts.getParameter (id)->getValue();
        EXPECT_TRUE (v == 0.0f || v == 1.0f) << id;
    }
}

TEST_F (FooterTest, FailedLoadIsShownOnThePresetButtonUntilItExpires)
{
    writePreset ("Good", 2000.0f);
    // Written as raw text, past the preset writer, so the file is listed by its name but cannot be
    // parsed.
    ASSERT_TRUE (presetFileFor ("Broken").replaceWithText ("garbage, not a preset"));

    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    const auto names = footer.getPresetList();
    ASSERT_EQ (userNamesOf (names), juce::StringArray ({ "Broken", "Good" }));
    // Looked up by name because the bank comes first and shifts the user's files along.
    const auto broken = userIndexOf (names, "Broken"), good = userIndexOf (names, "Good");

    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), "Dazar_Avo");

    footer.loadPresetAt (names, broken);
    // A failed load still takes the name, which lets the previous and next buttons step on from a
    // broken file. The message covers that name on the button for a while.
    EXPECT_EQ (processor.presetState.name(), "Broken");
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), loadFailure);

    // A later success replaces the failure at once.
    footer.loadPresetAt (names, good);
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), "Good");

    // Past its display time the failure gives way to the name, by the
    // footer's clock, here one the test moves (from just below the counter's
    // wrap, which must not matter).
    static juce::uint32 now = 0xffffff00u;
    // The clock is a static member shared by footers, so the setter puts the old one back at the
    // end of the test. The lambda can read `now` without a capture because it is static. The
    // counter wraps after 256 more milliseconds; unsigned subtraction survives that, as 0x100 -
    // 0xffffff00 gives 0x200, or 512.
    const juce::ScopedValueSetter<Footer::MillisecondClock> testClock (Footer::clock, [] { return now; });
    footer.loadPresetAt (names, broken);
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), loadFailure);

    // One millisecond short of the display time, so the failure must still show. The next step
    // reaches the time exactly, and that is when the name returns.
    now += (juce::uint32) Footer::errorDisplayMilliseconds - 1;
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), loadFailure);

    now += 1;
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), "Broken");
}

TEST_F (FooterTest, FailedDefaultSaveIsShown)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    // A file where the preset folder should be makes every save there fail.
    presetsDirectory().deleteRecursively();
    // The result is asserted because, without the obstacle, the save would succeed and the test
    // would check nothing.
    ASSERT_TRUE (presetsDirectory().replaceWithText ("in the way"));

    footer.saveCurrentStateAsDefault();
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (footer.getPresetButton().getButtonText(), "Could not write preset to file.");
    // A failed save leaves the loaded preset's name as it was; only the button's text reports it.
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");
}

TEST_F (FooterTest, AnEditedPresetShowsAMarkUntilAPresetIsLoadedOrSaved)
{
    writePreset ("a1", 3000.0f);
    writePreset ("b10", 1000.0f);

    QuillmoorAudioProcessor processor;
    // The whole panel is needed here, for its knobs and for the refresh that passes the display
    // name to the footer.
    MainComponent panel (processor.editorContext());
    // Refreshes before reading, since the button shows the state as of the last refresh.
    const auto shown = [&]
    {
        panel.refresh();
        return panel.footer.getPresetButton().getButtonText();
    };

    const auto list = panel.footer.getPresetList();
    panel.footer.loadPresetAt (list, userIndexOf (list, "b10"));
    EXPECT_EQ (shown(), "b10");

    // Turning a knob in the editor marks it.
    panel.filterSection.cut.knob->setValue (2000.0, juce::sendNotificationSync);
    // The synchronous notification means the parameter has already changed when setValue returns.
    EXPECT_EQ (value (processor, "Cutoff"), 2000.0f);
    EXPECT_EQ (shown(), "b10 *");

    // The host's state keeps the plain name.
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // Undoes the binary wrapping of the state so the stored name can be read directly. The
        // mark is for display; stored with the name, it would no longer match an entry in the
        // list.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        ASSERT_NE (xml->getChildByName ("Preset_Name"), nullptr);
        EXPECT_EQ (xml->getChildByName ("Preset_Name")->getStringAttribute ("Preset_Name"), "b10");
    }

    // Moving it back to the preset's value takes the mark away again.
    panel.filterSection.cut.knob->setValue (1000.0, juce::sendNotificationSync);
    // The mark therefore reflects a comparison with the preset's values, not a flag that stays set
    // after the first edit.
    EXPECT_EQ (shown(), "b10");

    // Stepping to the next preset clears it.
    panel.filterSection.cut.knob->setValue (2000.0, juce::sendNotificationSync);
    EXPECT_EQ (shown(), "b10 *");
    panel.footer.getNextButton().onClick();
    EXPECT_EQ (shown(), "Dazar_Avo"); // past the last user file, round to the bank's first

    // Host automation, which sets the value off the message thread, marks it too.
    auto* resonance = static_cast<juce::AudioProcessorParameter*> (processor.apvts.getParameter ("Resonance"));
    // setValue is how a host writes a parameter, without the notification that the editor's own
    // changes send. Joining the thread makes sure the write is finished before the panel is
    // refreshed.
    std::thread ([resonance] { resonance->setValue (0.5f); }).join();
    EXPECT_EQ (shown(), "Dazar_Avo *");

    // Saving clears it, under the name it was saved as.
    panel.footer.savePresetTo (presetsDirectory().getChildFile ("Saved.qmp"));
    // The new name comes from the file's name without its extension.
    EXPECT_EQ (shown(), "Saved");

    // Oversampling is the instance's setting, not the preset's sound.
    panel.footer.setOversampling (2);
    // So a changed oversampling factor must be left out of the comparison that decides the mark.
    EXPECT_EQ (shown(), "Saved");

    // Resetting every parameter is an edit of the preset.
    panel.footer.initialiseParameters();
    EXPECT_EQ (shown(), "Saved *");

    // A restored host state is taken as it comes.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The state is taken while the button shows "Saved *". In the new instance the restored values
    // become the reference, so the same sound now counts as unedited.
    QuillmoorAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.presetState.displayName (restored.apvts), "Saved");
}

TEST_F (FooterTest, IconsAndThePresetNameHaveTooltips)
{
    // TooltipClient's getter is not const.
    const auto tooltipOf = [] (const juce::Button& button) { return const_cast<juce::Button&> (button).getTooltip(); };

    writePreset ("b10", 1000.0f);

    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());

    EXPECT_EQ (tooltipOf (footer.getRandomButton()), "RANDOMISE PARAMETERS");
    EXPECT_EQ (tooltipOf (footer.getPreviousButton()), "PREVIOUS PRESET");
    EXPECT_EQ (tooltipOf (footer.getNextButton()), "NEXT PRESET");
    EXPECT_EQ (tooltipOf (footer.getMenuButton()), "SETTINGS");

    // A factory preset has no file; "INIT" has none either.
    footer.updatePresetName (processor.presetState.name());
    // A new processor starts on a factory preset, so this is the tooltip before anything is
    // loaded.
    EXPECT_EQ (tooltipOf (footer.getPresetButton()), "FACTORY PRESET");
    processor.presetState.setName ("INIT");
    footer.updatePresetName (processor.presetState.name());
    EXPECT_EQ (tooltipOf (footer.getPresetButton()), "");

    const auto list = footer.getPresetList();
    footer.loadPresetAt (list, userIndexOf (list, "b10"));
    // The display name is passed here, as it may carry the edit mark; the tooltip must still lead
    // to the file itself.
    footer.updatePresetName (processor.presetState.displayName (processor.apvts));
    EXPECT_EQ (tooltipOf (footer.getPresetButton()), presetFileFor ("b10").getFullPathName());
}

TEST_F (FooterTest, UndoAndRedoButtonsFollowTheHistoryAndKeysReachThem)
{
    QuillmoorAudioProcessor processor;
    MainComponent panel (processor.editorContext());
    auto& footer = panel.footer;
    // The getters hand out const references, while getTooltip needs a non-const button.
    auto& undo = const_cast<tswk::gui::IconButtonControl&> (footer.getUndoButton());
    auto& redo = const_cast<tswk::gui::IconButtonControl&> (footer.getRedoButton());

    // Greyed while there is nothing to take back or bring back.
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Nothing to undo");

    const auto cutoff = value (processor, "Cutoff");
    footer.randomiseParameters();
    const auto randomised = value (processor, "Cutoff");
    // Were the draw to match the old cutoff, the comparisons below could not tell undone from
    // redone.
    ASSERT_NE (randomised, cutoff);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Undo Randomise");
    // Many parameters change, but a single undo must bring them all back.
    EXPECT_EQ (processor.editHistory.numSteps(), 1) << "the randomiser's draws are one step";

    undo.onClick();
    // The step moves from the undo side to the redo side, which swaps which button is enabled.
    EXPECT_EQ (value (processor, "Cutoff"), cutoff);
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_TRUE (redo.isEnabled());
    EXPECT_EQ (redo.getTooltip(), "Redo Randomise");

    // Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+Z undoes.
    const auto command = juce::ModifierKeys::commandModifier;
    // The keys go straight to the panel, so no focus or window is needed. The cutoff alternates:
    // redo gives the random value, undo the old one, redo the random one again.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('z', juce::ModifierKeys (command | juce::ModifierKeys::shiftModifier), 'Z')));
    EXPECT_EQ (value (processor, "Cutoff"), randomised);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('z', command, 'z')));
    EXPECT_EQ (value (processor, "Cutoff"), cutoff);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('y', command, 'y')));
    EXPECT_EQ (value (processor, "Cutoff"), randomised);
    // Without the modifier the key is reported as not handled, so it can be passed on to others.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('z', {}, 'z')));
}

TEST_F (FooterTest, TheComparisonButtonShowsWhichSoundPlaysSwitchesAndCopies)
{
    QuillmoorAudioProcessor processor;
    Footer footer (processor.editorContext());
    auto& button = const_cast<juce::TextButton&> (footer.getComparisonButton());
    EXPECT_EQ (button.getButtonText(), "A");

    // B starts as A; an edit on B, then back to A, brings A back.
    const auto cutoffA = value (processor, "Cutoff");
    // The sound playing is copied to the other slot at first, so this switch changes the letter
    // but not the cutoff.
    footer.switchSound();
    EXPECT_EQ (button.getButtonText(), "B");
    EXPECT_EQ (value (processor, "Cutoff"), cutoffA);
    processor.apvts.getParameter ("Cutoff")->setValueNotifyingHost (0.9f);
    // Read back in real units, because 0.9 is a normalised value and the later comparison is not.
    const auto cutoffB = value (processor, "Cutoff");
    footer.switchSound();
    EXPECT_EQ (button.getButtonText(), "A");
    EXPECT_EQ (value (processor, "Cutoff"), cutoffA);

    // The copies, each one step: "Copy A to B" makes B this sound too.
    const auto entries = entriesOf (footer.buildComparisonMenu());
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, "Copy A to B");
    EXPECT_EQ (entries[1].text, "Copy B to A");

    // The argument is the slot copied from. A is playing, so B's sound overwrites it and is heard
    // at once, while the button stays on A.
    footer.copySound (SoundComparison::Slot::b);
    EXPECT_EQ (value (processor, "Cutoff"), cutoffB) << "B's sound now plays as A";
    EXPECT_EQ (processor.editHistory.undoDescription(), "Copy B to A");
    // The history now holds the switch to B, the edit, the switch to A and the copy. This undo
    // takes back the copy, so A's own cutoff returns; the next one takes back the switch to A.
    footer.undo();
    EXPECT_EQ (value (processor, "Cutoff"), cutoffA);
    footer.undo();
    EXPECT_EQ (button.getButtonText(), "B") << "the switch back to A undone";
}
