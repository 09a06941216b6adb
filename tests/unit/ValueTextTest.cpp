/*
 * Checks the words that parameters show and the words they accept. Two tables hold the expected
 * pairs, one from value to text and one from typed text to value, and the tests run them through
 * the processor's parameter objects and also through valueToText and textToValue directly, so both
 * routes must agree. Further tests walk parameterTable itself, which brings a newly added
 * parameter under test and makes it fail until shownTexts has an example for it.
 */
#include "plugin/PluginProcessor.h"
#include "params/ValueText.h"

#include <gtest/gtest.h>

using namespace quillmoor;

namespace
{
/** The processor's own parameter objects, which hosts and the editor's attachments read. */
struct ParameterTexts : ::testing::Test
{
    // The fixture is built anew for each test, so values set in one never reach another.
    QuillmoorAudioProcessor processor;

    // The id must exist: getParameter gives null for an unknown one, and it is dereferenced here.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.apvts.getParameter (id); }

    // Takes a value in the parameter's own units and passes it through the normalised 0 to 1 form,
    // as a host does, so the text also has to survive that conversion's rounding.
    juce::String textAt (const char* id, float value)
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (value), 0);
    }

    // The way back: the text gives a normalised value, which is turned into real units so that the
    // tables can state plain numbers.
    float valueFor (const char* id, const juce::String& text)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};

struct Shown
{
    const char* id;
    float value;
    const char* text;
};

// One or more values of every parameter, as a host and the editor show them.
const Shown shownTexts[] {
    { "Cutoff", 450.0f, "450 Hz" }, { "Cutoff", 1200.0f, "1.20 kHz" }, { "Cutoff", 12345.0f, "12.3 kHz" },
    { "Resonance", 35.0f, "35 %" }, { "Resonance", 35.5f, "35.5 %" },
    { "Filter_Type", 2.0f, "Band-pass" },
    { "Drive", 100.0f, "100 %" },
    { "Distortion_Routing", 1.0f, "Shaper after filter" },
    { "Rate", 0.0f, "Off" }, { "Rate", 1.0f, "2 samples" }, { "Rate", 64.0f, "65 samples" },
    { "Bits", 12.0f, "12 bits" }, { "Bits", 1.0f, "1 bit" }, { "Bits", 16.0f, "Off" },
    { "LoFi_Routing", 2.0f, "Signal times lo-fi" },
    { "Amplitude", -6.0f, "-6.0 dB" }, { "Amplitude", 0.0f, "0.0 dB" }, { "Amplitude", 3.0f, "+3.0 dB" },
    { "Amplitude", -60.0f, "-60.0 dB" },
    { "Dry_Wet_Mix", 75.0f, "75 %" },
    { "LFO_1_Rate", 0.25f, "0.25 Hz" }, { "LFO_1_Rate", 60.0f, "60.00 Hz" },
    { "LFO_1_Synced_Rate", 11.0f, "1/16" }, { "LFO_1_Synced_Rate", 3.0f, "1 BAR" },
    { "LFO_1_Sync", 1.0f, "On" },
    { "LFO_1_Wave", 4.0f, "Triangle" },
    { "LFO_2_Rate", 12.5f, "12.50 Hz" },
    { "LFO_2_Synced_Rate", 0.0f, "8 BARS" },
    { "LFO_2_Sync", 0.0f, "Off" },
    { "LFO_2_Wave", 6.0f, "Smooth random" },
    { "LFOs_Mix", 50.0f, "50 %" },
    { "Cutoff_Mod_Source", 3.0f, "LFO MIX" },
    { "Cutoff_Mod_Depth", 0.35f, "35 %" }, { "Cutoff_Mod_Depth", 0.355f, "35.5 %" },
    { "Resonance_Mod_Source", 1.0f, "LFO 1" },
    { "Resonance_Mod_Depth", 1.0f, "100 %" },
    { "Rate_Mod_Source", 2.0f, "LFO 2" },
    { "Rate_Mod_Depth", 0.5f, "50 %" },
    { "Bits_Mod_Source", 0.0f, "Off" },
    { "Bits_Mod_Depth", 0.001f, "0.1 %" },
    { "Dry_Wet_Mix_Mod_Source", 3.0f, "LFO MIX" },
    { "Dry_Wet_Mix_Mod_Depth", 0.25f, "25 %" },
    { "Oversampling", 3.0f, "8x" },
};

