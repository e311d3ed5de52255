/*
 * Checks the audio processor's public surface against fixed tables: the twelve parameters in order
 * with their ids, ranges and defaults, the eleven factory programs and their knob values,
 * selection through setCurrentProgram and the HX_PRESET environment variable, the accepted bus
 * layouts, and what processBlock passes to the engine's smoothers and to the output under bypass.
 * The tables are written out independently, so a change in the processor's definitions shows up as
 * a mismatch instead of being followed silently. Most tests build a fresh processor;
 * ProcessorBlocks prepares one at 48 kHz with 256-sample blocks before each test.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace
{
    // One row of the pinned parameter table; minimum, maximum and step are compared only for float
    // parameters, while defaultValue is compared for both kinds, as a plain 0 or 1 for booleans.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        bool isBoolean;
        float minimum, maximum, step, defaultValue;
    };

    // The ids are spelt out here, not taken from ParameterIds: they are what stored
    // states and preset files hold, so this table pins them.
    const std::array<ExpectedParameter, 12> expectedParameters { {
        { "morbel", "Morbel", false, 1.0f, 8.0f, 0.01f, 3.0f },
        { "detune", "Detune", false, 0.0f, 1.0f, 0.001f, 0.3f },
        { "span", "Span", false, 0.0f, 1.0f, 0.001f, 0.6f },
        { "valve", "Valve", false, 0.0f, 1.0f, 0.001f, 0.0f },
        { "width", "Width", false, 0.0f, 1.0f, 0.001f, 0.6f },
        { "mix", "Mix", false, 0.0f, 1.0f, 0.001f, 0.85f },
        { "drive", "Drive", false, 0.0f, 1.0f, 0.001f, 0.0f },
        { "drift", "Drift", false, 0.0f, 1.0f, 0.001f, 0.0f },
        { "freeze", "Freeze", true, 0.0f, 1.0f, 1.0f, 0.0f },
        { "animate", "Animation", true, 0.0f, 1.0f, 1.0f, 1.0f },
        { "bypass", "Bypass", true, 0.0f, 1.0f, 1.0f, 0.0f },
        { "studio", "Studio Mode", true, 0.0f, 1.0f, 1.0f, 0.0f },
    } };

    // One factory program: the eight knob values in knobIds order plus the freeze switch. Animate,
    // bypass and studio are not part of a program.
    struct ExpectedProgram
    {
        const char* name;
        std::array<float, 8> knobs; // morbel, detune, span, valve, width, mix, drive, drift
        bool freeze;
    };

    // Same order as the knobs array and as the first eight parameter indexes, so knobIds[i] names
    // program.knobs[i] and smootherTargets()[i].
    const std::array<const char*, 8> knobIds { "morbel", "detune", "span", "valve", "width", "mix", "drive", "drift" };

    // Indexed by program number. Row 0 equals the parameter defaults, which the fresh-processor
    // test and the backwards walk both rely on.
    const std::array<ExpectedProgram, 11> expectedPrograms { {
        { "Instant Wall", { 3, 0.3f, 0.6f, 0, 0.6f, 0.85f, 0, 0 }, false },
        { "Doom Cathedral", { 4, 0.45f, 1, 0.6f, 0.85f, 0.92f, 0, 0 }, false },
        { "Double Morbel", { 2, 0.62f, 0.05f, 0.22f, 0.55f, 0.7f, 0, 0 }, false },
        { "Delayed Reaction", { 4, 0.35f, 0.8f, 0.88f, 0.8f, 0.85f, 0, 0 }, false },
        { "Micromorbel", { 2, 0.25f, 0.25f, 0.3f, 0.45f, 0.45f, 0, 0 }, false },
        { "Total Overmorbel", { 4, 0.8f, 1, 1, 1, 1, 0, 0 }, false },
        { "Eight Storeys", { 8, 0.5f, 1, 0.65f, 1, 0.95f, 0.3f, 0.2f }, false },
        { "Molten Wall", { 6, 0.35f, 0.75f, 0.45f, 0.9f, 0.9f, 0.75f, 0.25f }, false },
        { "Drift Reactor", { 5, 0.3f, 0.65f, 0.35f, 0.85f, 0.8f, 0.15f, 0.85f }, false },
        { "Frozen Monolith", { 7, 0.4f, 1, 0.7f, 1, 1, 0.25f, 0.45f }, true },
        { "Cryo Cathedral", { 8, 0.45f, 1, 0.85f, 1, 1, 0.4f, 0.55f }, true },
    } };

    // Absolute tolerance for knob values read back from float parameters; booleans and
    // whole-number targets are compared exactly instead.
    constexpr float tolerance = 1.0e-5f;

    // Compares every parameter, the four switches included, with the table's defaults.
    void expectDefaults (HalcyneAudioProcessor& processor)
    {
        for (const auto& expected : expectedParameters)
            EXPECT_NEAR (parameterValue (processor, expected.id), expected.defaultValue, tolerance) << expected.id;
    }

    // Checks the eight knobs and freeze only; the other switches are left to callers, because
    // selecting a program does not touch them.
    void expectProgramValues (HalcyneAudioProcessor& processor, const ExpectedProgram& program)
    {
        for (size_t i = 0; i < knobIds.size(); ++i)
            EXPECT_NEAR (parameterValue (processor, knobIds[i]), program.knobs[i], tolerance) << program.name << " " << knobIds[i];

        // Freeze is compared exactly because a boolean parameter reads back as exactly 0 or 1.
        EXPECT_EQ (parameterValue (processor, ParameterIds::freeze), program.freeze ? 1.0f : 0.0f) << program.name;
    }

    // Builds a layout with at most one bus per direction. std::nullopt leaves that direction with
    // no bus at all, which differs from a bus that is present but disabled.
    juce::AudioProcessor::BusesLayout makeLayout (std::optional<juce::AudioChannelSet> input,
                                                  std::optional<juce::AudioChannelSet> output)
    {
        juce::AudioProcessor::BusesLayout layout;

        if (input)
            layout.inputBuses.add (*input);

        if (output)
            layout.outputBuses.add (*output);

        return layout;
    }

    /** Accepts any layout, so that a block can carry more output than input channels. */
    struct AnyLayoutProcessor : public HalcyneAudioProcessor
    {
        // Overriding only the layout check lets setBusesLayout accept mono in and stereo out, a
        // layout the real processor refuses.
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    /** Records which parameter indexes were reported to the host. */
    struct HostNotifications : public juce::AudioProcessorListener
    {
        // A set, so repeated changes to one parameter count once and the test compares which
        // indexes were touched, not how often.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indexes.insert (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::set<int> indexes;
    };

    // Reads the nine smoothers' target values in parameter order, knobs first and freeze last, so
    // index i lines up with knobIds and index 8 with freeze.
    std::array<float, 9> smootherTargets (const LayerEngine& engine)
    {
        return { engine.smoothedLayers.getTargetValue(), engine.smoothedDetune.getTargetValue(),
                 engine.smoothedSpan.getTargetValue(), engine.smoothedValve.getTargetValue(),
                 engine.smoothedWidth.getTargetValue(), engine.smoothedMix.getTargetValue(),
                 engine.smoothedDrive.getTargetValue(), engine.smoothedDrift.getTargetValue(),
                 engine.smoothedFreeze.getTargetValue() };
    }

    // Fills every channel with a 0.6 sine raised by 0.1 and shifted by one radian per channel, so
    // the channels differ from each other and the buffer is never silent.
    void fillWithSignal (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (channel, n, 0.6f * std::sin (0.05f * (float) n + (float) channel) + 0.1f);
    }
}

