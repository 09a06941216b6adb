// Host states and preset files written by earlier versions keep loading: each
// file of tests/data/old-files restores into a new instance with every
// parameter value, the preset name and the LFO seeds its manifest (NAME.expected,
// beside it) records, and saving again gives the same bytes.
//
// The corpus is kept as written, so it stays what an older version wrote.
// QUILLMOOR_WRITE_OLD_FILES=1 writes the files of the cases below (and copies
// the factory presets) that are not kept yet, never touching a kept one: add
// a case for a new parameter or setting, run it, and commit the new files.

#include "state/PresetLibrary.h"
#include "state/SoundComparison.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

using namespace quillmoor;
using namespace quillmoor::test;

namespace
{
const juce::File corpus { QUILLMOOR_OLD_FILES_DIR };

/** Parameters added after files were first saved: an old file may lack them,
    a new instance then gives them their defaults, and saving again adds them.
    Oversampling came after version 1.4.0's first states and presets. */
const std::set<juce::String> parametersAddedLater { "Oversampling" };

/** What a file must restore. */
struct Manifest
{
    juce::String presetName;
    LfoSeeds seeds {};
    // Holds only the parameters the file itself contains. A missing ID is information:
    // expectRestored then expects the default, or reports a failure.
    std::map<juce::String, float> values;
};

// Nine significant digits identify any float: 0.999f is written as 0.999000013 and reads back as
// the same bits, which the exact comparison in expectRestored needs.
juce::String formatValue (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value); // enough digits to read back the same float
    return text;
}

// Writes one "key value" line per entry, in the order of parameterTable rather than the map's,
// with the value after the first space as readManifest expects.
juce::String manifestText (const juce::String& fileName, const Manifest& m)
{
    juce::String text;
    text << "# What " << fileName << " restores: the preset name, the LFO seeds, then each parameter's value.\n"
         << "preset_name " << m.presetName << "\n"
         << "lfo_seeds " << lfoSeedsToText (m.seeds) << "\n";
    // A parameter that was erased from the values gets no line at all, so reading the manifest
    // back leaves it missing too.
    for (const auto& info : parameterTable)
        if (const auto found = m.values.find (info.id); found != m.values.end())
            text << info.id << " " << formatValue (found->second) << "\n";
    return text;
}

// Undoes manifestText. A file that is not there reads as empty text and gives a manifest without
// values, which the tests check for before using it. Seeds that cannot be read become 0 and 0.
Manifest readManifest (const juce::File& file)
{
    Manifest m;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        // Splits at the first space only, so a name may contain spaces: "preset_name Patched
        // Cables" gives the key preset_name and the name "Patched Cables".
        const auto key = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        if (key == "preset_name")
            m.presetName = rest;
        else if (key == "lfo_seeds")
            m.seeds = lfoSeedsFromText (rest).value_or (LfoSeeds {});
        else
            m.values[key] = std::strtof (rest.toRawUTF8(), nullptr);
    }
    return m;
}

/** Every parameter's value in its own units, by ID. */
std::map<juce::String, float> valuesOf (QuillmoorAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (const auto& info : parameterTable)
        values[info.id] = processor.apvts.getRawParameterValue (info.id)->load();
    return values;
}

// Uses EXPECT rather than ASSERT, so one run lists every parameter that came back wrong.
void expectRestored (QuillmoorAudioProcessor& processor, const Manifest& expected)
{
    EXPECT_EQ (processor.presetState.name(), expected.presetName);
    EXPECT_EQ (processor.lfoSeeds(), expected.seeds);

    // Each parameter in the table falls into one of three cases: recorded, so it must match
    // exactly; listed in parametersAddedLater, so it must have its default; or neither, which
    // fails. A new parameter therefore has to be added to that list before the older files pass.
    for (const auto& info : parameterTable)
    {
        const float actual = processor.apvts.getRawParameterValue (info.id)->load();
        if (const auto found = expected.values.find (info.id); found != expected.values.end())
            EXPECT_EQ (actual, found->second) << info.id;
        else if (parametersAddedLater.count (info.id) > 0)
            EXPECT_EQ (actual, info.defaultValue) << info.id << ", missing from the file, takes its default";
        else
            ADD_FAILURE() << info.id << " is missing from the file but was not added later";
    }
}

