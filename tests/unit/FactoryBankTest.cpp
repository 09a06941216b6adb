// The factory bank compiled into the plug-in: what it holds, how it starts a
// new instance, how it is listed beside the user's files, that it is
// read-only, and that loading any preset keeps the instance's Oversampling.

#include "hosting/MessagePump.h"
#include "state/FactoryBank.h"
#include "state/PresetLibrary.h"
#include "state/PresetList.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
// The tests hold the bank compiled into the plug-in against these files, so the folder must be
// present, with its README beside it, when the tests run as well as when they are built.
const juce::File committedFolder { QUILLMOOR_PRESETS_DIR };

// Takes the bare preset name and adds the extension, so a name from the bank leads straight to the
// file it must match.
juce::File committedFile (const juce::String& name) { return committedFolder.getChildFile (name + ".qmp"); }

/** Every test starts without a preset folder, as a new user does. */
struct FactoryBank : ::testing::Test
{
    // Clearing before as well as after keeps files left by an interrupted run out of the next
    // test's list. A test that wants user files therefore has to create the presets folder itself.
    void SetUp() override { makerDirectory().deleteRecursively(); }
    void TearDown() override { makerDirectory().deleteRecursively(); }
};

// Reads the value in the parameter's own units rather than 0..1, for example 4321 for a Cutoff set
// to that. The pointer is used at once, so id must name an existing parameter.
float value (QuillmoorAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

/** The preset names of the README's table, in its order. */
juce::StringArray readmeTableNames()
{
    juce::StringArray names;
    juce::StringArray lines;
    lines.addLines (committedFolder.getParentDirectory().getChildFile ("README.md").loadFileAsString());

    // The header line switches this on, the rule under it is skipped, and the next line that does
    // not begin with a bar and a space ends the table, so later tables add no names. A missing
    // README or a reworded header gives an empty list, which then differs from the bank's.
    bool inTable = false;
    for (const auto& line : lines)
    {
        if (line.startsWith ("| Preset | Sound |"))
            inTable = true;
        else if (inTable && line.startsWith ("|---"))
            continue;
        else if (inTable && line.startsWith ("| "))
            names.add (line.fromFirstOccurrenceOf ("| ", false, false).upToFirstOccurrenceOf (" |", false, false));
        else if (inTable)
            break;
    }
    return names;
}

// The suffix keeps a user file apart from a bank preset of the same name, so one comparison of
// strings checks name, origin and order together.
juce::StringArray namesOf (const PresetList& list)
{
    juce::StringArray names;
    for (const auto& entry : list)
        names.add (entry.name + (entry.isFactory() ? "" : " (user)"));
    return names;
}

juce::StringArray bankNames()
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets())
        names.add (preset.name);
    return names;
}

// The value is the parameter's own choice number, not the multiple: 2.0f selects 4x.
void setOversampling (QuillmoorAudioProcessor& processor, float factor) { setParameter (processor, "Oversampling", factor); }
} // namespace

TEST_F (FactoryBank, HoldsTheCommittedFilesInTheReadmesOrder)
{
    // StringArray compares element by element, so a preset in the wrong place fails just as a
    // missing one does.
    EXPECT_EQ (bankNames(), readmeTableNames());
    // The loop below finds a file for each bank preset; the count covers the other direction, a
    // file added to the folder but absent from the bank.
    EXPECT_EQ (committedFolder.findChildFiles (juce::File::findFiles, false, "*.qmp").size(), numFactoryPresets);

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        ASSERT_GT (preset.size, 0);
        EXPECT_TRUE (preset.isSameAs (committedFile (preset.name)));
    }
}

TEST_F (FactoryBank, EachLoadsExactlyTheValuesAndSeedsOfItsFile)
{
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        const auto xml = juce::parseXML (committedFile (preset.name));
        ASSERT_NE (xml, nullptr);

        // A new processor for each preset, so a value that a load failed to set cannot pass
        // because the preset before it left the right one behind.
        QuillmoorAudioProcessor processor;
        // Set before the load, so that finding the file's seeds afterwards shows the load replaced
        // these.
        processor.setLfoSeeds ({ 1u, 2u });
        ASSERT_TRUE (processor.presetState.loadFactoryPreset (processor.apvts, i).wasOk());
        EXPECT_EQ (processor.presetState.name(), preset.name);
        EXPECT_EQ (processor.presetState.factoryIndex(), i);
        EXPECT_EQ (lfoSeedsToText (processor.lfoSeeds()), xml->getStringAttribute (lfoSeedsTag));

        // Each plays as any load of its file's value stores it: a value
        // such as -6 dB goes to 0..1 and back, and JUCE's parameter
        // tree reads it back once more.
        ASSERT_EQ (xml->getNumChildElements(), processor.getParameters().size());
        // As the counts are equal, walking the file's elements also covers the processor's
        // parameters, so long as no id is repeated.
        for (auto* param : xml->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            const auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            // The expected value takes the same float rounding as the loaded one, which lets the
            // comparison be exact instead of needing a tolerance.
            const auto trip = [parameter] (float v) { return parameter->convertFrom0to1 (parameter->convertTo0to1 (v)); };
            EXPECT_EQ (value (processor, id), trip (trip ((float) param->getDoubleAttribute ("value")))) << id;
        }
    }
}

