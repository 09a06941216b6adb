#pragma once

#include <cstdint>
#include <cstring>

namespace quillmoor
{

/** A float's bit pattern, for the math functions' path choices and tests. */
inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline float fromBits (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

} // namespace quillmoor