/** The re-saved XML less the later parameters, and A/B (which came after
    version 1.4.0's files too), that the old file did not have. */
void removeParametersTheOldFileLacks (juce::XmlElement& saved, const juce::XmlElement& old)
{
    // An element is taken out of the new XML only when the old one lacks it. If the old file has
    // an Oversampling value, it stays and is compared like the rest.
    for (const auto& id : parametersAddedLater)
        if (old.getChildByAttribute ("id", id) == nullptr)
            if (auto* param = saved.getChildByAttribute ("id", id))
                saved.removeChildElement (param, true);

    if (old.getChildByName (comparisonTag.toString()) == nullptr)
        if (auto* comparison = saved.getChildByName (comparisonTag.toString()))
            saved.removeChildElement (comparison, true);
}

// The generated host states ------------------------------------------------

struct StateCase
{
    // The stem of the file name: "defaults" becomes defaults.state, with defaults.expected beside
    // it.
    juce::String name;
    juce::String presetName;
    LfoSeeds seeds;
    // Sets the parameters on a new processor. The case's seeds and preset name are put in
    // afterwards by writeState.
    std::function<void (QuillmoorAudioProcessor&)> apply;
    // When true, writeState strips the later parameters from both the state and its manifest,
    // which gives a file that lacks them.
    bool withoutParametersAddedLater = false;
};

// valueFor may return no value, which leaves that parameter as it was. This is how a case picks
// out only switches, or everything but switches.
void setEach (QuillmoorAudioProcessor& processor, const std::function<std::optional<float> (const ParameterInfo&)>& valueFor)
{
    for (const auto& info : parameterTable)
        if (const auto value = valueFor (info))
            setParameter (processor, info.id, *value);
}

std::vector<StateCase> stateCases()
{
    // Shared by two cases, so the same sound is kept once with the later parameters and once
    // without them.
    const auto modulation = [] (QuillmoorAudioProcessor& p)
    {
        setParameters (p, { { "Cutoff", 2400.0f }, { "Resonance", 63.5f }, { "LFO_1_Wave", 5.0f }, { "LFO_2_Sync", 1.0f },
                            { "LFO_2_Synced_Rate", 9.0f }, { "LFOs_Mix", 27.3f },
                            { "Cutoff_Mod_Source", 1.0f }, { "Cutoff_Mod_Depth", 0.25f },
                            { "Resonance_Mod_Source", 2.0f }, { "Resonance_Mod_Depth", 0.5f },
                            { "Rate_Mod_Source", 3.0f }, { "Rate_Mod_Depth", 0.125f },
                            { "Bits_Mod_Source", 1.0f }, { "Bits_Mod_Depth", 0.999f },
                            { "Dry_Wet_Mix_Mod_Source", 2.0f }, { "Dry_Wet_Mix_Mod_Depth", 0.001f } });
    };

    // The two extremes cases skip switches, which the numbered files below cover. Their seeds put
    // 0 and the largest 32-bit value in each position. One name holds characters that XML must
    // escape, the other bytes outside ASCII. That literal is split before "de" because d and e are
    // hex digits and would otherwise be read as part of the escape.
    std::vector<StateCase> cases {
        { "defaults", "INIT", { 1u, 2u }, [] (QuillmoorAudioProcessor&) {} },
        { "modulation", "Patched Cables", { 123456789u, 987654321u }, modulation },
        { "before-oversampling", "Saved Before Oversampling", { 42u, 4242u }, modulation, true },
        { "extremes-min", "Min <all> & \"quoted\"", { 0u, 4294967295u },
          [] (QuillmoorAudioProcessor& p) { setEach (p, [] (const ParameterInfo& i) -> std::optional<float> { if (i.isSwitch()) return {}; return i.start; }); } },
        { "extremes-max", juce::CharPointer_UTF8 ("Max \xc3\x9cnic\xc3\xb8" "de"), { 4294967295u, 0u },
          [] (QuillmoorAudioProcessor& p) { setEach (p, [] (const ParameterInfo& i) -> std::optional<float> { if (i.isSwitch()) return {}; return i.end; }); } },
    };

    // Every switch at every value: file k puts each switch at value k, wrapped
    // round its count, so the longest switch (the synced rates) sets the number.
    int mostValues = 0;
    for (const auto& info : parameterTable)
        if (info.isSwitch())
            mostValues = juce::jmax (mostValues, info.choices.count);

    // The number is padded to two digits, so the files sort in numeric order. The seeds change
    // with k, for example 15839 and 3999999998 for k = 2, so no two of these files share a pair.
    for (int k = 0; k < mostValues; ++k)
        cases.push_back ({ "switches-" + juce::String (k).paddedLeft ('0', 2), "Switches " + juce::String (k),
                           { (uint32_t) (k * 7919 + 1), (uint32_t) (4000000000u - (uint32_t) k) },
                           [k] (QuillmoorAudioProcessor& p)
                           {
                               // With k = 5, a switch of three values gets start + 5 % 3, its
                               // third value. Shorter switches so repeat while the longest goes
                               // through its values once.
                               setEach (p, [k] (const ParameterInfo& i) -> std::optional<float>
                                        { if (! i.isSwitch()) return {}; return i.start + (float) (k % i.choices.count); });
                           } });
    return cases;
}

