#pragma once

#include <cstddef>

namespace quillmoor::test
{

/** Bytes the whole process holds in live heap allocations: the C library's
    count, or the sanitizer's where one owns the allocator. Unlike the
    resident size it does not keep pages a free has given back. */
std::size_t heapBytesInUse();

/** The process's resident memory, in bytes. */
std::size_t residentBytes();

} // namespace quillmoor::test
