/*
 * Exercises presets and preferences on the real file system, through processors that are built,
 * saved and loaded. The files live in a maker folder that the fixture deletes before and after
 * each test, so a test begins with no user preset and the start-up preset comes from the built-in
 * bank. Order matters: a new processor picks its start-up preset from what is on disk at that
 * moment, so files have to be written before the instance that should see them. Round trips are
 * compared through a second processor, so that nothing left in the first one can pass for a
 * successful load.
 */
#include "state/FactoryBank.h"
#include "state/Preferences.h"
#include "state/PresetLibrary.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
/** Every test starts from an empty preset folder in the temporary HOME. */
struct PresetLibrary : ::testing::Test
{
    // Removes the whole maker folder with the presets in it, so HOME (the application data folder
    // on Windows) has to be a scratch one; with a real one the user's own presets would go too.
    void SetUp() override { makerDirectory().deleteRecursively(); }
    // Leaves nothing for later tests in the same run: a left-over User_Default would change how
    // their processors start.
    void TearDown() override { makerDirectory().deleteRecursively(); }

    /** Writes a preset from a fresh processor with the given values. */
    static void writePreset (const juce::String& name, ParameterValues values)
    {
        // Values not listed come from the start-up preset, so what this instance holds depends on
        // the presets already on disk.
        QuillmoorAudioProcessor source;
        setParameters (source, values);
        presetsDirectory().createDirectory();
        ASSERT_TRUE (savePresetFile (source.apvts.copyState(), presetFileFor (name)).wasOk());
    }

    // Gives real units, not normalised ones. The id has to exist, as JUCE returns null for an
    // unknown one.
    static float value (QuillmoorAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }
};
}

TEST_F (PresetLibrary, FolderAndPreferencesLiveUnderTheUserConfigFolder)
{
#if JUCE_WINDOWS
    // The roaming application data folder, as the system's environment names it.
    const wchar_t* appData = _wgetenv (L"APPDATA");
    ASSERT_NE (appData, nullptr);
    const juce::File config { juce::String (appData) };
#else
    const auto config = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
#endif
    EXPECT_EQ (presetsDirectory(), config.getChildFile ("Tessaly_Works/Presets/Quillmoor"));
    EXPECT_EQ (getDefaultPresetFile().getFileName(), "User_Default.qmp");
    EXPECT_EQ (presetFileFor ("Lead.2").getFileName(), "Lead.2.qmp");

    QuillmoorAudioProcessor processor;
    ASSERT_NE (processor.propertiesFile, nullptr);
    EXPECT_EQ (processor.propertiesFile->getFile(), config.getChildFile ("Tessaly_Works/Quillmoor.prefs"));
}

#if JUCE_WINDOWS
TEST_F (PresetLibrary, ASavedPresetLandsInTheRoamingAppDataFolderAndLoadsBack)
{
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Cutoff", 2345.0f }, { "Bits", 7.0f }, { "LFO_2_Wave", 4.0f } });
    ASSERT_TRUE (processor.presetState.savePresetAs (processor.apvts, presetFileFor ("Roaming")).wasOk());

    // Looked up through the system's own path, not through JUCE's folder lookup.
    const wchar_t* appData = _wgetenv (L"APPDATA");
    ASSERT_NE (appData, nullptr);
    const auto saved = std::filesystem::path (appData) / L"Tessaly_Works" / L"Presets" / L"Quillmoor" / L"Roaming.qmp";
    ASSERT_TRUE (std::filesystem::is_regular_file (saved)) << saved.string();

    QuillmoorAudioProcessor other;
    // The calls whose seeds are compared afterwards pass the processor as third argument; those
    // that look at parameters alone leave it out.
    ASSERT_TRUE (loadPresetFile (juce::File (juce::String (saved.wstring().c_str())), other.apvts, &other).wasOk());
    EXPECT_EQ (other.lfoSeeds(), processor.lfoSeeds());
    for (const char* id : { "Cutoff", "Bits", "LFO_2_Wave" })
        EXPECT_EQ (value (other, id), value (processor, id)) << id;
}
#endif

namespace
{
/** What lies under `home`, but the dconf cache that GLib's gsettings leaves
    when JUCE asks it for the desktop theme (any JUCE window does). */
juce::StringArray everythingUnder (const juce::File& home)
{
    const auto cache = home.getChildFile (".cache");
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        // Skips .cache itself, its dconf folder and what lies in that; isAChildOf is false for the
        // folder itself, hence the separate test. Anything else under .cache still counts:
        // .cache/dconf/user is skipped, .cache/other is listed.
        if (file != cache && ! file.isAChildOf (cache.getChildFile ("dconf")) && file != cache.getChildFile ("dconf"))
            paths.add (file.getFullPathName());
    }
    // A directory walk has no fixed order, so two listings of the same files match reliably only
    // once they are sorted.
    paths.sort (false);
    return paths;
}
}

