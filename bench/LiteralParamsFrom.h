/*
 * Carries a processor's current state over to the literal chain: one function loads the parameters
 * into a plain struct, the other overwrites the chain's LFO tables with the processor's, so that
 * both can render from the same inputs.
 */
#pragma once

#include "LiteralChain.h"
#include "engine/PluginProcessor.h"

namespace quillmoor::bench
{

/** The parameter values a processor holds right now, for the literal chain. */
inline LiteralParams literalParamsFrom (const QuillmoorAudioProcessor& processor)
{
    // Values are passed on as loaded, without scaling or rounding. Each load stands alone, so the
    // result is one consistent set only while no parameter changes during the call.
    const auto& r = processor.rawParameters;
    LiteralParams p;
    p.cutoff = r.cutoff->load();
    p.resonance = r.resonance->load();
    p.filterType = r.filterType->load();
    p.drive = r.drive->load();
    p.distortionRouting = r.distortionRouting->load();
    p.rate = r.rate->load();
    p.bits = r.bits->load();
    p.loFiRouting = r.loFiRouting->load();
    p.amplitude = r.amplitude->load();
    p.dryWetMix = r.dryWetMix->load();
    p.lfosMix = r.lfosMix->load();

    for (size_t l = 0; l < 2; ++l)
    {
        p.lfoRate[l] = r.lfoRate[l]->load();
        p.lfoSyncedRate[l] = r.lfoSyncedRate[l]->load();
        p.lfoSync[l] = r.lfoSync[l]->load();
        p.lfoWave[l] = r.lfoWave[l]->load();
    }

    for (size_t k = 0; k < 5; ++k)
    {
        p.modSource[k] = r.modSource[k]->load();
        p.modDepth[k] = r.modDepth[k]->load();
    }

    return p;
}

/** Gives the literal chain the processor's (randomly drawn) LFO tables. */
inline void shareLfoTables (const QuillmoorAudioProcessor& processor, LiteralChain& literal)
{
    for (size_t l = 0; l < 2; ++l)
        literal.lfoTables[l] = processor.lfos[l].tables;
}

} // namespace quillmoor::bench
