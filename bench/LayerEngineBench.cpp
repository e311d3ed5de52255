/*
 * Measures how fast LayerEngine and LiteralLayerEngine render one program, for a default and a
 * heavy program. renderProgram builds one engine, prepares it and settles it with 100 untimed
 * blocks. Each timed iteration then sets the targets, resets the buffer to one fixed seeded signal
 * and processes one block. At the end, counters turn the iteration count into nanoseconds per
 * frame and multiples of real time.
 */
#include "LayerEngine.h"
#include "support/EngineDrive.h"
#include "support/LiteralLayerEngine.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 512;

    // Renders stereo 512-sample blocks at 48 kHz with one program; with
    // `toggleFreeze` the freeze switch flips once every second of audio.
    template <typename Engine>
    void renderProgram (benchmark::State& state, int program, bool toggleFreeze)
    {
        Engine engine;
        engine.prepare (benchRate);
        auto settings = EngineDrive::fromProgram (program);
        juce::AudioBuffer<float> buffer (2, benchBlock);
        juce::Random random (3);
        EngineDrive::fillSignal (buffer, 0, benchRate, random);
        // The input is kept whole so that every block processes the same signal rather than the
        // engine's previous output.
        const auto input = buffer;
        const juce::ScopedNoDenormals noDenormals;

        // Past the first ramps, so the figures show steady playing.
        for (int i = 0; i < 100; ++i)
        {
            EngineDrive::setTargets (engine, settings);
            buffer.makeCopyOf (input, true);
            engine.process (buffer);
        }

        // 48000 / 512 = 93.75, truncated to 93, so a flip comes every 93 blocks, just under one
        // second of audio.
        const auto blocksPerSecond = (int) (benchRate / benchBlock);
        int64_t block = 0;
        for (auto _ : state)
        {
            if (toggleFreeze && ++block % blocksPerSecond == 0)
                settings.freeze = ! settings.freeze;
            EngineDrive::setTargets (engine, settings);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, benchBlock);
            engine.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        const auto frames = (double) state.iterations() * benchBlock;
        // The counter holds frames times 1e-9. kIsRate divides it by the elapsed seconds and
        // kInvert flips the result, giving elapsed nanoseconds divided by frames.
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Seconds of audio rendered divided by elapsed seconds: above 1 means faster than real
        // time.
        state.counters["x_realtime"] = benchmark::Counter (frames / benchRate, benchmark::Counter::kIsRate);
    }

    constexpr int defaultProgram = 0;  // "Instant Wall", the parameters' defaults
    constexpr int heaviestProgram = 10; // eight layers, drive, drift, freeze
}

static void BM_Shipped_Default (benchmark::State& s) { renderProgram<LayerEngine> (s, defaultProgram, false); }
static void BM_Literal_Default (benchmark::State& s) { renderProgram<LiteralLayerEngine> (s, defaultProgram, false); }
static void BM_Shipped_Heaviest (benchmark::State& s) { renderProgram<LayerEngine> (s, heaviestProgram, true); }
static void BM_Literal_Heaviest (benchmark::State& s) { renderProgram<LiteralLayerEngine> (s, heaviestProgram, true); }

BENCHMARK (BM_Shipped_Default)->MinTime (2.0);
BENCHMARK (BM_Literal_Default)->MinTime (2.0);
BENCHMARK (BM_Shipped_Heaviest)->MinTime (2.0);
BENCHMARK (BM_Literal_Heaviest)->MinTime (2.0);