TEST_F (PresetLibrary, BuildingAnInstanceWritesNothingInHome)
{
    // Hosts make instances only to read them, and so does the LV2 build step
    // on the build machine: none of that may leave files behind.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto before = everythingUnder (home);
    {
        // The inner scope ends the editor and the processor before the second listing, so files
        // written on destruction count as well.
        QuillmoorAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        // Declared after the processor and so destroyed before it, as JUCE requires of an editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    }
    EXPECT_EQ (everythingUnder (home).joinIntoString ("\n"), before.joinIntoString ("\n"));
    EXPECT_FALSE (makerDirectory().exists());
}

TEST_F (PresetLibrary, TheFolderAppearsWithTheFirstSave)
{
    QuillmoorAudioProcessor processor;
    ASSERT_FALSE (presetsDirectory().exists());

    EXPECT_TRUE (processor.presetState.saveAsDefault (processor.apvts).wasOk());
    EXPECT_TRUE (getDefaultPresetFile().existsAsFile());
}

// Follows the start-up choice through its three steps by adding files between instances. The files
// written earlier stay on disk, so each new one has to win over the previous choice.
TEST_F (PresetLibrary, StartUpPrefersTheUserDefaultThenDazarAvo)
{
    // No preset folder at all: the bank's Dazar_Avo.
    const auto& bank = factoryPresets()[0];
    ASSERT_STREQ (bank.name, "Dazar_Avo");
    const auto banksCutoff = (float) juce::parseXML (juce::String::fromUTF8 (bank.data, bank.size))
                                 ->getChildByAttribute ("id", "Cutoff")->getDoubleAttribute ("value");
    // If the bank held 500 too, the checks further down could not tell the user's file from the
    // bank's preset.
    ASSERT_NE (banksCutoff, 500.0f);
    {
        QuillmoorAudioProcessor fresh;
        EXPECT_EQ (fresh.presetState.name(), "Dazar_Avo");
        EXPECT_EQ (fresh.presetState.factoryIndex(), 0);
        EXPECT_EQ (value (fresh, "Cutoff"), banksCutoff);
    }

    // The user's own Dazar_Avo comes before the bank's.
    writePreset ("Dazar_Avo", { { "Cutoff", 500.0f } });
    {
        QuillmoorAudioProcessor withStartup;
        EXPECT_EQ (withStartup.presetState.name(), "Dazar_Avo");
        // The name is the same for both, so the index tells them apart: -1 for the user's file, 0
        // for the bank's preset.
        EXPECT_EQ (withStartup.presetState.factoryIndex(), -1);
        EXPECT_EQ (value (withStartup, "Cutoff"), 500.0f);
    }

    writePreset ("User_Default", { { "Cutoff", 700.0f } });
    QuillmoorAudioProcessor withDefault;
    EXPECT_EQ (withDefault.presetState.name(), "User_Default");
    EXPECT_EQ (value (withDefault, "Cutoff"), 700.0f);
}

TEST_F (PresetLibrary, ListsNaturallyAndNavigatesWithWrapAround)
{
    // Bits is set to the length of the name, so the loaded value shows which file was read: 3 for
    // b10, 6 for Lead.2.
    for (const char* name : { "b10", "B2", "a1", "Lead.2" })
        writePreset (name, { { "Bits", (float) juce::String (name).length() } });
    // Two decoys: a file with another extension, and a folder with the right one. Neither may
    // appear in the list.
    presetsDirectory().getChildFile ("notes.txt").replaceWithText ("not a preset");
    presetsDirectory().getChildFile ("folder.qmp").createDirectory();

    const auto names = getPresetNames();
    // Case is ignored and digits compare as numbers: B2 comes before b10 because 2 is less than
    // 10, where comparing character by character would put b10 first.
    EXPECT_EQ (names, juce::StringArray ({ "a1", "B2", "b10", "Lead.2" }));

    QuillmoorAudioProcessor processor;
    auto& presets = processor.presetState;
    auto& apvts = processor.apvts;

    // While the name is not in the list, previous and next do nothing.
    presets.setName ("INIT");
    EXPECT_TRUE (presets.selectNextPreset (apvts).wasOk());
    EXPECT_EQ (presets.name(), "INIT");

    EXPECT_TRUE (presets.loadPresetAt (apvts, names, 3).wasOk());
    EXPECT_EQ (presets.name(), "Lead.2");
    EXPECT_EQ (value (processor, "Bits"), 6.0f);

    // The one list runs through the bank, then the user's files, and round.
    presets.selectNextPreset (apvts);
    EXPECT_EQ (presets.name(), "Dazar_Avo");
    EXPECT_EQ (presets.factoryIndex(), 0);
    presets.selectNextPreset (apvts);
    EXPECT_EQ (presets.name(), "Warm_Lowpass");
    // From Warm_Lowpass the first step back reaches Dazar_Avo, and the second leaves the bank for
    // Lead.2 at the end of the user's files.
    presets.selectPreviousPreset (apvts);
    presets.selectPreviousPreset (apvts);
    EXPECT_EQ (presets.name(), "Lead.2");
    presets.selectPreviousPreset (apvts);
    EXPECT_EQ (presets.name(), "b10");
    EXPECT_EQ (value (processor, "Bits"), 3.0f);
}

TEST_F (PresetLibrary, SaveAsForcesTheExtensionAndRoundTrips)
{
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Cutoff", 1234.0f }, { "Filter_Type", 3.0f }, { "Amplitude", -7.5f },
                                { "Rate_Mod_Source", 2.0f }, { "Rate_Mod_Depth", 0.25f } });

    // What the dialog returns, the file written and the name it gets: the
    // extension is added after the whole name, never in place of a part of it.
    const struct { const char* chosen; const char* written; const char* name; } cases[] {
        { "Bass", "Bass.qmp", "Bass" },
        { "Bass.QMP", "Bass.qmp", "Bass" },
        { "Lead.2", "Lead.2.qmp", "Lead.2" },
        { "Bass.txt", "Bass.txt.qmp", "Bass.txt" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // Emptied for each case, so that a file count of 1 means this save wrote one file and no
        // stray sibling.
        makerDirectory().deleteRecursively();
        const auto chosen = presetsDirectory().getChildFile (c.chosen);
        EXPECT_TRUE (processor.presetState.savePresetAs (processor.apvts, chosen).wasOk());
        EXPECT_EQ (processor.presetState.name(), c.name);
        EXPECT_EQ (presetFileFor (c.name), presetsDirectory().getChildFile (c.written));
        EXPECT_EQ (presetsDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
        EXPECT_TRUE (presetsDirectory().getChildFile (c.written).existsAsFile());
    }

    const auto file = presetsDirectory().getChildFile ("Bass.txt.qmp");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quillmoor LFO_Seeds=\"")) << text;
    // What ends in a quote and a bracket here is the root's opening tag, so Amplitude has to be
    // its first child, on a new line with two spaces of indent.
    EXPECT_TRUE (text.contains ("\">\r\n  <PARAM id=\"Amplitude\"")) << text;
    EXPECT_FALSE (text.contains ("Preset_Name"));

    QuillmoorAudioProcessor other;
    ASSERT_TRUE (loadPresetFile (file, other.apvts, &other).wasOk());
    EXPECT_EQ (other.lfoSeeds(), processor.lfoSeeds());
    for (auto* parameter : processor.getParameters())
    {
        auto* p = static_cast<juce::AudioParameterFloat*> (parameter);
        // Exact equality: the text in the file has to hold enough digits to give back the same
        // float.
        EXPECT_EQ (other.apvts.getRawParameterValue (p->getParameterID())->load(), p->get()) << p->getParameterID();
    }
}

