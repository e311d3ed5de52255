/*
 * Builds the audio processor and checks it exposes exactly twelve parameters.
 */
#include "HalcyneAudioProcessor.h"

#include <gtest/gtest.h>

TEST (BuildSmoke, ProcessorHasTwelveParameters)
{
    HalcyneAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 12);
}
