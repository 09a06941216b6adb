#include "engine/WavetableLFO.h"
#include "engine/DiscreteValues.h"

namespace quillmoor
{

WavetableLFO::WavetableLFO()
    : tables ((size_t) numLfoWaves, std::vector<float> ((size_t) tableSize, 0.0f))
{
}

} // namespace quillmoor