TEST_F (PresetLibrary, SavingADottedNameBesideItsStemKeepsBoth)
{
    writePreset ("Lead", { { "Cutoff", 400.0f } });

    QuillmoorAudioProcessor processor;
    setParameter (processor, "Cutoff", 4000.0f);
    // Treating .2 as the extension would turn Lead.2 into Lead.qmp and overwrite the preset
    // written first.
    ASSERT_TRUE (processor.presetState.savePresetAs (processor.apvts, presetsDirectory().getChildFile ("Lead.2")).wasOk());
    EXPECT_EQ (processor.presetState.name(), "Lead.2");
    EXPECT_EQ (getPresetNames(), juce::StringArray ({ "Lead", "Lead.2" }));

    for (const auto& [name, cutoff] : { std::pair { "Lead", 400.0f }, std::pair { "Lead.2", 4000.0f } })
    {
        QuillmoorAudioProcessor other;
        ASSERT_TRUE (loadPresetFile (presetFileFor (name), other.apvts).wasOk()) << name;
        EXPECT_EQ (value (other, "Cutoff"), cutoff) << name;
    }
}

TEST_F (PresetLibrary, FailuresReturnTheirMessagesAndChangeNothing)
{
    QuillmoorAudioProcessor processor;
    setParameter (processor, "Drive", 40.0f);

    const auto garbage = presetsDirectory().getChildFile ("Broken.qmp");
    garbage.replaceWithText ("<Quillmoor><PARAM id=");

    // Whole XML, but ending inside a multi-byte character: not text.
    const auto notText = presetsDirectory().getChildFile ("NotText.qmp");
    const char cut[] = "<Quillmoor><PARAM id=\"Drive\" value=\"0\"/></Quillmoor>\xc3";
    // One byte less than the array drops the terminating zero, so that the file ends in the lone
    // lead byte.
    notText.replaceWithData (cut, sizeof (cut) - 1);

    // Cut-off markup, bad encoding and a missing file end in one message. Drive at 40 is the
    // witness: NotText.qmp would set it to 0 if it were applied.
    for (const auto& file : { garbage, notText, presetsDirectory().getChildFile ("Missing.qmp") })
    {
        const auto result = loadPresetFile (file, processor.apvts);
        EXPECT_EQ (result.getErrorMessage(), "Invalid preset file supplied, could not load preset.");
        EXPECT_EQ (value (processor, "Drive"), 40.0f);
    }

    // The name still follows the choice, so previous/next carry on from it.
    processor.presetState.loadPresetAt (processor.apvts, { "Broken" }, 0);
    EXPECT_EQ (processor.presetState.name(), "Broken");

    presetsDirectory().createDirectory();
    // A plain file stands where the target's parent folder should be, so the folder cannot be made
    // and the write has to fail.
    const auto blocked = presetsDirectory().getChildFile ("NotAFolder");
    blocked.replaceWithText ("file");
    EXPECT_EQ (savePresetFile (processor.apvts.copyState(), blocked.getChildFile ("x.qmp")).getErrorMessage(),
               "Could not write preset to file.");
    // A default ValueTree is invalid in JUCE, and is refused with a message of its own rather than
    // as a write error.
    EXPECT_EQ (savePresetFile (juce::ValueTree(), presetsDirectory().getChildFile ("y.qmp")).getErrorMessage(),
               "Invalid preset data supplied, failed to save preset.");
}

