#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillmoor::test
{

inline std::uint32_t bitsOf (float x)
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}

inline float fromBits (std::uint32_t u)
{
    float x;
    std::memcpy (&x, &u, sizeof x);
    return x;
}

/** Same bit pattern, or both NaN (whose payloads may differ). */
inline bool sameResult (float expected, float actual)
{
    return bitsOf (expected) == bitsOf (actual) || (std::isnan (expected) && std::isnan (actual));
}

} // namespace quillmoor::test