TEST_F (FactoryBank, GivesEachPresetsValuesAsItsFileHoldsThem)
{
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        const auto& preset = factoryPresets()[(size_t) i];
        SCOPED_TRACE (preset.name);
        const auto xml = juce::parseXML (committedFile (preset.name));
        ASSERT_NE (xml, nullptr);
        // Unlike the test above, there is no trip through 0..1 here: these values must equal the
        // file's decimals as converted to float.
        const auto values = factoryPresetValues (i);
        ASSERT_TRUE (values.has_value());
        // Element p belongs to parameterTable[p], so a change in the table's order has to reach
        // the values as well.
        for (size_t p = 0; p < values->size(); ++p)
            EXPECT_EQ ((*values)[p], (float) xml->getChildByAttribute ("id", parameterTable[p].id)->getDoubleAttribute ("value"))
                << parameterTable[p].id;
    }
    // Valid indices end at numFactoryPresets - 1; the first one past them gives an empty optional,
    // not a preset.
    EXPECT_FALSE (factoryPresetValues (numFactoryPresets).has_value());
}

TEST_F (FactoryBank, ANewUserStartsAtDazarAvoWithTheWholeBankListed)
{
    // Nothing is loaded explicitly: the constructor alone must arrive at bank entry 0, and with no
    // preset folder on disk.
    QuillmoorAudioProcessor processor;
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");
    EXPECT_EQ (processor.presetState.factoryIndex(), 0);
    EXPECT_FALSE (processor.presetState.isModified (processor.apvts));

    const auto list = getPresetList();
    EXPECT_EQ (namesOf (list), bankNames());
    EXPECT_EQ (processor.presetState.indexIn (list), 0);

    // Listing and starting wrote nothing.
    EXPECT_FALSE (makerDirectory().exists());
}

TEST_F (FactoryBank, UntouchedCopiesAreListedOnceOtherContentIsTheUsers)
{
    // What every earlier install left: the same bytes under the same names.
    presetsDirectory().createDirectory();
    for (const auto& preset : factoryPresets())
        ASSERT_TRUE (committedFile (preset.name).copyFileTo (presetFileFor (preset.name)));

    // Each preset now exists twice, in the bank and on disk. The equal lists show that identical
    // copies are left out rather than listed again as the user's.
    EXPECT_EQ (namesOf (getPresetList()), bankNames());
    {
        QuillmoorAudioProcessor processor;
        EXPECT_EQ (processor.presetState.factoryIndex(), 0) << "the user's untouched copy is the bank's preset";
    }

    // The same names with other content are the user's own, listed after the bank.
    for (const char* name : { "Dazar_Avo", "Crushed_Drums" })
    {
        // Both files end up with the start-up preset's values and a Cutoff of 321. The second pass
        // already starts from the Dazar_Avo saved by the first, so the file named Crushed_Drums
        // holds nothing of the bank's Crushed_Drums.
        QuillmoorAudioProcessor edited;
        setParameter (edited, "Cutoff", 321.0f);
        ASSERT_TRUE (savePresetFile (edited.apvts.copyState(), presetFileFor (name)).wasOk());
    }

    auto expected = bankNames();
    // The user's entries come in name order, although Dazar_Avo was saved first. The other copies
    // are still untouched and stay hidden.
    expected.addArray ({ "Crushed_Drums (user)", "Dazar_Avo (user)" });
    const auto list = getPresetList();
    EXPECT_EQ (namesOf (list), expected);

    // The user's Dazar_Avo is the one that starts a new instance, and is current.
    QuillmoorAudioProcessor processor;
    EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");
    // The name is the same in the bank and on disk, so only the index tells them apart; -1 means
    // the current preset is not a bank one.
    EXPECT_EQ (processor.presetState.factoryIndex(), -1);
    EXPECT_EQ (value (processor, "Cutoff"), 321.0f);
    // With 13 presets the bank takes 0 to 12, the user's Crushed_Drums is 13 and the user's
    // Dazar_Avo 14, which is numFactoryPresets + 1.
    EXPECT_EQ (processor.presetState.indexIn (list), numFactoryPresets + 1);

    // Each entry loads its own.
    ASSERT_TRUE (processor.presetState.loadPresetAt (processor.apvts, list, 0).wasOk());
    // Both entries are called Dazar_Avo, so the Cutoff shows which of them was loaded.
    EXPECT_NE (value (processor, "Cutoff"), 321.0f);
    EXPECT_EQ (processor.presetState.indexIn (list), 0);
}