TEST_F (PresetLibrary, NonFiniteValuesNeverReachAParameter)
{
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Cutoff", 900.0f }, { "Resonance", 20.0f }, { "Drive", 30.0f }, { "Bits", 5.0f },
                                { "Dry_Wet_Mix", 60.0f }, { "LFOs_Mix", 20.0f }, { "Amplitude", -6.0f } });
    const float amplitude = value (processor, "Amplitude");

    presetsDirectory().createDirectory();
    const auto file = presetsDirectory().getChildFile ("Hostile.qmp");
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quillmoor>"
                          "<PARAM id=\"Cutoff\" value=\"nan\"/><PARAM id=\"Resonance\" value=\"inf\"/>"
                          "<PARAM id=\"Drive\" value=\"loud\"/><PARAM id=\"Bits\" value=\"400\"/>"
                          "<PARAM id=\"Rate\" value=\"3\"/><PARAM id=\"Resonance~ value9\"/>"
                          "<PARAM id=\"Dry_Wet_Mix\" value=\".\"/><PARAM id=\"LFOs_Mix\" value=\" - \"/>"
                          "<PARAM id=\"Amplitude\" value=\"1e15000000590\"/><PARAM id=\"Cutoff_Mod_Depth\" value=\"2.5e-0000000000001\"/>"
                          "<PARAM id=\"Bits\" value=\"nan\"/></Quillmoor>");

    // A second element for a parameter is dropped: the first was the one checked.
    ASSERT_TRUE (loadPresetFile (file, processor.apvts).wasOk());
    EXPECT_EQ (value (processor, "Cutoff"), 900.0f);
    EXPECT_EQ (value (processor, "Resonance"), 20.0f);
    EXPECT_EQ (value (processor, "Drive"), 30.0f);
    EXPECT_EQ (value (processor, "Bits"), 16.0f); // finite but out of range: clamped
    // The ordinary value among the bad ones: a refused element must not stop its neighbours from
    // loading.
    EXPECT_EQ (value (processor, "Rate"), 3.0f);
    // No digit at all is no number either, though a lenient reading takes it for 0.
    EXPECT_EQ (value (processor, "Dry_Wet_Mix"), 60.0f);
    EXPECT_EQ (value (processor, "LFOs_Mix"), 20.0f);
    // An exponent too long to be any double's is no number (a lenient reading
    // would overflow on it); leading zeros make none too long.
    EXPECT_EQ (value (processor, "Amplitude"), amplitude);
    // The exponent is -1 once its leading zeros are ignored, so the number is 2.5 / 10 = 0.25.
    EXPECT_EQ (value (processor, "Cutoff_Mod_Depth"), 0.25f);

    // And the next saved state holds a number for every parameter.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    // Compared as numbers read from the saved state, where a stored nan would fail because it
    // equals nothing.
    for (const char* id : { "Dry_Wet_Mix", "LFOs_Mix", "Cutoff", "Drive", "Amplitude" })
        EXPECT_EQ (xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"), value (processor, id)) << id;
}