juce::File statesFolder() { return corpus.getChildFile ("states"); }
juce::File presetsFolder() { return corpus.getChildFile ("presets"); }
juce::File manifestFor (const juce::File& file) { return file.withFileExtension ("expected"); }

void writeState (const StateCase& c)
{
    const auto file = statesFolder().getChildFile (c.name + ".state");
    // A kept file is left alone, along with its manifest, so running the writer again only adds
    // what is new.
    if (file.existsAsFile())
        return;

    QuillmoorAudioProcessor processor;
    c.apply (processor);
    processor.setLfoSeeds (c.seeds);
    processor.presetState.setName (c.presetName);

    // Read back from the processor rather than copied from the case, so the manifest records the
    // values the parameters really took.
    Manifest m { c.presetName, c.seeds, valuesOf (processor) };
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    if (c.withoutParametersAddedLater)
    {
        // As the version before these parameters wrote it.
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        for (const auto& id : parametersAddedLater)
        {
            // The element and the manifest entry go together. If only one went, the manifest would
            // no longer describe the file it stands beside.
            xml->removeChildElement (xml->getChildByAttribute ("id", id), true);
            m.values.erase (id);
        }
        blob.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    }

    file.getParentDirectory().createDirectory();
    // A failed ASSERT returns from this function only, and the caller goes on with its next case.
    // The state is written first, so a failure here leaves no new manifest.
    ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    // The line ending is fixed to "\n", so the manifest has the same bytes on whichever system
    // writes it.
    ASSERT_TRUE (manifestFor (file).replaceWithText (manifestText (file.getFileName(), m), false, false, "\n"));
}

// Loads the preset only to learn its values and seeds. The file itself is copied byte for byte and
// not saved again, so it stays as it was written. The caller has already skipped presets that are
// kept.
void writePreset (const juce::File& factoryPreset)
{
    QuillmoorAudioProcessor processor;
    ASSERT_TRUE (loadPresetFile (factoryPreset, processor.apvts, &processor).wasOk());

    const auto file = presetsFolder().getChildFile (factoryPreset.getFileName());
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (factoryPreset.copyFileTo (file));

    // A preset's name is its file name without the extension, and the loading test looks it up by
    // that name.
    const Manifest m { factoryPreset.getFileNameWithoutExtension(), processor.lfoSeeds(), valuesOf (processor) };
    ASSERT_TRUE (manifestFor (file).replaceWithText (manifestText (file.getFileName(), m), false, false, "\n"));
}

juce::Array<juce::File> corpusFiles (const juce::File& folder, const juce::String& pattern)
{
    // The order in which a folder lists its files depends on the file system, so sorting keeps
    // runs and their messages comparable.
    auto files = folder.findChildFiles (juce::File::findFiles, false, pattern);
    files.sort();
    return files;
}
} // namespace

