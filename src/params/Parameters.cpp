/*
 * Both functions scan parameterTable from the top, relying on row i describing Param i, so a row's
 * index casts straight to its enum value.
 */
#include "params/Parameters.h"

#include <algorithm>

namespace quillmoor
{

std::optional<Param> parameterWithId (const juce::String& id) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (id == parameterTable[(size_t) i].id)
            return (Param) i;

    return std::nullopt;
}

std::vector<Param> randomisedParameters()
{
    std::vector<Param> result;
    for (int i = 0; i < numParameters; ++i)
        if (parameterTable[(size_t) i].randomiserOrder >= 0)
            result.push_back ((Param) i);

    // Table orders are distinct, so ties cannot occur.
    std::sort (result.begin(), result.end(), [] (Param a, Param b) { return infoOf (a).randomiserOrder < infoOf (b).randomiserOrder; });
    return result;
}

} // namespace quillmoor
