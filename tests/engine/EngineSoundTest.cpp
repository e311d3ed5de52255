/*
 * Checks what the layer engine audibly does, driving it directly in blocks. The pitch tests
 * isolate single layers from a sine and measure their frequency with Goertzel filters. The freeze
 * tests check that sound is held and then released. The dry-path test recomputes the DC blocker
 * and soft clipper sample by sample. The click and seam tests compare the largest jump between
 * neighbouring samples against the same program playing unfrozen. Every test constructs and
 * prepares its own engine, so no engine state passes from one test to the next.
 */
#include "LayerEngine.h"
#include "support/EngineDrive.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    std::vector<float> sine (double hz, float amplitude, int samples, int64_t start = 0)
    {
        // Phase is taken from the absolute index start + i, so a later chunk with start set to the
        // earlier chunk's end continues the wave without a jump.
        std::vector<float> v ((size_t) samples);
        for (int i = 0; i < samples; ++i)
            v[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate);
        return v;
    }

    // Runs a mono signal through the engine in 512-sample blocks; returns the left output.
    std::vector<float> render (LayerEngine& engine, const std::vector<float>& input, const EngineDrive::Settings* targets = nullptr)
    {
        std::vector<float> out (input.size());
        juce::AudioBuffer<float> b (2, 512);
        for (size_t pos = 0; pos < input.size(); pos += 512)
        {
            // The last block may be short: 24000 samples give 46 full blocks and one of 448.
            const auto n = (int) std::min<size_t> (512, input.size() - pos);
            // With avoidReallocating true, shrinking to a short last block keeps the allocated 512
            // samples.
            b.setSize (2, n, false, false, true);
            // The same mono signal feeds both channels, but only the left output is returned.
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.data() + pos, n, b.getWritePointer (ch));
            // Targets are applied before every block so the smoothers keep heading for them; with
            // no targets, whatever values were set earlier stay.
            if (targets != nullptr)
                EngineDrive::setTargets (engine, *targets);
            engine.process (b);
            std::copy_n (b.getReadPointer (0), n, out.data() + pos);
        }
        return out;
    }

    double rms (const std::vector<float>& v, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to; ++i)
            sum += (double) v[i] * v[i];
        // The range is half-open, [from, to).
        return std::sqrt (sum / (double) (to - from));
    }

    // Power at each whole frequency from 50 Hz to 2 kHz, by Goertzel filters.
    std::vector<double> powerSpectrum (const std::vector<float>& v, size_t from, size_t to)
    {
        // Indexed directly by hertz; entries below 50 stay zero, so they can never be the
        // strongest peak.
        std::vector<double> power (2001, 0.0);
        for (int hz = 50; hz <= 2000; ++hz)
        {
            // Goertzel coefficient 2·cos(2πf/rate); at 440 Hz and 48 kHz this is about 1.9967.
            const auto coeff = 2.0 * std::cos (juce::MathConstants<double>::twoPi * hz / rate);
            double s1 = 0.0, s2 = 0.0;
            for (auto i = from; i < to; ++i)
            {
                const auto s0 = (double) v[i] + coeff * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // Squared magnitude from the last two states, left unnormalised because only relative
            // power is compared.
            power[(size_t) hz] = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        }
        return power;
    }

    // The pitch heard: the power-weighted mean frequency within 15 % of the
    // strongest peak (the shifter's window crossfade adds sidebands a few hertz
    // either side of the shifted tone).
    double perceivedFrequency (const std::vector<float>& v, size_t from, size_t to)
    {
        const auto power = powerSpectrum (v, from, to);
        const auto peak = (double) std::distance (power.begin(), std::max_element (power.begin(), power.end()));
        double weighted = 0.0, total = 0.0;
        // For a peak at 220 Hz this sums 187 to 253 Hz; the size check keeps the window inside the
        // 2 kHz table.
        for (auto hz = (size_t) (peak * 0.85); hz <= (size_t) (peak * 1.15) && hz < power.size(); ++hz)
        {
            weighted += (double) hz * power[hz];
            total += power[hz];
        }
        return weighted / total;
    }

    // One layer's own output, isolated as the difference between the engine with
    // layers 0..k sounding and with layers 0..k-1: undoes the 1 / sqrt(count)
    // normalisation and the centre pan (width 0).
    std::vector<float> isolateLayer (int layer, const std::vector<float>& input)
    {
        const auto renderWith = [&input] (int count)
        {
            // A fresh engine for each count, so both renders differ only in how many layers sound.
            LayerEngine engine;
            engine.prepare (rate);
            EngineDrive::Settings s;
            s.knobs = { (float) count, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            // Values set immediately rather than as targets, so no smoother ramp pollutes the
            // difference from the first sample.
            EngineDrive::setValuesNow (engine, s);
            return render (engine, input);
        };
        const auto with = renderWith (layer + 1);
        const auto without = renderWith (layer);
        std::vector<float> out (input.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (with[i] * std::sqrt ((float) layer + 1.0f) - without[i] * std::sqrt ((float) layer)) / 0.70711f;
        return out;
    }
}

TEST (EngineSound, OctaveLayersSoundAnOctaveDownAndUp)
{
    const auto input = sine (440.0, 0.2f, (int) rate * 2);
    struct Case
    {
        int layer;
        double expectedHz;
    };
    for (const auto& c : { Case { 1, 220.0 }, Case { 4, 880.0 }, Case { 3, 110.0 } })
    {
        const auto layer = isolateLayer (c.layer, input);
        // Analysis starts one second in, skipping the onset.
        const auto hz = perceivedFrequency (layer, (size_t) rate, layer.size());
        // within a quarter tone: clearly the octave, not a neighbouring interval
        EXPECT_NEAR (std::log2 (hz / c.expectedHz) * 24.0, 0.0, 1.0) << "layer " << c.layer << ": " << hz << " Hz";
        // Also requires real level, so a faint residue at the right pitch cannot pass.
        EXPECT_GT (rms (layer, (size_t) rate, layer.size()), 0.05) << "layer " << c.layer;
    }

    // the unshifted layer 0 keeps the pitch
    LayerEngine engine;
    engine.prepare (rate);
    EngineDrive::Settings s;
    // A count of 1 leaves only layer 0 sounding.
    s.knobs = { 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    EngineDrive::setValuesNow (engine, s);
    const auto out = render (engine, input);
    EXPECT_NEAR (perceivedFrequency (out, (size_t) rate, out.size()), 440.0, 2.0);
}

TEST (EngineSound, FreezeHoldsTheSoundAfterTheInputStopsAndReleases)
{
    LayerEngine engine;
    engine.prepare (rate);
    auto settings = EngineDrive::fromProgram (0);
    settings.knobs[5] = 1.0f; // all wet

    const auto playing = sine (330.0, 0.3f, (int) rate * 2);
    // Two seconds of playing fill the loop buffer before freeze engages.
    render (engine, playing, &settings);

    settings.freeze = true;
    // The start offset keeps the sine's phase continuous with the previous call.
    render (engine, sine (330.0, 0.3f, (int) rate / 2, (int64_t) rate * 2), &settings);
    const auto frozen = render (engine, std::vector<float> ((size_t) rate * 3, 0.0f), &settings);
    // Measured over the last of three silent seconds, long after the input stopped.
    EXPECT_GT (rms (frozen, (size_t) rate * 2, frozen.size()), 0.05);

    settings.freeze = false;
    const auto released = render (engine, std::vector<float> ((size_t) rate * 2, 0.0f), &settings);
    // Only the last of the two silent seconds counts, leaving time for the release.
    EXPECT_LT (rms (released, (size_t) rate, released.size()), 1.0e-3);
}

TEST (EngineSound, MixZeroIsTheDryInputThroughTheDcBlockerAndClipper)
{
    LayerEngine engine;
    engine.prepare (rate);
    auto settings = EngineDrive::fromProgram (9);
    settings.knobs[5] = 0.0f;
    // Applied immediately so mix is 0 from the first sample rather than ramping down from the
    // program's value.
    EngineDrive::setValuesNow (engine, settings);

    juce::Random random (8);
    std::vector<float> input ((size_t) rate * 2);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.3f + 0.65f * (float) std::sin (0.01 * (double) i) + 0.05f * (random.nextFloat() - 0.5f);
    const auto out = render (engine, input);

    float prevIn = 0.0f, prevOut = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < input.size(); ++i)
    {
        // One-pole DC blocker: y[n] = x[n] − x[n−1] + 0.9995·y[n−1].
        const auto y = (input[i] - prevIn) + prevOut * 0.9995f;
        prevIn = input[i];
        prevOut = y;
        // Above 0.7 the excess is shaped by tanh into the remaining 0.3, so |y| = 1.0 becomes
        // about 0.928 and no output reaches 1.
        const auto expected = std::abs (y) > 0.7f ? std::copysign (std::tanh ((std::abs (y) - 0.7f) / 0.3f) * 0.3f + 0.7f, y) : y;
        worst = std::max (worst, std::abs (out[i] - expected));
    }
    // A tolerance of 1e-6 requires the dry path to follow this formula almost exactly.
    EXPECT_LT (worst, 1.0e-6f);
    // the constant 0.3 has decayed away: the output swings around zero
    EXPECT_NEAR (std::accumulate (out.end() - 48000, out.end(), 0.0) / 48000.0, 0.0, 0.01);
    // and the 0.95 peaks of the first moments came out rounded
    EXPECT_LT (*std::max_element (out.begin(), out.begin() + 1000), 0.9f);
}

TEST (EngineSound, DriftingProgramsDoNotClick)
{
    // Layers 0, 2 and 5 sit at interval 0: with drift their pitch ratio passes
    // through 1 twice per LFO cycle.
    for (const int program : { 8, 7 })
    {
        LayerEngine engine;
        engine.prepare (rate);
        const auto settings = EngineDrive::fromProgram (program);
        const auto input = sine (220.0, 0.3f, (int) rate * 20);
        std::vector<float> left (input.size()), right (input.size());
        juce::AudioBuffer<float> b (2, 512);
        // Only full 512-sample blocks are rendered; a trailing partial block is skipped.
        for (size_t pos = 0; pos + 512 <= input.size(); pos += 512)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.data() + pos, 512, b.getWritePointer (ch));
            EngineDrive::setTargets (engine, settings);
            engine.process (b);
            std::copy_n (b.getReadPointer (0), 512, left.data() + pos);
            std::copy_n (b.getReadPointer (1), 512, right.data() + pos);
        }

        float worstStep = 0.0f;
        // Skips the first second and the last block; a plain 0.3 amplitude 220 Hz sine steps at
        // most about 0.0086 per sample, so a 0.1 limit only trips on real discontinuities.
        for (size_t i = (size_t) rate; i + 1 < input.size() - 512; ++i)
            worstStep = std::max ({ worstStep, std::abs (left[i + 1] - left[i]), std::abs (right[i + 1] - right[i]) });
        EXPECT_LE (worstStep, 0.1f) << factoryPrograms[(size_t) program].name;
    }
}

