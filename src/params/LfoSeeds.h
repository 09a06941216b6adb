#pragma once

#include "engine/Parameters.h"

#include <array>
#include <cstdint>

namespace quillmoor
{

/** One seed per LFO; each LFO's random waves are drawn from its seed. */
using LfoSeeds = std::array<uint32_t, numLfos>;

/** Seeds nobody has heard yet, different for each LFO. */
LfoSeeds freshLfoSeeds();

} // namespace quillmoor
