// The unit tests' allocator and lock hooks. Symbols defined in the
// executable take precedence over the C library's for every shared library
// too, so JUCE's and libstdc++'s allocations and locks pass through here.

#include "support/AudioThreadCounts.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
 #define QUILLMOOR_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define QUILLMOOR_SANITIZED 1
 #endif
#endif
#ifndef QUILLMOOR_SANITIZED
 #define QUILLMOOR_SANITIZED 0
#endif

namespace
{
// Plain thread-locals with constant initialisers: no constructor runs, so
// they are safe to touch from inside malloc.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long frees = 0;
thread_local long locks = 0;

inline void countAllocation() noexcept { if (counting) ++allocations; }
inline void countFree (void* p) noexcept { if (counting && p != nullptr) ++frees; }
inline void countLock() noexcept { if (counting) ++locks; }
} // namespace

#if QUILLMOOR_SANITIZED
namespace
{
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size); }
void rawFree (void* p) noexcept { std::free (p); }
}
#else
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
void rawFree (void* p) noexcept { __libc_free (p); }

template <typename Function>
Function nextSymbol (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwlockFunction = int (*) (pthread_rwlock_t*);

// Looked up before main, while one thread runs.
const MutexFunction realMutexLock = nextSymbol<MutexFunction> ("pthread_mutex_lock");
const MutexFunction realMutexTrylock = nextSymbol<MutexFunction> ("pthread_mutex_trylock");
const RwlockFunction realRdlock = nextSymbol<RwlockFunction> ("pthread_rwlock_rdlock");
const RwlockFunction realWrlock = nextSymbol<RwlockFunction> ("pthread_rwlock_wrlock");

// A lock taken before the lookups above ran (during another library's
// start-up) goes through this.
template <typename Function, typename Lock>
int forward (Function real, const char* name, Lock* lock) noexcept
{
    if (real == nullptr)
        real = nextSymbol<Function> (name);
    return real (lock);
}
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void free (void* p)
{
    countFree (p);
    __libc_free (p);
}

void* calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // From nothing it allocates, to nothing it frees, otherwise both.
    if (p == nullptr || size > 0)
        countAllocation();
    countFree (p);
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result == nullptr ? ENOMEM : 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    countLock();
    return forward (realMutexLock, "pthread_mutex_lock", mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    countLock();
    return forward (realMutexTrylock, "pthread_mutex_trylock", mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    countLock();
    return forward (realRdlock, "pthread_rwlock_rdlock", lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    countLock();
    return forward (realWrlock, "pthread_rwlock_wrlock", lock);
}
}
#endif

// operator new and delete go straight to the allocator underneath, so with
// malloc hooked too nothing is counted twice. Nothrow and aligned forms end
// up in these or in the hooked C functions (under a sanitizer, in its own).
void* operator new (std::size_t size)
{
    countAllocation();
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    countFree (p);
    rawFree (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    countFree (p);
    rawFree (p);
}

// The array forms too: a sanitizer's runtime brings its own, which would
// otherwise take them past the two above.
void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete[] (void* p) noexcept
{
    operator delete (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    operator delete (p);
}

namespace quillmoor::test
{

CountOnThisThread::CountOnThisThread() noexcept
    : wasCounting (counting), before { allocations, frees, locks }
{
    counting = true;
}

CountOnThisThread::~CountOnThisThread() { counting = wasCounting; }

AudioThreadCounts CountOnThisThread::counts() const noexcept
{
    return { allocations - before.allocations, frees - before.frees, locks - before.locks };
}

bool CountOnThisThread::hooksCAllocatorAndLocks() noexcept { return ! QUILLMOOR_SANITIZED; }

} // namespace quillmoor::test
