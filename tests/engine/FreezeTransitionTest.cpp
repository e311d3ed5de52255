#include "LayerEngine.h"
#include "support/EngineDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// Switching freeze on and off must never step the output harder than the same
// program steps while it plays unfrozen: not when the loop takes over, not when
// it lets go, and not while a loop recorded soon after a release plays on.
namespace
{
    constexpr int blockSize = 128;

    struct Tone
    {
        const char* name;
        std::vector<double> hz;
        float amplitude;
    };

    const Tone steadySine { "sine", { 220.0 }, 0.3f };
    const Tone chord { "chord", { 220.0, 261.63, 329.63 }, 0.15f };

    // Freeze on from `on` (inclusive) to `off` (exclusive), in samples.
    struct Hold
    {
        int64_t on, off;
    };

    struct Rendered
    {
        std::vector<float> channel[2];

        // The engine's loop anchor 100 ms after each hold began.
        std::vector<int> anchors;
    };

    std::vector<float> samplesOf (const Tone& tone, double rate, int64_t length)
    {
        std::vector<float> v ((size_t) length);
        for (size_t i = 0; i < v.size(); ++i)
        {
            double sum = 0.0;
            for (const auto hz : tone.hz)
                sum += std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate);
            v[i] = tone.amplitude * (float) sum;
        }
        return v;
    }

    // Plays `input` through `program` at `rate` for `length` samples, in blocks,
    // with freeze switched by `holds` (no holds: unfrozen throughout).
    Rendered render (int program, double rate, const std::vector<float>& input, int64_t length, const std::vector<Hold>& holds)
    {
        LayerEngine engine;
        engine.prepare (rate);
        auto settings = EngineDrive::fromProgram (program);
        const juce::ScopedNoDenormals noDenormals;

        Rendered out;
        for (auto& c : out.channel)
            c.resize ((size_t) length);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int64_t pos = 0; pos < length; pos += blockSize)
        {
            const auto n = (int) std::min<int64_t> (blockSize, length - pos);
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (input.data() + pos, n, block.getWritePointer (ch));

            settings.freeze = std::any_of (holds.begin(), holds.end(), [pos] (const Hold& h) { return pos >= h.on && pos < h.off; });
            EngineDrive::setTargets (engine, settings);
            engine.process (block);

            for (int ch = 0; ch < 2; ++ch)
                std::copy_n (block.getReadPointer (ch), n, out.channel[ch].data() + pos);
            for (const auto& h : holds)
                if (pos < h.on + (int64_t) (0.1 * rate) && pos + n >= h.on + (int64_t) (0.1 * rate))
                    out.anchors.push_back (engine.freezeLoopStart);
        }
        return out;
    }

    // The largest step between neighbouring samples, either channel, in [from, to).
    float largestStep (const Rendered& r, int64_t from, int64_t to)
    {
        float worst = 0.0f;
        for (const auto& c : r.channel)
            for (auto i = std::max<int64_t> (from, 1); i < to && i < (int64_t) c.size(); ++i)
                worst = std::max (worst, std::abs (c[(size_t) i] - c[(size_t) i - 1]));
        return worst;
    }

    int64_t seconds (double s, double rate) { return (int64_t) (s * rate) / blockSize * blockSize; }

    class FreezeSwitching : public ::testing::TestWithParam<std::tuple<int, double>>
    {
    protected:
        int program() const { return std::get<0> (GetParam()); }
        double rate() const { return std::get<1> (GetParam()); }
        int64_t loopLength() const { return std::max ((int64_t) (rate() * 1.4), (int64_t) 2048); }
        std::string name() const { return factoryPrograms[(size_t) program()].name; }
    };
}

TEST_P (FreezeSwitching, LoopTakesOverAndLetsGoWithoutAStep)
{
    // Freeze on with the record position early, in the middle and late in the
    // loop buffer (after a full buffer of recording), held, released, engaged
    // again after a while and released again.
    const auto after = seconds (0.1, rate());
    const auto settled = seconds (0.25, rate());
    for (const auto* tone : { &steadySine, &chord })
    {
        for (const auto share : { 0.05, 0.5, 0.95 })
        {
            const auto firstOn = (loopLength() + (int64_t) (share * (double) loopLength())) / blockSize * blockSize;
            const Hold first { firstOn, firstOn + seconds (0.4, rate()) };
            const Hold second { first.off + seconds (0.5, rate()), first.off + seconds (0.9, rate()) };
            const auto length = second.off + after + blockSize;
            const auto input = samplesOf (*tone, rate(), length);

            const auto frozen = render (program(), rate(), input, length, { first, second });
            const auto playing = render (program(), rate(), input, length, {});
            ASSERT_EQ (frozen.anchors.size(), 2u);
            EXPECT_NEAR (frozen.anchors[0], share * (double) loopLength(), 0.03 * (double) loopLength()) << name() << ", " << tone->name;

            for (const auto at : { first.on, first.off, second.on, second.off })
            {
                // The loop plays back what was recorded up to several seconds
                // earlier, whose level beats with the layers' detune and with the
                // dry signal: the reference is everything the program played since
                // its first ramps, up to the end of the window.
                const auto from = at - (int64_t) (0.005 * rate()), to = at + after;
                const auto reference = largestStep (playing, settled, to);
                ASSERT_GT (reference, 0.001f);
                EXPECT_LE (largestStep (frozen, from, to), 1.3f * reference)
                    << name() << " at " << rate() << " Hz, " << tone->name << ", record position " << share
                    << ", switch at " << (double) at / rate() << " s";
            }
        }
    }
}

TEST_P (FreezeSwitching, LoopEngagedSoonAfterAReleaseHoldsNoJoin)
{
    // Freeze on for a second, off, and on again after a gap for five seconds: the
    // second loop holds what was recorded since the release, joined to what was
    // recorded before the first freeze.
    for (const auto* tone : { &steadySine, &chord })
    {
        const auto firstOn = seconds (1.5, rate());
        const Hold first { firstOn, firstOn + seconds (1.0, rate()) };
        const auto longest = first.off + seconds (2.0, rate()) + seconds (5.0, rate());
        const auto input = samplesOf (*tone, rate(), longest);
        const auto playing = render (program(), rate(), input, longest, {});

        for (const auto gap : { 0.04, 0.3, 0.8, 2.0 })
        {
            const Hold second { first.off + seconds (gap, rate()), first.off + seconds (gap, rate()) + seconds (5.0, rate()) };
            const auto frozen = render (program(), rate(), input, second.off, { first, second });

            const auto from = second.on + seconds (0.1, rate()), to = second.off;
            const auto reference = largestStep (playing, from, to);
            ASSERT_GT (reference, 0.001f);
            EXPECT_LE (largestStep (frozen, from, to), 1.3f * reference)
                << name() << " at " << rate() << " Hz, " << tone->name << ", gap " << gap << " s";
        }
    }
}

namespace
{
    std::string programAndRate (const ::testing::TestParamInfo<std::tuple<int, double>>& param)
    {
        return "program" + std::to_string (std::get<0> (param.param)) + "_" + std::to_string ((int) std::get<1> (param.param)) + "Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (ProgramsAndRates,
    FreezeSwitching,
    ::testing::Combine (::testing::Values (9, 10, 0, 6), ::testing::Values (44100.0, 48000.0, 96000.0)),
    programAndRate);
