#pragma once

/** Counts heap allocations made through the global operator new on the calling
    thread while a Scope is alive. The test binary replaces the global
    allocation functions to make this possible. */
namespace AllocationCounter
{
    class Scope
    {
    public:
        Scope();
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        /** Allocations seen on this thread since the scope began. */
        long count() const;
    };
}