// A writer in the form of a test. It is defined first, so in googletest's default order the two
// tests below already check the files it has just added.
TEST (OldFiles, WriteTheCorpusWhenAsked)
{
    if (juce::SystemStats::getEnvironmentVariable ("QUILLMOOR_WRITE_OLD_FILES", {}) != "1")
        GTEST_SKIP() << "set QUILLMOOR_WRITE_OLD_FILES=1 to write tests/data/old-files";

    for (const auto& c : stateCases())
        writeState (c);

    for (const auto& preset : juce::File (QUILLMOOR_PRESETS_DIR).findChildFiles (juce::File::findFiles, false, "*.qmp"))
        if (! presetsFolder().getChildFile (preset.getFileName()).existsAsFile())
            writePreset (preset);
}

TEST (OldFiles, HostStatesRestoreExactlyAndSaveTheSameBytes)
{
    const auto files = corpusFiles (statesFolder(), "*.state");
    // With a missing or empty folder the loop below would check nothing and pass, so a least
    // number of files is required.
    EXPECT_GE (files.size(), 20);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto expected = readManifest (manifestFor (file));
        ASSERT_FALSE (expected.values.empty()) << "no manifest";

        juce::MemoryBlock old;
        ASSERT_TRUE (file.loadFileAsData (old));

        // A new processor for each file, so no value can be left over from the file before.
        QuillmoorAudioProcessor processor;
        processor.setStateInformation (old.getData(), (int) old.getSize());
        expectRestored (processor, expected);

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto oldXml = juce::AudioProcessor::getXmlFromBinary (old.getData(), (int) old.getSize());
        auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (oldXml, nullptr);
        ASSERT_NE (savedXml, nullptr);
        removeParametersTheOldFileLacks (*savedXml, *oldXml);

        juce::MemoryBlock comparable;
        // Both sides are compared as binary blobs, so the order of elements and attributes and the
        // text of each value count, not just what they mean.
        juce::AudioProcessor::copyXmlToBinary (*savedXml, comparable);
        EXPECT_TRUE (comparable == old) << "saved again:\n" << savedXml->toString().toStdString();
    }
}

TEST (OldFiles, PresetsLoadExactlyAndSaveTheSameText)
{
    const auto files = corpusFiles (presetsFolder(), "*.qmp");
    EXPECT_GE (files.size(), 12);

    // Loaded the way the footer loads them: from the user's preset folder, by name.
    presetsDirectory().createDirectory();
    // All files are copied before the first one is loaded, so getPresetNames lists the complete
    // set each time.
    for (const auto& file : files)
        ASSERT_TRUE (file.copyFileTo (presetFileFor (file.getFileNameWithoutExtension())));

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto expected = readManifest (manifestFor (file));
        ASSERT_FALSE (expected.values.empty()) << "no manifest";

        QuillmoorAudioProcessor processor;
        const auto names = getPresetNames();
        // The index is looked up in the same list that is passed in, since loadPresetAt takes a
        // position and not a name.
        ASSERT_TRUE (processor.presetState.loadPresetAt (processor.apvts, names, names.indexOf (expected.presetName)).wasOk());
        expectRestored (processor, expected);

        // Saved to a temporary file, which is deleted at the end of each pass, so neither the
        // corpus nor the copied preset is overwritten.
        const juce::TemporaryFile resaved (".qmp");
        ASSERT_TRUE (processor.presetState.savePresetAs (processor.apvts, resaved.getFile()).wasOk());
        const auto oldXml = juce::parseXML (file);
        auto savedXml = juce::parseXML (resaved.getFile());
        ASSERT_NE (oldXml, nullptr);
        ASSERT_NE (savedXml, nullptr);
        removeParametersTheOldFileLacks (*savedXml, *oldXml);

        // The trimmed XML is written out again, because the comparison is of the file's whole
        // text, with its layout and declaration.
        const juce::TemporaryFile comparable (".qmp");
        ASSERT_TRUE (savedXml->writeTo (comparable.getFile()));
        EXPECT_EQ (comparable.getFile().loadFileAsString(), file.loadFileAsString());
    }

    // Takes the copies out of the user's preset folder again, so later tests do not find them
    // there.
    for (const auto& file : files)
        presetFileFor (file.getFileNameWithoutExtension()).deleteFile();
}
