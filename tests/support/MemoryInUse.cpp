/*
 * Reports the process's memory two ways: live heap bytes from the allocator, and resident pages
 * from the kernel.
 */
#include "support/MemoryInUse.h"

#include <fstream>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC defines these macros; the branch below asks through __has_feature, as Clang offers.
 #define QUILLMOOR_SANITIZER_HEAP 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUILLMOOR_SANITIZER_HEAP 1
 #endif
#endif

#ifdef QUILLMOOR_SANITIZER_HEAP
 #include <sanitizer/allocator_interface.h>
#endif

namespace quillmoor::test
{

std::size_t heapBytesInUse()
{
   #ifdef QUILLMOOR_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
   #else
    // Summed over every arena, so other threads' allocations count too.
    return mallinfo2().uordblks;
   #endif
}

std::size_t residentBytes()
{
    // statm starts with total and resident size, counted in pages. If it can't be opened, the
    // result is 0.
    std::size_t sizePages = 0, residentPages = 0;
    std::ifstream ("/proc/self/statm") >> sizePages >> residentPages;
    return residentPages * (std::size_t) sysconf (_SC_PAGESIZE);
}

} // namespace quillmoor::test