struct Typed
{
    const char* id;
    const char* text;
    std::optional<float> value; // nothing: the text reads as nothing
};

// Numbers outside the range are clamped (40000 gives 18000), while an unknown word or a wrong unit
// is refused. Names match in any case and by a part, if that part fits one name only; a full match
// beats a partial one, so "1/8" gives 9 although "1/8d" contains it. A number can also pick a
// switch position by index. The literal with the Unicode minus sign is split in two because the
// hex escape would otherwise swallow the 6.
const Typed typedTexts[] {
    { "Cutoff", "800", 800.0f }, { "Cutoff", "800 Hz", 800.0f }, { "Cutoff", "800hz", 800.0f },
    { "Cutoff", "1.2k", 1200.0f }, { "Cutoff", "1.2 kHz", 1200.0f }, { "Cutoff", "  1,2 KHZ ", 1200.0f },
    { "Cutoff", "40000", 18000.0f }, { "Cutoff", "10", 80.0f },
    { "Amplitude", "-6", -6.0f }, { "Amplitude", "\xe2\x88\x92" "6 dB", -6.0f }, { "Amplitude", "+3", 3.0f },
    { "Resonance", "35", 35.0f }, { "Resonance", "35.5 %", 35.5f }, { "Resonance", "35%", 35.0f },
    { "Cutoff_Mod_Depth", "35 %", 0.35f }, { "Cutoff_Mod_Depth", "35", 0.35f },
    { "LFO_1_Rate", "0.25", 0.25f }, { "LFO_1_Rate", "2 Hz", 2.0f },
    { "Rate", "off", 0.0f }, { "Rate", "2 samples", 1.0f }, { "Rate", "1", 0.0f },
    { "Bits", "12 bits", 12.0f }, { "Bits", "12", 12.0f }, { "Bits", "OFF", 16.0f },
    { "Cutoff_Mod_Source", "lfo 2", 2.0f }, { "Cutoff_Mod_Source", "LFO MIX", 3.0f }, { "Cutoff_Mod_Source", "mix", 3.0f },
    { "Cutoff_Mod_Source", "off", 0.0f },
    { "LFO_1_Synced_Rate", "1/8", 9.0f }, { "LFO_1_Synced_Rate", "1/8d", 8.0f }, { "LFO_1_Synced_Rate", "1 bar", 3.0f },
    { "LFO_1_Synced_Rate", "8 bars", 0.0f },
    { "Filter_Type", "band", 2.0f }, { "Filter_Type", "low pass", 0.0f }, { "Filter_Type", "NOTCH", 3.0f },
    { "Filter_Type", "1", 1.0f },
    { "LFO_1_Wave", "smooth", 6.0f }, { "LFO_1_Wave", "random", 5.0f }, { "LFO_1_Wave", "5", 5.0f },
    { "LFO_1_Sync", "on", 1.0f }, { "LFO_1_Sync", "0", 0.0f },
    { "Distortion_Routing", "after", 1.0f }, { "LoFi_Routing", "mixed", 1.0f },
    { "Oversampling", "4x", 2.0f },

    { "Cutoff", "garbage", std::nullopt }, { "Cutoff", "", std::nullopt }, { "Cutoff", "800 dB", std::nullopt },
    { "Cutoff", "k", std::nullopt }, { "Amplitude", "loud", std::nullopt }, { "Resonance", "35 Hz", std::nullopt },
    { "Filter_Type", "pass", std::nullopt },          // every name has it
    { "LFO_1_Wave", "ramp", std::nullopt },            // two of them
    { "Cutoff_Mod_Source", "lfo", std::nullopt },      // three of them
    { "LFO_1_Synced_Rate", "16", std::nullopt },       // "1/16" and "1/16d"
    { "Filter_Type", "7", std::nullopt }, { "Bits", "twelve", std::nullopt },
};
} // namespace

