#pragma once

#include "params/Parameters.h"

#include <array>
#include <cstdint>

namespace quillmoor
{

/** One seed per LFO; each LFO's random waves are drawn from its seed. */
using LfoSeeds = std::array<uint32_t, numLfos>;

/** Keeps the seeds of the LFOs' random waves, which presets and saved states
    carry along with the parameters. The processor is one; the seeds go in
    and out of files only through one of these. */
struct LfoSeedStore
{
    virtual ~LfoSeedStore() = default;
    virtual LfoSeeds lfoSeeds() const = 0;
    virtual void setLfoSeeds (const LfoSeeds&) = 0;
};

/** Seeds nobody has heard yet, different for each LFO. */
LfoSeeds freshLfoSeeds();

} // namespace quillmoor
