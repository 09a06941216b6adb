#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

using quillmoor::QuillmoorAudioProcessor;

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    float defaultValue;
    const char* label;
};

// The parameter set as a host lists it, written out independently of the code.
const ExpectedParameter expectedParameters[] {
    { "Cutoff",                 "Cutoff",               80.0f,  18000.0f, 1.0f,   0.5f, 11000.0f, "Hz" },
    { "Resonance",              "Resonance",            0.0f,   100.0f,   0.1f,   0.8f, 0.0f,     "%"  },
    { "Filter_Type",            "Filter Type",          0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Drive",                  "Drive",                0.0f,   100.0f,   0.1f,   0.5f, 0.0f,     "%"  },
    { "Distortion_Routing",     "Distortion Routing",   0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Rate",                   "Rate",                 0.0f,   64.0f,    1.0f,   0.7f, 0.0f,     ""   },
    { "Bits",                   "Bits",                 1.0f,   16.0f,    1.0f,   1.0f, 16.0f,    ""   },
    { "LoFi_Routing",           "LoFi Routing",         0.0f,   2.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Amplitude",              "Amp",                  -60.0f, 6.0f,     0.001f, 1.5f, 0.0f,     "dB" },
    { "Dry_Wet_Mix",            "Dry / Wet",            0.0f,   100.0f,   0.1f,   1.0f, 100.0f,   "%"  },
    { "LFO_1_Rate",             "LFO 1 RATE",           0.01f,  60.0f,    0.01f,  0.5f, 1.0f,     "Hz" },
    { "LFO_1_Synced_Rate",      "LFO 1 SYNCED RATE",    0.0f,   17.0f,    1.0f,   1.0f, 3.0f,     ""   },
    { "LFO_1_Sync",             "LFO 1 SYNC",           0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "LFO_1_Wave",             "LFO 1 WAVE",           0.0f,   6.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "LFO_2_Rate",             "LFO 2 RATE",           0.01f,  60.0f,    0.01f,  0.5f, 1.0f,     "Hz" },
    { "LFO_2_Synced_Rate",      "LFO 2 SYNCED RATE",    0.0f,   17.0f,    1.0f,   1.0f, 3.0f,     ""   },
    { "LFO_2_Sync",             "LFO 2 SYNC",           0.0f,   1.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "LFO_2_Wave",             "LFO 2 WAVE",           0.0f,   6.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "LFOs_Mix",               "LFOs Mix",             0.0f,   100.0f,   0.1f,   1.0f, 50.0f,    "%"  },
    { "Cutoff_Mod_Source",      "Cutoff Mod Source",    0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Cutoff_Mod_Depth",       "Cutoff Mod Depth",     0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     ""   },
    { "Resonance_Mod_Source",   "Resonance Mod Source", 0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Resonance_Mod_Depth",    "Resonance Mod Depth",  0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     ""   },
    { "Rate_Mod_Source",        "Rate Mod Source",      0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Rate_Mod_Depth",         "Rate Mod Depth",       0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     ""   },
    { "Bits_Mod_Source",        "Bits Mod Source",      0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Bits_Mod_Depth",         "Bits Mod Depth",       0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     ""   },
    { "Dry_Wet_Mix_Mod_Source", "Dry/Wet Mod Source",   0.0f,   3.0f,     1.0f,   1.0f, 0.0f,     ""   },
    { "Dry_Wet_Mix_Mod_Depth",  "Dry/Wet Mod Depth",    0.0f,   1.0f,     0.001f, 1.0f, 0.0f,     ""   },
};
} // namespace

TEST (ParameterTable, ProcessorHoldsEveryParameterInHostOrder)
{
    QuillmoorAudioProcessor processor;
    const auto& parameters = processor.getParameters();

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
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.start);
        EXPECT_FLOAT_EQ (range.end, expected.end);
        EXPECT_FLOAT_EQ (range.interval, expected.interval);
        EXPECT_FLOAT_EQ (range.skew, expected.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // Defaults go through the skewed normalised form, so allow float rounding
        // (Amplitude's 0 dB comes back as a few millionths of a dB).
        const float tolerance = 1.0e-5f * juce::jmax (1.0f, std::abs (expected.defaultValue));
        const auto* base = static_cast<juce::AudioProcessorParameter*> (parameter);
        EXPECT_NEAR (range.convertFrom0to1 (base->getDefaultValue()), expected.defaultValue, tolerance);
        EXPECT_NEAR (parameter->get(), expected.defaultValue, tolerance);

        // The audio thread reads the real-range value behind the cached pointer.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (expected.id)->load(), expected.defaultValue, tolerance);
    }
}

TEST (ParameterTable, RawPointersFollowTheirParameters)
{
    QuillmoorAudioProcessor processor;
    const auto& raw = processor.rawParameters;
    const auto& ids = processor.parameterIDs;

    std::vector<std::pair<juce::String, std::atomic<float>*>> expected {
        { "Cutoff", raw.cutoff }, { "Resonance", raw.resonance }, { "Filter_Type", raw.filterType },
        { "Drive", raw.drive }, { "Distortion_Routing", raw.distortionRouting }, { "Rate", raw.rate },
        { "Bits", raw.bits }, { "LoFi_Routing", raw.loFiRouting }, { "Amplitude", raw.amplitude },
        { "Dry_Wet_Mix", raw.dryWetMix }, { "LFOs_Mix", raw.lfosMix },
    };

    for (int lfo = 0; lfo < 2; ++lfo)
    {
        const auto prefix = "LFO_" + juce::String (lfo + 1);
        expected.push_back ({ prefix + "_Rate", raw.lfoRate[(size_t) lfo] });
        expected.push_back ({ prefix + "_Synced_Rate", raw.lfoSyncedRate[(size_t) lfo] });
        expected.push_back ({ prefix + "_Sync", raw.lfoSync[(size_t) lfo] });
        expected.push_back ({ prefix + "_Wave", raw.lfoWave[(size_t) lfo] });
    }

    const char* targets[] { "Cutoff", "Resonance", "Rate", "Bits", "Dry_Wet_Mix" };
    for (size_t t = 0; t < 5; ++t)
    {
        expected.push_back ({ juce::String (targets[t]) + "_Mod_Source", raw.modSource[t] });
        expected.push_back ({ juce::String (targets[t]) + "_Mod_Depth", raw.modDepth[t] });
        EXPECT_EQ (ids.modTargetIds()[t], targets[t]);
    }

    ASSERT_EQ (expected.size(), 29u);

    for (const auto& [id, pointer] : expected)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (pointer, processor.apvts.getRawParameterValue (id));
    }
}

TEST (ParameterTable, DiscreteValuesSnapToTheirInterval)
{
    QuillmoorAudioProcessor processor;
    auto* filterType = processor.apvts.getParameter ("Filter_Type");

    // A host value that lands on 1.6 is stored as 2, which is band-pass.
    filterType->setValueNotifyingHost (1.6f / 3.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters.filterType->load(), 2.0f);

    auto* amplitude = processor.apvts.getParameter ("Amplitude");
    amplitude->setValueNotifyingHost (0.0f);
    EXPECT_FLOAT_EQ (processor.rawParameters.amplitude->load(), -60.0f);
}
