#include "support/EngineDrive.h"
#include "LayerEngine.h"
#include "support/LiteralLayerEngine.h"

#include <gtest/gtest.h>

namespace
{
    struct Scenario
    {
        double sampleRate;
        int channels;
        int blockSize;
        double seconds;
        double segmentSeconds = 0.4;
    };

    // Renders the same signal and the same parameter automation through the shipped
    // engine and the plain reference, and returns the largest difference of any
    // output sample. Each program is held for a while, with freeze toggles and
    // random knob moves in between.
    float largestDifference (const Scenario& s, uint64_t seed, std::function<EngineDrive::Settings (int, juce::Random&)> settingsForSegment)
    {
        LayerEngine shipped;
        LiteralLayerEngine literal;
        shipped.prepare (s.sampleRate);
        literal.prepare (s.sampleRate);

        const juce::ScopedNoDenormals noDenormals;
        juce::Random signalRandom ((juce::int64) seed), paramRandom ((juce::int64) seed + 1);
        juce::AudioBuffer<float> a (s.channels, s.blockSize), b (s.channels, s.blockSize);
        const auto totalBlocks = (int) (s.seconds * s.sampleRate / s.blockSize);
        const auto blocksPerSegment = std::max (1, (int) (s.segmentSeconds * s.sampleRate / s.blockSize));
        float worst = 0.0f;
        EngineDrive::Settings settings;

        for (int block = 0; block < totalBlocks; ++block)
        {
            if (block % blocksPerSegment == 0)
                settings = settingsForSegment (block / blocksPerSegment, paramRandom);
            EngineDrive::setTargets (shipped, settings);
            EngineDrive::setTargets (literal, settings);

            EngineDrive::fillSignal (a, (int64_t) block * s.blockSize, s.sampleRate, signalRandom);
            b.makeCopyOf (a);
            shipped.process (a);
            literal.process (b);

            for (int ch = 0; ch < s.channels; ++ch)
                for (int i = 0; i < s.blockSize; ++i)
                    worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

            EXPECT_FLOAT_EQ (shipped.outputLevel.load(), literal.outputLevel.load());
        }

        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ (shipped.layers[i].phase, literal.layers[i].phase) << "layer " << i;
            EXPECT_EQ (shipped.layers[i].ratio, literal.layers[i].ratio) << "layer " << i;
            EXPECT_EQ (shipped.lfoPhase[i], literal.lfoPhase[i]) << "layer " << i;
        }
        EXPECT_EQ (shipped.freezeReadPosition, literal.freezeReadPosition);
        return worst;
    }

    EngineDrive::Settings programCycle (int segment, juce::Random& random)
    {
        // Every program in turn, every third segment with freeze flipped, and every
        // fourth a random nudge of all knobs so that the smoothers ramp between them.
        auto s = EngineDrive::fromProgram (segment % 11);
        if (segment % 3 == 2)
            s.freeze = ! s.freeze;
        if (segment % 4 == 3)
            for (auto& k : s.knobs)
                k = juce::jlimit (0.0f, 1.0f, k + (random.nextFloat() - 0.5f) * 0.2f);
        s.knobs[0] = juce::jlimit (1.0f, 8.0f, s.knobs[0] + (segment % 4 == 3 ? random.nextFloat() * 2.0f - 1.0f : 0.0f));
        return s;
    }
}

class EngineEquivalence : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (EngineEquivalence, ShippedEngineFollowsThePlainReferenceSampleForSample)
{
    EXPECT_LE (largestDifference (GetParam(), 7, programCycle), 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndChannels,
    EngineEquivalence,
    ::testing::Values (Scenario { 48000.0, 2, 512, 10.0 },
        Scenario { 44100.0, 1, 256, 6.0 },
        Scenario { 96000.0, 2, 480, 6.0 },
        Scenario { 22050.0, 2, 97, 6.0 },
        Scenario { 48000.0, 2, 1, 1.0 }));

TEST (EngineEquivalenceDrift, RandomAutomationWithHeavyDriftStaysOnTheReference)
{
    const auto randomSettings = [] (int, juce::Random& random)
    {
        EngineDrive::Settings s;
        s.knobs[0] = 1.0f + random.nextFloat() * 7.0f;
        for (size_t k = 1; k < 8; ++k)
            s.knobs[k] = random.nextFloat();
        s.knobs[7] = 0.5f + 0.5f * random.nextFloat();
        s.freeze = random.nextInt (4) == 0;
        return s;
    };
    EXPECT_LE (largestDifference ({ 48000.0, 2, 333, 20.0 }, 11, randomSettings), 1.0e-5f);
}

TEST (EngineEquivalenceFreeze, FreezeSwitchedEveryFewMillisecondsStaysOnTheReference)
{
    // Every 10 ms freeze is set on or off at random, so the loop engages, fades,
    // is caught again mid-ramp and lets recording resume, in every order.
    const auto switching = [] (int segment, juce::Random& random)
    {
        auto s = EngineDrive::fromProgram (segment / 40 % 11);
        s.freeze = random.nextBool();
        return s;
    };
    EXPECT_LE (largestDifference ({ 44100.0, 2, 37, 8.0, 0.01 }, 13, switching), 1.0e-5f);
}
