#include "LayerEngine.h"
#include "support/EngineDrive.h"
#include "support/LiteralLayerEngine.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Steps a smoother needs to reach a new target.
    int rampSteps (LayerEngine::Smoother s)
    {
        s.setTargetValue (s.getTargetValue() + 1.0f);
        int steps = 0;
        while (s.isSmoothing())
        {
            s.getNextValue();
            ++steps;
        }
        return steps;
    }

    // Settings under which every layer passes its input straight through
    // (ratio 1) and sits in the centre (width 0).
    EngineDrive::Settings straight (float layerCount, float mix = 1.0f)
    {
        EngineDrive::Settings s;
        s.knobs = { layerCount, 0.0f, 0.0f, 0.0f, 0.0f, mix, 0.0f, 0.0f };
        return s;
    }

    float processOne (LayerEngine& engine, float left, float right)
    {
        juce::AudioBuffer<float> b (2, 1);
        b.setSample (0, 0, left);
        b.setSample (1, 0, right);
        engine.process (b);
        return b.getSample (0, 0);
    }
}

TEST (LayerEngine, PrepareAt44100SizesEverything)
{
    LayerEngine engine;
    engine.prepare (44100.0);

    const float windows[] = { 3528.0f, 4145.4f, 4762.8f, 5380.2f, 5997.6f, 6615.0f, 7232.4f, 7849.8f };
    const int sizes[] = { 7064, 8300, 9534, 10770, 12004, 13238, 14474, 15708 };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ (engine.layers[i].window, windows[i]);
        EXPECT_EQ (engine.layers[i].size, sizes[i]);
        EXPECT_EQ ((int) engine.layers[i].buffer.size(), sizes[i]);
        EXPECT_EQ (engine.layers[i].writeIndex, 0);
        EXPECT_EQ (engine.layers[i].phase, 0.0f);
        EXPECT_FLOAT_EQ (engine.lfoPhase[i], (float) i / 8.0f);
    }
    EXPECT_DOUBLE_EQ (engine.maxPreDelaySamples, 7938.0);
    EXPECT_EQ (engine.preDelayLength, 7946);
    EXPECT_EQ ((int) engine.preDelayBuffer.size(), 7946);
    EXPECT_EQ (engine.freezeLength, 61739);
    EXPECT_EQ ((int) engine.freezeBuffer[1].size(), 61739);
    EXPECT_EQ (engine.outputLevel.load(), 0.0f);
    EXPECT_FALSE (engine.frozen);

    EXPECT_EQ (rampSteps (engine.smoothedLayers), 882);
    EXPECT_EQ (rampSteps (engine.smoothedMix), 882);
    EXPECT_EQ (rampSteps (engine.smoothedValve), 5292);
    EXPECT_EQ (rampSteps (engine.smoothedFreeze), 2205);

    const std::pair<LayerEngine::Smoother*, float> initial[] = {
        { &engine.smoothedLayers, 1.0f }, { &engine.smoothedDetune, 0.0f }, { &engine.smoothedSpan, 0.0f },
        { &engine.smoothedValve, 0.0f }, { &engine.smoothedWidth, 0.5f }, { &engine.smoothedMix, 1.0f },
        { &engine.smoothedDrive, 0.0f }, { &engine.smoothedDrift, 0.0f }, { &engine.smoothedFreeze, 0.0f }
    };
    for (const auto& [smoother, value] : initial)
    {
        EXPECT_EQ (smoother->getCurrentValue(), value);
        EXPECT_FALSE (smoother->isSmoothing());
    }
}

TEST (LayerEngine, PrepareAtVeryLowRateKeepsMinimumSizes)
{
    LayerEngine engine;
    engine.prepare (1000.0);
    for (const auto& layer : engine.layers)
    {
        EXPECT_EQ (layer.window, 256.0f);
        EXPECT_EQ (layer.size, 520);
    }
    EXPECT_EQ (engine.freezeLength, 2048);
}

TEST (LayerEngine, PrepareDiscardsHistory)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setTargets (engine, EngineDrive::fromProgram (10));
    juce::AudioBuffer<float> b (2, 4096);
    juce::Random random (1);
    EngineDrive::fillSignal (b, 0, 48000.0, random);
    engine.process (b);
    ASSERT_GT (engine.outputLevel.load(), 0.0f);

    engine.prepare (48000.0);
    EXPECT_EQ (engine.outputLevel.load(), 0.0f);
    EXPECT_EQ (engine.smoothedLayers.getCurrentValue(), 1.0f);
    EXPECT_FALSE (engine.frozen);
    EXPECT_EQ (engine.freezeReadPosition, 0.0f);
    for (const auto& layer : engine.layers)
        EXPECT_TRUE (std::all_of (layer.buffer.begin(), layer.buffer.end(), [] (float v) { return v == 0.0f; }));
}

