#pragma once

namespace quillmoor::test
{

/** What one thread did while it was being watched. */
struct AudioThreadCounts
{
    long allocations = 0;
    long frees = 0;
    long locks = 0;

    bool none() const noexcept { return allocations == 0 && frees == 0 && locks == 0; }
    AudioThreadCounts& operator+= (const AudioThreadCounts& other) noexcept
    {
        allocations += other.allocations;
        frees += other.frees;
        locks += other.locks;
        return *this;
    }
};

/** Watches the thread that creates it until it goes: every heap allocation
    and free (operator new and delete, and the C allocator where it can be
    hooked) and every pthread mutex or rwlock taken. Other threads are not
    counted. Linked only into the unit tests, which replace the allocator. */
class CountOnThisThread
{
public:
    CountOnThisThread() noexcept;
    ~CountOnThisThread();

    AudioThreadCounts counts() const noexcept;

    /** False under a sanitizer, which owns malloc and the lock functions;
        operator new and delete are still counted there. */
    static bool hooksCAllocatorAndLocks() noexcept;

private:
    bool wasCounting;
    AudioThreadCounts before;
};

} // namespace quillmoor::test