TEST_F (ParameterTexts, EveryParameterShowsItsValueInItsOwnWords)
{
    for (const auto& entry : shownTexts)
    {
        SCOPED_TRACE (juce::String (entry.id) + " " + juce::String (entry.value));
        // The first check goes through the normalised value, the second hands over the real one,
        // so a failure of only one tells which route is wrong.
        EXPECT_EQ (textAt (entry.id, entry.value), entry.text);
        EXPECT_EQ (valueToText (*parameterWithId (entry.id), entry.value), entry.text);
    }

    // Every parameter has an example above.
    for (const auto& row : parameterTable)
        EXPECT_TRUE (std::any_of (std::begin (shownTexts), std::end (shownTexts),
                                  [&] (const Shown& s) { return juce::String (s.id) == row.id; })) << row.id;
}

// Texts are compared, not values, because showing a value rounds it: 12345 Hz shows "12.3 kHz",
// which reads back as 12300 and shows the same text again.
TEST_F (ParameterTexts, TextsReadBackAsTheValuesTheyShow)
{
    // Across each range: text -> value -> text gives the same text back.
    for (const auto& row : parameterTable)
    {
        auto& p = parameter (row.id);
        // 201 evenly spaced positions with both ends included. On a switch many of them land on
        // the same name, which does no harm.
        for (int step = 0; step <= 200; ++step)
        {
            const auto text = p.getText ((float) step / 200.0f, 0);
            SCOPED_TRACE (juce::String (row.id) + " \"" + text + "\"");
            EXPECT_EQ (p.getText (p.getValueForText (text), 0), text);
        }
    }
}

TEST_F (ParameterTexts, TypedTextsMeanWhatAUserMeans)
{
    for (const auto& entry : typedTexts)
    {
        const auto text = juce::String::fromUTF8 (entry.text);
        SCOPED_TRACE (juce::String (entry.id) + " \"" + text + "\"");
        auto& p = parameter (entry.id);

        // Gives the parameter a known place to stay at when a text is refused. It is read back,
        // not assumed to be 0.3, because a stepped range can snap it to a nearby position.
        p.setValueNotifyingHost (0.3f);
        const float current = p.getValue();

        // The tolerance grows with the value: 0.12 at 1200 Hz, but 0.0001 for anything up to 1.
        if (entry.value.has_value())
            EXPECT_NEAR (valueFor (entry.id, text), *entry.value, 1.0e-4f * juce::jmax (1.0f, std::abs (*entry.value)));
        else
            EXPECT_EQ (p.getValueForText (text), current); // left where it was

        // getValueForText has to return some number, so a refusal looks the same as text that
        // names the current value. Only the optional from textToValue tells the two apart.
        EXPECT_EQ (textToValue (*parameterWithId (entry.id), text).has_value(), entry.value.has_value());
    }
}

TEST_F (ParameterTexts, SwitchesAreDiscreteWithOneStepPerName)
{
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        auto& p = parameter (row.id);
        EXPECT_EQ (p.isDiscrete(), row.isSwitch());

        if (row.isSwitch())
        {
            // Fatal, unlike the other checks: a wrong step count ends the whole test here, and the
            // remaining rows are not looked at.
            ASSERT_EQ (p.getNumSteps(), row.choices.count);
            EXPECT_EQ (p.getAllValueStrings().size(), row.choices.count);
            for (int i = 0; i < row.choices.count; ++i)
                EXPECT_EQ (p.getAllValueStrings()[i], row.choices[i]);
        }
    }
}
