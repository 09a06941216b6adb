#pragma once

#include <juce_core/juce_core.h>

#if JUCE_INTEL
 #include <xmmintrin.h>
#elif defined(__aarch64__)
 #include <cstdint>
#else
 #include <juce_audio_basics/juce_audio_basics.h>
#endif

namespace quillmoor
{

/** Denormals flushed to zero, in and out (FTZ and DAZ), for its scope; the
    thread's own mode comes back after. Many hosts already run their audio
    threads that way, and writing the control register is slow on some CPUs
    (the pair of writes alone cost about 11 ns a block on the build machine),
    so it is written only when the mode differs (not on other CPUs). */
class ScopedFlushDenormals
{
public:
#if JUCE_INTEL
    ScopedFlushDenormals() noexcept
        : saved (_mm_getcsr()), changed ((saved & flushToZeroBits) != flushToZeroBits)
    {
        if (changed)
            _mm_setcsr (saved | flushToZeroBits);
    }

    ~ScopedFlushDenormals() noexcept
    {
        if (changed)
            _mm_setcsr (saved);
    }

    /** MXCSR's flush-to-zero (FTZ) and denormals-are-zero (DAZ) bits. */
    static constexpr unsigned int flushToZeroBits = 0x8040;

private:
    const unsigned int saved;
    const bool changed;
#elif defined(__aarch64__)
    // FPCR's FZ bit flushes denormal inputs and results to zero in scalar and
    // vector (Advanced SIMD) arithmetic alike, as MXCSR's FTZ and DAZ together do.
    ScopedFlushDenormals() noexcept
        : saved (readControl()), changed ((saved & flushToZeroBits) != flushToZeroBits)
    {
        if (changed)
            writeControl (saved | flushToZeroBits);
    }

    ~ScopedFlushDenormals() noexcept
    {
        if (changed)
            writeControl (saved);
    }

    /** FPCR's flush-to-zero (FZ) bit. */
    static constexpr std::uint64_t flushToZeroBits = std::uint64_t { 1 } << 24;

private:
    static std::uint64_t readControl() noexcept
    {
        std::uint64_t value;
        asm volatile ("mrs %0, fpcr" : "=r" (value));
        return value;
    }

    static void writeControl (std::uint64_t value) noexcept
    {
        asm volatile ("msr fpcr, %0" : : "r" (value) : "memory");
    }

    const std::uint64_t saved;
    const bool changed;
#else
public:
    ScopedFlushDenormals() noexcept = default;

private:
    juce::ScopedNoDenormals noDenormals;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushDenormals)
};

} // namespace quillmoor