TEST (LayerEngine, OneCentredLayerGivesTheMonoSumAtEqualPower)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f));

    juce::AudioBuffer<float> b (2, 1);
    b.setSample (0, 0, 0.2f);
    b.setSample (1, 0, 0.4f);
    engine.process (b);
    // mix 1 leaves a dry trace of cos(pi/2) = -4.4e-8 of the input
    EXPECT_NEAR (b.getSample (0, 0), 0.70711f * 0.3f, 1.0e-5f);
    EXPECT_NEAR (b.getSample (1, 0), 0.70711f * 0.3f, 1.0e-5f);
}

TEST (LayerEngine, FractionalLayerCountFadesTheNextLayerIn)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (3.5f));
    // layers 0 to 2 at full gain, layer 3 at half: (1 + 1 + 1 + 0.5) / sqrt (3.5)
    EXPECT_NEAR (processOne (engine, 0.1f, 0.1f), 0.70711f * 0.1f * 3.5f / std::sqrt (3.5f), 1.0e-5f);

    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (3.0f));
    EXPECT_NEAR (processOne (engine, 0.1f, 0.1f), 0.70711f * 0.1f * 3.0f / std::sqrt (3.0f), 1.0e-5f);
}

TEST (LayerEngine, SoftClipperRoundsPeaks)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f, 0.0f));
    EXPECT_NEAR (processOne (engine, 1.0f, 1.0f), 0.92848f, 1.0e-5f);

    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f, 0.0f));
    EXPECT_NEAR (processOne (engine, -1.0f, -1.0f), -0.92848f, 1.0e-5f);

    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f, 0.0f));
    EXPECT_EQ (processOne (engine, 0.5f, 0.5f), 0.5f);

    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f, 0.0f));
    EXPECT_LE (processOne (engine, 100.0f, 100.0f), 1.0f);
}

TEST (LayerEngine, EmptyBufferChangesNothing)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setTargets (engine, EngineDrive::fromProgram (3));
    engine.outputLevel = 0.42f;

    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    engine.process (noSamples);
    engine.process (noChannels);

    EXPECT_EQ (engine.outputLevel.load(), 0.42f);
    EXPECT_EQ (engine.smoothedLayers.getCurrentValue(), 1.0f);
    EXPECT_EQ (engine.preDelayWriteIndex, 0);
    EXPECT_EQ (engine.layers[0].writeIndex, 0);
    EXPECT_EQ (engine.lfoPhase[1], 0.125f);
}

TEST (LayerEngine, MonoBufferWritesOneChannelAndMetersBoth)
{
    LayerEngine mono, stereo;
    for (auto* e : { &mono, &stereo })
    {
        e->prepare (48000.0);
        EngineDrive::setTargets (*e, EngineDrive::fromProgram (6));
    }
    juce::AudioBuffer<float> m (1, 256), s (3, 256);
    juce::Random random (2);
    for (int block = 0; block < 20; ++block)
    {
        EngineDrive::fillSignal (m, block * 256, 48000.0, random);
        s.copyFrom (0, 0, m, 0, 0, 256);
        s.copyFrom (1, 0, m, 0, 0, 256);
        s.clear (2, 0, 256);
        s.setSample (2, 7, 0.25f);
        mono.process (m);
        stereo.process (s);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (m.getSample (0, i), s.getSample (0, i));
    }
    EXPECT_EQ (mono.outputLevel.load(), stereo.outputLevel.load());
    EXPECT_GT (mono.outputLevel.load(), 0.01f);
    // channels past the second are not touched
    EXPECT_EQ (s.getSample (2, 7), 0.25f);
    EXPECT_EQ (s.getSample (2, 8), 0.0f);
}

TEST (LayerEngine, OutputLevelMovesAQuarterOfTheWayPerBlock)
{
    LayerEngine engine;
    engine.prepare (48000.0);
    EngineDrive::setValuesNow (engine, straight (1.0f));

    juce::AudioBuffer<float> b (2, 480);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 480; ++i)
            b.setSample (ch, i, 0.1f);
    engine.process (b);
    // wet = 0.70711 * 0.1 on both channels; rms of the pair = 0.1, times 1.6
    EXPECT_NEAR (engine.outputLevel.load(), 0.25f * 0.16f, 1.0e-5f);

    const auto before = engine.outputLevel.load();
    b.clear();
    engine.process (b);
    EXPECT_NEAR (engine.outputLevel.load(), 0.75f * before, 1.0e-7f);
}

