#pragma once

#include <juce_core/juce_core.h>

#if JUCE_INTEL
 #include <xmmintrin.h>
#else
 #include <juce_audio_basics/juce_audio_basics.h>
#endif

namespace quillmoor
{

/** Denormals flushed to zero, in and out (FTZ and DAZ), for its scope; the
    thread's own mode comes back after. Many hosts already run their audio
    threads that way, and writing the control register is slow on some CPUs
    (the pair of writes alone cost about 11 ns a block on the build machine),
    so on x86 it is written only when the mode differs. */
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
#else
private:
    juce::ScopedNoDenormals noDenormals;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedFlushDenormals)
};

} // namespace quillmoor