// Position matters: parameter i must match table row i. The size check comes first so the index
// loop stays inside both arrays.
TEST (ProcessorParameters, TableMatchesInOrder)
{
    HalcyneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int) expectedParameters.size());

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Every parameter must be a RangedAudioParameter; the ASSERT ends this row before a null
        // pointer could be dereferenced.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->paramID, expected.id);
        EXPECT_EQ (ranged->getName (100), expected.name);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->getLabel().isEmpty());
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // Looking the id up through the value tree state must return the same object as the
        // positional list.
        EXPECT_EQ (processor.parameters.getParameter (expected.id), ranged);

        if (expected.isBoolean)
        {
            auto* boolean = dynamic_cast<juce::AudioParameterBool*> (ranged);
            ASSERT_NE (boolean, nullptr);
            // For a boolean the normalised default is the value itself, 0 or 1, so it is compared
            // without conversion.
            EXPECT_EQ (ranged->getDefaultValue(), expected.defaultValue);
        }
        else
        {
            auto* floating = dynamic_cast<juce::AudioParameterFloat*> (ranged);
            ASSERT_NE (floating, nullptr);
            EXPECT_EQ (floating->range.start, expected.minimum);
            EXPECT_EQ (floating->range.end, expected.maximum);
            EXPECT_EQ (floating->range.interval, expected.step);
            EXPECT_EQ (floating->range.skew, 1.0f);
            EXPECT_FALSE (floating->range.symmetricSkew);
            // The default is stored normalised; converting back through the range gives the plain
            // value. For morbel, 3 on the range 1 to 8 is stored as (3 − 1) / 7 ≈ 0.2857 and comes
            // back as 3.
            EXPECT_NEAR (floating->convertFrom0to1 (ranged->getDefaultValue()), expected.defaultValue, tolerance);
        }
    }
}

