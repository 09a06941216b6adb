/*
 * Checks the plugin's parameters from two sides: as a host sees them through the processor, and as
 * the code's own table and lookups describe them. A hand-written list of rows is matched by
 * position, so row i stands for the processor's parameter i and a changed order fails. The first
 * two tests walk that list, one after a reset to the defaults, one after moving the parameters to
 * spread-out positions. The other two check how ids, switches and modulation targets refer to one
 * another, and how set values land on a range's steps.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using quillmoor::QuillmoorAudioProcessor;

namespace
{
// The rows fill these members in declaration order, so a member added or moved here shifts the
// meaning of the values in the rows below.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // A skew of 1 is linear; below 1 the lower part of the range gets more of the travel. JUCE
    // raises the normalised position to the power 1 / skew: for Cutoff, position 0.5 becomes 0.5
    // squared = 0.25, which gives 80 + 0.25 * 17920 = 4560.
    float start, end, interval, skew;
    float defaultValue;
    /** What a host shows at the default; the unit is in the text, so there is no label. */
    const char* defaultText;
    bool automatable = true;
};

// The parameter set as a host lists it, written out independently of the code.
const ExpectedParameter expectedParameters[] {
    { "Cutoff",                 "Cutoff",               80.0f,  18000.0f, 1.0f,   0.5f, 11000.0f, "11.0 kHz"              },
    { "Resonance",              "Resonance",            0.0f,   100.0f,   0.1f,   0.8f, 0.0f,     "0 %"                   },
    { "Filter_Type",            "Filter Type",          0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Low-pass"              },
    { "Drive",                  "Drive",                0.0f,   100.0f,   0.1f,   0.5f, 0.0f,     "0 %"                   },
    { "Distortion_Routing",     "Distortion Routing",   0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     "Shaper before filter"  },
    { "Rate",                   "Rate",                 0.0f,   64.0f,    1.0f,   0.7f, 0.0f,     "Off"                   },
    { "Bits",                   "Bits",                 1.0f,   16.0f,    1.0f,   1.0f, 16.0f,    "Off"                   },
    { "LoFi_Routing",           "LoFi Routing",         0.0f,   2.0f,     1.0f,   1.0f, 0.0f,     "Hold then crush"       },
    { "Amplitude",              "Amp",                  -60.0f, 6.0f,     0.001f, 1.5f, 0.0f,     "0.0 dB"                },
    { "Dry_Wet_Mix",            "Dry / Wet",            0.0f,   100.0f,   0.1f,   1.0f, 100.0f,   "100 %"                 },
    { "LFO_1_Rate",             "LFO 1 RATE",           0.01f,  60.0f,    0.01f,  0.5f, 1.0f,     "1.00 Hz"               },
    { "LFO_1_Synced_Rate",      "LFO 1 SYNCED RATE",    0.0f,   17.0f,    1.0f,   1.0f, 3.0f,     "1 BAR"                 },
    { "LFO_1_Sync",             "LFO 1 SYNC",           0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "LFO_1_Wave",             "LFO 1 WAVE",           0.0f,   6.0f,     1.0f,   1.0f, 0.0f,     "Sine"                  },
    { "LFO_2_Rate",             "LFO 2 RATE",           0.01f,  60.0f,    0.01f,  0.5f, 1.0f,     "1.00 Hz"               },
    { "LFO_2_Synced_Rate",      "LFO 2 SYNCED RATE",    0.0f,   17.0f,    1.0f,   1.0f, 3.0f,     "1 BAR"                 },
    { "LFO_2_Sync",             "LFO 2 SYNC",           0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "LFO_2_Wave",             "LFO 2 WAVE",           0.0f,   6.0f,     1.0f,   1.0f, 0.0f,     "Sine"                  },
    { "LFOs_Mix",               "LFOs Mix",             0.0f,   100.0f,   0.1f,   1.0f, 50.0f,    "50 %"                  },
    { "Cutoff_Mod_Source",      "Cutoff Mod Source",    0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "Cutoff_Mod_Depth",       "Cutoff Mod Depth",     0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     "0 %"                   },
    { "Resonance_Mod_Source",   "Resonance Mod Source", 0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "Resonance_Mod_Depth",    "Resonance Mod Depth",  0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     "0 %"                   },
    { "Rate_Mod_Source",        "Rate Mod Source",      0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "Rate_Mod_Depth",         "Rate Mod Depth",       0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     "0 %"                   },
    { "Bits_Mod_Source",        "Bits Mod Source",      0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "Bits_Mod_Depth",         "Bits Mod Depth",       0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     "0 %"                   },
    { "Dry_Wet_Mix_Mod_Source", "Dry/Wet Mod Source",   0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off"                   },
    { "Dry_Wet_Mix_Mod_Depth",  "Dry/Wet Mod Depth",    0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     "0 %"                   },
    { "Oversampling",           "Oversampling",         0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     "Off",                  false },
};
} // namespace

TEST (ParameterTable, ProcessorHoldsEveryParameterInHostOrder)
{
    // A new instance starts at the start-up preset; a reset brings the defaults.
    QuillmoorAudioProcessor processor;
    quillmoor::PresetState::initialiseParameters (processor.apvts, quillmoor::PresetState::Gestures::none);
    const auto& parameters = processor.getParameters();

    // Has to be fatal: the loop indexes the expected rows with the processor's count, so a longer
    // parameter list would read past the array. The table holds 30 rows.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (parameter->isAutomatable(), expected.automatable);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // Defaults go through the skewed normalised form, so allow float rounding
        // (Amplitude's 0 dB comes back as a few millionths of a dB).
        const float tolerance = 1.0e-5f * juce::jmax (1.0f, std::abs (expected.defaultValue));
        // AudioParameterFloat overrides getDefaultValue privately, so the call goes through the
        // public base class. It gives a normalised value, which the range turns back into real
        // units.
        const auto* base = static_cast<juce::AudioProcessorParameter*> (parameter);
        // The tolerance grows with the default: 0.11 for Cutoff at 11000, and 0.00001 for a
        // default of 0, where the floor of 1 keeps it from shrinking to nothing.
        EXPECT_NEAR (range.convertFrom0to1 (base->getDefaultValue()), expected.defaultValue, tolerance);
        EXPECT_NEAR (parameter->get(), expected.defaultValue, tolerance);

        // The audio thread reads the real-range value behind the cached pointer.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (expected.id)->load(), expected.defaultValue, tolerance);
    }
}

