/*
 * Checks that audio processing never allocates on the heap, using a counter that records
 * allocations made while a scope is alive. The first test confirms that the counter sees a single
 * allocation. The other two drive the bare engine through all eleven factory programs and the full
 * processBlock through fifty blocks, and assert a count of zero for each block. Preparation and
 * buffer filling happen outside the scope, so only the processing call is counted.
 */
#include "HalcyneAudioProcessor.h"
#include "LayerEngine.h"
#include "support/AllocationCounter.h"
#include "support/EngineDrive.h"

#include <gtest/gtest.h>

TEST (RealtimeSafety, CounterSeesAnAllocation)
{
    AllocationCounter::Scope scope;
    auto p = std::make_unique<int> (3);
    EXPECT_EQ (scope.count(), 1);
}

TEST (RealtimeSafety, EngineProcessAllocatesNothing)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (5);

    for (int program = 0; program < 11; ++program)
    {
        EngineDrive::setTargets (engine, EngineDrive::fromProgram (program));
        for (int block = 0; block < 40; ++block)
        {
            EngineDrive::fillSignal (buffer, block * 512, 48000.0, random);
            AllocationCounter::Scope scope;
            engine.process (buffer);
            ASSERT_EQ (scope.count(), 0) << "program " << program;
        }
    }
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothing)
{
    HalcyneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (6);

    for (int block = 0; block < 50; ++block)
    {
        EngineDrive::fillSignal (buffer, block * 512, 48000.0, random);
        AllocationCounter::Scope scope;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (scope.count(), 0) << "block " << block;
    }
}