// A new processor reports program 0 and its name, and the values checked are the defaults, which
// equal program 0's row.
TEST (ProcessorParameters, FreshProcessorStartsAtDefaultsWithProgramZero)
{
    HalcyneAudioProcessor processor;
    expectDefaults (processor);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Instant Wall");
    // The host's bypass control must be the same object as the bypass parameter in the tree, not a
    // separate one.
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter (ParameterIds::bypass));
    EXPECT_EQ (processor.getName(), "Halcyne Veyra");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (ProcessorPrograms, EachProgramSetsItsValuesIndexAndName)
{
    HalcyneAudioProcessor processor;
    // The table must cover exactly the processor's programs, so the loop below reaches every
    // index.
    ASSERT_EQ (processor.getNumPrograms(), (int) expectedPrograms.size());

    // Walk the table backwards so every selection changes the values before it.
    for (int index = (int) expectedPrograms.size() - 1; index >= 0; --index)
    {
        const auto& program = expectedPrograms[(size_t) index];
        processor.setCurrentProgram (index);

        EXPECT_EQ (processor.getProgramName (index), program.name);
        EXPECT_EQ (processor.getCurrentProgram(), index);
        EXPECT_EQ (processor.getCurrentPresetName(), program.name);
        expectProgramValues (processor, program);
    }

    // Program 0 is the defaults.
    expectDefaults (processor);
}

// Program 4 is chosen first so that an ignored index shows up as nothing changing: the index, the
// name and all twelve values stay at Micromorbel's.
TEST (ProcessorPrograms, IndexesOutsideTheTableAreIgnored)
{
    HalcyneAudioProcessor processor;
    processor.setCurrentProgram (4);
    const auto before = parameterSnapshot (processor);

    // 11 is one past the last program; -1, 100 and -100 cover negative and distant values. Each
    // must also have an empty program name.
    for (const auto index : { 11, -1, 100, -100 })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 4) << index;
        EXPECT_EQ (processor.getCurrentPresetName(), "Micromorbel") << index;
        EXPECT_EQ (parameterSnapshot (processor), before) << index;
        EXPECT_TRUE (processor.getProgramName (index).isEmpty()) << index;
    }

    // Renaming has no effect: the factory name still comes back afterwards.
    processor.changeProgramName (4, "Renamed");
    EXPECT_EQ (processor.getProgramName (4), "Micromorbel");
}

// Animate, bypass and studio are first moved away from their defaults, so a selection that reset
// them would be caught.
TEST (ProcessorPrograms, SelectionLeavesAnimateBypassAndStudioAlone)
{
    HalcyneAudioProcessor processor;
    setParameter (processor, ParameterIds::animate, 0.0f);
    setParameter (processor, ParameterIds::bypass, 1.0f);
    setParameter (processor, ParameterIds::studio, 1.0f);

    // The listener is attached only around the selection, so the set holds exactly the indexes
    // that selecting program 10 touched.
    HostNotifications host;
    processor.addListener (&host);
    processor.setCurrentProgram (10);
    processor.removeListener (&host);

    EXPECT_EQ (parameterValue (processor, ParameterIds::animate), 0.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::bypass), 1.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::studio), 1.0f);

    // The host hears about the eight knobs and freeze, and nothing else.
    EXPECT_EQ (host.indexes, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));

    // Freeze follows the program both ways.
    processor.setCurrentProgram (3);
    // Program 10 turns freeze on and program 3 has it off, so this shows that selection also
    // clears it.
    EXPECT_EQ (parameterValue (processor, ParameterIds::freeze), 0.0f);
}

// expectedProgram is the program a processor built with that value should start on; 0 covers the
// ignored values as well as the unset case.
struct PresetVariableCase
{
    const char* name;
    std::optional<std::string> value;
    int expectedProgram;
};

