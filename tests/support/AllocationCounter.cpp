/*
 * Replaces every global operator new and delete so that allocations on a thread can be counted
 * while an AllocationCounter::Scope is alive on it. A Scope's constructor zeroes the thread's
 * count and turns counting on, its destructor turns counting off, and count reads the total. Plain
 * and nothrow forms use malloc, aligned forms use the platform's aligned allocator, and each
 * delete form hands its block to the matching free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#if defined (_WIN32)
 #include <malloc.h>
#endif
#include <new>

namespace
{
    // Both flags are thread_local, so a scope sees and resets only its own thread's allocations.
    thread_local bool counting = false;
    thread_local long allocations = 0;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++allocations;
        // A zero-byte request becomes one byte, so malloc is never asked for zero.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (counting)
            ++allocations;
        const auto align = static_cast<std::size_t> (alignment);
        // aligned_alloc needs a size that is a multiple of the alignment: size 10 with alignment
        // 64 gives (10 + 63) / 64 * 64 = 64.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
       #if defined (_WIN32)
        // Windows' C library has no aligned_alloc; its aligned blocks need their own free.
        if (auto* p = _aligned_malloc (rounded, align))
       #else
        if (auto* p = std::aligned_alloc (align, rounded))
       #endif
            return p;
        throw std::bad_alloc();
    }

    void freeAligned (void* p) noexcept
    {
       #if defined (_WIN32)
        _aligned_free (p);
       #else
        std::free (p);
       #endif
    }
}

AllocationCounter::Scope::Scope()
{
    // A nested scope restarts the shared count, and its destructor turns counting off for the
    // outer scope too.
    allocations = 0;
    counting = true;
}

AllocationCounter::Scope::~Scope() { counting = false; }

long AllocationCounter::Scope::count() const { return allocations; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// Counted like the throwing form; a failed malloc surfaces as nullptr instead of bad_alloc.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
// Aligned blocks go back through freeAligned because on Windows they must reach _aligned_free, not
// free.
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