namespace
{
    // An engine at 44.1 kHz that has recorded 1000 samples of program 0, fed one
    // sample at a time from there on.
    struct FreezeRig
    {
        FreezeRig()
        {
            engine.prepare (44100.0);
            EngineDrive::setTargets (engine, settings);
            juce::AudioBuffer<float> block (2, 1000);
            EngineDrive::fillSignal (block, 0, 44100.0, random);
            engine.process (block);
        }

        void play (bool freeze, int samples)
        {
            settings.freeze = freeze;
            EngineDrive::setTargets (engine, settings);
            juce::AudioBuffer<float> one (2, 1);
            for (int i = 0; i < samples; ++i)
            {
                one.setSample (0, 0, random.nextFloat() * 0.2f - 0.1f);
                one.setSample (1, 0, random.nextFloat() * 0.2f - 0.1f);
                engine.process (one);
            }
        }

        LayerEngine engine;
        EngineDrive::Settings settings = EngineDrive::fromProgram (0);
        juce::Random random { 4 };
    };
}

TEST (LayerEngine, FreezeEngagesAtTheRecordPositionAsTheLoopBeginsToSound)
{
    FreezeRig rig;
    auto& engine = rig.engine;
    ASSERT_EQ (engine.freezeWriteIndex, 1000);
    ASSERT_FALSE (engine.frozen);

    // The first step of the 2205-step ramp already lets the loop sound: the
    // recording stops and the loop starts from where it stood.
    rig.play (true, 1);
    EXPECT_TRUE (engine.frozen);
    EXPECT_EQ (engine.freezeLoopStart, 1000);
    EXPECT_EQ (engine.freezeWriteIndex, 1000);
    EXPECT_EQ (engine.freezeReadPosition, 1.0f);

    // It stays frozen and the recording stands still.
    rig.play (true, 300);
    EXPECT_EQ (engine.freezeWriteIndex, 1000);
    EXPECT_EQ (engine.freezeLoopStart, 1000);
    EXPECT_EQ (engine.freezeReadPosition, 301.0f);
}

TEST (LayerEngine, ReleasedLoopRecordsAgainOnlyOnceItIsSilent)
{
    FreezeRig rig;
    auto& engine = rig.engine;
    const auto expectLoopHeldAtTheRecordPosition = [&engine] (const char* when)
    {
        EXPECT_TRUE (engine.frozen) << when;
        EXPECT_EQ (engine.freezeWriteIndex, 1000) << when;
        EXPECT_EQ (engine.freezeLoopStart, 1000) << when;
    };
    rig.play (true, 3000);
    ASSERT_TRUE (engine.frozen);

    // Released: the loop fades out over the 2205-step ramp and the recording
    // waits for it. Engaged again before the loop is silent, the same loop plays on.
    rig.play (false, 1500);
    expectLoopHeldAtTheRecordPosition ("fading out");
    rig.play (true, 100);
    expectLoopHeldAtTheRecordPosition ("engaged again");
    EXPECT_EQ (engine.freezeReadPosition, 4600.0f);

    // Released for good: the amount falls from 1 to 0 over 2205 steps and is
    // above 0.0001 until the last one, where the recording resumes.
    rig.play (true, 3000);
    rig.play (false, 2204);
    expectLoopHeldAtTheRecordPosition ("on the ramp's last step but one");
    rig.play (false, 1);
    EXPECT_FALSE (engine.frozen);
    EXPECT_EQ (engine.freezeWriteIndex, 1001);
    rig.play (false, 99);
    EXPECT_EQ (engine.freezeWriteIndex, 1100);
}

TEST (LayerEngine, RecordingResumedAfterALoopJoinsTheOldWithoutAStep)
{
    // One straight layer records 0.70711 times the input. A 220 Hz tone fills the
    // loop buffer; while freeze holds, the input turns into a 330 Hz tone; after
    // the release that is recorded on. Nowhere but at the record position (the
    // newest sample next to the oldest) may the recording step harder than the
    // faster tone does.
    constexpr double rate = 44100.0;
    LayerEngine engine;
    engine.prepare (rate);
    auto settings = straight (1.0f);
    EngineDrive::setValuesNow (engine, settings);

    int64_t sample = 0;
    const auto play = [&] (double hz, double phase, double seconds, bool freeze)
    {
        settings.freeze = freeze;
        juce::AudioBuffer<float> block (2, 441);
        for (int b = 0; b < (int) (seconds * 100.0); ++b)
        {
            EngineDrive::setTargets (engine, settings);
            for (int i = 0; i < 441; ++i, ++sample)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) sample / rate + phase));
            engine.process (block);
        }
    };
    play (220.0, 0.0, 2.0, false);
    play (330.0, 1.0, 0.5, true);
    ASSERT_TRUE (engine.frozen);
    play (330.0, 1.0, 0.2, false);
    ASSERT_FALSE (engine.frozen);

    const auto fasterStep = 0.70711f * 0.3f * (float) (juce::MathConstants<double>::twoPi * 330.0 / rate);
    for (const auto& recording : engine.freezeBuffer)
    {
        float worst = 0.0f;
        for (int i = 0; i < engine.freezeLength; ++i)
        {
            const auto next = (i + 1) % engine.freezeLength;
            if (next != engine.freezeWriteIndex)
                worst = std::max (worst, std::abs (recording[(size_t) next] - recording[(size_t) i]));
        }
        EXPECT_LE (worst, 1.3f * fasterStep);
    }
}