// gtest calls this to print a parameter in failure messages, showing the variable as it was set or
// that it was unset.
void PrintTo (const PresetVariableCase& testCase, std::ostream* out)
{
    *out << (testCase.value ? "HX_PRESET=\"" + *testCase.value + "\"" : std::string ("HX_PRESET unset"));
}

class ProcessorPresetVariable : public ::testing::TestWithParam<PresetVariableCase>
{
};

// The variable is set only while presetVariable lives, and it is read when the processor is
// constructed on the next line.
TEST_P (ProcessorPresetVariable, SelectsOnlyProgramsInTheTable)
{
    const auto& testCase = GetParam();
    const ScopedEnvironmentVariable presetVariable ("HX_PRESET", testCase.value);
    HalcyneAudioProcessor processor;

    const auto& program = expectedPrograms[(size_t) testCase.expectedProgram];
    EXPECT_EQ (processor.getCurrentProgram(), testCase.expectedProgram);
    EXPECT_EQ (processor.getCurrentPresetName(), program.name);
    expectProgramValues (processor, program);

    // Starting on a program must leave the switches at their defaults: animate on, bypass and
    // studio off.
    EXPECT_EQ (parameterValue (processor, ParameterIds::animate), 1.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::bypass), 0.0f);
    EXPECT_EQ (parameterValue (processor, ParameterIds::studio), 0.0f);
}

// Only 0 to 10 select a program. 11 and 12 are past the table, -3 is negative, and empty or
// non-numeric text falls back to program 0. Each case's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P (HxPreset,
                          ProcessorPresetVariable,
                          ::testing::Values (PresetVariableCase { "Unset", std::nullopt, 0 },
                                             PresetVariableCase { "Nine", std::string ("9"), 9 },
                                             PresetVariableCase { "Ten", std::string ("10"), 10 },
                                             PresetVariableCase { "NotANumber", std::string ("x"), 0 },
                                             PresetVariableCase { "Empty", std::string (""), 0 },
                                             PresetVariableCase { "Twelve", std::string ("12"), 0 },
                                             PresetVariableCase { "MinusThree", std::string ("-3"), 0 },
                                             PresetVariableCase { "Eleven", std::string ("11"), 0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The first processor is built while HX_PRESET is 6 and the second after the scope has restored
// the variable, so the value is read at each construction rather than once.
TEST (ProcessorPresetVariable, IsReadAgainForEveryNewProcessor)
{
    std::unique_ptr<HalcyneAudioProcessor> first;
    {
        const ScopedEnvironmentVariable presetVariable ("HX_PRESET", std::string ("6"));
        first = std::make_unique<HalcyneAudioProcessor>();
    }
    HalcyneAudioProcessor second;
    EXPECT_EQ (first->getCurrentProgram(), 6);
    EXPECT_EQ (second.getCurrentProgram(), 0);
}

TEST (ProcessorBuses, DefaultIsStereoInAndOut)
{
    HalcyneAudioProcessor processor;
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

// A layout is accepted only when both buses exist, are enabled, match each other and are mono or
// stereo.
TEST (ProcessorBuses, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        std::optional<Set> input, output;
        bool accepted;
    };

    const std::vector<Case> cases {
        { "mono in, mono out", Set::mono(), Set::mono(), true },
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "no input bus, stereo out", std::nullopt, Set::stereo(), false },
        { "disabled input, stereo out", Set::disabled(), Set::stereo(), false },
        { "stereo in, no output bus", Set::stereo(), std::nullopt, false },
        { "disabled in and out", Set::disabled(), Set::disabled(), false },
        { "quadraphonic in and out", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    HalcyneAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.input, c.output)), c.accepted) << c.name;

    // The processor's own layout machinery follows the same answer.
    EXPECT_TRUE (processor.setBusesLayout (makeLayout (Set::mono(), Set::mono())));
    // After switching to mono in and out, the input count drops from 2 to 1.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    // The refused layout must leave the previous one in place, so the output stays at one channel
    // rather than two.
    EXPECT_FALSE (processor.setBusesLayout (makeLayout (Set::mono(), Set::stereo())));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

// Prepares at 48 kHz with 256-sample blocks before each test; buffers in these tests use the same
// block size.
class ProcessorBlocks : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;

    void SetUp() override { processor.prepareToPlay (48000.0, blockSize); }

    // Processes with an empty MIDI buffer, for tests that do not look at MIDI.
    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    HalcyneAudioProcessor processor;
};

