#include "engine/ParameterLayout.h"

namespace quillmoor
{

// "Dry/Wet" has no blanks here, unlike the "Dry / Wet" parameter itself.
const char* const modTargetNamePrefixes[numModTargets] { "Cutoff", "Resonance", "Rate", "Bits", "Dry/Wet" };

std::vector<ParameterSpec> parameterTable (const ParameterIDs& ids, const ParameterRanges& r)
{
    std::vector<ParameterSpec> table {
        { ids.cutoff,            "Cutoff",             r.cutoff,            11000.0f, "Hz" },
        { ids.resonance,         "Resonance",          r.resonance,         0.0f,     "%"  },
        { ids.filterType,        "Filter Type",        r.filterType,        0.0f,     {}   },
        { ids.drive,             "Drive",              r.drive,             0.0f,     "%"  },
        { ids.distortionRouting, "Distortion Routing", r.distortionRouting, 0.0f,     {}   },
        { ids.rate,              "Rate",               r.rate,              0.0f,     {}   },
        { ids.bits,              "Bits",               r.bits,              16.0f,    {}   },
        { ids.loFiRouting,       "LoFi Routing",       r.loFiRouting,       0.0f,     {}   },
        { ids.amplitude,         "Amp",                r.amplitude,         0.0f,     "dB" },
        { ids.dryWetMix,         "Dry / Wet",          r.dryWetMix,         100.0f,   "%"  },
    };

    for (int lfo = 0; lfo < 2; ++lfo)
    {
        const auto prefix = "LFO " + juce::String (lfo + 1);
        table.push_back ({ ids.lfoRate (lfo),       prefix + " RATE",        r.lfoRate,       1.0f, "Hz" });
        table.push_back ({ ids.lfoSyncedRate (lfo), prefix + " SYNCED RATE", r.lfoSyncedRate, 3.0f, {}   });
        table.push_back ({ ids.lfoSync (lfo),       prefix + " SYNC",        r.lfoSync,       0.0f, {}   });
        table.push_back ({ ids.lfoWave (lfo),       prefix + " WAVE",        r.lfoWave,       0.0f, {}   });
    }

    table.push_back ({ ids.lfosMix, "LFOs Mix", r.lfosMix, 50.0f, "%" });

    for (int target = 0; target < numModTargets; ++target)
    {
        const juce::String prefix (modTargetNamePrefixes[target]);
        table.push_back ({ ids.modSource (target), prefix + " Mod Source", r.modSource, 0.0f, {} });
        table.push_back ({ ids.modDepth (target),  prefix + " Mod Depth",  r.modDepth,  0.0f, {} });
    }

    return table;
}

void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const ParameterSpec& spec)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { spec.id, 1 },
        spec.name,
        spec.range,
        spec.defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel (spec.label)
            .withCategory (juce::AudioProcessorParameter::genericParameter)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ParameterIDs& ids, const ParameterRanges& ranges)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : parameterTable (ids, ranges))
        addFloatParameter (layout, spec);

    return layout;
}

} // namespace quillmoor