// A read position a hair below zero wraps to the buffer length in float; it must
// read index 0, not the element past the end (poisoned with NaN here).
TEST (LayerEngineBoundary, CubicReadJustBelowZeroWrapsToTheStart)
{
    PitchLayer layer;
    layer.size = 7064;
    layer.buffer.assign (7065, 0.0f);
    for (int i = 0; i < 7064; ++i)
        layer.buffer[(size_t) i] = std::sin (0.01f * (float) i);
    layer.buffer[7064] = std::numeric_limits<float>::quiet_NaN();
    layer.writeIndex = 0;

    ASSERT_EQ ((float) layer.writeIndex - 1.0e-4f + 7064.0f, 7064.0f);
    const auto value = layer.readCubic (1.0e-4f);
    EXPECT_FALSE (std::isnan (value));
    EXPECT_NEAR (value, layer.buffer[0], 1.0e-5f);

    // ordinary reads: a whole delay returns the stored sample
    layer.writeIndex = 100;
    EXPECT_EQ (layer.readCubic (0.0f), layer.buffer[100]);
    EXPECT_EQ (layer.readCubic (3.0f), layer.buffer[97]);
    EXPECT_EQ (layer.readCubic (101.0f), layer.buffer[7063]);
    EXPECT_NEAR (layer.readCubic (2.5f), std::sin (0.01f * 97.5f), 1.0e-5f);
}

template <typename Engine>
class LayerEngineReadBoundary : public ::testing::Test
{
};

using BothEngines = ::testing::Types<LayerEngine, LiteralLayerEngine>;
TYPED_TEST_SUITE (LayerEngineReadBoundary, BothEngines);

TYPED_TEST (LayerEngineReadBoundary, PreDelayReadOnTheFirstSampleStaysInTheBuffer)
{
    // At 96 kHz a valve ramp towards 0.001 gives first pre-delays of under a
    // thousandth of a sample, which round up to the full length once wrapped.
    const auto firstSample = [] (float valveTarget, bool poison)
    {
        TypeParam engine;
        engine.prepare (96000.0);
        if (poison)
            engine.preDelayBuffer.push_back (std::numeric_limits<float>::quiet_NaN());
        engine.smoothedLayers.setCurrentAndTargetValue (8.0f);
        engine.smoothedValve.setTargetValue (valveTarget);

        juce::AudioBuffer<float> b (2, 16);
        b.clear();
        b.setSample (0, 0, 0.5f);
        b.setSample (1, 0, 0.5f);
        engine.process (b);
        for (int i = 0; i < 16; ++i)
            EXPECT_FALSE (std::isnan (b.getSample (0, i)) || std::isnan (b.getSample (1, i))) << i;
        return b.getSample (0, 0);
    };

    // every layer reads (almost exactly) the sample just written, as with no pre-delay
    EXPECT_NEAR (firstSample (0.001f, true), firstSample (0.0f, false), 2.0e-3f);
}

TYPED_TEST (LayerEngineReadBoundary, ShifterTapJustBelowZeroStaysInTheBuffer)
{
    TypeParam engine;
    engine.prepare (44100.0);
    auto settings = straight (1.0f);
    settings.knobs[1] = 0.3f; // detune: layer 0 shifts
    EngineDrive::setValuesNow (engine, settings);
    engine.layers[0].straightMix = 0.0f;
    engine.layers[0].phase = 1.0e-4f;
    engine.layers[0].buffer.push_back (std::numeric_limits<float>::quiet_NaN());

    juce::AudioBuffer<float> b (2, 1);
    b.setSample (0, 0, 0.5f);
    b.setSample (1, 0, 0.5f);
    engine.process (b);
    EXPECT_FALSE (std::isnan (b.getSample (0, 0)));
    EXPECT_FALSE (std::isnan (b.getSample (1, 0)));
}
