#include "LayerEngine.h"
#include "ProcessorTestSupport.h"
#include "support/EngineDrive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Timeline in blocks: freeze (where the program has it) engages after the
    // warm-up, the bad input arrives in one block after that, and the output is
    // compared three seconds after that block ends.
    constexpr int warmUpBlocks = (int) (1.5 * rate / blockSize);
    constexpr int badBlock = (int) (2.0 * rate / blockSize);
    constexpr int compareFrom = badBlock + 1 + (int) (3.0 * rate / blockSize) + 1;
    constexpr int compareBlocks = (int) (0.5 * rate / blockSize);

    int programIndex (const char* name)
    {
        for (size_t i = 0; i < factoryPrograms.size(); ++i)
            if (std::strcmp (factoryPrograms[i].name, name) == 0)
                return (int) i;
        ADD_FAILURE() << "no program " << name;
        return 0;
    }

    // The engine driven directly, its smoothers set the way the processor sets them.
    struct EngineRig
    {
        explicit EngineRig (int program) : settings (EngineDrive::fromProgram (program)) { engine.prepare (rate); }

        void render (juce::AudioBuffer<float>& buffer, bool freeze)
        {
            auto s = settings;
            s.freeze = s.freeze && freeze;
            EngineDrive::setTargets (engine, s);
            engine.process (buffer);
        }

        float outputLevel() const { return engine.outputLevel.load(); }

        LayerEngine engine;
        EngineDrive::Settings settings;
    };

    // The whole processor, fed through processBlock with the program selected.
    struct ProcessorRig
    {
        explicit ProcessorRig (int program)
        {
            processor.prepareToPlay (rate, blockSize);
            processor.setCurrentProgram (program);
            programFreezes = factoryPrograms[(size_t) program].freeze;
        }

        void render (juce::AudioBuffer<float>& buffer, bool freeze)
        {
            setParameter (processor, "freeze", programFreezes && freeze ? 1.0f : 0.0f);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        float outputLevel() const { return processor.engine.outputLevel.load(); }

        HalcyneAudioProcessor processor;
        bool programFreezes = false;
    };

    struct BadValue
    {
        const char* name;
        float value;
    };

    const BadValue badValues[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+Inf", std::numeric_limits<float>::infinity() },
        { "-Inf", -std::numeric_limits<float>::infinity() },
        { "3e38", 3.0e38f },
    };

    enum class Shape
    {
        none,
        oneSample,
        wholeBlock
    };

    // Renders the timeline with the bad value placed as `shape` says; checks every
    // output sample and every published level on the way, and returns the RMS of
    // the compared span.
    template <typename Rig>
    double renderWithBadInput (int program, Shape shape, float bad, const std::string& label)
    {
        Rig rig (program);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (21);
        const juce::ScopedNoDenormals noDenormals;
        double sumOfSquares = 0.0;

        for (int block = 0; block < compareFrom + compareBlocks; ++block)
        {
            EngineDrive::fillSignal (buffer, (int64_t) block * blockSize, rate, random);
            if (block == badBlock && shape == Shape::oneSample)
                buffer.setSample (0, 100, bad);
            if (block == badBlock && shape == Shape::wholeBlock)
                for (int ch = 0; ch < 2; ++ch)
                    std::fill_n (buffer.getWritePointer (ch), blockSize, bad);

            rig.render (buffer, block >= warmUpBlocks);

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                {
                    const auto v = buffer.getSample (ch, n);
                    if (! (std::abs (v) <= 1.0f))
                    {
                        ADD_FAILURE() << label << ": output " << v << " at block " << block << ", channel " << ch << ", sample " << n;
                        return 0.0;
                    }
                    if (block >= compareFrom)
                        sumOfSquares += (double) v * v;
                }

            const auto level = rig.outputLevel();
            if (! (level >= 0.0f && level <= 1.0f))
            {
                ADD_FAILURE() << label << ": output level " << level << " at block " << block;
                return 0.0;
            }
        }
        return std::sqrt (sumOfSquares / (2.0 * compareBlocks * blockSize));
    }

    template <typename Rig>
    void badInputLeavesNoTrace()
    {
        for (const auto* programName : { "Instant Wall", "Molten Wall", "Cryo Cathedral" })
        {
            const auto program = programIndex (programName);
            const auto clean = renderWithBadInput<Rig> (program, Shape::none, 0.0f, programName);
            ASSERT_GT (clean, 0.01) << programName;

            for (const auto& bad : badValues)
                for (const auto shape : { Shape::oneSample, Shape::wholeBlock })
                {
                    const auto label = std::string (programName) + ", " + bad.name + (shape == Shape::oneSample ? " in one sample" : " in a whole block");
                    const auto afterwards = renderWithBadInput<Rig> (program, shape, bad.value, label);
                    EXPECT_NEAR (20.0 * std::log10 (afterwards / clean), 0.0, 1.0) << label;
                }
        }
    }
}

// A quiet, a driven and a frozen program each meet NaN, infinities and a huge
// finite value, as a single sample and as a whole block: the output stays finite
// and within full scale throughout, and three seconds later it sounds as if the
// bad input had never come.
TEST (EngineBadInput, BadSamplesLeaveNoTraceInTheEngine)
{
    badInputLeavesNoTrace<EngineRig>();
}

TEST (EngineBadInput, BadSamplesLeaveNoTraceThroughTheProcessor)
{
    badInputLeavesNoTrace<ProcessorRig>();
}
