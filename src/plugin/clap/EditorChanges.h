// Changes made in the editor, on their way to the host: from the main thread
// to whichever thread next hands the host its events (process, or flush
// while not processing), through a lock-free single-reader FIFO.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace quillmoor::clap
{

struct EditorChange
{
    enum Kind : uint8_t { gestureBegin, newValue, gestureEnd };
    Kind kind;
    uint32_t id;
    double value;
};

/** Room for every parameter's gesture many times over (a preset load or
    the randomiser sends three events per parameter). Writing and reading
    take no lock and allocate nothing; a change that finds it full is
    dropped, and the next one made still arrives. */
class EditorChanges
{
public:
    /** Main thread. */
    bool push (const EditorChange& change) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 < 1)
            return false;
        items[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = change;
        return true;
    }

    /** Each waiting change in order; one reader at a time, any thread. */
    template <typename Receive>
    void popAll (Receive&& receive) noexcept
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            receive (items[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            receive (items[(size_t) (scope.startIndex2 + i)]);
    }

private:
    static constexpr int capacity = 4096;
    juce::AbstractFifo fifo { capacity };
    std::array<EditorChange, capacity> items {};
};

} // namespace quillmoor::clap