TEST_F (PresetLibrary, OnlyParamElementsReachAParameter)
{
    // The value tree looks a parameter's element up by its id alone, so an
    // element of another kind naming it must not slip past the checks.
    QuillmoorAudioProcessor processor;
    setParameters (processor, { { "Cutoff", 900.0f }, { "Drive", 30.0f } });

    presetsDirectory().createDirectory();
    const auto file = presetsDirectory().getChildFile ("Disguised.qmp");
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quillmoor>"
                          "<PCRAM id=\"Drive\" value=\"1e15000000590\"/><OTHER id=\"Cutoff\" value=\"nan\"/>"
                          "<PARAM id=\"Cutoff\" value=\"1234\"/></Quillmoor>");

    ASSERT_TRUE (loadPresetFile (file, processor.apvts).wasOk());
    // The first element naming Cutoff is the OTHER one; had it been taken as the parameter's
    // element, the 1234 after it would have been dropped as a duplicate.
    EXPECT_EQ (value (processor, "Cutoff"), 1234.0f);
    EXPECT_EQ (value (processor, "Drive"), 30.0f);
}

TEST_F (PresetLibrary, InitialiseParametersKeepsTheName)
{
    QuillmoorAudioProcessor processor;
    processor.presetState.setName ("Mine");
    setParameters (processor, { { "Cutoff", 300.0f }, { "Bits_Mod_Source", 3.0f }, { "Bits_Mod_Depth", 0.9f } });

    for (auto gestures : { PresetState::Gestures::aroundEachChange, PresetState::Gestures::none })
    {
        PresetState::initialiseParameters (processor.apvts, gestures);
        EXPECT_EQ (value (processor, "Cutoff"), 11000.0f);
        EXPECT_EQ (value (processor, "Bits_Mod_Source"), 0.0f);
        EXPECT_EQ (value (processor, "Bits_Mod_Depth"), 0.0f);
        EXPECT_EQ (processor.presetState.name(), "Mine");
        // Moves Cutoff off its default again, so that the second pass has something to reset.
        setParameter (processor, "Cutoff", 300.0f);
    }
}

TEST_F (PresetLibrary, SavedDefaultStartsEveryNewInstance)
{
    QuillmoorAudioProcessor processor;
    setParameter (processor, "LFOs_Mix", 12.0f);
    ASSERT_TRUE (processor.presetState.saveAsDefault (processor.apvts).wasOk());
    // Saving as the default does not rename the running instance, which keeps the name it started
    // with.
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");

    QuillmoorAudioProcessor next;
    EXPECT_EQ (next.presetState.name(), "User_Default");
    EXPECT_EQ (value (next, "LFOs_Mix"), 12.0f);
    EXPECT_EQ (next.lfoSeeds(), processor.lfoSeeds());
}

TEST_F (PresetLibrary, PreferencesKeepTheEditorSize)
{
    {
        // The scope closes the first file object, so the second one has to read the values from
        // disk.
        auto prefs = createPreferencesFile();
        EXPECT_EQ (prefs->getIntValue (PreferenceKeys::editorWidth, 640), 640);
        prefs->setValue (PreferenceKeys::editorWidth, 960);
        prefs->setValue (PreferenceKeys::editorHeight, 600);
        EXPECT_TRUE (prefs->saveIfNeeded());
    }

    auto reopened = createPreferencesFile();
    // The fallbacks 640 and 400 differ from the stored 960 and 600, so a lost value cannot pass.
    EXPECT_EQ (reopened->getIntValue (PreferenceKeys::editorWidth, 640), 960);
    EXPECT_EQ (reopened->getIntValue (PreferenceKeys::editorHeight, 400), 600);

    const auto xml = juce::parseXML (preferencesFileLocation());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
}
