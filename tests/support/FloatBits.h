#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "engine/FloatBits.h"

namespace quillmoor::test
{

using quillmoor::bitsOf;
using quillmoor::fromBits;

/** Same bit pattern, or both NaN (whose payloads may differ). */
inline bool sameResult (float expected, float actual)
{
    return bitsOf (expected) == bitsOf (actual) || (std::isnan (expected) && std::isnan (actual));
}

/** Steps between two finite floats along the number line (a signed-magnitude
    pattern mapped onto a monotonic integer), so +0 and -0 are one apart. */
inline std::int64_t ulpDistance (float a, float b)
{
    const auto ordered = [] (float x) -> std::int64_t
    {
        const auto bits = bitsOf (x);
        return (bits & 0x80000000u) != 0 ? -(std::int64_t) (bits & 0x7fffffffu) - 1 : (std::int64_t) bits;
    };
    return std::abs (ordered (a) - ordered (b));
}

/** Every stride-th bit pattern is swept; the variable (e.g. QUILLMOOR_SINE_STRIDE)
    overrides the default, and 1 checks all 2^32. */
inline std::uint64_t sweepStride (const char* variable, std::uint64_t fallback)
{
    if (const char* s = std::getenv (variable))
        return std::max<std::uint64_t> (1, std::strtoull (s, nullptr, 10));
    return fallback;
}

} // namespace quillmoor::test