TEST (EngineSound, MinutesOfRandomAutomationStayFiniteAndBounded)
{
    LayerEngine engine;
    engine.prepare (rate);
    juce::Random random (12345);
    juce::AudioBuffer<float> b (2, 480);
    EngineDrive::Settings settings;
    // 180 s at 480 samples per block gives 18000 blocks.
    const auto blocks = (int) (180.0 * rate / 480.0);
    float peak = 0.0f;
    bool allFinite = true;

    for (int block = 0; block < blocks; ++block)
    {
        // New random settings every 25 blocks (0.25 s), reached through the smoothers.
        if (block % 25 == 0)
        {
            settings.knobs[0] = 1.0f + 7.0f * random.nextFloat();
            for (size_t k = 1; k < 8; ++k)
                settings.knobs[k] = random.nextFloat();
            // Freeze is on for about one segment in three.
            settings.freeze = random.nextInt (3) == 0;
        }
        EngineDrive::setTargets (engine, settings);

        // alternate loud passages (full-scale noise and sines, some beyond 1) with silence
        const auto loud = (block / 200) % 3 != 2;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                b.setSample (ch, i, loud ? 1.2f * (random.nextFloat() * 2.0f - 1.0f) * (float) std::sin (0.003 * (block * 480 + i)) : 0.0f);
        engine.process (b);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
            {
                const auto v = b.getSample (ch, i);
                allFinite = allFinite && std::isfinite (v);
                peak = std::max (peak, std::abs (v));
            }
        // Stops at the first block with a non-finite sample and reports that block.
        ASSERT_TRUE (allFinite) << "block " << block;
    }
    EXPECT_LE (peak, 1.0f);
    // The peak must also be high enough to show the engine was not silent throughout.
    EXPECT_GT (peak, 0.5f);
    EXPECT_TRUE (std::isfinite (engine.outputLevel.load()));
    EXPECT_GE (engine.outputLevel.load(), 0.0f);
    EXPECT_LE (engine.outputLevel.load(), 1.0f);
}

