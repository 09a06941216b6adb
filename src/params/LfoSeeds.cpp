#include "params/LfoSeeds.h"

#include <juce_core/juce_core.h>

namespace quillmoor
{

LfoSeeds freshLfoSeeds()
{
    juce::Random random;
    LfoSeeds seeds;
    for (auto& seed : seeds)
        seed = (uint32_t) random.nextInt();

    // Two LFOs on one seed would move in lockstep.
    while (seeds[1] == seeds[0])
        seeds[1] = (uint32_t) random.nextInt();

    return seeds;
}

} // namespace quillmoor