TEST_F (FactoryBank, IsReadOnlySavingOffersAUserFile)
{
    const int warm = factoryIndexOf ("Warm_Lowpass");
    // Has to stop the test, because warm is later cast to size_t as an array index and a negative
    // value would become a huge one.
    ASSERT_GE (warm, 0);
    // Called on the spot, before anything is edited or saved, and on its own processor, so the
    // figure is the bank's value from before the save.
    const auto banksCutoff = [&]
    {
        QuillmoorAudioProcessor fresh;
        fresh.presetState.loadFactoryPreset (fresh.apvts, warm);
        return value (fresh, "Cutoff");
    }();

    QuillmoorAudioProcessor processor;
    ASSERT_TRUE (processor.presetState.loadFactoryPreset (processor.apvts, warm).wasOk());
    setParameter (processor, "Cutoff", 4321.0f);

    // The save dialog offers the user's file of the preset's name.
    ASSERT_TRUE (processor.presetState.savePresetAs (processor.apvts, presetFileFor ("Warm_Lowpass")).wasOk());
    EXPECT_TRUE (presetFileFor ("Warm_Lowpass").existsAsFile());
    // Saving under the bank preset's name moves the instance over to the user's file, so a later
    // comparison with the bank has to load the preset again.
    EXPECT_EQ (processor.presetState.factoryIndex(), -1);

    // The bank is as it was: the same bytes, the same sound.
    EXPECT_TRUE (factoryPresets()[(size_t) warm].isSameAs (committedFile ("Warm_Lowpass")));
    ASSERT_TRUE (processor.presetState.loadFactoryPreset (processor.apvts, warm).wasOk());
    EXPECT_EQ (value (processor, "Cutoff"), banksCutoff);

    // Both are listed, each loading its own.
    const auto list = getPresetList();
    // The lines below use the last entry and index numFactoryPresets, which exist only if the list
    // holds exactly one user file after the bank.
    ASSERT_EQ (list.size(), (size_t) numFactoryPresets + 1);
    EXPECT_EQ (list.back(), (PresetEntry { "Warm_Lowpass", -1 }));
    ASSERT_TRUE (processor.presetState.loadPresetAt (processor.apvts, list, numFactoryPresets).wasOk());
    EXPECT_EQ (value (processor, "Cutoff"), 4321.0f);
}