namespace
{
    // Largest step between neighbouring output samples, either channel, over
    // [from, to) of a 220 Hz sine played through `program`. With `freezeAt` >= 0
    // freeze engages from that sample on (a block boundary); `recordPosition`
    // receives the position at which the recording then stood still.
    float largestStep (int program, int64_t freezeAt, int64_t from, int64_t to, int* recordPosition = nullptr)
    {
        LayerEngine engine;
        engine.prepare (rate);
        auto settings = EngineDrive::fromProgram (program);
        const juce::ScopedNoDenormals noDenormals;
        juce::AudioBuffer<float> b (2, 512);
        // Starts at zero, but steps are only counted from inside (from, to), so this initial value
        // never counts.
        float previous[2] = {};
        float worst = 0.0f;

        for (int64_t pos = 0; pos < to; pos += 512)
        {
            const auto input = sine (220.0, 0.3f, 512, pos);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (input.begin(), input.end(), b.getWritePointer (ch));
            // Freeze is decided per block, so freezeAt only takes effect at a block start.
            settings.freeze = freezeAt >= 0 && pos >= freezeAt;
            EngineDrive::setTargets (engine, settings);
            engine.process (b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const auto v = b.getSample (ch, i);
                    if (pos + i > from && pos + i < to)
                        worst = std::max (worst, std::abs (v - previous[ch]));
                    previous[ch] = v;
                }
        }
        if (recordPosition != nullptr)
            *recordPosition = engine.frozen ? engine.freezeWriteIndex : -1;
        return worst;
    }
}

