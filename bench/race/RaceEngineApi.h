#pragma once

#include <cstddef>

/** What each engine module of the race exports: one build of LayerEngine behind
    plain functions, so that builds of different revisions, whose classes share a
    name, load side by side into one process. */
struct RaceEngineApi
{
    std::size_t size;
    std::size_t alignment;

    /** Constructs an engine in `memory` (size and alignment as above). */
    void (*construct) (void* memory);
    void (*destroy) (void* engine);
    void (*prepare) (void* engine, double sampleRate);

    /** Sets the nine smoother targets: the eight knobs in the order morbel,
        detune, span, valve, width, mix, drive, drift, then freeze as 1 or 0. */
    void (*setTargets) (void* engine, const float* targets);

    /** Renders one block in place. */
    void (*process) (void* engine, float* const* channels, int numChannels, int numSamples);
};

#define HALCYNE_RACE_ENTRY "halcyneRaceEngine"
using RaceEngineEntry = const RaceEngineApi* (*) ();