TEST_F (FactoryBank, LoadingAnyPresetKeepsTheChosenOversampling)
{
    presetsDirectory().createDirectory();
    // The content is a bank preset's, but the name is not in the bank, so loading "Mine" can only
    // mean the file.
    ASSERT_TRUE (committedFile ("Crushed_Drums").copyFileTo (presetFileFor ("Mine")));
    const auto file = juce::parseXML (committedFile ("Crushed_Drums"));
    ASSERT_NE (file, nullptr);
    const auto* fileSays = file->getChildByAttribute ("id", "Oversampling");
    ASSERT_NE (fileSays, nullptr);
    // The file must hold a value other than the 2 set below; otherwise a load that wrongly applied
    // the file's Oversampling would go unnoticed.
    ASSERT_EQ (fileSays->getDoubleAttribute ("value"), 0.0);

    using Load = std::function<void (QuillmoorAudioProcessor&)>;
    // The kinds that set a name all lead away from the start-up preset, since the loop takes a
    // changed name as proof that the load happened.
    const std::pair<const char*, Load> kinds[] {
        { "factory preset", [] (QuillmoorAudioProcessor& p) { p.presetState.loadFactoryPreset (p.apvts, 9); } },
        { "host's program", [] (QuillmoorAudioProcessor& p) { p.setCurrentProgram (4); } },
        { "user file", [] (QuillmoorAudioProcessor& p) { p.presetState.loadPresetAt (p.apvts, juce::StringArray ("Mine"), 0); } },
        { "next", [] (QuillmoorAudioProcessor& p) { p.presetState.selectNextPreset (p.apvts); } },
        { "file", [] (QuillmoorAudioProcessor& p) { loadPresetFile (committedFile ("Total_Meltdown"), p.apvts, &p); } },
    };

    for (const auto& [kind, load] : kinds)
    {
        SCOPED_TRACE (kind);
        QuillmoorAudioProcessor processor;
        const auto before = processor.presetState.name();
        // Must come before the load, as the point is that the load leaves it alone.
        setOversampling (processor, 2.0f); // 4x
        load (processor);
        EXPECT_EQ (value (processor, "Oversampling"), 2.0f);
        if (juce::String (kind) != "file") // the library's bare load names nothing
        {
            EXPECT_NE (processor.presetState.name(), before);
            // The kept Oversampling must not count as an edit, even where it differs from the
            // file's, as with "Mine", which holds 0.
            EXPECT_FALSE (processor.presetState.isModified (processor.apvts));
        }
    }

    // A host's project still keeps it.
    QuillmoorAudioProcessor source;
    // State saved by a host takes the other course from a preset: its Oversampling is restored,
    // here 3 into a new instance.
    setOversampling (source, 3.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    QuillmoorAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (value (restored, "Oversampling"), 3.0f);
}

TEST_F (FactoryBank, HostProgramsAreTheBank)
{
    QuillmoorAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), numFactoryPresets);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int i = 0; i < numFactoryPresets; ++i)
        EXPECT_EQ (processor.getProgramName (i), factoryPresets()[(size_t) i].name);
    EXPECT_EQ (processor.getProgramName (numFactoryPresets), "");

    // On the message thread a program loads at once.
    processor.setCurrentProgram (7);
    EXPECT_EQ (processor.getCurrentProgram(), 7);
    EXPECT_EQ (processor.presetState.name(), factoryPresets()[7].name);

    QuillmoorAudioProcessor reference;
    // The same preset loaded directly, to show that choosing a program gives the same values and
    // seeds as loading from the bank.
    reference.presetState.loadFactoryPreset (reference.apvts, 7);
    for (const auto& info : parameterTable)
        EXPECT_EQ (value (processor, info.id), value (reference, info.id)) << info.id;
    EXPECT_EQ (processor.lfoSeeds(), reference.lfoSeeds());

    // Numbers outside the bank change nothing; a user file keeps the last program's number.
    processor.setCurrentProgram (-1);
    // These two are the nearest numbers outside the range, one below 0 and one past the last.
    processor.setCurrentProgram (numFactoryPresets);
    EXPECT_EQ (processor.presetState.name(), factoryPresets()[7].name);
    processor.presetState.setName ("Elsewhere");
    EXPECT_EQ (processor.getCurrentProgram(), 7);
}

TEST_F (FactoryBank, AProgramChosenOffTheMessageThreadFollowsThereAndInASavedState)
{
    const auto& target = factoryPresets()[5];

    for (bool saveFirst : { false, true })
    {
        SCOPED_TRACE (saveFirst ? "state saved at once" : "message loop");
        QuillmoorAudioProcessor processor;
        // Joining makes the call complete before the checks read anything. This thread has not run
        // its message loop since, so the load cannot have happened yet.
        std::thread ([&] { processor.setCurrentProgram (5); }).join();

        // Noted, not yet loaded: the host already reads the new number.
        EXPECT_EQ (processor.getCurrentProgram(), 5);
        EXPECT_EQ (processor.presetState.name(), "Dazar_Avo");

        if (saveFirst)
        {
            juce::MemoryBlock state;
            // No message loop runs in this case, so saving itself has to carry out the noted
            // program first; otherwise the state would still name Dazar_Avo.
            processor.getStateInformation (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getChildByName ("Preset_Name")->getStringAttribute ("Preset_Name"), target.name);
        }
        else
        {
            // Waits one poll interval at a time and stops once the name changes. The limit of 100
            // rounds turns a load that never comes into a failed check below instead of a hang.
            for (int i = 0; i < 100 && processor.presetState.name() != target.name; ++i)
                runMessageLoopFor (QuillmoorAudioProcessor::programPollMilliseconds);
        }

        EXPECT_EQ (processor.presetState.name(), target.name);
        EXPECT_EQ (processor.presetState.factoryIndex(), 5);
        EXPECT_FALSE (processor.presetState.isModified (processor.apvts));
    }
}
