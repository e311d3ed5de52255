#pragma once

// One fuzz target per file: targets/Name.cpp holds HALCYNE_FUZZ_TARGET ("Name") { ... },
// a body that takes one input as data and size, and corpus/Name/ holds its seeds.
// Built with HALCYNE_LIBFUZZER (tests/fuzz/fuzz.sh) the body is a libFuzzer entry
// point; built into the test binary it registers itself, and FuzzCorpusTest feeds
// it every file of its corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/** Ends the run when a property of the code under test fails: libFuzzer keeps the
    input that did it, and the corpus replay fails. */
#define FUZZ_EXPECT(condition)                                                                  \
    do                                                                                          \
    {                                                                                           \
        if (! (condition))                                                                      \
        {                                                                                       \
            std::fprintf (stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace HalcyneFuzz
{
    using Entry = void (*) (const std::uint8_t* data, size_t size);

    /** Makes a target known to the corpus replay; answers true. */
    bool registerTarget (const char* name, Entry entry);
}

#if HALCYNE_LIBFUZZER
 #define HALCYNE_FUZZ_TARGET(name)                                                               \
    static void halcyneFuzzOne (const std::uint8_t*, size_t);                                    \
    extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)                \
    {                                                                                            \
        halcyneFuzzOne (data, size);                                                             \
        return 0;                                                                                \
    }                                                                                            \
    static void halcyneFuzzOne (const std::uint8_t* data, size_t size)
#else
 #define HALCYNE_FUZZ_TARGET(name)                                                               \
    static void halcyneFuzzOne (const std::uint8_t*, size_t);                                    \
    [[maybe_unused]] static const bool halcyneFuzzRegistered = HalcyneFuzz::registerTarget (name, halcyneFuzzOne); \
    static void halcyneFuzzOne (const std::uint8_t* data, size_t size)
#endif