TEST (EngineSound, FrozenLoopHasNoSeam)
{
    // Freeze engages after a full buffer of recording, with the record position
    // near the start, in the middle and near the end of the buffer: at any of
    // them the loop must not step harder than the same program playing unfrozen.
    const auto freezeLength = (int64_t) (rate * 1.4);
    const auto ramp = (int64_t) (rate * 0.05);
    const auto span = (int64_t) (rate * 20.0);

    for (const auto program : { 9, 10, 0, 6 })
    {
        const auto name = factoryPrograms[(size_t) program].name;
        for (const auto share : { 0.05, 0.5, 0.95 })
        {
            const auto target = (int64_t) (share * (double) freezeLength);
            // Share 0.5: target 33600, and freezeAt is (67200 + 33600) rounded down to a block,
            // 100352, leaving the record position about 33152, within the 1344 tolerance.
            const auto freezeAt = (freezeLength + target) / 512 * 512;
            // Skips 50 ms after engaging so the crossfade ramp is not measured.
            const auto from = freezeAt + ramp;

            int recordPosition = 0;
            const auto frozenStep = largestStep (program, freezeAt, from, from + span, &recordPosition);
            // The same program over the same span, never frozen, sets the reference step.
            const auto playingStep = largestStep (program, -1, from, from + span);

            ASSERT_NEAR (recordPosition, target, 0.02 * (double) freezeLength) << name << " at " << share;
            // The reference must be non-trivial, or the 1.3× bound below would mean nothing.
            EXPECT_GT (playingStep, 0.001f) << name;
            EXPECT_LE (frozenStep, 1.3f * playingStep) << name << ", freeze engaged at " << recordPosition;
        }
    }
}