TEST_F (ProcessorBlocks, NineTargetsFollowTheParameters)
{
    // Programs 6, 7, 9, 10 and 2 each differ from the one before; 9 and 10 turn freeze on, and 2
    // then turns it off.
    for (const auto index : { 6, 7, 9, 10, 2 })
    {
        const auto& program = expectedPrograms[(size_t) index];
        processor.setCurrentProgram (index);

        juce::AudioBuffer<float> buffer (2, blockSize);
        fillWithSignal (buffer);
        juce::MidiBuffer midi;
        // A note-on at sample 3 checks that MIDI leaves processBlock unchanged, even though the
        // processor does not accept MIDI.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 3);
        processor.processBlock (buffer, midi);

        // Targets are read after one block, so they show what processBlock passed to the engine,
        // not how far the smoothers have moved.
        const auto targets = smootherTargets (processor.engine);

        for (size_t i = 0; i < knobIds.size(); ++i)
            EXPECT_NEAR (targets[i], program.knobs[i], tolerance) << program.name << " " << knobIds[i];

        EXPECT_EQ (targets[8], program.freeze ? 1.0f : 0.0f) << program.name;

        // MIDI passes through untouched.
        ASSERT_EQ (midi.getNumEvents(), 1);
        EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
    }
}

// Program 6 sets morbel to 8, the top of its 1 to 8 range, and the layers target must reach
// exactly 8.
TEST_F (ProcessorBlocks, EightLayersAtTheTopOfTheRange)
{
    processor.setCurrentProgram (6); // "Eight Storeys"
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    process (buffer);
    EXPECT_EQ (processor.engine.smoothedLayers.getTargetValue(), 8.0f);
}

TEST_F (ProcessorBlocks, BypassPassesInputAndHoldsTheEngine)
{
    // A first block without bypass leaves the engine with running state, so unchanged state later
    // means bypass held it, not that it never started.
    juce::AudioBuffer<float> warmUp (2, blockSize);
    fillWithSignal (warmUp);
    process (warmUp);

    setParameter (processor, ParameterIds::bypass, 1.0f);
    // Program 9 is selected while bypass is on; its values must not reach the engine until bypass
    // is turned off.
    processor.setCurrentProgram (9);
    // A marker value in outputLevel shows whether a bypassed block updates the level.
    processor.engine.outputLevel = 0.42f;
    const auto targetsBefore = smootherTargets (processor.engine);
    const auto phasesBefore = processor.engine.lfoPhase;

    juce::AudioBuffer<float> buffer (2, blockSize);
    fillWithSignal (buffer);
    juce::AudioBuffer<float> original;
    original.makeCopyOf (buffer);

    // The same buffer is processed three times in place. Because bypass leaves samples unchanged,
    // it must still equal original after the last pass.
    for (int block = 0; block < 3; ++block)
        process (buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < blockSize; ++n)
            ASSERT_EQ (buffer.getSample (channel, n), original.getSample (channel, n)) << channel << ":" << n;

    EXPECT_EQ (processor.engine.outputLevel.load(), 0.42f);
    EXPECT_EQ (smootherTargets (processor.engine), targetsBefore);
    EXPECT_EQ (processor.engine.lfoPhase, phasesBefore);

    // Once bypass is off the engine picks up the program chosen meanwhile.
    setParameter (processor, ParameterIds::bypass, 0.0f);
    process (buffer);
    // Program 9's morbel of 7 and its freeze reach the engine in the first block without bypass.
    EXPECT_EQ (processor.engine.smoothedLayers.getTargetValue(), 7.0f);
    EXPECT_EQ (processor.engine.smoothedFreeze.getTargetValue(), 1.0f);
}

// With one input and two output channels, bypass copies the input channel and clears the extra
// output instead of leaving what was in it.
TEST (ProcessorBlocksWithExtraOutputs, BypassSilencesOutputsBeyondTheInputs)
{
    AnyLayoutProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    processor.prepareToPlay (44100.0, 128);
    setParameter (processor, ParameterIds::bypass, 1.0f);

    // The second channel arrives holding whatever the host left in it.
    juce::AudioBuffer<float> buffer (2, 128);
    // Both channels get signal first, so a zero on channel 1 afterwards shows that it was cleared.
    fillWithSignal (buffer);
    juce::AudioBuffer<float> original;
    original.makeCopyOf (buffer);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int n = 0; n < 128; ++n)
    {
        ASSERT_EQ (buffer.getSample (0, n), original.getSample (0, n)) << n;
        ASSERT_EQ (buffer.getSample (1, n), 0.0f) << n;
    }
}