// Guards the mapping from parameter order to slots in the settings: a value written through the
// host interface has to come back at the same index.
TEST (ParameterTable, BlockSettingsFollowEveryParameter)
{
    // Each parameter to a value of its own: the settings the audio thread
    // reads must see exactly that parameter's value in that parameter's slot.
    QuillmoorAudioProcessor processor;
    const auto& parameters = processor.getParameters();

    // With 30 parameters the positions are 1/31, 2/31 and so on up to 30/31, so no parameter is
    // set to position 0 or 1.
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost ((float) (i + 1) / (float) (parameters.size() + 1));

    const auto settings = processor.currentSettings();

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        // Compared exactly: both sides should be the same stored float, with no conversion in
        // between that could round it.
        EXPECT_EQ (settings.values[(size_t) i], processor.apvts.getRawParameterValue (expected.id)->load());
    }
}

// Works on the code's own table instead of the expected rows, and checks that the lookups by id,
// by modulation target and by LFO lead to the right rows.
TEST (ParameterTable, RowsAgreeWithEachOther)
{
    using namespace quillmoor;

    // Switches name every whole value of their range, and nothing else has names.
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        if (row.isSwitch())
        {
            EXPECT_EQ (row.interval, 1.0f);
            // A switch from 0 to 3 needs 3 - 0 + 1 = 4 names. With an interval of 1, each whole
            // value then has one name and none is left over.
            EXPECT_EQ (row.choices.count, (int) (row.end - row.start) + 1);
        }
        EXPECT_EQ (parameterWithId (row.id).has_value(), true);
        // Compares addresses, so the lookup has to return this very row. Two rows sharing an id
        // would fail here, because one id can lead to just one of them.
        EXPECT_EQ (&infoOf (*parameterWithId (row.id)), &row);
    }
    // Cutoff_Mod is the start of two real ids, Cutoff_Mod_Source and Cutoff_Mod_Depth, so a lookup
    // that accepted a prefix would be caught here.
    EXPECT_FALSE (parameterWithId ("Cutoff_Mod").has_value());

    // The randomiser's fixed sequence: 24 draws, in this order.
    const char* randomised[] {
        "Cutoff", "Cutoff_Mod_Depth", "Cutoff_Mod_Source", "Resonance", "Resonance_Mod_Depth", "Resonance_Mod_Source",
        "Distortion_Routing", "Filter_Type", "Rate", "Rate_Mod_Depth", "Rate_Mod_Source", "Bits", "Bits_Mod_Depth",
        "Bits_Mod_Source", "LoFi_Routing", "LFO_1_Rate", "LFO_1_Synced_Rate", "LFO_1_Sync", "LFO_1_Wave",
        "LFO_2_Rate", "LFO_2_Synced_Rate", "LFO_2_Sync", "LFO_2_Wave", "LFOs_Mix",
    };
    // The order differs from the host's, with each depth before its source. Left out are Drive,
    // Amplitude, Dry_Wet_Mix with its two modulation parameters, and Oversampling: the 6 between
    // these 24 and the full 30.
    const auto order = randomisedParameters();
    ASSERT_EQ (order.size(), std::size (randomised));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (idOf (order[i]), randomised[i]);

    // Modulation targets: their parameters, and the ceilings in the engine's units.
    struct Target { ModTarget target; const char* parameter; const char* source; const char* depth; float ceiling; };
    // Cutoff, Rate and Bits have the upper end of their parameter range as ceiling, while
    // Resonance and Dry_Wet_Mix, which run to 100 as parameters, have a ceiling of 1.
    const Target targets[] {
        { ModTarget::cutoff,    "Cutoff",      "Cutoff_Mod_Source",      "Cutoff_Mod_Depth",      18000.0f },
        { ModTarget::resonance, "Resonance",   "Resonance_Mod_Source",   "Resonance_Mod_Depth",   1.0f },
        { ModTarget::rate,      "Rate",        "Rate_Mod_Source",        "Rate_Mod_Depth",        64.0f },
        { ModTarget::bits,      "Bits",        "Bits_Mod_Source",        "Bits_Mod_Depth",        16.0f },
        { ModTarget::dryWetMix, "Dry_Wet_Mix", "Dry_Wet_Mix_Mod_Source", "Dry_Wet_Mix_Mod_Depth", 1.0f },
    };
    for (const auto& t : targets)
    {
        SCOPED_TRACE (t.parameter);
        EXPECT_EQ (idOf (infoOf (t.target).parameter), t.parameter);
        EXPECT_EQ (idOf (infoOf (t.target).source), t.source);
        EXPECT_EQ (idOf (infoOf (t.target).depth), t.depth);
        EXPECT_EQ (ceilingOf (t.target), t.ceiling);
    }

    EXPECT_EQ (idOf (lfoParameter (1, Param::lfo1SyncedRate)), "LFO_2_Synced_Rate");
}

TEST (ParameterTable, DiscreteValuesSnapToTheirInterval)
{
    QuillmoorAudioProcessor processor;
    auto* filterType = processor.apvts.getParameter ("Filter_Type");

    // A host value that lands on 1.6 is stored as 2, which is band-pass.
    filterType->setValueNotifyingHost (1.6f / 3.0f);
    // Position 1.6 / 3 is about 0.533, which on a range of 0 to 3 is 1.6; the interval of 1 rounds
    // it to 2.
    EXPECT_FLOAT_EQ (processor.currentSettings()[quillmoor::Param::filterType], 2.0f);

    auto* amplitude = processor.apvts.getParameter ("Amplitude");
    amplitude->setValueNotifyingHost (0.0f);
    // Position 0 is the start of the range whatever the skew, so Amplitude's skew of 1.5 plays no
    // part and its 0.001 step leaves -60 as it is.
    EXPECT_FLOAT_EQ (processor.currentSettings()[quillmoor::Param::amplitude], -60.0f);
}
